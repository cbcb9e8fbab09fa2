// The rendering fronts' internal calls as scripts reach them without the engine world: every name
// of Material, Shader, ShaderVariantCollection, Renderer, SkinnedMeshRenderer, Sprite,
// SpriteRenderer, Sprites.DataUtility and SortingLayer pinned, an unregistered call failing on each
// call until it is registered, and the binding conventions the rendering fronts share
// (KorvoException length, "GetRef", structure conversion, multicast order).

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingMarshal.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// Every call of the nine classes, as the script side asks for it.
const char* const kRenderingSignatures[] = {
    "ReravUveruv.Material::Internal_CreateWithShader(ReravUveruv.Material,ReravUveruv.Shader)",
    "ReravUveruv.Material::Internal_CreateWithMaterial(ReravUveruv.Material,ReravUveruv.Material)",
    "ReravUveruv.Material::get_shader()",
    "ReravUveruv.Material::set_shader(ReravUveruv.Shader)",
    "ReravUveruv.Material::INTERNAL_CALL_SetColor(ReravUveruv.Material,System.Int32,ReravUveruv.Color&)",
    "ReravUveruv.Material::INTERNAL_CALL_GetColor(ReravUveruv.Material,System.Int32,ReravUveruv.Color&)",
    "ReravUveruv.Material::SetTexture(System.Int32,ReravUveruv.Texture)",
    "ReravUveruv.Material::GetTexture(System.Int32)",
    "ReravUveruv.Material::INTERNAL_CALL_SetTextureOffset(ReravUveruv.Material,System.String,ReravUveruv.Vector2&)",
    "ReravUveruv.Material::INTERNAL_CALL_SetTextureScale(ReravUveruv.Material,System.String,ReravUveruv.Vector2&)",
    "ReravUveruv.Material::INTERNAL_CALL_SetMatrix(ReravUveruv.Material,System.Int32,ReravUveruv.Matrix4x4&)",
    "ReravUveruv.Material::SetFloat(System.Int32,System.Single)",
    "ReravUveruv.Material::GetFloat(System.Int32)",
    "ReravUveruv.Material::HasProperty(System.Int32)",
    "ReravUveruv.Material::get_passCount()",
    "ReravUveruv.Material::SetPass(System.Int32)",
    "ReravUveruv.Material::set_renderQueue(System.Int32)",
    "ReravUveruv.Material::EnableKeyword(System.String)",
    "ReravUveruv.Material::DisableKeyword(System.String)",
    "ReravUveruv.Material::get_shaderKeywords()",
    "ReravUveruv.Material::set_shaderKeywords(System.String[])",
    "ReravUveruv.Shader::Find(System.String)",
    "ReravUveruv.Shader::get_isSupported()",
    "ReravUveruv.Shader::set_globalMaximumLOD(System.Int32)",
    "ReravUveruv.Shader::get_disableBatching()",
    "ReravUveruv.Shader::PropertyToID(System.String)",
    "ReravUveruv.Shader::INTERNAL_CALL_SetGlobalColor(System.Int32,ReravUveruv.Color&)",
    "ReravUveruv.Shader::SetGlobalTexture(System.Int32,ReravUveruv.Texture)",
    "ReravUveruv.ShaderVariantCollection::WarmUp()",
    "ReravUveruv.Renderer::set_staticBatchRootTransform(ReravUveruv.Transform)",
    "ReravUveruv.Renderer::get_staticBatchIndex()",
    "ReravUveruv.Renderer::SetSubsetIndex(System.Int32,System.Int32)",
    "ReravUveruv.Renderer::get_enabled()",
    "ReravUveruv.Renderer::set_enabled(System.Boolean)",
    "ReravUveruv.Renderer::set_shadowCastingMode(ReravUveruv.Rendering.ShadowCastingMode)",
    "ReravUveruv.Renderer::set_receiveShadows(System.Boolean)",
    "ReravUveruv.Renderer::get_material()",
    "ReravUveruv.Renderer::set_material(ReravUveruv.Material)",
    "ReravUveruv.Renderer::get_sharedMaterial()",
    "ReravUveruv.Renderer::set_sharedMaterial(ReravUveruv.Material)",
    "ReravUveruv.Renderer::get_materials()",
    "ReravUveruv.Renderer::get_sharedMaterials()",
    "ReravUveruv.Renderer::set_sharedMaterials(ReravUveruv.Material[])",
    "ReravUveruv.Renderer::INTERNAL_get_bounds(ReravUveruv.Bounds&)",
    "ReravUveruv.Renderer::get_lightmapIndex()",
    "ReravUveruv.Renderer::INTERNAL_get_lightmapScaleOffset(ReravUveruv.Vector4&)",
    "ReravUveruv.Renderer::INTERNAL_get_realtimeLightmapScaleOffset(ReravUveruv.Vector4&)",
    "ReravUveruv.Renderer::get_isVisible()",
    "ReravUveruv.Renderer::get_sortingLayerID()",
    "ReravUveruv.Renderer::set_sortingLayerID(System.Int32)",
    "ReravUveruv.Renderer::get_sortingOrder()",
    "ReravUveruv.Renderer::set_sortingOrder(System.Int32)",
    "ReravUveruv.SkinnedMeshRenderer::get_bones()",
    "ReravUveruv.SkinnedMeshRenderer::set_bones(ReravUveruv.Transform[])",
    "ReravUveruv.SkinnedMeshRenderer::get_rootBone()",
    "ReravUveruv.SkinnedMeshRenderer::set_rootBone(ReravUveruv.Transform)",
    "ReravUveruv.SkinnedMeshRenderer::get_quality()",
    "ReravUveruv.SkinnedMeshRenderer::set_quality(ReravUveruv.SkinQuality)",
    "ReravUveruv.SkinnedMeshRenderer::get_sharedMesh()",
    "ReravUveruv.SkinnedMeshRenderer::set_sharedMesh(ReravUveruv.Mesh)",
    "ReravUveruv.SkinnedMeshRenderer::get_updateWhenOffscreen()",
    "ReravUveruv.SkinnedMeshRenderer::set_updateWhenOffscreen(System.Boolean)",
    "ReravUveruv.SkinnedMeshRenderer::INTERNAL_get_localBounds(ReravUveruv.Bounds&)",
    "ReravUveruv.SkinnedMeshRenderer::INTERNAL_set_localBounds(ReravUveruv.Bounds&)",
    "ReravUveruv.SkinnedMeshRenderer::BakeMesh(ReravUveruv.Mesh)",
    "ReravUveruv.SkinnedMeshRenderer::GetBlendShapeWeight(System.Int32)",
    "ReravUveruv.SkinnedMeshRenderer::SetBlendShapeWeight(System.Int32,System.Single)",
    ("ReravUveruv.Sprite::INTERNAL_CALL_Create(ReravUveruv.Texture2D,ReravUveruv.Rect&,ReravUveruv.Vector2&,"
     "System.Single,System.UInt32,ReravUveruv.SpriteMeshType,ReravUveruv.Vector4&)"),
    "ReravUveruv.Sprite::INTERNAL_get_rect(ReravUveruv.Rect&)",
    "ReravUveruv.Sprite::get_pixelsPerUnit()",
    "ReravUveruv.Sprite::get_texture()",
    "ReravUveruv.Sprite::INTERNAL_get_textureRect(ReravUveruv.Rect&)",
    "ReravUveruv.Sprite::INTERNAL_get_border(ReravUveruv.Vector4&)",
    "ReravUveruv.SpriteRenderer::SetSprite_INTERNAL(ReravUveruv.Sprite)",
    "ReravUveruv.SpriteRenderer::INTERNAL_set_color(ReravUveruv.Color&)",
    "ReravUveruv.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(ReravUveruv.Sprite,ReravUveruv.Vector4&)",
    "ReravUveruv.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(ReravUveruv.Sprite,ReravUveruv.Vector4&)",
    "ReravUveruv.Sprites.DataUtility::INTERNAL_CALL_GetPadding(ReravUveruv.Sprite,ReravUveruv.Vector4&)",
    "ReravUveruv.Sprites.DataUtility::Internal_GetMinSize(ReravUveruv.Sprite,ReravUveruv.Vector2&)",
    "ReravUveruv.SortingLayer::GetLayerValueFromID(System.Int32)",
};

