// Script immediate drawing on Mesa: game code sets a material's pass, draws quads (GL.Begin(7)) and
// triangles (GL.Begin(4)) in vertex colours into a script render texture, then Graphics.Blit copies
// that texture into a second one. Both targets are compared with golden images. The blit service
// stands in for the image-effect blit: it draws the source over the destination with a texturing
// pass; the source is bound on unit 0 by the test itself.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Export/Graphics/ScriptDrawingServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "tests/Runtime/GfxDevice/opengles/ColorProgramText.h"
#include "tools/serialized-file-writer/ShaderAssetWriter.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/GoldenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace RenderingApiTests
{
namespace
{
using ScriptGL = ReravUveruv::GL;
using ScriptGraphics = ReravUveruv::Graphics;

constexpr const char kDrawingGoldenDir[] = "tests/Runtime/Export/Graphics/golden";
constexpr int kDrawingGoldenTolerance = 1;
constexpr int kTargetWidth = 64, kTargetHeight = 32;

std::string DrawingShaderText(const char* name, const std::string& binds, const char* glsl100, const char* glsl300)
{
    return std::string("Shader \"") + name + "\" {\n" +
           "Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) _MainTex (\"Tex\", 2D) = \"white\" { } }\n"
           "SubShader { Pass {\nCull Off ZTest Always ZWrite Off\n"
           "  Program \"vp\" { SubProgram \"gles \" { " + binds + " } SubProgram \"gles3 \" { " + binds + " } }\n"
           "  Program \"fp\" { SubProgram \"gles \" { \"" + glsl100 + "\" } SubProgram \"gles3 \" { \"" + glsl300 +
           "\" } }\n"
           "} }\nFallback Off\n}\n";
}

// The blit's texturing pass: the source's texels through texture coordinate 0.
const char* const kCopyGlsl300 = "#version 300 es\n"
                                 "#ifdef VERTEX\n"
                                 "in vec4 _glesVertex;\n"
                                 "in vec4 _glesMultiTexCoord0;\n"
                                 "uniform highp mat4 glstate_matrix_mvp;\n"
                                 "out highp vec2 v_uv;\n"
                                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy; }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "uniform lowp sampler2D _MainTex;\n"
                                 "in highp vec2 v_uv;\n"
                                 "layout(location = 0) out lowp vec4 _glesFragData;\n"
                                 "void main() { _glesFragData = texture(_MainTex, v_uv); }\n"
                                 "#endif\n";
const char* const kCopyGlsl100 = "#ifdef VERTEX\n"
                                 "attribute vec4 _glesVertex;\n"
                                 "attribute vec4 _glesMultiTexCoord0;\n"
                                 "uniform highp mat4 glstate_matrix_mvp;\n"
                                 "varying highp vec2 v_uv;\n"
                                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy; }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "uniform lowp sampler2D _MainTex;\n"
                                 "varying highp vec2 v_uv;\n"
                                 "void main() { gl_FragData[0] = texture2D(_MainTex, v_uv); }\n"
                                 "#endif\n";

Korvo::Material* s_CopyMaterial = nullptr;
int s_BlitCount = 0;

// The stand-in blit: the destination becomes the target and a full-screen quad samples the source.
void DrawingTestBlit(Texture* source, RenderTexture* dest)
{
    ++s_BlitCount;
    if (source == nullptr || s_CopyMaterial == nullptr)
        return;
    RenderTexture::SetActive(dest);
    GfxDevice& device = GetGfxDevice();
    s_CopyMaterial->SetTexture(Vistrel::FastPropertyName("_MainTex"), source);
    const ChannelAssigns* channels =
        s_CopyMaterial->SetPassSlow(0, g_SharedPassContext, s_CopyMaterial->GetShader()->GetActiveSubShaderIndex());
    // The source on unit 0, where the pass's only sampler reads.
    GfxTextureParam unit0;
    unit0.nameIndex = Vistrel::FastPropertyName("_MainTex").index;
    unit0.samplerUnit = 0;
    unit0.textureID = source->GetTextureID();
    device.SetTextures(kShaderFragment, 1, &unit0);
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, true, device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners)
    {
        device.ImmediateTexCoordAll(c[0], c[1], 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.5f);
    }
    device.ImmediateEnd();
}

