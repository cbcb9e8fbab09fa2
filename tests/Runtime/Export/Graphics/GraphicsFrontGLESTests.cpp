// Script immediate drawing on Mesa: game code sets a material's pass, draws quads (GL.Begin(7)) and
// triangles (GL.Begin(4)) in vertex colours into a script render texture, then Graphics.Blit copies
// that texture into a second one. Both targets are compared with golden images. The blit service
// stands in for the image-effect blit: it draws the source over the destination with a texturing
// pass; the source is bound on unit 0 by the test itself. Camera.Render draws a script-built mesh
// through the forward loop into the camera's target, also against a golden image.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Export/Graphics/CameraInternalCalls.h"
#include "Runtime/Export/Graphics/ScriptDrawingServices.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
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
#include <vector>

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
            // The formats hold this device's vertex declarations.
            if (m_OwnMeshFormats)
                CleanupMeshVertexFormatManager();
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

    // The mesh vertex formats, which the engine makes at start-up and this world does not: a mesh
    // without them has no vertex layout and draws nothing.
    void UseMeshVertexFormats()
    {
        if (GetMeshVertexFormatManager() != nullptr)
            return;
        InitializeMeshVertexFormatManager();
        m_OwnMeshFormats = true;
    }

    std::unique_ptr<glestest::GLESDeviceSession> m_Session;
    GfxDevice* m_Recording = nullptr;
    bool m_OwnMeshFormats = false;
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

// The uniform colour of "_Color" over the mesh, front faces only.
const char* const kFlatGlsl300 = "#version 300 es\n"
                                 "#ifdef VERTEX\n"
                                 "in vec4 _glesVertex;\n"
                                 "uniform highp mat4 glstate_matrix_mvp;\n"
                                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "uniform lowp vec4 _Color;\n"
                                 "layout(location = 0) out lowp vec4 _glesFragData;\n"
                                 "void main() { _glesFragData = _Color; }\n"
                                 "#endif\n";
const char* const kFlatGlsl100 = "#ifdef VERTEX\n"
                                 "attribute vec4 _glesVertex;\n"
                                 "uniform highp mat4 glstate_matrix_mvp;\n"
                                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "uniform lowp vec4 _Color;\n"
                                 "void main() { gl_FragData[0] = _Color; }\n"
                                 "#endif\n";

std::string FlatShaderText()
{
    return std::string("Shader \"Test/ScriptFlat\" {\n"
                       "Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) }\n"
                       "SubShader { Pass {\n"
                       "  Program \"vp\" { SubProgram \"gles \" { Bind \"vertex\" vertex \"\" } "
                       "SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
                       "  Program \"fp\" { SubProgram \"gles \" { \"") +
           kFlatGlsl100 + "\" } SubProgram \"gles3 \" { \"" + kFlatGlsl300 +
           "\" } }\n"
           "} }\nFallback Off\n}\n";
}

unsigned s_ScriptRenderFlags = 0;

// As the player installs it.
void RenderScriptCameraForTest(Camera& camera, unsigned flags)
{
    s_ScriptRenderFlags = flags;
    camera.StandaloneRender(int(flags), nullptr, std::string());
}