bool IsRenderingClassCall(const std::string& name)
{
    for (const char* prefix : {"ReravUveruv.Material::", "ReravUveruv.Shader::", "ReravUveruv.ShaderVariantCollection::",
                               "ReravUveruv.Renderer::", "ReravUveruv.SkinnedMeshRenderer::", "ReravUveruv.Sprite::",
                               "ReravUveruv.SpriteRenderer::", "ReravUveruv.Sprites.DataUtility::",
                               "ReravUveruv.SortingLayer::"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

std::string ExceptionClassOf(const ScriptRuntime::ThrownScriptException& thrown)
{
    return thrown.GetTypeName();
}

std::string MessageOf(const ScriptRuntime::ThrownScriptException& thrown)
{
    return thrown.GetException()->message.ToUTF8();
}

class RenderingCallNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReravUveruv::RegisterScriptApiClasses();
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
    }
    void TearDown() override
    {
        // Free what the test released while its calls are still registered: finalisers run them.
        ScriptRuntime::SafePoint();
        EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "script objects left alive";
    }
};
} // namespace

// [SECTION] Names

TEST_F(RenderingCallNamesTest, EveryNameOfTheNineClassesIsPinned)
{
    std::set<std::string> expected(std::begin(kRenderingSignatures), std::end(kRenderingSignatures));
    ASSERT_EQ(expected.size(), 80u) << "21 Material, 7 Shader, 1 ShaderVariantCollection, 23 Renderer, 15 "
                                       "SkinnedMeshRenderer, 6 Sprite, 2 SpriteRenderer, 4 DataUtility and 1 "
                                       "SortingLayer calls";
    std::set<std::string> rows;
    for (int i = 0; i < kInternalCallRowCount; ++i)
        if (IsRenderingClassCall(kInternalCallRows[i].name))
        {
            rows.insert(kInternalCallRows[i].signature);
            // The registry holds the name without its parameter list.
            const std::string signature = kInternalCallRows[i].signature;
            EXPECT_EQ(signature.substr(0, signature.find('(')), kInternalCallRows[i].name);
        }
    EXPECT_EQ(rows, expected);

    RegisterAllInternalCalls();
    for (const char* signature : kRenderingSignatures)
        EXPECT_NE(scripting_resolve_internal_call(signature), nullptr) << signature;
}

