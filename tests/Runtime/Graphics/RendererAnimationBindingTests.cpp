// The renderer's animation bindings with real materials and shaders: material slots set by
// reference curves, single shader properties set in the renderer's own property sheet and read
// back from it or from its materials, and the emissive update of realtime lighting.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/BindingCacheAnimationModule.h"
#include "tests/Shared/FakeAnimationModule.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Korvo::Animation::BoundCurve;
using Korvo::Animation::GenericBinding;
using Korvo::Material;

namespace
{
void RegisterBindingClasses()
{
    RegisterShaderAssetClasses();
    RegisterClass_Transform();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
}
const bool kBindingClassesAdded = (shadertest::ExtraClasses() = &RegisterBindingClasses, true);

struct FakeGI : IEnlighten
{
    struct Call
    {
        Renderer* renderer;
        ColorRGBAf color;
    };
    std::vector<Call> calls;
    bool FastUpdateEmissive(Renderer* renderer, const ColorRGBAf& color) override
    {
        calls.push_back({renderer, color});
        return true;
    }
};

// A renderer's realtime lightmap index as a loaded file gives it.
struct StoredRealtimeLightmap
{
    uint16_t m_LightmapIndexDynamic = 0;
    static const char* GetTypeString() { return "MeshRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic");
    }
};

const char kShaderText[] = "Shader \"Test/Animated\" {\n"
                           "Properties { _Color (\"Color\", Color) = (1, 0.5, 0.25, 0.75)\n"
                           "  _Scale (\"Scale\", Float) = 2\n"
                           "  _Offset (\"Offset\", Vector) = (1, 2, 3, 4)\n"
                           "  _EmissionColor (\"Emission\", Color) = (0, 0, 0, 1) }\n"
                           "SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"v\" } }\n"
                           "  Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } } } Fallback Off }";

uint32_t Attribute(const char* name, uint32_t component, uint32_t kind)
{
    return (Vistrel::GenerateFastPropertyName28BitHash(name) & 0x0FFFFFFFu) | (component << 28) | (kind << 30);
}
} // namespace

class RendererAnimationBindingTest : public ShaderAssetFixture
{
protected:
    RendererAnimationBindingTest()
    {
        (void)kBindingClassesAdded;
        // The fixture restarts the name registry: intern the emission name again.
        kSLPropEmissionColor = Vistrel::FastPropertyName("_EmissionColor");
        CleanupRendererAnimationBindingInterface();
        SetIAnimation(&animation);
        InitializeRendererAnimationBindingInterface();
    }
    ~RendererAnimationBindingTest() override
    {
        CleanupRendererAnimationBindingInterface();
        SetIAnimation(nullptr);
        SetIEnlighten(nullptr);
        for (Object* object : objects)
            DestroySingleObject(object);
    }

    Shader* MakeShader()
    {
        Shader* shader = ProduceObject<Shader>();
        objects.push_back(shader);
        EXPECT_TRUE(shader->SetScript(kShaderText));
        return shader;
    }
    // A renderer with `count` materials of the test shader; material i has _Scale i + 10.
    MeshRenderer* MakeRenderer(int count)
    {
        Shader* shader = shader_ ? shader_ : (shader_ = MakeShader());
        EXPECT_NE(shader, nullptr);
        MeshRenderer* renderer = ProduceObject<MeshRenderer>();
        objects.push_back(renderer);
        renderer->SetMaterialCount(count);
        for (int i = 0; i < count; ++i)
        {
            Material* material = Material::CreateMaterial(*shader, 0);
            material->SetFloat(Vistrel::FastPropertyName("_Scale"), float(i + 10));
            objects.push_back(material);
            renderer->SetMaterial(PPtr<Material>(material), i);
        }
        return renderer;
    }
    BoundCurve Bind(const Korvo::Animation::IAnimationBinding& binding, const char* path, bool reference,
                    Renderer& renderer, int expectedResult)
    {
        GenericBinding generic;
        EXPECT_TRUE(binding.GenerateBinding(path, reference, generic)) << path;
        BoundCurve curve;
        curve.targetObject = &renderer;
        EXPECT_EQ(binding.BindValue(renderer, generic, curve), expectedResult) << path;
        return curve;
    }

