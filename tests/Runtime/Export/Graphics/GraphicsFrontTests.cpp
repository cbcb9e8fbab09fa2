// The script GL, Graphics and Gizmos as game code uses them: immediate mode with the pass of the last
// SetPass, the matrix stacks, projections and clears on the recording device, blits and texture
// drawing through recorded drawing services, and render targets from script buffers with their
// argument checks, one-binding load actions and stale buffers.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Export/Graphics/GraphicsInternalCalls.h"
#include "Runtime/Export/Graphics/ScriptDrawingServices.h"
#include "Runtime/Export/Math/MathConversions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingGraphicsState.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace RenderingApiTests
{
namespace
{
using ReravUveruv::RenderBuffer;
using ReravUveruv::Vector3;
using ScriptGL = ReravUveruv::GL;
using ScriptGraphics = ReravUveruv::Graphics;
using ScriptGizmos = ReravUveruv::Gizmos;
using ScriptMatrix = ReravUveruv::Matrix4x4;
using ScriptRect = ReravUveruv::Rect;
constexpr const char* kArgumentError = "System.ArgumentException";

// What the drawing services were asked, one line per call.
std::vector<std::string> s_DrawingCalls;
std::string DrawingName(const Object* object) { return object ? std::to_string(object->GetInstanceID()) : "null"; }
std::string DrawingRect(const Rectf& r)
{
    return "(" + std::to_string(int(r.x)) + " " + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + " " +
           std::to_string(int(r.height)) + ")";
}

ScriptDrawingServices RecordingDrawingServices()
{
    ScriptDrawingServices services;
    services.blit = [](Texture* source, RenderTexture* dest) {
        s_DrawingCalls.push_back("Blit " + DrawingName(source) + " " + DrawingName(dest));
    };
    services.blitMaterial = [](Texture* source, RenderTexture* dest, Korvo::Material* material, int pass, bool setRT,
                               CubemapFace face, const Vector2f& scale, const Vector2f& offset) {
        s_DrawingCalls.push_back("BlitMaterial " + DrawingName(source) + " " + DrawingName(dest) + " " +
                                 DrawingName(material) + " pass " + std::to_string(pass) + " setRT " +
                                 std::to_string(setRT) + " face " + std::to_string(int(face)) + " scale " +
                                 std::to_string(int(scale.x)) + std::to_string(int(scale.y)) + " offset " +
                                 std::to_string(int(offset.x)) + std::to_string(int(offset.y)));
    };
    services.blitMultiTap = [](Texture*, RenderTexture*, Korvo::Material* material, int count, const Vector2f* offsets,
                               CubemapFace face) {
        std::string line = "BlitMultiTap " + DrawingName(material) + " face " + std::to_string(int(face)) + ":";
        for (int i = 0; i < count; ++i)
            line += " " + std::to_string(int(offsets[i].x)) + "," + std::to_string(int(offsets[i].y));
        s_DrawingCalls.push_back(line);
    };
    services.drawGUITexture = [](const Rectf& screen, Texture* texture, const Rectf& source, int l, int r, int t, int b,
                                 ColorRGBA32 c, Korvo::Material* material) {
        s_DrawingCalls.push_back("DrawGUITexture " + DrawingRect(screen) + " " + DrawingName(texture) + " " +
                                 DrawingRect(source) + " borders " + std::to_string(l) + std::to_string(r) +
                                 std::to_string(t) + std::to_string(b) + " colour " + std::to_string(c.r) + " " +
                                 std::to_string(c.g) + " " + std::to_string(c.b) + " " + std::to_string(c.a) + " " +
                                 DrawingName(material));
    };
    services.clearWithSkybox = [](bool clearDepth, Camera* camera) {
        s_DrawingCalls.push_back("ClearWithSkybox " + std::to_string(clearDepth) + " " + DrawingName(camera));
    };
    services.loadPixelMatrix = [](const Rectf& rect, GfxDevice&, bool identityView, bool flip) {
        s_DrawingCalls.push_back("LoadPixelMatrix " + DrawingRect(rect) + " " + std::to_string(identityView) +
                                 std::to_string(flip));
    };
    services.setGLViewport = [](const Rectf& rect) { s_DrawingCalls.push_back("SetGLViewport " + DrawingRect(rect)); };
    return services;
}

Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 2 * x, 3 * x));
    return m;
}

