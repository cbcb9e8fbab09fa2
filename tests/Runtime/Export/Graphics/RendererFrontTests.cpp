// The script Renderer as game code uses it: shared and instance materials, the material array
// setter, sorting, subsets, bounds and the lightmap values, with the binding conventions (dead
// receivers, dead material arguments, zero-filled structure results).

#include "tests/Runtime/Export/Bindings/BindingTestSupport.h"
#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RenderingApiTests
{
namespace
{
using MaterialArray = ScriptRuntime::Array<Ref<ScriptMaterial>>;

// Game code: swaps a ship's hull materials for a highlight and back, and lifts it in sorting.
class HullHighlighter : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(HullHighlighter, ScriptingObject)
public:
    Ref<ScriptRenderer> hull;
    Ref<MaterialArray> saved;

    void Highlight(Ref<ScriptMaterial> highlight)
    {
        saved = hull->get_sharedMaterials();
        Ref<MaterialArray> lit = ScriptRuntime::NewArray<Ref<ScriptMaterial>>(saved->GetLength());
        for (size_t i = 0; i < lit->GetLength(); ++i)
            (*lit)[i] = highlight;
        hull->set_sharedMaterials(lit);
        hull->set_sortingOrder(hull->get_sortingOrder() + 10);
    }
    void Restore()
    {
        hull->set_sharedMaterials(saved);
        hull->set_sortingOrder(hull->get_sortingOrder() - 10);
    }
};

void RegisterRendererGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<HullHighlighter>("Game", "HullHighlighter")
        .Field("hull", &HullHighlighter::hull)
        .Field("saved", &HullHighlighter::saved)
        .Method<&HullHighlighter::Highlight>("Highlight")
        .Method<&HullHighlighter::Restore>("Restore");
}

std::vector<int> SlotIDs(const ::Renderer& renderer)
{
    std::vector<int> ids;
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        ids.push_back(renderer.GetMaterial(i).GetInstanceID());
    return ids;
}
} // namespace

class RendererFrontTest : public RenderingApiTest
{
protected:
    void SetUp() override
    {
        RenderingApiTest::SetUp();
        if (!ScriptRuntime::FindImage("RenderingRendererGame.dll"))
            ScriptRuntime::RegisterImage("RenderingRendererGame.dll", &RegisterRendererGameClasses);
        shader = MakeShader(kTwoPassShader);
        for (const char* name : {"Hull", "Trim", "Glass", "Highlight"})
            materials.push_back(MakeMaterial(*shader, name));
    }
    void TearDown() override
    {
        materials.clear();
        RenderingApiTest::TearDown();
    }

    Ref<ScriptMaterial> Script(int index) { return WrapperOf<ScriptMaterial>(materials[size_t(index)]); }

    Shader* shader = nullptr;
    std::vector<Korvo::Material*> materials;
};

// [SECTION] Shared materials

TEST_F(RendererFrontTest, SharedMaterialReplacesSlotZeroOnlyOrMakesTheFirstSlot)
{
    Ref<ScriptRenderer> three = MakeRenderer("Three", {materials[0], materials[1], materials[2]});
    three->set_sharedMaterial(Script(3));
    EXPECT_EQ(SlotIDs(NativeOf(three)), (std::vector<int>{materials[3]->GetInstanceID(), materials[1]->GetInstanceID(),
                                                          materials[2]->GetInstanceID()}));
    three->set_material(Script(0));
    EXPECT_EQ(NativeOf(three).GetMaterialCount(), 3);
    EXPECT_EQ(NativeOf(three).GetMaterial(0).GetInstanceID(), materials[0]->GetInstanceID()) << "no copy is made";

    Ref<ScriptRenderer> none = MakeRenderer("None", {});
    EXPECT_FALSE(none->get_sharedMaterial());
    EXPECT_EQ(none->get_materials()->GetLength(), 0u);
    EXPECT_EQ(none->get_sharedMaterials()->GetLength(), 0u);
    none->set_sharedMaterial(Script(1));
    EXPECT_EQ(SlotIDs(NativeOf(none)), std::vector<int>{materials[1]->GetInstanceID()});
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(none->get_sharedMaterial(), Script(1)));
}

TEST_F(RendererFrontTest, MaterialIsTheRenderersOwnCopyMadeOnce)
{
    Ref<ScriptRenderer> renderer = MakeRenderer("Ship", {materials[0]});
    Ref<ScriptMaterial> own = renderer->get_material();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->get_name().ToUTF8(), "Hull (Instance)");
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(renderer->get_material(), own)) << "the second call returns the same copy";
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(renderer->get_sharedMaterial(), own)) << "slot 0 now holds the copy";

    own->SetFloat(String("_Glossiness"), 0.9f);
    EXPECT_EQ(materials[0]->GetFloat(Vistrel::FastPropertyName("_Glossiness")), 0.5f) << "the shared one is untouched";
}