    FakeAnimation animation;
    Shader* shader_ = nullptr;
    std::vector<Object*> objects;
};

TEST_F(RendererAnimationBindingTest, BothBindingsRegisterOnlyWithTheAnimationModuleAndLeaveWithTheirCleanup)
{
    ASSERT_EQ(animation.registrations.size(), 2u);
    EXPECT_EQ(animation.registrations[0].classID, 25);
    EXPECT_EQ(animation.registrations[0].customType, 21);
    EXPECT_EQ(animation.registrations[0].binding, gRendererBinding);
    EXPECT_EQ(animation.registrations[1].customType, 22);
    EXPECT_EQ(animation.registrations[1].binding, gMaterialBinding);

    CleanupRendererAnimationBindingInterface();
    EXPECT_EQ(gRendererBinding, nullptr);
    ASSERT_EQ(animation.registrations.size(), 4u); // the module is told to drop both
    EXPECT_EQ(animation.registrations[3].binding, nullptr);

    SetIAnimation(nullptr);
    InitializeRendererAnimationBindingInterface();
    EXPECT_EQ(gRendererBinding, nullptr);
    EXPECT_EQ(animation.registrations.size(), 4u);
}

TEST_F(RendererAnimationBindingTest, MaterialSlotPathsBindOnlyForReferenceCurvesWithinBounds)
{
    GenericBinding generic;
    EXPECT_TRUE(gRendererBinding->GenerateBinding("m_Materials.Array.data[2]", true, generic));
    EXPECT_EQ(generic.attribute, 2u);
    for (const char* path : {"m_Materials.Array.data[2]"})
        EXPECT_FALSE(gRendererBinding->GenerateBinding(path, false, generic)) << "a float curve";
    for (const char* bad : {"m_Materials.Array.data[-1]", "m_Materials.Array.data[2", "m_Materials.Array.data[]",
                            "m_Materials.Array.data[99999999999]", "m_Materials.Array.data[1x]",
                            "m_Material.Array.data[1]", "material._Color"})
        EXPECT_FALSE(gRendererBinding->GenerateBinding(bad, true, generic)) << bad;

    MeshRenderer* two = MakeRenderer(2);
    MeshRenderer* three = MakeRenderer(3);
    Material* other = Material::CreateMaterial(*shader_, 0);
    objects.push_back(other);
    for (MeshRenderer* renderer : {two, three})
    {
        const BoundCurve curve = Bind(*gRendererBinding, "m_Materials.Array.data[2]", true, *renderer, 21);
        const int before = renderer->GetMaterialCount() > 2 ? renderer->GetMaterial(2).GetInstanceID() : 0;
        EXPECT_EQ(gRendererBinding->GetPPtrValue(curve), before);
        gRendererBinding->SetPPtrValue(curve, other->GetInstanceID());
        EXPECT_EQ(gRendererBinding->GetPPtrValue(curve), renderer == three ? other->GetInstanceID() : 0);
        EXPECT_EQ(renderer->GetMaterialCount(), renderer == three ? 3 : 2);
        EXPECT_EQ(gRendererBinding->GetFloatValue(curve), 0.0f);
    }
}

