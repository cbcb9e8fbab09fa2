// The same frames on the OpenGL ES device directly and through the threaded client, with the
// worker's render thread owning the EGL context: every frame's screenshot is byte for byte equal,
// frames drawn through a display list and the dynamic buffer included.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/GraphicsHelperParams.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "tests/Runtime/GfxDevice/opengles/ProgramGLESTest.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
const unsigned kWorkerClearColor = 1, kWorkerClearAll = 7; // colour; colour, depth and stencil

struct WorkerPixelVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

// What the frames draw with, made through the current device (the client or the real device):
// a colour render target with its texture, the vertex-colour program, a program that copies the
// target's texture to the pixels it covers, and the vertex and index buffers of both draws.
class WorkerPixelResources
{
public:
    WorkerPixelResources(GfxDevice& device, int width, int height)
        : m_Device(device), m_Color(5, glestest::Bytes(kColorText), nullptr),
          m_Copy(5, glestest::Bytes(CopyText(width, height)), nullptr)
    {
        target = device.CreateRenderColorSurface(device.CreateTextureID(), width, height, 1, 1, kTexDim2D, 0, 0);
        device.SetTextureParams(target ? target->textureID : TextureID(), kTexDim2D, kTexFilterNearest, kTexWrapClamp,
                                0, 0, false, TextureColorSpace(0), ShadowSamplingMode(0));
        m_Color.EnsureCompiled();
        m_Copy.EnsureCompiled();
        vertices = device.CreateVertexBuffer();
        indices = device.CreateIndexBuffer();
        const uint16_t index[6] = {0, 1, 2, 0, 2, 3};
        device.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof index, index, 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        declaration = device.GetVertexDeclaration(layout);
    }
    ~WorkerPixelResources()
    {
        m_Device.DeleteBuffer(vertices);
        m_Device.DeleteBuffer(indices);
        m_Color.DestroyGpuProgram();
        m_Copy.DestroyGpuProgram();
        RenderSurfaceHandle handle(target);
        m_Device.DestroyRenderSurface(handle);
    }
    WorkerPixelResources(const WorkerPixelResources&) = delete;
    WorkerPixelResources& operator=(const WorkerPixelResources&) = delete;

    bool Valid() const
    {
        return target && m_Color.GetGpuProgram() && m_Copy.GetGpuProgram() && m_Color.GetGpuProgram()->IsSupported() &&
               m_Copy.GetGpuProgram()->IsSupported();
    }
    // Binds the program as a pass set-up does (prepared values to a real device, the variants to
    // the client), the render target's texture for the copy, and draws the quad (or its first
    // triangle) from the given corners.
    void Draw(bool useCopy, const WorkerPixelVertex (&quad)[4], bool triangleOnly)
    {
        Vistrel::SubProgram& program = useCopy ? m_Copy : m_Color;
        Vistrel::SubProgram* variants[kShaderTypeCount] = {nullptr, &program};
        if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&m_Device))
        {
            GpuProgram* programs[kShaderTypeCount];
            const GpuProgramParameters* params[kShaderTypeCount];
            const unsigned char* values[kShaderTypeCount];
            m_Values.clear();
            GraphicsHelper::PrepareShaderParameterBuffer(m_Values, programs, params, values, variants, nullptr,
                                                         nullptr);
            threadable->SetShadersThreadable(programs, params, values);
        }
        else
            m_Device.SetShadersMainThread(variants, nullptr, nullptr);
        if (useCopy)
        {
            const GfxTextureParam texture{0, -1, target->textureID};
            m_Device.SetTextures(kShaderFragment, 1, &texture);
        }
        m_Device.UpdateBuffer(vertices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, sizeof quad, quad, 0);
        VertexStreamSource stream{vertices, sizeof(WorkerPixelVertex)};
        DrawBuffersRange range;
        range.indexCount = triangleOnly ? 3 : 6;
        range.vertexCount = 4;
        m_Device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, program.GetChannels());
    }

    RenderSurfaceBase* target = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;