TEST_F(RenderingCallNamesTest, AnUnregisteredCallRaisesEveryTimeUntilItIsRegistered)
{
    const char* const kSignature = "ReravUveruv.Shader::PropertyToID(System.String)";
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            ReravUveruv::Shader::PropertyToID(ScriptRuntime::String("_Glow"));
            FAIL() << "an unregistered call ran";
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            EXPECT_EQ(ExceptionClassOf(thrown), "System.MissingMethodException");
            EXPECT_NE(MessageOf(thrown).find(kSignature), std::string::npos) << MessageOf(thrown);
        }
    }
    Register_ReravUveruv_Shader_PropertyToID();
    EXPECT_EQ(ReravUveruv::Shader::PropertyToID(ScriptRuntime::String("_Glow")),
              Vistrel::FastPropertyName("_Glow").index);
}

TEST_F(RenderingCallNamesTest, EveryNameOfTextureAndTexture2DIsPinned)
{
    const std::set<std::string> expected = {
        "ReravUveruv.Texture::Internal_GetWidth(ReravUveruv.Texture)",
        "ReravUveruv.Texture::Internal_GetHeight(ReravUveruv.Texture)",
        "ReravUveruv.Texture::set_filterMode(ReravUveruv.FilterMode)",
        "ReravUveruv.Texture::set_anisoLevel(System.Int32)",
        "ReravUveruv.Texture::set_wrapMode(ReravUveruv.TextureWrapMode)",
        "ReravUveruv.Texture::INTERNAL_get_texelSize(ReravUveruv.Vector2&)",
        "ReravUveruv.Texture2D::Internal_Create(ReravUveruv.Texture2D,System.Int32,System.Int32,"
        "ReravUveruv.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)",
        "ReravUveruv.Texture2D::get_format()",
        "ReravUveruv.Texture2D::get_whiteTexture()",
        "ReravUveruv.Texture2D::get_blackTexture()",
        "ReravUveruv.Texture2D::INTERNAL_CALL_SetPixel(ReravUveruv.Texture2D,System.Int32,System.Int32,"
        "ReravUveruv.Color&)",
        "ReravUveruv.Texture2D::INTERNAL_CALL_GetPixelBilinear(ReravUveruv.Texture2D,System.Single,System.Single,"
        "ReravUveruv.Color&)",
        "ReravUveruv.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,ReravUveruv.Color[],"
        "System.Int32)",
        "ReravUveruv.Texture2D::SetAllPixels32(ReravUveruv.Color32[],System.Int32)",
        "ReravUveruv.Texture2D::LoadImage(System.Byte[],System.Boolean)",
        "ReravUveruv.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)",
        "ReravUveruv.Texture2D::GetPixels32(System.Int32)",
        "ReravUveruv.Texture2D::Apply(System.Boolean,System.Boolean)",
        "ReravUveruv.Texture2D::INTERNAL_CALL_ReadPixels(ReravUveruv.Texture2D,ReravUveruv.Rect&,System.Int32,"
        "System.Int32,System.Boolean)",
        "ReravUveruv.Texture2D::EncodeToPNG()",
    };
    std::set<std::string> rows;
    for (int i = 0; i < kInternalCallRowCount; ++i)
    {
        const std::string name = kInternalCallRows[i].name;
        if (name.rfind("ReravUveruv.Texture::", 0) == 0 || name.rfind("ReravUveruv.Texture2D::", 0) == 0)
            rows.insert(kInternalCallRows[i].signature);
    }
    EXPECT_EQ(rows, expected);
    RegisterAllInternalCalls();
    for (const std::string& signature : expected)
        EXPECT_NE(scripting_resolve_internal_call(signature.c_str()), nullptr) << signature;
}