ScriptMatrix ScriptTranslation(float x)
{
    const Matrix4x4f native = Translation(x);
    ScriptMatrix m;
    for (int i = 0; i < 16; ++i)
        m.Data()[i] = native.m_Data[i];
    return m;
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::equal(a.m_Data, a.m_Data + 16, b.m_Data);
}

class GraphicsFrontTest : public RenderTargetApiTest
{
protected:
    void SetUp() override
    {
        RenderTargetApiTest::SetUp();
        s_DrawingCalls.clear();
        SetScriptDrawingServices(RecordingDrawingServices());
        ResetStacks();
    }
    void TearDown() override
    {
        SetScriptDrawingServices(ScriptDrawingServices());
        ResetStacks();
        RenderTargetApiTest::TearDown();
    }
    static void ResetStacks()
    {
        g_WorldMatrixStack.Reset();
        g_ViewMatrixStack.Reset();
        g_ProjectionMatrixStack.Reset();
    }
    std::vector<std::string> Lines(std::initializer_list<std::string> ops)
    {
        std::vector<std::string> lines = device->Log().Filter(ops).Lines();
        device->Log().Clear();
        return lines;
    }
    Korvo::Material* MakePassMaterial()
    {
        Shader* shader = MakeShader(kTwoPassShader);
        return MakeMaterial(*shader, "Pass");
    }
};

TEST_F(GraphicsFrontTest, BeginMapsTheModesAndHandsOverTheLastPassesChannels)
{
    struct Case
    {
        int32_t mode;
        int primitive;
    };
    for (const Case& c : {Case{1, 3}, Case{4, 0}, Case{5, 1}, Case{7, 2}})
    {
        ScriptGL::Begin(c.mode);
        ScriptGL::End();
        EXPECT_EQ(Lines({"ImmediateBegin"}),
                  (std::vector<std::string>{"ImmediateBegin(" + std::to_string(c.primitive) + ", null)"}))
            << "mode " << c.mode << ", before any SetPass";
    }
    for (int32_t mode : {0, 2, 3, 6, 8, -1})
    {
        ExpectScriptException("ReravUveruv.KorvoException", "Invalid mode for GL.Begin", [&] { ScriptGL::Begin(mode); },
                              "an invalid mode");
        EXPECT_TRUE(Lines({"ImmediateBegin"}).empty()) << "nothing begun for mode " << mode;
    }

    Ref<ScriptMaterial> material = WrapperOf<ScriptMaterial>(MakePassMaterial());
    ASSERT_TRUE(material->SetPass(0));
    ASSERT_NE(s_ScriptingCurrentChannels, nullptr);
    device->Log().Clear();
    ScriptGL::Begin(ScriptGL::TRIANGLES);
    ScriptGL::Color(Color(1, 0, 0, 1));
    ScriptGL::TexCoord(Vector3(0.5f, 0.25f, 2));
    ScriptGL::TexCoord2(1, 2);
    ScriptGL::Vertex3(1, 2, 3);
    ScriptGL::End();
    const std::vector<std::string> lines = Lines({"ImmediateBegin", "ImmediateColor", "ImmediateTexCoordAll",
                                                  "ImmediateVertex", "ImmediateEnd"});
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("ImmediateBegin(0, ", 0), 0u);
    EXPECT_NE(lines[0], "ImmediateBegin(0, null)") << "the channels of the pass";
    EXPECT_EQ(lines[1], "ImmediateColor(1, 0, 0, 1)");
    EXPECT_EQ(lines[2], "ImmediateTexCoordAll(0.5, 0.25, 2)");
    EXPECT_EQ(lines[3], "ImmediateTexCoordAll(1, 2, 0)");
    EXPECT_EQ(lines[4], "ImmediateVertex(1, 2, 3)");
    EXPECT_EQ(lines[5], "ImmediateEnd()");
}