TEST_F(RendererFrontTest, MaterialOfARendererWithoutMaterialsCopiesTheDefaultDiffuseMaterial)
{
    MakeShader("Shader \"Standard\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } Program "
               "\"fp\" { SubProgram \"gles3 \" { \"f\" } } } } Fallback Off }");
    Ref<ScriptRenderer> renderer = MakeRenderer("Bare", {});
    Ref<ScriptMaterial> own = renderer->get_material();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->get_name().ToUTF8(), "Standard (Instance)");
    EXPECT_EQ(SlotIDs(NativeOf(renderer)), std::vector<int>{own->GetInstanceID()});
}

TEST_F(RendererFrontTest, MaterialsReplacesEverySlotByItsCopy)
{
    Ref<ScriptRenderer> renderer = MakeRenderer("Ship", {materials[0], materials[1]});
    Ref<MaterialArray> own = renderer->get_materials();
    ASSERT_EQ(own->GetLength(), 2u);
    EXPECT_EQ((*own)[0]->get_name().ToUTF8(), "Hull (Instance)");
    EXPECT_EQ((*own)[1]->get_name().ToUTF8(), "Trim (Instance)");
    EXPECT_EQ(SlotIDs(NativeOf(renderer)), (std::vector<int>{(*own)[0]->GetInstanceID(), (*own)[1]->GetInstanceID()}));
}

TEST_F(RendererFrontTest, SharedMaterialsSetterRefusesNullAndStoresDeadElementsAsEmptySlots)
{
    Ref<ScriptRenderer> renderer = MakeRenderer("Ship", {materials[0], materials[1]});
    const std::vector<int> before = SlotIDs(NativeOf(renderer));
    ExpectScriptException(kNullReference, "material array is null", [&] { renderer->set_sharedMaterials(nullptr); });
    EXPECT_EQ(SlotIDs(NativeOf(renderer)), before) << "nothing changes";

    Ref<ScriptMaterial> doomed = Script(2);
    DestroySingleObject(materials[2]);
    materials[2] = nullptr;
    Ref<MaterialArray> array = ScriptRuntime::NewArray<Ref<ScriptMaterial>>(3);
    (*array)[0] = Script(1);
    (*array)[1] = doomed;
    (*array)[2] = nullptr;
    renderer->set_sharedMaterials(array);
    EXPECT_EQ(SlotIDs(NativeOf(renderer)), (std::vector<int>{materials[1]->GetInstanceID(), 0, 0}));
    Ref<MaterialArray> read = renderer->get_sharedMaterials();
    ASSERT_EQ(read->GetLength(), 3u);
    EXPECT_TRUE(ReravUveruv::Object::op_Equality((*read)[0], Script(1)));
    EXPECT_FALSE((*read)[1]);
    EXPECT_FALSE((*read)[2]);
}

TEST_F(RendererFrontTest, GameCodeHighlightsAndRestoresAHull)
{
    Ref<HullHighlighter> highlighter = ScriptRuntime::New<HullHighlighter>();
    highlighter->hull = MakeRenderer("Hull", {materials[0], materials[1]});
    highlighter->Highlight(Script(3));
    EXPECT_EQ(SlotIDs(NativeOf(highlighter->hull)),
              (std::vector<int>{materials[3]->GetInstanceID(), materials[3]->GetInstanceID()}));
    EXPECT_EQ(highlighter->hull->get_sortingOrder(), 10);
    highlighter->Restore();
    EXPECT_EQ(SlotIDs(NativeOf(highlighter->hull)),
              (std::vector<int>{materials[0]->GetInstanceID(), materials[1]->GetInstanceID()}));
    EXPECT_EQ(highlighter->hull->get_sortingOrder(), 0);
}

// [SECTION] Sorting, subsets and flags

TEST_F(RendererFrontTest, SortingOrderIsStoredIn16Bits)
{
    Ref<ScriptRenderer> renderer = MakeRenderer("Ship", {});
    const std::pair<int, int> cases[] = {{40000, -25536}, {-40000, 25536}, {70000, 4464}, {-32768, -32768}, {12, 12}};
    for (const auto& c : cases)
    {
        renderer->set_sortingOrder(c.first);
        EXPECT_EQ(renderer->get_sortingOrder(), c.second) << c.first;
        EXPECT_EQ(NativeOf(renderer).GetSortingOrder(), c.second) << c.first;
    }
}

TEST_F(RendererFrontTest, SetSubsetIndexGrowsTheSlotsFirst)
{
    Ref<ScriptRenderer> renderer = MakeRenderer("Ship", {materials[0], materials[1]});
    renderer->SetSubsetIndex(4, 2);
    EXPECT_EQ(NativeOf(renderer).GetMaterialCount(), 5);
    EXPECT_EQ(NativeOf(renderer).GetSubsetIndex(4), 2);
    EXPECT_EQ(NativeOf(renderer).GetMaterial(0).GetInstanceID(), materials[0]->GetInstanceID());
    // Indices no slot list can reach change nothing.
    renderer->SetSubsetIndex(-1, 3);
    renderer->SetSubsetIndex(INT32_MAX, 3);
    EXPECT_EQ(NativeOf(renderer).GetMaterialCount(), 5);
}