class GraphicsFrontGLESTest : public RenderingApiTest
{
protected:
    void SetUp() override
    {
        RenderingApiTest::SetUp();
        m_Recording = &GetGfxDevice();
    }
    void TearDown() override
    {
        SetScriptDrawingServices(ScriptDrawingServices());
        s_CopyMaterial = nullptr;
        if (m_Session)
        {
            // The device objects go while the device that made them is current.
            DestroyAllRenderTextures();
            DestroyMadeObjects();
            m_Session.reset();
        }
        SetGfxDevice(m_Recording);
        RenderingApiTest::TearDown();
    }
    // A shader as the content build stores it (programs compiled for the ES program types), read back
    // from its bytes and woken.
    Shader* BakedShader(const std::string& name, const std::string& source)
    {
        ShaderAssetContent content;
        content.name = name;
        content.source = source;
        if (!BakeShaderPrograms(content))
            return nullptr;
        const dynamic_array<uint8_t> bytes = WriteShaderAssetData(content);
        Shader* shader = ProduceObject<Shader>();
        assets.push_back(shader->GetInstanceID());
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<false> reader;
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        shader->Transfer(reader);
        if (reader.HasError())
            return nullptr;
        shader->AwakeFromLoad(AwakeFromLoadMode(0));
        return shader;
    }
    bool StartGLES()
    {
        m_Session.reset(new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3));
        return m_Session->Valid();
    }
    // The active target's pixels, top row first.
    RGBA8Image ReadTarget(const Ref<ScriptRenderTexture>& texture)
    {
        ReravUveruv::RenderTexture::set_active(texture);
        Image image(kTargetWidth, kTargetHeight, kTexFormatRGBA32);
        EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, 0, 0, kTargetWidth, kTargetHeight, 0, 0));
        RGBA8Image out;
        out.width = kTargetWidth;
        out.height = kTargetHeight;
        for (int row = 0; row < kTargetHeight; ++row)
            out.pixels.insert(out.pixels.end(), image.GetRowPtr(row), image.GetRowPtr(row) + kTargetWidth * 4);
        out.FlipRows();
        return out;
    }

    std::unique_ptr<glestest::GLESDeviceSession> m_Session;
    GfxDevice* m_Recording = nullptr;
};

// Game code: a quad of four colours and a triangle over it, drawn in pixel-independent units.
void DrawScriptPicture(const Ref<ScriptMaterial>& material)
{
    ASSERT_TRUE(material->SetPass(0));
    ScriptGL::PushMatrix();
    ScriptGL::LoadOrtho();
    ScriptGL::Begin(ScriptGL::QUADS);
    ScriptGL::Color(Color(1, 0, 0, 1));
    ScriptGL::Vertex3(0.1f, 0.1f, 0.5f);
    ScriptGL::Color(Color(0, 1, 0, 1));
    ScriptGL::Vertex3(0.6f, 0.1f, 0.5f);
    ScriptGL::Color(Color(0, 0, 1, 1));
    ScriptGL::Vertex3(0.6f, 0.9f, 0.5f);
    ScriptGL::Color(Color(1, 1, 1, 1));
    ScriptGL::Vertex3(0.1f, 0.9f, 0.5f);
    ScriptGL::End();
    ScriptGL::Begin(ScriptGL::TRIANGLES);
    ScriptGL::Color(Color(1, 1, 0, 1));
    ScriptGL::Vertex3(0.5f, 0.2f, 0.5f);
    ScriptGL::Vertex3(0.95f, 0.2f, 0.5f);
    ScriptGL::Color(Color(1, 0, 1, 1));
    ScriptGL::Vertex3(0.75f, 0.8f, 0.5f);
    ScriptGL::End();
    ScriptGL::PopMatrix();
}

TEST_F(GraphicsFrontGLESTest, QuadsAndTrianglesAfterSetPassThenABlitIntoASecondTarget)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartGLES());
    Shader* colorShader = BakedShader("Test/ScriptColor", DrawingShaderText("Test/ScriptColor", "Bind \"vertex\" vertex Bind \"color\" color \"\"",
                                                       glestest::ColorProgramText(), glestest::ColorProgramText300()));
    Shader* copyShader = BakedShader("Test/ScriptCopy", DrawingShaderText("Test/ScriptCopy",
                                                      "Bind \"vertex\" vertex Bind \"texcoord\" texcoord0 \"\"",
                                                      kCopyGlsl100, kCopyGlsl300));
    ASSERT_NE(colorShader, nullptr);
    ASSERT_NE(copyShader, nullptr);
    ASSERT_TRUE(colorShader->IsSupported());
    ASSERT_TRUE(copyShader->IsSupported());
    s_CopyMaterial = MakeMaterial(*copyShader, "Copy");
    ScriptDrawingServices services;
    services.blit = &DrawingTestBlit;
    SetScriptDrawingServices(services);
    Ref<ScriptMaterial> material = WrapperOf<ScriptMaterial>(MakeMaterial(*colorShader, "Colors"));

    Ref<ScriptRenderTexture> picture = ScriptRenderTexture::New(kTargetWidth, kTargetHeight, 24);
    Ref<ScriptRenderTexture> copy = ScriptRenderTexture::New(kTargetWidth, kTargetHeight, 0);
    ReravUveruv::RenderTexture::set_active(picture);
    GetGfxDevice().SetViewport(RectInt(0, 0, kTargetWidth, kTargetHeight));
    ScriptGL::Clear(true, true, Color(0, 0, 0, 1));
    DrawScriptPicture(material);
    ScriptGraphics::Blit(picture, copy);
    EXPECT_EQ(s_BlitCount, 1);

    EXPECT_TRUE(korvotest::MatchesGolden(ReadTarget(picture), kDrawingGoldenDir, "script_gl_quads_triangles",
                                         kDrawingGoldenTolerance));
    EXPECT_TRUE(korvotest::MatchesGolden(ReadTarget(copy), kDrawingGoldenDir, "script_blit_copy",
                                         kDrawingGoldenTolerance));
    ReravUveruv::RenderTexture::set_active(nullptr);
}
} // namespace
}