// [SECTION] Conventions

TEST_F(RenderingCallNamesTest, KorvoExceptionMessagesAreCutAt5120BytesWithTheTerminator)
{
    const std::string longText(6000, 'k');
    try
    {
        Scripting::RaiseZamoException("%s", longText.c_str());
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ(ExceptionClassOf(thrown), "ReravUveruv.KorvoException");
        EXPECT_EQ(MessageOf(thrown), longText.substr(0, 5119));
    }
}

TEST_F(RenderingCallNamesTest, ANativeHandleWithoutItsPointerRaisesGetRef)
{
    RegisterAllInternalCalls();
    ScriptRuntime::Ref<ReravUveruv::Gradient> gradient = ScriptRuntime::New<ReravUveruv::Gradient>();
    void* owned = gradient->m_Ptr;
    ASSERT_NE(owned, nullptr);
    gradient->m_Ptr = nullptr;
    try
    {
        gradient->Evaluate(0.5f);
        ADD_FAILURE() << "a handle without its pointer was used";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ(ExceptionClassOf(thrown), "System.NullReferenceException");
        EXPECT_EQ(MessageOf(thrown), "GetRef");
    }
    gradient->m_Ptr = owned; // the finaliser frees it
}

TEST_F(RenderingCallNamesTest, MulticastDelegatesRunTheEarlierCombinedDelegateFirst)
{
    std::vector<std::string> order;
    using Callback = ScriptRuntime::Delegate<void(int32_t)>;
    Callback first = Callback::From([&](int32_t value) { order.push_back("first " + std::to_string(value)); });
    Callback second = Callback::From([&](int32_t value) { order.push_back("second " + std::to_string(value)); });
    Callback combined = first;
    combined += second;
    combined(7);
    EXPECT_EQ(order, (std::vector<std::string>{"first 7", "second 7"}));
}

namespace
{
// Engine sides that write one field of their result, as one that leaves the rest alone would.
void WritesOnlyLightmapX(ScriptingObject*, ReravUveruv::Vector4& result) { result.x = 9.0f; }
void WritesOnlyBoundsExtentY(ScriptingObject*, ReravUveruv::Bounds& result) { result.m_Extents.y = 4.0f; }
} // namespace

TEST_F(RenderingCallNamesTest, StructureResultsAreZeroFilledAroundWhatTheEngineWrites)
{
    scripting_add_internal_call("ReravUveruv.Renderer::INTERNAL_get_lightmapScaleOffset",
                                (const void*)&WritesOnlyLightmapX);
    scripting_add_internal_call("ReravUveruv.Renderer::INTERNAL_get_bounds", (const void*)&WritesOnlyBoundsExtentY);
    // The stand-in engine sides never read the receiver.
    ScriptRuntime::Ref<ReravUveruv::Renderer> renderer = ScriptRuntime::New<ReravUveruv::Renderer>();
    const ReravUveruv::Vector4 scaleOffset = renderer->get_lightmapScaleOffset();
    EXPECT_EQ(std::vector<float>({scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w}),
              std::vector<float>({9, 0, 0, 0}));
    const ReravUveruv::Bounds bounds = renderer->get_bounds();
    EXPECT_EQ(std::vector<float>({bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z, bounds.m_Extents.x,
                                  bounds.m_Extents.y, bounds.m_Extents.z}),
              std::vector<float>({0, 0, 0, 0, 4, 0}));
}

