// The drawing utilities and renderer operations that need real shaders: the clear drawn as a quad
// with the built-in clear shader's pass for the clear flags, and renderer material instances with
// the default diffuse material.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
void RegisterRendererShaderClasses()
{
    RegisterShaderAssetClasses();
    RegisterClass_Transform();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
}
const bool kRendererClassesAdded = (shadertest::ExtraClasses() = &RegisterRendererShaderClasses, true);

const char* const kColorMasks[8] = {"0", "R", "G", "B", "A", "RG", "RGB", "RGBA"};

// "Hidden/Internal-Clear" with `passes` passes; pass i writes only the channels kColorMasks[i].
std::string ClearShaderText(int passes)
{
    std::string text = "Shader \"Hidden/Internal-Clear\" { SubShader {\n";
    for (int i = 0; i < passes; ++i)
        text += std::string("Pass { ZTest Always Cull Off ColorMask ") + kColorMasks[i % 8] +
                " Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } }\n";
    return text + "} Fallback Off }";
}

const std::string kNamedPass =
    "Pass { Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } }";
} // namespace

class RendererShaderTest : public ShaderAssetFixture
{
protected:
    RendererShaderTest() { (void)kRendererClassesAdded; }

    // The built-in file with a clear shader of `passes` passes at its file ID.
    Shader* InstallClearShader(int passes)
    {
        WriteShaders("default resources", {{68, Content("Internal-Clear", ClearShaderText(passes))}});
        PM().SetPathRemap(kBuiltinResourcesPath, PathOf("default resources"));
        GetBuiltinResourceManager().InitializeAllResources();
        return Shader::GetScreenClearShader();
    }
    // The blend state the device holds after the clear shader's pass `index` is applied.
    const DeviceBlendState* BlendStateOfPass(Shader& shader, int index)
    {
        Vistrel::IntShader* parsed = shader.GetParsedShader();
        const int sub = shader.GetActiveSubShaderIndex();
        ShaderPassContext context;
        parsed->subShaders[size_t(sub)]->passes[size_t(index)]->ApplyPass(0, parsed->defaultProperties, context, &shader,
                                                                          sub);
        return Device().CurrentBlendState();
    }
};

TEST_F(RendererShaderTest, ClearByDrawingQuadDrawsWithThePassOfTheClearFlagsOnlyWithEightPasses)
{
    Shader* clear = InstallClearShader(8);
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->IsSupported());
    const DeviceBlendState* passStates[8];
    for (int i = 0; i < 8; ++i)
        passStates[i] = BlendStateOfPass(*clear, i);
    ASSERT_NE(passStates[6], passStates[7]);
    ASSERT_NE(passStates[6], passStates[2]);

    const ColorRGBAf color(0.25f, 0.5f, 0.75f, 1.0f);
    ShaderPassContext context;
    Device().SetWireframe(true);
    for (unsigned flags : {6u, 2u, 7u, 14u})
    {
        BlendStateOfPass(*clear, flags == 7 ? 0 : 7); // some other pass's state first
        Device().Log().Clear();
        GraphicsHelper::ClearByDrawingQuad(flags, color, 1.0f, 0, context);
        EXPECT_EQ(Device().CurrentBlendState(), passStates[flags & 7]) << flags;
        const GfxCallLog quad = Device().Log().Filter({"ImmediateBegin", "ImmediateColor", "ImmediateVertex", "ImmediateEnd"});
        const std::vector<std::string> lines = quad.Lines();
        ASSERT_EQ(lines.size(), 7u) << flags;
        EXPECT_EQ(lines[0].rfind("ImmediateBegin(2, ", 0), 0u) << lines[0]; // quads
        EXPECT_EQ(lines[1], "ImmediateColor(0.25, 0.5, 0.75, 1)");
        EXPECT_EQ(lines[2], "ImmediateVertex(0, 0, -100)");
        EXPECT_EQ(lines[3], "ImmediateVertex(0, 1, -100)");
        EXPECT_EQ(lines[4], "ImmediateVertex(1, 1, -100)");
        EXPECT_EQ(lines[5], "ImmediateVertex(1, 0, -100)");
        EXPECT_EQ(lines[6], "ImmediateEnd()");
        // The quad is drawn solid and the caller's wireframe mode comes back.
        EXPECT_TRUE(Device().GetWireframe());
        const std::vector<std::string> wire = Device().Log().Filter({"SetWireframe"}).Lines();
        ASSERT_EQ(wire.size(), 2u) << flags;
        EXPECT_NE(wire[0], wire[1]) << wire[0]; // off for the quad, then on again
    }
    Device().SetWireframe(false);

    // The full-viewport clear goes to the device; a partial one is drawn when the device clear
    // ignores the viewport.
    GetGraphicsCaps().clearHonoursViewport = false;
    GetGraphicsCaps().drawClearsAsQuads = false;
    Device().SetViewport(RectInt(0, 0, Device().GetActiveRenderSurfaceWidth(), Device().GetActiveRenderSurfaceHeight()));
    Device().Log().Clear();
    GraphicsHelper::Clear(7, color, 1.0f, 0, context);
    EXPECT_EQ(Device().Log().Count("Clear"), 1u);
    EXPECT_EQ(Device().Log().Count("ImmediateEnd"), 0u);
    Device().SetViewport(RectInt(4, 4, 16, 16));
    Device().Log().Clear();
    GraphicsHelper::Clear(7, color, 1.0f, 0, context);
    EXPECT_EQ(Device().Log().Count("Clear"), 0u);
    EXPECT_EQ(Device().Log().Count("ImmediateEnd"), 1u);
    EXPECT_EQ(Device().CurrentBlendState(), passStates[7]);
}