private:
    // The vertex colour, positions already in clip space.
    static constexpr const char* kColorText =
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nvarying lowp vec4 v_color;\n"
        "void main() { gl_Position = _glesVertex; v_color = _glesColor; }\n#endif\n"
        "#ifdef FRAGMENT\nvarying lowp vec4 v_color;\nvoid main() { gl_FragData[0] = v_color; }\n#endif\n";
    // Each covered pixel reads the texel under it.
    static std::string CopyText(int width, int height)
    {
        return "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
               "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\n"
               "void main() { gl_FragData[0] = texture2D(_MainTex, gl_FragCoord.xy / vec2(" +
               std::to_string(width) + ".0, " + std::to_string(height) + ".0)); }\n#endif\n";
    }
    GfxDevice& m_Device;
    Vistrel::SubProgram m_Color, m_Copy;
    dynamic_array<unsigned char> m_Values{kMemTempAlloc};
};

GfxRenderTargetSetup WorkerPixelTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, color, depth);
    return setup;
}

// Frame n: into the render target a clear and a triangle of vertex colours that moves with n;
// on the back buffer a clear, the target copied by a quad over its lower left part, scissored
// clears in two corners, then a read-back of the whole back buffer.
std::vector<unsigned char> DrawWorkerPixelFrame(GfxDevice& device, WorkerPixelResources& resources, int n, int width,
                                                int height)
{
    device.BeginFrame();
    device.SetRenderTargets(WorkerPixelTargets(resources.target, nullptr));
    device.SetViewport(RectInt(0, 0, width, height));
    device.Clear(kWorkerClearColor, ColorRGBAf(0.2f, 0.1f * float(n), 0.3f, 1), 1, 0);
    const float shift = 0.15f * float(n);
    const WorkerPixelVertex triangle[4] = {{-0.9f + shift, -0.8f, 0, 255, 0, 0, 255},
                                           {-0.2f + shift, 0.9f, 0, 0, 255, 0, 255},
                                           {0.6f + shift, -0.7f, 0, 0, 0, 255, 255},
                                           {0, 0, 0, 0, 0, 0, 0}};
    resources.Draw(false, triangle, true);
    // The same triangle reversed: one of the two faces the culling state lets through.
    const WorkerPixelVertex reversed[4] = {triangle[2], triangle[1], triangle[0], triangle[3]};
    resources.Draw(false, reversed, true);

    device.SetRenderTargets(WorkerPixelTargets(device.GetBackBufferColorSurface().object,
                                               device.GetBackBufferDepthSurface().object));
    device.SetViewport(RectInt(0, 0, width, height));
    device.Clear(kWorkerClearAll, ColorRGBAf(0.1f * float(n), 0.25f, 0.5f, 1), 1, 0);
    const float right = 0.5f - 0.1f * float(n);
    const WorkerPixelVertex quad[4] = {{-1, -1, 0, 0, 0, 0, 0},
                                       {-1, 0.75f, 0, 0, 0, 0, 0},
                                       {right, 0.75f, 0, 0, 0, 0, 0},
                                       {right, -1, 0, 0, 0, 0, 0}};
    resources.Draw(true, quad, false);
    const WorkerPixelVertex quadReversed[4] = {quad[3], quad[2], quad[1], quad[0]};
    resources.Draw(true, quadReversed, false);

    device.SetScissorRect(RectInt(2 + n, 3, width / 3, height / 2));
    device.Clear(kWorkerClearColor, ColorRGBAf(1, 0.5f, 0, 1), 1, 0);
    device.SetScissorRect(RectInt(width / 2, height / 2 - n, width / 4, height / 4));
    device.Clear(kWorkerClearColor, ColorRGBAf(0, 1, 0.75f, 0.5f), 1, 0);
    device.DisableScissor();
    device.EndFrame();
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 0xCD);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, width, height, pixels.data())) << "frame " << n;
    device.PresentFrame();
    return pixels;
}

// The software rasteriser draws on the calling thread, so the race detector sees only the
// hand-over between the main thread and the render thread (this binary's first EGL use).
void PrepareWorkerGLES()
{
    setenv("LP_NUM_THREADS", "0", 1);
    if (!Vistrel::CommonPropertyNames::IsInitialized())
        Vistrel::CommonPropertyNames::StaticInitialize();
    InitializeBuiltinShaderParamNames();
}