TEST_F(RendererAnimationBindingTest, MaterialPropertyPathsPackTheHashComponentAndKind)
{
    struct Case
    {
        const char* path;
        bool binds;
        uint32_t attribute;
    } cases[] = {
        {"material._Color.a", true, Attribute("_Color", 3, 1)},
        {"material._Color.g", true, Attribute("_Color", 1, 1)},
        {"material._Offset.w", true, Attribute("_Offset", 3, 0)},
        {"material._Offset.x", true, Attribute("_Offset", 0, 0)},
        {"material._Scale", true, Attribute("_Scale", 0, 2)},
        {"material._Color.q", false, 0},
        {"material._Color.rg", false, 0},
        {"material._Color.", false, 0},
        {"material..a", false, 0},
        {"material.", false, 0},
        {"_Color.a", false, 0},
    };
    for (const Case& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(gMaterialBinding->GenerateBinding(c.path, false, generic), c.binds) << c.path;
        if (c.binds)
        {
            EXPECT_EQ(generic.attribute, c.attribute) << c.path;
        }
    }
    GenericBinding generic;
    EXPECT_FALSE(gMaterialBinding->GenerateBinding("material._Color.a", true, generic)) << "a reference curve";

    // The bound word holds the interned name with the component and kind bits.
    MeshRenderer* renderer = MakeRenderer(1);
    const BoundCurve curve = Bind(*gMaterialBinding, "material._Color.b", false, *renderer, 100002);
    const uint32_t word = uint32_t(reinterpret_cast<uintptr_t>(curve.targetPtr));
    EXPECT_EQ(int(word & 0x0FFFFFFFu), Vistrel::FastPropertyName("_Color").index);
    EXPECT_EQ(word >> 28, (1u << 2) | 2u);
}

TEST_F(RendererAnimationBindingTest, SetWritesOneComponentOfTheRenderersSheetAndGetReadsItThenTheMaterials)
{
    MeshRenderer* renderer = MakeRenderer(2);
    const BoundCurve alpha = Bind(*gMaterialBinding, "material._Color.a", false, *renderer, 100002);
    const BoundCurve scale = Bind(*gMaterialBinding, "material._Scale", false, *renderer, 100002);
    const BoundCurve offsetZ = Bind(*gMaterialBinding, "material._Offset.z", false, *renderer, 100002);
    const BoundCurve unknown = Bind(*gMaterialBinding, "material._Nowhere", false, *renderer, 100002);

    // Without an override the first material with the property answers.
    EXPECT_FLOAT_EQ(gMaterialBinding->GetFloatValue(alpha), 0.75f);
    EXPECT_FLOAT_EQ(gMaterialBinding->GetFloatValue(scale), 10.0f);
    EXPECT_FLOAT_EQ(gMaterialBinding->GetFloatValue(offsetZ), 3.0f);
    EXPECT_EQ(gMaterialBinding->GetFloatValue(unknown), 0.0f);
    EXPECT_EQ(renderer->GetCustomProperties(), nullptr);

    gMaterialBinding->SetFloatValue(alpha, 0.25f);
    ShaderPropertySheet* sheet = renderer->GetCustomProperties();
    ASSERT_NE(sheet, nullptr);
    const uint32_t hash = sheet->GetHash();
    const int index = sheet->FindPropertyIndex(Vistrel::FastPropertyName("_Color"), ShaderPropertySheet::kVector);
    ASSERT_GE(index, 0);
    EXPECT_EQ(*sheet->GetVectorAt(sheet->GetOffsets()[index]), Vector4f(0, 0, 0, 0.25f)); // new: the rest are 0
    EXPECT_FLOAT_EQ(gMaterialBinding->GetFloatValue(alpha), 0.25f);

    gMaterialBinding->SetFloatValue(scale, 7.0f);
    EXPECT_FLOAT_EQ(gMaterialBinding->GetFloatValue(scale), 7.0f);
    EXPECT_NE(renderer->GetCustomProperties()->GetHash(), hash);
    EXPECT_FLOAT_EQ(renderer->GetMaterial(0)->GetFloat(Vistrel::FastPropertyName("_Scale")), 10.0f);

    MeshRenderer* bare = MakeRenderer(0);
    const BoundCurve none = Bind(*gMaterialBinding, "material._Scale", false, *bare, 100002);
    EXPECT_EQ(gMaterialBinding->GetFloatValue(none), 0.0f);
}