class ClearShaderPassCountTest : public RendererShaderTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ClearShaderPassCountTest, ClearShaderWithoutEightPassesDrawsNothing)
{
    Shader* clear = InstallClearShader(GetParam());
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->IsSupported());
    Device().Log().Clear();
    ShaderPassContext context;
    GraphicsHelper::ClearByDrawingQuad(7, ColorRGBAf(1, 1, 1, 1), 1.0f, 0, context);
    EXPECT_EQ(Device().Log().Count("ImmediateBegin"), 0u);
    EXPECT_EQ(Device().Log().Count("ImmediateEnd"), 0u);
}
// 1: the shipped built-in clear shader's count.
INSTANTIATE_TEST_SUITE_P(PassCounts, ClearShaderPassCountTest, ::testing::Values(1, 7, 9));

TEST_F(RendererShaderTest, InstantiatedMaterialIsAPrivateCopyStoredInItsSlotAndTheListGrowsToReachIt)
{
    SetManagerPtrInContext(kScriptMapper, nullptr);
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    Shader* standard = ProduceObject<Shader>();
    ASSERT_TRUE(standard->SetScript("Shader \"Standard\" { SubShader { " + kNamedPass + " } Fallback Off }"));
    mapper->GetShaders().Add(standard, "Standard");

    MeshRenderer* renderer = ProduceObject<MeshRenderer>();
    Korvo::Material* shared = Korvo::Material::CreateMaterial(*standard, 0);
    shared->SetName("Shared");
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Korvo::Material>(shared), 0);

    // Slot 0: a copy owned by the renderer replaces the shared material, once.
    Korvo::Material* instance = renderer->GetAndAssignInstantiatedMaterial(0, false);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Shared (Instance)");
    EXPECT_EQ(instance->GetOwner(), renderer->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterial(0), PPtr<Korvo::Material>(instance));
    EXPECT_EQ(renderer->GetAndAssignInstantiatedMaterial(0, false), instance);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);

    // Slot 2 past the end: the list grows to three and the slot gets a copy of the default
    // diffuse material; the slot between stays empty.
    Korvo::Material* diffuse = Korvo::Material::GetDefaultDiffuseMaterial();
    ASSERT_NE(diffuse, nullptr);
    Korvo::Material* grown = renderer->GetAndAssignInstantiatedMaterial(2, false);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, diffuse);
    EXPECT_EQ(grown->GetShader(), standard);
    EXPECT_EQ(grown->GetOwner(), renderer->GetInstanceID());
    ASSERT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterial(1), PPtr<Korvo::Material>());
    EXPECT_EQ(renderer->GetMaterial(2), PPtr<Korvo::Material>(grown));
    EXPECT_EQ(renderer->GetMaterial(0), PPtr<Korvo::Material>(instance));

    // A negative slot hands out a copy but stores nothing.
    Korvo::Material* loose = renderer->GetAndAssignInstantiatedMaterial(-1, false);
    EXPECT_NE(loose, nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(CountMessages("Instantiating material"), 0);
    SetManagerPtrInContext(kScriptMapper, nullptr);
}
