// The same frames on the OpenGL ES device directly and through the threaded client, with the
// worker's render thread owning the EGL context: every frame's screenshot is byte for byte equal.

#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
const unsigned kWorkerClearColor = 1, kWorkerClearAll = 7; // colour; colour, depth and stencil
// Frame n: a clear, scissored clears in two corners, a read-back of the whole back buffer.
std::vector<unsigned char> DrawWorkerPixelFrame(GfxDevice& device, int n, int width, int height)
{
    device.BeginFrame();
    device.SetViewport(RectInt(0, 0, width, height));
    device.Clear(kWorkerClearAll, ColorRGBAf(0.1f * float(n), 0.25f, 0.5f, 1), 1, 0);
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

TEST(GfxWorkerGLES, ThreadedFramesGiveTheDirectDevicesPixels)
{
    // The software rasteriser draws on the calling thread, so the race detector sees only the
    // hand-over between the main thread and the render thread (this binary's first EGL use).
    setenv("LP_NUM_THREADS", "0", 1);
    KORVO_REQUIRE_GLES();
    glestest::GLESDeviceSession session;
    ASSERT_TRUE(session.Valid());
    const int width = session.Width(), height = session.Height();
    const int frames = 4;
    std::vector<std::vector<unsigned char>> direct;
    for (int n = 0; n < frames; ++n)
        direct.push_back(DrawWorkerPixelFrame(*session.device, n, width, height));

    std::vector<std::vector<unsigned char>> threaded;
    {
        TestWatchdog watchdog("threaded GLES frames");
        GfxWorkerThreadReplay replay(*session.device);
        for (int n = 0; n < frames; ++n)
            threaded.push_back(DrawWorkerPixelFrame(replay.Client(), n, width, height));
        replay.Finish();
    }
    for (int n = 0; n < frames; ++n)
        EXPECT_TRUE(direct[n] == threaded[n]) << "frame " << n;
    EXPECT_NE(direct[0], direct[1]);
    // The main thread has the context again.
    session.device->Clear(kWorkerClearColor, ColorRGBAf(0, 0, 0, 1), 1, 0);
    std::vector<unsigned char> after(size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(session.device->CaptureScreenshot(0, 0, width, height, after.data()));
}
} // namespace