// Game code: an L-shaped mesh of two quads wound to face the camera, built through the mesh calls
// and drawn in a colour set through the material calls, rendered by Camera.Render into a target
// after the camera's clear, colour, target and view were set through the camera calls.
TEST_F(GraphicsFrontGLESTest, CameraRenderDrawsAScriptMeshIntoTheCamerasTarget)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartGLES());
    // The camera's culling runs on jobs.
    CreateJobQueue("Korvo Job System", "Worker Thread", 2);
    struct JobQueueEnd
    {
        ~JobQueueEnd() { DestroyJobQueue(); }
    } jobQueueEnd;
    UseMeshVertexFormats();
    ResetCameraRenderHooks();
    ResetRenderLoopPaths();
    InstallRenderLoopHooks();
    InstallForwardShaderRenderLoop();
    ScriptCameraServices cameraServices;
    cameraServices.standaloneRender = &RenderScriptCameraForTest;
    SetScriptCameraServices(cameraServices);

    Shader* flatShader = BakedShader("Test/ScriptFlat", FlatShaderText());
    ASSERT_NE(flatShader, nullptr);
    ASSERT_TRUE(flatShader->IsSupported());
    Ref<ScriptMaterial> material = WrapperOf<ScriptMaterial>(MakeMaterial(*flatShader, "Flat"));
    material->set_color(Color(1.0f, 0.5f, 0.0f, 1.0f));

    using ReravUveruv::Vector3;
    Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
    const Vector3 corners[8] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0},
                                {0, -1, 0},  {1, -1, 0}, {1, 0, 0}, {0, 0, 0}};
    Ref<ScriptRuntime::Array<Vector3>> vertices = ScriptRuntime::NewArray<Vector3>(8);
    for (size_t i = 0; i < 8; ++i)
        (*vertices)[i] = corners[i];
    mesh->set_vertices(vertices);
    // Clockwise as the camera at the origin looking down +z sees them.
    const int32_t quads[12] = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    Ref<ScriptRuntime::Array<int32_t>> triangles = ScriptRuntime::NewArray<int32_t>(12);
    for (size_t i = 0; i < 12; ++i)
        (*triangles)[i] = quads[i];
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();

    Ref<ScriptRenderer> renderer = MakeRenderer("Shape", {});
    renderer->set_sharedMaterial(material);
    renderer->get_gameObject()->AddComponent<ReravUveruv::MeshFilter>()->set_sharedMesh(mesh);
    renderer->get_transform()->set_position(Vector3(0, 0, 4));

    Ref<ReravUveruv::GameObject> cameraObject = Make("Script Camera");
    Ref<ReravUveruv::Camera> camera = cameraObject->AddComponent<ReravUveruv::Camera>();
    ASSERT_NE(camera.Get(), nullptr);
    Ref<ScriptRenderTexture> target = ScriptRenderTexture::New(kTargetWidth, kTargetHeight, 24);
    camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(Color(0.0f, 0.0f, 0.25f, 1.0f));
    camera->set_fieldOfView(60.0f);
    camera->set_targetTexture(target);
    camera->set_enabled(false); // drawn only when game code asks
    camera->Render();
    EXPECT_EQ(s_ScriptRenderFlags, unsigned(kRenderFlagSetRenderTarget)) << "onto the camera's target";

    const RGBA8Image frame = ReadTarget(target);
    // (x, row from the top): the bar left of the centre, the foot right of it below the middle
    // only, and the camera's background elsewhere.
    const auto pixel = [&frame](int x, int row) {
        const size_t at = (size_t(row) * size_t(frame.width) + size_t(x)) * 4;
        return std::vector<int>{frame.pixels[at], frame.pixels[at + 1], frame.pixels[at + 2]};
    };
    const std::vector<int> orange{255, 128, 0}, background{0, 0, 64};
    EXPECT_EQ(pixel(28, 11), orange);
    EXPECT_EQ(pixel(28, 20), orange);
    EXPECT_EQ(pixel(35, 20), orange);
    EXPECT_EQ(pixel(35, 11), background);
    EXPECT_EQ(pixel(2, 2), background);
    EXPECT_TRUE(korvotest::MatchesGolden(frame, kDrawingGoldenDir, "script_camera_render", kDrawingGoldenTolerance));
    ReravUveruv::RenderTexture::set_active(nullptr);
    camera->set_targetTexture(nullptr);
    // The mesh's buffers go while the device that made them is current.
    ReravUveruv::Object::DestroyImmediate(renderer->get_gameObject());
    ReravUveruv::Object::DestroyImmediate(cameraObject);
    ReravUveruv::Object::DestroyImmediate(mesh);
    SetScriptCameraServices(ScriptCameraServices());
    ResetRenderLoopPaths();
    ResetCameraRenderHooks();
}
} // namespace
}