// frames(device) on the threaded client in front of the session's device, set up as the threaded
// start-up leaves them: the client current, the GLES device registered as the real one (program
// binding on the render thread sets its textures there).
void RunWorkerThreadedFrames(glestest::GLESDeviceSession& session, const std::function<void(GfxDevice&)>& frames)
{
    TestWatchdog watchdog("threaded GLES frames");
    SetRealGfxDevice(session.device);
    GfxWorkerThreadReplay replay(*session.device);
    SetGfxDevice(&replay.Client());
    frames(replay.Client());
    SetGfxDevice(session.device);
    replay.Finish();
    SetRealGfxDevice(nullptr);
}

TEST(GfxWorkerGLES, ThreadedFramesGiveTheDirectDevicesPixels)
{
    PrepareWorkerGLES();
    KORVO_REQUIRE_GLES();
    glestest::GLESDeviceSession session;
    ASSERT_TRUE(session.Valid());
    const int width = session.Width(), height = session.Height();
    const int frames = 4;
    std::vector<std::vector<unsigned char>> direct;
    {
        WorkerPixelResources resources(*session.device, width, height);
        ASSERT_TRUE(resources.Valid());
        for (int n = 0; n < frames; ++n)
            direct.push_back(DrawWorkerPixelFrame(*session.device, resources, n, width, height));
    }

    std::vector<std::vector<unsigned char>> threaded;
    RunWorkerThreadedFrames(session, [&](GfxDevice& client) {
        WorkerPixelResources resources(client, width, height);
        EXPECT_TRUE(resources.Valid());
        for (int n = 0; n < frames; ++n)
            threaded.push_back(DrawWorkerPixelFrame(client, resources, n, width, height));
    });
    ASSERT_EQ(threaded.size(), size_t(frames));
    for (int n = 0; n < frames; ++n)
        EXPECT_TRUE(direct[n] == threaded[n]) << "frame " << n;
    EXPECT_NE(direct[0], direct[1]);
    // The frames hold what was drawn: the copied target's clear at the lower left corner (below
    // the scissored clear), the back buffer's clear at the upper right.
    for (int n = 0; n < frames; ++n)
    {
        const unsigned char* lowerLeft = &direct[n][(size_t(width) + 1) * 4];
        const unsigned char* upperRight = &direct[n][(size_t(height - 1) * width + width - 1) * 4];
        const int copied[3] = {51, int(25.5f * float(n) + 0.5f), 77}, back[3] = {int(25.5f * float(n) + 0.5f), 64, 128};
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(lowerLeft[c], copied[c], 1) << "frame " << n << " channel " << c;
            EXPECT_NEAR(upperRight[c], back[c], 1) << "frame " << n << " channel " << c;
        }
    }
    // The main thread has the context again.
    session.device->Clear(kWorkerClearColor, ColorRGBAf(0, 0, 0, 1), 1, 0);
    std::vector<unsigned char> after(size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(session.device->CaptureScreenshot(0, 0, width, height, after.data()));
}

// [SECTION] Display lists and the dynamic buffer
// A program that paints the global sheet's "_ListColor".
const char* const kWorkerListProgram =
    "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
    "#ifdef FRAGMENT\nuniform lowp vec4 _ListColor;\nvoid main() { gl_FragData[0] = _ListColor; }\n#endif\n";

