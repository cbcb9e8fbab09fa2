// The engine's blits allocate nothing once warm: a plain copy and a material blit, frame after
// frame on the recording device with its log off (operator new counted for this program).

#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/CountedAllocations.h"
#include "tests/Shared/PlayerFrameEnd.h"

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Two passes sampling _MainTex.
std::string CopyShaderText()
{
    const std::string pass =
        "Pass { Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
        "Program \"fp\" { SubProgram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"#version 300 es\n#ifdef VERTEX\n"
        "in vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
        "uniform sampler2D _MainTex;\nlayout(location = 0) out lowp vec4 _glesFragData;\n"
        "void main() { _glesFragData = texture(_MainTex, vec2(0.5)); }\n#endif\n\" } } }\n";
    return "Shader \"Hidden/BlitCopy\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} }\nSubShader {\n" + pass +
           pass + "}\nFallback Off }\n";
}

class ImageFilterAllocationTest : public RenderLoopFixture
{
protected:
    ImageFilterAllocationTest() : m_SavedCaps(GetGraphicsCaps())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextures = 1;
        for (bool& format : caps.supportsRenderTextureFormat)
            format = true;
    }
    ~ImageFilterAllocationTest() override
    {
        RenderTexture::SetActive(nullptr);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        GetRenderBufferManager().Cleanup();
        ImageFilters::CleanupImageFilterGlobals();
        GetGraphicsCaps() = m_SavedCaps;
    }

private:
    GraphicsCaps m_SavedCaps;
};
} // namespace

TEST_F(ImageFilterAllocationTest, WarmBlitsAllocateNothing)
{
    shadertest::SelectGLES3ShaderTarget();
    Shader* shader = korvotest::MakeBakedShader("Hidden/BlitCopy", CopyShaderText());
    ASSERT_NE(shader, nullptr);
    assetIDs.push_back(shader->GetInstanceID());
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    assetIDs.push_back(mapper->GetInstanceID());
    SetManagerPtrInContext(kScriptMapper, mapper);
    mapper->GetShaders().Add(shader, "Hidden/BlitCopy");
    Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0);
    assetIDs.push_back(material->GetInstanceID());

    GfxDevice& gfx = GetGfxDevice();
    RenderTexture* source = GetRenderBufferManager().GetTempBuffer(64, 32, kDepthFormatNone, gfx.GetDefaultRTFormat(), 0, 0, 1);
    RenderTexture* dest = GetRenderBufferManager().GetTempBuffer(64, 32, kDepthFormatNone, gfx.GetDefaultRTFormat(), 0, 0, 1);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(dest, nullptr);
    device->SetLogging(false);
    auto frame = [&] {
        ImageFilters::Blit(source, dest);
        ImageFilters::Blit(dest, source, material, 1, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
        ImageFilters::Blit(source, dest, material, -1, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
        korvotest::EndPlayerFrame();
    };
    for (int i = 0; i < 4; ++i)
        frame();
    const long before = korvotest::g_Allocations.load();
    for (int i = 0; i < 50; ++i)
        frame();
    EXPECT_EQ(korvotest::g_Allocations.load() - before, 0);
    device->SetLogging(true);

    // The same frames do draw: two copy passes, one chosen pass and both passes.
    device->Log().Clear();
    frame();
    EXPECT_EQ(device->Log().Count("ImmediateEnd"), 5u);
    GetRenderBufferManager().ReleaseTempBuffer(source);
    GetRenderBufferManager().ReleaseTempBuffer(dest);
}