TEST_F(RendererFrontTest, FlagsAndReferencesReachTheRenderer)
{
    Ref<ScriptRenderer> renderer = MakeRenderer("Ship", {});
    ::Renderer& native = NativeOf(renderer);
    EXPECT_TRUE(renderer->get_enabled());
    renderer->set_enabled(false);
    EXPECT_FALSE(native.GetEnabled());
    EXPECT_FALSE(renderer->get_enabled());

    renderer->set_shadowCastingMode(ReravUveruv::Rendering::ShadowCastingMode(258));
    EXPECT_EQ(native.GetCastShadows(), 2) << "the mode's low byte";
    renderer->set_receiveShadows(false);
    EXPECT_FALSE(native.GetReceiveShadows());
    EXPECT_FALSE(renderer->get_isVisible());
    EXPECT_EQ(renderer->get_lightmapIndex(), -1);
    EXPECT_EQ(renderer->get_staticBatchIndex(), 0);

    Ref<ReravUveruv::Transform> root = Make("Root")->get_transform();
    renderer->set_staticBatchRootTransform(root);
    EXPECT_EQ(native.GetStaticBatchRoot().GetInstanceID(), root->GetInstanceID());
    renderer->set_staticBatchRootTransform(nullptr);
    EXPECT_EQ(native.GetStaticBatchRoot().GetInstanceID(), 0);

    BindingLogRecorder log;
    renderer->set_sortingLayerID(123456);
    EXPECT_EQ(renderer->get_sortingLayerID(), 0);
    EXPECT_EQ(log.CountContaining("Invalid layer id."), 1);
}

// [SECTION] Structure results

TEST_F(RendererFrontTest, BoundsAreTheWorldBoxOrAllZeroWithoutExtent)
{
    Ref<ScriptRenderer> empty = MakeRenderer("Empty", {});
    const ReravUveruv::Bounds none = empty->get_bounds();
    EXPECT_EQ(std::vector<float>({none.m_Center.x, none.m_Center.y, none.m_Center.z, none.m_Extents.x,
                                  none.m_Extents.y, none.m_Extents.z}),
              std::vector<float>(6, 0.0f));

    Ref<ScriptRenderer> boxed = MakeRenderer("Boxed", {});
    boxed->get_transform()->set_position(ReravUveruv::Vector3(10, 0, -2));
    Korvo::GameObject& go = NativeOf(boxed).GetGameObject();
    Mesh* mesh = ProduceObject<Mesh>();
    assets.push_back(mesh->GetInstanceID());
    mesh->SetLocalAABB(AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 1.5f)));
    std::string error;
    auto* filter = static_cast<MeshFilter*>(AddComponent(go, MeshFilter::GetClassIDStatic(), nullptr, &error));
    ASSERT_NE(filter, nullptr) << error;
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    NativeOf(boxed).BoundsChanged();

    AABB expected;
    ASSERT_TRUE(CalculateWorldAABB(go, expected));
    const ReravUveruv::Bounds bounds = boxed->get_bounds();
    EXPECT_EQ(std::vector<float>({bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z, bounds.m_Extents.x,
                                  bounds.m_Extents.y, bounds.m_Extents.z}),
              std::vector<float>({expected.GetCenter().x, expected.GetCenter().y, expected.GetCenter().z,
                                  expected.GetExtent().x, expected.GetExtent().y, expected.GetExtent().z}));
    EXPECT_EQ(bounds.m_Center.x, 11.0f);
}

TEST_F(RendererFrontTest, LightmapValuesAreTheStoredOnes)
{
    Ref<ScriptRenderer> renderer = MakeRenderer("Ship", {});
    EXPECT_EQ(Floats(renderer->get_lightmapScaleOffset()), Floats(Vector4(1, 1, 0, 0)));
    EXPECT_EQ(Floats(renderer->get_realtimeLightmapScaleOffset()), Floats(Vector4(1, 1, 0, 0)));

}

// [SECTION] Dead receivers

TEST_F(RendererFrontTest, ADestroyedRendererRaisesBeforeTheEngineIsTouched)
{
    Ref<ScriptRenderer> renderer = MakeRenderer("Ship", {materials[0]});
    Ref<ScriptMaterial> trim = Script(1);
    ReravUveruv::Object::DestroyImmediate(renderer);
    ExpectScriptException(kNullReference, "", [&] { renderer->set_sharedMaterial(trim); }, "sharedMaterial");
    ExpectScriptException(kNullReference, "", [&] { renderer->get_materials(); }, "materials");
    ExpectScriptException(kNullReference, "", [&] { renderer->get_bounds(); }, "bounds");
    ExpectScriptException(kNullReference, "", [&] { renderer->set_sortingOrder(3); }, "sortingOrder");
    EXPECT_EQ(materials[1]->GetName(), std::string("Trim"));
}
}