// [SECTION] Structure conversion for native calls

namespace
{
struct RenderingDrawRecord
{
    int32_t id;
    ReravUveruv::Color tint;
    ReravUveruv::Matrix4x4 transform;
    float weight;
};

struct InternalDrawTextureArguments
{
    ReravUveruv::Rect screenRect;
    ScriptRuntime::Ref<ReravUveruv::Texture> texture;
};

class CullingGroup : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CullingGroup, ScriptingObject)
public:
    void* m_Ptr;
    ScriptRuntime::Ref<ScriptingObject> m_OnStateChanged;
};

void RegisterMarshalTestClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "Game.Interop";
    image.ValueType<RenderingDrawRecord>(ns, "RenderingDrawRecord")
        .Field("id", &RenderingDrawRecord::id)
        .Field("tint", &RenderingDrawRecord::tint)
        .Field("transform", &RenderingDrawRecord::transform)
        .Field("weight", &RenderingDrawRecord::weight);
    image.ValueType<InternalDrawTextureArguments>(ns, "InternalDrawTextureArguments")
        .Field("screenRect", &InternalDrawTextureArguments::screenRect)
        .Field("texture", &InternalDrawTextureArguments::texture);
    image.Class<CullingGroup>(ns, "CullingGroup")
        .Field("m_Ptr", &CullingGroup::m_Ptr, kFieldAttributePrivate)
        .Field("m_OnStateChanged", &CullingGroup::m_OnStateChanged, kFieldAttributePrivate);
}

void StartMarshalTestImage()
{
    ReravUveruv::RegisterScriptApiClasses();
    if (!ScriptRuntime::FindImage("RenderingInterop.dll"))
        ScriptRuntime::RegisterImage("RenderingInterop.dll", &RegisterMarshalTestClasses);
}
} // namespace

TEST_F(RenderingCallNamesTest, BlittableStructuresConvertFieldByFieldBothWays)
{
    StartMarshalTestImage();
    RenderingDrawRecord record{};
    record.id = 42;
    record.tint = ReravUveruv::Color(0.25f, 0.5f, 0.75f, 1.0f);
    for (int i = 0; i < 16; ++i)
        record.transform.Data()[i] = float(i) * 1.5f;
    record.weight = -3.0f;

    RenderingDrawRecord native{};
    ScriptRuntime::MarshalStructureToNative(ScriptRuntime::ClassOf<RenderingDrawRecord>(), &record, &native);
    EXPECT_EQ(native.id, 42);
    EXPECT_EQ(native.tint.b, 0.75f);
    EXPECT_EQ(std::memcmp(&native.transform, &record.transform, sizeof(record.transform)), 0);
    EXPECT_EQ(native.weight, -3.0f);

    native.id = 7;
    native.tint.a = 0.125f;
    RenderingDrawRecord back{};
    ScriptRuntime::MarshalStructureFromNative(ScriptRuntime::ClassOf<RenderingDrawRecord>(), &native, &back);
    EXPECT_EQ(back.id, 7);
    EXPECT_EQ(back.tint.a, 0.125f);
    EXPECT_EQ(back.transform.Data()[15], 22.5f);
}

TEST_F(RenderingCallNamesTest, AStructureWithAReferenceFieldRaisesMarshalDirectiveException)
{
    StartMarshalTestImage();
    struct Case
    {
        ScriptingClass* klass;
        const char* message;
    };
    const Case cases[] = {
        {ScriptRuntime::ClassOf<CullingGroup>(),
         "Cannot marshal field 'm_OnStateChanged' of type 'CullingGroup': Reference type field marshaling is not "
         "supported."},
        {ScriptRuntime::ClassOf<InternalDrawTextureArguments>(),
         "Cannot marshal field 'texture' of type 'InternalDrawTextureArguments': Reference type field marshaling is "
         "not supported."},
    };
    for (const Case& c : cases)
    {
        unsigned char fields[64] = {};
        unsigned char native[64];
        std::memset(native, 0xAB, sizeof native);
        try
        {
            ScriptRuntime::MarshalStructureToNative(c.klass, fields, native);
            ADD_FAILURE() << c.message;
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            EXPECT_EQ(ExceptionClassOf(thrown), "System.Runtime.InteropServices.MarshalDirectiveException");
            EXPECT_EQ(MessageOf(thrown), c.message);
        }
        EXPECT_EQ(native[0], 0xAB) << "nothing is written before the refusal";
    }
}