TEST_F(GraphicsFrontTest, PushAndPopRestoreTheMatricesAndOverflowOnlyLogs)
{
    device->SetWorldMatrix(Translation(1));
    device->SetViewMatrix(Translation(2));
    device->SetProjectionMatrix(Translation(3));
    ScriptGL::PushMatrix();
    ScriptGL::MultMatrix(ScriptTranslation(4));
    EXPECT_TRUE(SameMatrix(device->GetWorldMatrix(), Translation(4))) << "MultMatrix replaces the world matrix";
    ScriptGL::LoadIdentity();
    EXPECT_TRUE(SameMatrix(device->GetViewMatrix(), Matrix4x4f::identity));
    ScriptGL::LoadProjectionMatrix(ScriptTranslation(6));
    ScriptGL::PushMatrix();
    ScriptGL::MultMatrix(ScriptTranslation(7));
    ScriptGL::PopMatrix();
    EXPECT_TRUE(SameMatrix(device->GetWorldMatrix(), Translation(4)));
    EXPECT_TRUE(SameMatrix(device->GetProjectionMatrix(), Translation(6)));
    ScriptGL::PopMatrix();
    EXPECT_TRUE(SameMatrix(device->GetWorldMatrix(), Translation(1)));
    EXPECT_TRUE(SameMatrix(device->GetViewMatrix(), Translation(2)));
    EXPECT_TRUE(SameMatrix(device->GetProjectionMatrix(), Translation(3)));

    ConsoleCapture console;
    for (int i = 0; i < 15; ++i)
        ScriptGL::PushMatrix();
    EXPECT_EQ(g_WorldMatrixStack.GetDepth(), 16);
    EXPECT_EQ(console.Text().find("Matrix stack"), std::string::npos);
    ScriptGL::PushMatrix();
    const auto count = [&](const char* text) {
        return std::count_if(console.Lines().begin(), console.Lines().end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("Matrix stack full depth reached"), 3) << "once per stack";
    ResetStacks();
    device->SetWorldMatrix(Translation(9));
    device->Log().Clear();
    ScriptGL::PopMatrix();
    EXPECT_EQ(count("Matrix stack empty"), 3);
    EXPECT_EQ(Lines({"SetViewMatrix", "SetWorldMatrix", "SetProjectionMatrix"}).size(), 3u)
        << "the device still gets the stacks' entries";
    EXPECT_TRUE(SameMatrix(device->GetWorldMatrix(), Matrix4x4f::identity));
}

TEST_F(GraphicsFrontTest, ProjectionsViewportsAndClears)
{
    ScriptGL::LoadOrtho();
    Matrix4x4f ortho;
    ortho.SetOrtho(0, 1, 0, 1, -1, 100);
    EXPECT_TRUE(SameMatrix(device->GetProjectionMatrix(), ortho)) << "near -1, far 100";

    ScriptGL::LoadPixelMatrix(0, 640, 0, 480);
    ScriptGL::LoadPixelMatrixArgs(10, 30, 20, 60);
    ScriptGL::Viewport(ScriptRect(1, 2, 3, 4));
    EXPECT_EQ(s_DrawingCalls, (std::vector<std::string>{"LoadPixelMatrix (0 0 640 480) 11",
                                                        "LoadPixelMatrix (10 20 20 40) 11", "SetGLViewport (1 2 3 4)"}));

    // The flag that says clip space follows the GL convention decides both flags of the device.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedConventions = caps.usesGLConventions;
    const ScriptMatrix proj = ScriptTranslation(5);
    Matrix4x4f expectedFlipped = Translation(5), expectedPlain = Translation(5);
    device->CalculateDeviceProjectionMatrix(expectedFlipped, false, true);
    device->CalculateDeviceProjectionMatrix(expectedPlain, false, false);
    caps.usesGLConventions = false;
    EXPECT_TRUE(SameMatrix(ReravUveruv::ToNative(ScriptGL::GetGPUProjectionMatrix(proj, true)), expectedFlipped));
    EXPECT_TRUE(SameMatrix(ReravUveruv::ToNative(ScriptGL::GetGPUProjectionMatrix(proj, false)), expectedPlain));
    caps.usesGLConventions = true;
    Matrix4x4f expectedGL = Translation(5);
    device->CalculateDeviceProjectionMatrix(expectedGL, true, false);
    EXPECT_TRUE(SameMatrix(ReravUveruv::ToNative(ScriptGL::GetGPUProjectionMatrix(proj, true)), expectedGL))
        << "renderIntoTexture is not passed on under the GL convention";
    caps.usesGLConventions = savedConventions;

    device->Log().Clear();
    ScriptGL::Clear(true, false, Color(0, 0, 1, 1));
    ScriptGL::Clear(false, true, Color(1, 0, 0, 1), 0.5f);
    ScriptGL::Clear(true, true, Color(0, 0, 0, 0), 0.25f);
    const std::vector<GfxCall> clears = device->Log().Filter({"Clear"}).Calls();
    ASSERT_EQ(clears.size(), 3u);
    EXPECT_EQ(clears[0].args.rfind("6, ", 0), 0u) << clears[0].args;
    EXPECT_NE(clears[0].args.find(", 1, 0"), std::string::npos) << "depth 1, stencil 0: " << clears[0].args;
    EXPECT_EQ(clears[1].args.rfind("1, ", 0), 0u) << clears[1].args;
    EXPECT_NE(clears[1].args.find(", 0.5, 0"), std::string::npos) << clears[1].args;
    EXPECT_EQ(clears[2].args.rfind("7, ", 0), 0u) << clears[2].args;

    ScriptGL::ClearWithSkybox(true, nullptr);
    EXPECT_EQ(s_DrawingCalls.back(), "ClearWithSkybox 1 null");
}

TEST_F(GraphicsFrontTest, TextureDrawingAndBlitsFillTheirDefaults)
{
    Texture2D* texture = MakeTexture("Icon");
    Ref<ReravUveruv::Texture> scriptTexture = WrapperOf<ReravUveruv::Texture>(texture);
    const std::string id = std::to_string(texture->GetInstanceID());
    ScriptGraphics::DrawTexture(ScriptRect(10, 20, 64, 32), scriptTexture);
    ScriptGraphics::DrawTexture(ScriptRect(0, 0, 8, 8), scriptTexture, ScriptRect(0, 0, 2, 2), 1, 2, 3, 4,
                                Color(1, 0, 0, 1));
    EXPECT_EQ(s_DrawingCalls,
              (std::vector<std::string>{"DrawGUITexture (10 20 64 32) " + id + " (0 0 1 1) borders 0000 colour 128 128 128 128 null",
                                        "DrawGUITexture (0 0 8 8) " + id + " (0 0 2 2) borders 1234 colour 255 0 0 255 null"}));
    s_DrawingCalls.clear();

    Korvo::Material* material = MakePassMaterial();
    Ref<ScriptMaterial> scriptMaterial = WrapperOf<ScriptMaterial>(material);
    Ref<ScriptRenderTexture> target = ScriptRenderTexture::New(32, 32, 0);
    const std::string targetID = std::to_string(NativeTexture(target)->GetInstanceID());
    const std::string materialID = std::to_string(material->GetInstanceID());
    ScriptGraphics::Blit(scriptTexture, target);
    ScriptGraphics::Blit(scriptTexture, nullptr);
    ScriptGraphics::Blit(scriptTexture, target, scriptMaterial);
    ScriptGraphics::Blit(scriptTexture, target, scriptMaterial, 1);
    Ref<ScriptRuntime::Array<ReravUveruv::Vector2>> offsets = ScriptRuntime::NewArray<ReravUveruv::Vector2>(2);
    (*offsets)[0] = ReravUveruv::Vector2(1, 2);
    (*offsets)[1] = ReravUveruv::Vector2(-3, 4);
    ScriptGraphics::BlitMultiTap(scriptTexture, target, scriptMaterial, offsets);
    EXPECT_EQ(s_DrawingCalls,
              (std::vector<std::string>{
                  "Blit " + id + " " + targetID, "Blit " + id + " null",
                  "BlitMaterial " + id + " " + targetID + " " + materialID + " pass -1 setRT 1 face -1 scale 11 offset 00",
                  "BlitMaterial " + id + " " + targetID + " " + materialID + " pass 1 setRT 1 face -1 scale 11 offset 00",
                  "BlitMultiTap " + materialID + " face -1: 1,2 -3,4"}));
    s_DrawingCalls.clear();

    ExpectScriptException(kArgumentError, "material is null", [&] { ScriptGraphics::Blit(scriptTexture, target, nullptr); },
                          "a null material");
    ExpectScriptException(kArgumentError, "offsets is null",
                          [&] { ScriptGraphics::BlitMultiTap(scriptTexture, target, scriptMaterial, nullptr); },
                          "null offsets");
    ExpectScriptException(kArgumentError, "material is null",
                          [&] { ScriptGraphics::BlitMultiTap(scriptTexture, target, nullptr, nullptr); },
                          "the material is checked first");
    DestroySingleObject(material);
    ExpectScriptException(kArgumentError, "material is null",
                          [&] { ScriptGraphics::Blit(scriptTexture, target, scriptMaterial, 0); }, "a destroyed material");
    EXPECT_TRUE(s_DrawingCalls.empty()) << "nothing was drawn";

    // Gizmos are inert.
    ScriptGizmos::DrawSphere(Vector3(1, 2, 3), 4);
    ScriptGizmos::set_color(Color(1, 1, 1, 1));
}

TEST_F(GraphicsFrontTest, RenderTargetsFromTexturesAndBuffers)
{
    Ref<ScriptRenderTexture> target = ScriptRenderTexture::New(32, 32, 24);
    ScriptGraphics::SetRenderTarget(target);
    EXPECT_EQ(::RenderTexture::GetActive(0), NativeTexture(target));
    ScriptGraphics::SetRenderTarget(Ref<ScriptRenderTexture>());
    EXPECT_EQ(::RenderTexture::GetActive(0), nullptr) << "null selects the screen";

    ScriptGraphics::SetRenderTarget(target->get_colorBuffer(), target->get_depthBuffer());
    EXPECT_EQ(::RenderTexture::GetActive(0), NativeTexture(target));
    Ref<ScriptRenderTexture> dead = ScriptRenderTexture::New(16, 16, 0);
    DestroySingleObject(NativeTexture(dead));
    ScriptGraphics::SetRenderTarget(dead);
    EXPECT_EQ(::RenderTexture::GetActive(0), nullptr) << "a destroyed texture selects the screen";

    // A load action set on a buffer's surface applies to the next binding only.
    const RenderBuffer color = target->get_colorBuffer();
    static_cast<RenderSurfaceBase*>(color.m_BufferPtr)->loadAction = 1;
    static_cast<RenderSurfaceBase*>(target->get_depthBuffer().m_BufferPtr)->storeAction = 1;
    ScriptGraphics::SetRenderTarget(color, target->get_depthBuffer());
    EXPECT_EQ(device->LastRenderTargetSetup().colorLoadAction[0], 1);
    EXPECT_EQ(device->LastRenderTargetSetup().depthStoreAction, 1);
    EXPECT_EQ(static_cast<RenderSurfaceBase*>(color.m_BufferPtr)->loadAction, 0);
    ScriptGraphics::SetRenderTarget(Ref<ScriptRenderTexture>());
    ScriptGraphics::SetRenderTarget(color, target->get_depthBuffer());
    EXPECT_EQ(device->LastRenderTargetSetup().colorLoadAction[0], 0);
    EXPECT_EQ(device->LastRenderTargetSetup().depthStoreAction, 0);
}

TEST_F(GraphicsFrontTest, BadBuffersRaiseBeforeAnythingChanges)
{
    Ref<ScriptRenderTexture> bound = ScriptRenderTexture::New(32, 32, 24);
    Ref<ScriptRenderTexture> other = ScriptRenderTexture::New(32, 32, 24);
    ScriptGraphics::SetRenderTarget(bound);
    const ScriptingRenderBuffer rtColor = ToNativeRenderBuffer(other->get_colorBuffer());
    const ScriptingRenderBuffer rtDepth = ToNativeRenderBuffer(other->get_depthBuffer());
    rtColor.m_BufferPtr->loadAction = 1;
    const ScriptingRenderBuffer screenColor{0, device->GetBackBufferColorSurface().object};
    const ScriptingRenderBuffer screenDepth{0, device->GetBackBufferDepthSurface().object};
    const ScriptingRenderBuffer none{0, nullptr};
    const ScriptingRenderBuffer noSurface{rtColor.m_RenderTextureInstanceID, nullptr};
    struct Case
    {
        std::vector<ScriptingRenderBuffer> colors;
        ScriptingRenderBuffer depth;
        const char* message;
    };
    const Case cases[] = {
        {{}, rtDepth, "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array."},
        {{rtColor}, none, "Graphics.SetRenderTarget called with bad depth RenderBuffer."},
        {{noSurface}, rtDepth, "Graphics.SetRenderTarget called with bad color RenderBuffer."},
        {{rtColor, screenColor}, rtDepth,
         "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen "
         "RenderBuffers."},
        {{screenColor}, rtDepth,
         "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture"},
        {{rtColor}, screenDepth,
         "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from RenderTexture"},
    };
    for (const Case& c : cases)
    {
        ExpectScriptException(kArgumentError, c.message, [&] {
            CheckRenderBuffersFromScript(int(c.colors.size()), c.colors.data(), c.depth);
        }, c.message);
        if (c.colors.size() == 1)
        {
            ReravUveruv::RenderBuffer scriptColor{c.colors[0].m_RenderTextureInstanceID, c.colors[0].m_BufferPtr};
            ReravUveruv::RenderBuffer scriptDepth{c.depth.m_RenderTextureInstanceID, c.depth.m_BufferPtr};
            ExpectScriptException(kArgumentError, c.message,
                                  [&] { ScriptGraphics::SetRenderTarget(scriptColor, scriptDepth); }, c.message);
        }
        EXPECT_EQ(::RenderTexture::GetActive(0), NativeTexture(bound)) << c.message;
        EXPECT_EQ(rtColor.m_BufferPtr->loadAction, 1) << "the pending action stays: " << c.message;
    }
    CheckRenderBuffersFromScript(1, &screenColor, screenDepth);
    CheckRenderBuffersFromScript(1, &rtColor, rtDepth);
}

TEST_F(GraphicsFrontTest, StaleBuffersNameNoTextureAndAreNeverFollowed)
{
    Ref<ScriptRenderTexture> target = ScriptRenderTexture::New(32, 32, 24);
    const RenderBuffer oldColor = target->get_colorBuffer();
    const RenderBuffer oldDepth = target->get_depthBuffer();
    // New surfaces behind the same texture: the old buffers point at freed surfaces.
    NativeTexture(target)->Release();
    Ref<ScriptRenderTexture> blocker = ScriptRenderTexture::New(32, 32, 24);
    ASSERT_TRUE(blocker->Create()) << "takes the freed surfaces' memory";
    ASSERT_TRUE(NativeTexture(target)->Create());
    ASSERT_NE(target->get_colorBuffer().m_BufferPtr, oldColor.m_BufferPtr);
    ScriptGraphics::SetRenderTarget(ScriptRenderTexture::New(8, 8, 0));
    ScriptGraphics::SetRenderTarget(oldColor, oldDepth);
    EXPECT_EQ(::RenderTexture::GetActive(0), nullptr) << "no texture: the screen";

    const RenderBuffer color = target->get_colorBuffer();
    const RenderBuffer depth = target->get_depthBuffer();
    DestroySingleObject(NativeTexture(target));
    ScriptGraphics::SetRenderTarget(ScriptRenderTexture::New(8, 8, 0));
    ScriptGraphics::SetRenderTarget(color, depth);
    EXPECT_EQ(::RenderTexture::GetActive(0), nullptr) << "a destroyed texture's buffers select the screen";
}
} // namespace
}