// Frame n: a clear, the pass set-up with frame n's colour (on the client a display list recorded
// in frame 0 and called with frame n's sheet afterwards; on the device its prepared values), and
// a quad that moves with n drawn from a chunk of the dynamic buffer; then a read-back.
std::vector<unsigned char> DrawWorkerListFrame(GfxDevice& device, Vistrel::SubProgram& program,
                                               GfxDisplayList*& list, int n, int width, int height)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetVector(Vistrel::FastPropertyName("_ListColor"), Vector4f(0.2f * float(n), 0.5f, 1 - 0.2f * float(n), 1),
                    false);
    device.BeginFrame();
    device.SetRenderTargets(WorkerPixelTargets(device.GetBackBufferColorSurface().object,
                                               device.GetBackBufferDepthSurface().object));
    device.SetViewport(RectInt(0, 0, width, height));
    device.Clear(kWorkerClearAll, ColorRGBAf(0.1f, 0.2f, 0.3f, 1), 1, 0);
    Vistrel::SubProgram* variants[kShaderTypeCount] = {nullptr, &program};
    if (GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(&device))
    {
        if (!list)
        {
            EXPECT_TRUE(client->BeginRecording());
            client->SetShadersMainThread(variants, nullptr, &sheet);
            EXPECT_TRUE(client->EndRecording(&list, sheet));
        }
        else
            list->Call(sheet);
    }
    else if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
    {
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* params[kShaderTypeCount];
        const unsigned char* values[kShaderTypeCount];
        dynamic_array<unsigned char> buffer;
        GraphicsHelper::PrepareShaderParameterBuffer(buffer, programs, params, values, variants, nullptr, &sheet);
        threadable->SetShadersThreadable(programs, params, values);
    }
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    const float left = -0.8f + 0.2f * float(n);
    const float quad[12] = {left, -0.7f, 0, left, 0.6f, 0, left + 0.9f, 0.6f, 0, left + 0.9f, -0.7f, 0};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    if (vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &chunk))
    {
        std::memcpy(chunk.vbPtr, quad, sizeof quad);
        std::memcpy(chunk.ibPtr, indices, sizeof indices);
    }
    vbo.ReleaseChunk(chunk, 4, 6);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    vbo.DrawChunk(chunk, program.GetChannels(), 1u << kShaderChannelVertex, device.GetVertexDeclaration(layout),
                  nullptr, 0);
    device.EndFrame();
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 0xCD);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, width, height, pixels.data())) << "frame " << n;
    device.PresentFrame();
    return pixels;
}

TEST(GfxWorkerGLES, ThreadedDisplayListAndDynamicBufferFramesGiveTheDirectDevicesPixels)
{
    PrepareWorkerGLES();
    KORVO_REQUIRE_GLES();
    glestest::GLESDeviceSession session;
    ASSERT_TRUE(session.Valid());
    const int width = session.Width(), height = session.Height();
    const int frames = 3;
    auto run = [&](GfxDevice& device, std::vector<std::vector<unsigned char>>& out) {
        Vistrel::SubProgram program(5, glestest::Bytes(kWorkerListProgram), nullptr);
        program.EnsureCompiled();
        ASSERT_TRUE(program.GetGpuProgram() && program.GetGpuProgram()->IsSupported());
        GfxDisplayList* list = nullptr;
        for (int n = 0; n < frames; ++n)
            out.push_back(DrawWorkerListFrame(device, program, list, n, width, height));
        if (list)
            list->Release(kMemGfxDevice);
        program.DestroyGpuProgram();
    };
    std::vector<std::vector<unsigned char>> direct, threaded;
    run(*session.device, direct);
    RunWorkerThreadedFrames(session, [&](GfxDevice& client) { run(client, threaded); });
    ASSERT_EQ(direct.size(), size_t(frames));
    ASSERT_EQ(threaded.size(), size_t(frames));
    for (int n = 0; n < frames; ++n)
        EXPECT_TRUE(direct[n] == threaded[n]) << "frame " << n;
    // Each frame's quad has that frame's colour at the centre; the clear stays at the corner.
    for (int n = 0; n < frames; ++n)
    {
        const int x = int(float(width) * (0.5f * (-0.8f + 0.2f * float(n) + 0.45f) + 0.5f)), y = height / 2;
        const unsigned char* centre = &direct[n][(size_t(y) * width + x) * 4];
        const int colour[3] = {int(51.0f * float(n) + 0.5f), 128, int(255.0f - 51.0f * float(n) + 0.5f)};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(centre[c], colour[c], 1) << "frame " << n << " channel " << c;
        EXPECT_NEAR(direct[n][0], 26, 1) << "frame " << n;
    }
}
} // namespace