TEST_F(RendererAnimationBindingTest, EmissionColourReachesRealtimeLightingOncePerColourAtItsBlueComponent)
{
    FakeGI gi;
    SetIEnlighten(&gi);
    MeshRenderer* lit = MakeRenderer(1);
    MeshRenderer* unlit = MakeRenderer(1);
    {
        StoredRealtimeLightmap stored;
        stored.m_LightmapIndexDynamic = 3;
        TypeTree tree;
        serializetest::GenerateTree(stored, tree, kTransferSkipHierarchyLinks);
        dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(stored, kTransferSkipHierarchyLinks);
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kTransferSkipHierarchyLinks).InitRead(cacher, 0, bytes.size());
        lit->VirtualRedirectTransfer(reader);
    }
    ASSERT_TRUE(lit->HasRealtimeLightmap());
    ASSERT_FALSE(unlit->HasRealtimeLightmap());

    const char* const channels[4] = {"material._EmissionColor.r", "material._EmissionColor.g",
                                     "material._EmissionColor.b", "material._EmissionColor.a"};
    const float values[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    for (MeshRenderer* renderer : {lit, unlit})
        for (int c = 0; c < 4; ++c)
            gMaterialBinding->SetFloatValue(Bind(*gMaterialBinding, channels[c], false, *renderer, 100002), values[c]);

    ASSERT_EQ(gi.calls.size(), 1u);
    EXPECT_EQ(gi.calls[0].renderer, lit);
    EXPECT_EQ(gi.calls[0].color, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.0f)); // alpha not yet set at b
    const ShaderPropertySheet* sheet = unlit->GetCustomProperties();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->HasProperty(Vistrel::FastPropertyName("_EmissionColor")));
}

TEST_F(RendererAnimationBindingTest, ClipCurvesReachTheRendererThroughTheBindingCache)
{
    using namespace Korvo::Animation;
    CleanupRendererAnimationBindingInterface();
    InitializeGenericAnimationBindingCache();
    BindingCacheAnimation module;
    SetIAnimation(&module);
    InitializeRendererAnimationBindingInterface();
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();

    // A mesh renderer (class 23) below the animated root; the handlers registered for Renderer.
    MeshRenderer* renderer = MakeRenderer(1);
    objects.erase(std::find(objects.begin(), objects.end(), renderer));
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    Transform* transform = ProduceObject<Transform>();
    go->AddComponentInternal(transform);
    go->AddComponentInternal(renderer);
    Material* other = Material::CreateMaterial(*shader_, 0);
    objects.push_back(other);

    GenericBinding colour;
    cache.CreateGenericBinding("Body", renderer->GetClassID(), PPtr<Object>(), "material._Color.r", false, colour);
    EXPECT_EQ(colour.customType, 22);
    BoundCurve colourCurve;
    EXPECT_EQ(cache.BindGeneric(colour, *transform, colourCurve), kBindResultFloat);
    EXPECT_EQ(colourCurve.targetObject, renderer);
    EXPECT_FALSE(SetBoundCurveFloatValue(colourCurve, 0.5f));
    EXPECT_FLOAT_EQ(GetBoundCurveFloatValue(colourCurve), 0.5f);

    GenericBinding slot;
    cache.CreateGenericBinding("Body", renderer->GetClassID(), PPtr<Object>(), "m_Materials.Array.data[0]", true, slot);
    EXPECT_EQ(slot.customType, 21);
    BoundCurve slotCurve;
    EXPECT_EQ(cache.BindPPtrGeneric(slot, *transform, slotCurve), 21);
    SetBoundCurveIntValue(slotCurve, other->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), other->GetInstanceID());
    EXPECT_EQ(GetBoundCurveIntValue(slotCurve), other->GetInstanceID());

    CleanupRendererAnimationBindingInterface();
    CleanupGenericAnimationBindingCache();
    SetIAnimation(&animation);
    DestroyObjectHighLevel(go);
}
