// The shell's camera capture over synthetic devices: preset and frame-rate choice, frames through the
// texture cache, the CPU read, the rotation table, the failures of opening a capture, frames
// that were queued before their controller went, and OpenGL ES frame textures with a render thread.

#include "Classes/CameraCapture.h"

#include "Classes/Korvo/KorvoDisplaySurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/AVFoundation/CaptureAuthorization.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <vector>

namespace
{
struct FrameLog
{
    static inline std::vector<intptr_t> textures;
    static inline std::vector<void*> records;
    static void Record(intptr_t texture, void* userData)
    {
        textures.push_back(texture);
        records.push_back(userData);
    }
};

int s_Orientation = 1;
int CurrentOrientation() { return s_Orientation; }

class CameraCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAVCaptureForTests();
        ResetAVCaptureAuthorizationForTests();
        SetCVTextureCacheCreationFailsForTests(false);
        SetCVTextureCreationFailsForTests(false);
        // Metal: cache textures are objects of the system device, each with its own handle.
        _renderingAPI = apiMetal;
        MTLSetDeviceAvailable(true);
        FrameLog::textures.clear();
        FrameLog::records.clear();
        KorvoSetCaptureFrameCallback(&FrameLog::Record);
        KorvoSetCaptureOrientationSource(&CurrentOrientation);
        s_Orientation = 1;
    }
    void TearDown() override
    {
        ResetAVCaptureForTests();
        ResetAVCaptureAuthorizationForTests();
        KorvoSetCaptureFrameCallback(nullptr);
        KorvoSetCaptureOrientationSource(nullptr);
        MTLSetDeviceAvailable(false);
        SetCVTextureCacheCreationFailsForTests(false);
        SetCVTextureCreationFailsForTests(false);
        EXPECT_EQ(CVTexture::LiveCount(), 0);
        EXPECT_EQ(CVPixelBuffer::LiveCount(), 0);
        EXPECT_EQ(AVCaptureSession::LiveCount(), 0);
    }
    static AVCaptureDeviceDescription Camera(const char* name = "Back Camera")
    {
        AVCaptureDeviceDescription camera;
        camera.name = name;
        return camera;
    }
    static CameraCaptureController* Open(int width = 640, int fps = 30)
    {
        return static_cast<CameraCaptureController*>(KorvoInitCameraCapture(0, width, 0, fps, nullptr));
    }
};

TEST_F(CameraCaptureTest, PresetIsTheNearestAcceptedRowTiesToTheSmaller)
{
    AddAVCaptureDeviceForTests(Camera());
    struct Case
    {
        int width;
        const char* preset;
    };
    const Case cases[] = {{1000, AVCaptureSessionPreset1280x720},
                          {960, AVCaptureSessionPreset640x480},
                          {0, AVCaptureSessionPreset352x288},
                          {5000, AVCaptureSessionPreset1920x1080},
                          {-1, AVCaptureSessionPreset352x288}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        CameraCaptureController* controller = Open(c.width);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->captureSession()->sessionPreset(), c.preset);
        KorvoStopCameraCapture(controller);
    }

    // A camera that accepts none of the rows: the failure line and the high preset.
    ResetAVCaptureForTests();
    AVCaptureDeviceDescription onlyHigh = Camera();
    onlyHigh.presets = {AVCaptureSessionPresetHigh};
    AddAVCaptureDeviceForTests(onlyHigh);
    ConsoleCapture console;
    CameraCaptureController* controller = Open(1000);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(console.Contains("Cannot pick capture preset"));
    EXPECT_EQ(controller->captureSession()->sessionPreset(), AVCaptureSessionPresetHigh);
    KorvoStopCameraCapture(controller);
}

TEST_F(CameraCaptureTest, FrameRateRangeIsTheFirstNearest)
{
    AVCaptureDeviceDescription camera = Camera();
    camera.frameRateRanges = {AVMakeFrameRateRange(2, 30), AVMakeFrameRateRange(1, 60)};
    AddAVCaptureDeviceForTests(camera);
    AVCaptureDevice* device = AVCaptureDevice::devicesWithMediaType()[0];

    CameraCaptureController* controller = Open(640, 30);
    ASSERT_NE(controller, nullptr);
    AVFrameRateRange range{};
    ASSERT_TRUE(controller->pickFrameRateRange(30, range));
    EXPECT_EQ(range.maxFrameRate, 30) << "the first range containing 30";
    ASSERT_TRUE(controller->pickFrameRateRange(120, range));
    EXPECT_EQ(range.maxFrameRate, 60) << "distance 60 against 90";
    EXPECT_EQ(CMTimeCompare(device->activeVideoMinFrameDuration(), AVMakeFrameRateRange(2, 30).minFrameDuration), 0);
    EXPECT_EQ(CMTimeCompare(device->activeVideoMaxFrameDuration(), AVMakeFrameRateRange(2, 30).maxFrameDuration), 0);
    EXPECT_FALSE(device->isLockedForConfiguration()) << "unlocked after configuring";
    EXPECT_TRUE(controller->captureOutputObject()->alwaysDiscardsLateVideoFrames());
    EXPECT_EQ(controller->captureOutputObject()->pixelFormat(), 0x42475241u);
    KorvoStopCameraCapture(controller);

    // No ranges: the failure line, and the output's own minimum frame duration 1/fps.
    ResetAVCaptureForTests();
    camera.frameRateRanges.clear();
    AddAVCaptureDeviceForTests(camera);
    ConsoleCapture console;
    controller = Open(640, 24);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(console.Contains("Cannot pick frame rate range"));
    EXPECT_EQ(CMTimeCompare(controller->captureOutputObject()->minFrameDuration(), CMTimeMake(1, 24)), 0);
    KorvoStopCameraCapture(controller);

    // A device that cannot be locked keeps its rates.
    ResetAVCaptureForTests();
    camera.frameRateRanges = {AVMakeFrameRateRange(2, 30)};
    camera.canLock = false;
    AddAVCaptureDeviceForTests(camera);
    controller = Open(640, 30);
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(AVCaptureDevice::devicesWithMediaType()[0]->activeVideoMinFrameDuration().flags & kCMTimeFlags_Valid);
    KorvoStopCameraCapture(controller);
}

TEST_F(CameraCaptureTest, OpeningFailsWithoutPermissionInputOrOutput)
{
    EXPECT_EQ(KorvoInitCameraCapture(0, 640, 480, 30, nullptr), nullptr) << "no camera";
    AddAVCaptureDeviceForTests(Camera());
    EXPECT_EQ(KorvoInitCameraCapture(1, 640, 480, 30, nullptr), nullptr) << "no such index";
    EXPECT_EQ(KorvoInitCameraCapture(-1, 640, 480, 30, nullptr), nullptr);

    SetAVCaptureAuthorizationStatusForTests(kAVMediaVideo, kAVAuthorizationStatusDenied);
    EXPECT_EQ(KorvoInitCameraCapture(0, 640, 480, 30, nullptr), nullptr) << "camera denied";
    SetAVCaptureAuthorizationStatusForTests(kAVMediaVideo, kAVAuthorizationStatusNotDetermined);

    AVCaptureVideoDataOutput::SetCreationFailsForTests(true);
    EXPECT_EQ(KorvoInitCameraCapture(0, 640, 480, 30, nullptr), nullptr) << "no output";
    AVCaptureVideoDataOutput::SetCreationFailsForTests(false);

    ResetAVCaptureForTests();
    AVCaptureDeviceDescription broken = Camera();
    broken.inputFails = true;
    AddAVCaptureDeviceForTests(broken);
    EXPECT_EQ(KorvoInitCameraCapture(0, 640, 480, 30, nullptr), nullptr) << "no input";
    KorvoStopCameraCapture(nullptr); // allowed
}

TEST_F(CameraCaptureTest, FramesReachTheOwnerAsCacheTexturesOneAliveAtATime)
{
    AddAVCaptureDeviceForTests(Camera());
    int record = 0;
    void* controller = KorvoInitCameraCapture(0, 352, 288, 30, &record);
    ASSERT_NE(controller, nullptr);
    AVFoundationRunMainQueue();
    EXPECT_TRUE(FrameLog::textures.empty()) << "not running yet";

    KorvoStartCameraCapture(controller);
    for (int frame = 0; frame < 3; ++frame)
        AVFoundationRunMainQueue();
    ASSERT_EQ(FrameLog::textures.size(), 3u);
    EXPECT_EQ(FrameLog::records, (std::vector<void*>{&record, &record, &record}));
    for (intptr_t texture : FrameLog::textures)
        EXPECT_NE(texture, 0);
    EXPECT_EQ(CVTexture::LiveCount(), 1) << "the previous frame's texture is released";
    auto* capture = static_cast<CameraCaptureController*>(controller);
    EXPECT_EQ(CMVideoSampling_LastSampledTexture(&capture->_cmVideoSampling), FrameLog::textures.back());
    int width = 0, height = 0;
    KorvoCameraCaptureExtents(controller, &width, &height);
    EXPECT_EQ(width, 352);
    EXPECT_EQ(height, 288);
    EXPECT_EQ(KorvoCameraCaptureVerticallyMirrored(controller), 0);

    // Paused: the same session, no frames; started again: frames again.
    KorvoPauseCameraCapture(controller);
    AVFoundationRunMainQueue();
    EXPECT_EQ(FrameLog::textures.size(), 3u);
    KorvoStartCameraCapture(controller);
    AVFoundationRunMainQueue();
    EXPECT_EQ(FrameLog::textures.size(), 4u);

    // A frame the cache cannot make a texture of arrives with a null handle, the error printed.
    SetCVTextureCreationFailsForTests(true);
    ConsoleCapture console;
    AVFoundationRunMainQueue();
    ASSERT_EQ(FrameLog::textures.size(), 5u);
    EXPECT_EQ(FrameLog::textures.back(), 0);
    EXPECT_TRUE(console.Contains("Error at CVMetalTextureCacheCreateTextureFromImage: -6683"));
    KorvoStopCameraCapture(controller);
}

// With a render thread the device's context is current there alone: each frame's texture is made
// and set up on the main thread while the client lends it the device, which goes back afterwards.
TEST_F(CameraCaptureTest, WithARenderThreadOpenGLESFramesAreMadeAndSetUpThroughTheClient)
{
    KORVO_REQUIRE_GLES();
    glestest::GLESDeviceSession session;
    ASSERT_TRUE(session.Valid());
    AddAVCaptureDeviceForTests(Camera());
    void* controller = KorvoInitCameraCapture(0, 352, 288, 30, nullptr);
    ASSERT_NE(controller, nullptr);
    TestWatchdog watchdog("camera frames with a render thread");
    SetRealGfxDevice(session.device);
    std::vector<GLint> settings;
    {
        GfxWorkerThreadReplay threaded(*session.device);
        GfxDeviceClient& client = threaded.Client();
        SetGfxDevice(&client);
        SetGfxThreadingMode(kGfxThreadingModeThreadedClient);
        ASSERT_EQ(EAGLContext::CurrentContext(), nullptr) << "the render thread has the context";
        KorvoStartCameraCapture(controller);
        for (int frame = 0; frame < 2; ++frame)
            AVFoundationRunMainQueue();
        EXPECT_EQ(EAGLContext::CurrentContext(), nullptr) << "and has it back after each frame";
        ASSERT_EQ(FrameLog::textures.size(), 2u);
        EXPECT_NE(FrameLog::textures[0], 0);
        EXPECT_NE(FrameLog::textures[1], 0);
        EXPECT_EQ(CVTexture::LiveCount(), 1) << "the previous frame's texture is released";

        client.AcquireThreadOwnership();
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, (GLuint)FrameLog::textures[1]);
        for (GLenum name : {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        {
            GLint value = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
            settings.push_back(value);
        }
        glBindTexture(GL_TEXTURE_2D, (GLuint)previous);
        client.ReleaseThreadOwnership();

        KorvoStopCameraCapture(controller);
        EXPECT_EQ(CVTexture::LiveCount(), 0);
        client.FinishRendering();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        SetGfxDevice(session.device);
    }
    SetRealGfxDevice(nullptr);
    EXPECT_EQ(settings, (std::vector<GLint>{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE}));
}

TEST_F(CameraCaptureTest, WithoutACacheFramesStillArriveWithNullHandles)
{
    AddAVCaptureDeviceForTests(Camera());
    SetCVTextureCacheCreationFailsForTests(true);
    ConsoleCapture console;
    void* controller = KorvoInitCameraCapture(0, 352, 288, 30, nullptr);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(console.Contains("Error at CVMetalTextureCacheCreate: -6683"));
    KorvoStartCameraCapture(controller);
    AVFoundationRunMainQueue();
    ASSERT_EQ(FrameLog::textures.size(), 1u);
    EXPECT_EQ(FrameLog::textures[0], 0);
    KorvoStopCameraCapture(controller);
}

TEST_F(CameraCaptureTest, FramesQueuedBeforeTheControllerWentAreDropped)
{
    AddAVCaptureDeviceForTests(Camera());
    int record = 0;
    void* controller = KorvoInitCameraCapture(0, 352, 288, 30, &record);
    ASSERT_NE(controller, nullptr);
    KorvoStartCameraCapture(controller);
    AVCaptureQueueFrames();
    AVCaptureQueueFrames();
    ASSERT_EQ(AVFoundationMainQueueSize(), 2u);
    KorvoStopCameraCapture(controller); // stopped and released: the queued frames must not reach it
    AVFoundationRunMainQueue();
    EXPECT_TRUE(FrameLog::textures.empty());
    EXPECT_EQ(AVFoundationMainQueueSize(), 0u);
}

TEST_F(CameraCaptureTest, ReadToMemoryDropsThePaddingBottomRowFirst)
{
    AVCaptureDeviceDescription camera = Camera();
    camera.frameSizes = {{5, 3}}; // rows of 20 bytes padded to 64
    AddAVCaptureDeviceForTests(camera);
    void* controller = KorvoInitCameraCapture(0, 352, 288, 30, nullptr);
    ASSERT_NE(controller, nullptr);
    KorvoStartCameraCapture(controller);
    AVFoundationRunMainQueue();
    AVFoundationRunMainQueue(); // frame 1

    std::vector<uint8_t> read(5 * 3 * 4 + 8, 0xEE);
    KorvoCameraCaptureReadToMemory(controller, read.data(), 5, 3);
    for (int i = 0; i < 3; ++i)
        for (int x = 0; x < 5; ++x)
        {
            uint8_t expected[4];
            AVCapturePatternPixel(1, (unsigned)x, (unsigned)(2 - i), expected);
            EXPECT_EQ(0, memcmp(&read[((size_t)i * 5 + x) * 4], expected, 4)) << "row " << i << " pixel " << x;
        }
    for (size_t i = 5 * 3 * 4; i < read.size(); ++i)
        EXPECT_EQ(read[i], 0xEE) << "nothing past width x height x 4";

    // Another size than the frame's reads nothing.
    std::vector<uint8_t> other(6 * 3 * 4, 0xEE);
    KorvoCameraCaptureReadToMemory(controller, other.data(), 6, 3);
    EXPECT_EQ(other, std::vector<uint8_t>(6 * 3 * 4, 0xEE));
    KorvoStopCameraCapture(controller);
}

TEST_F(CameraCaptureTest, RotationFollowsOrientationAndFacing)
{
    AVCaptureDeviceDescription back = Camera("Back Camera"), front = Camera("Front Camera");
    front.position = AVCaptureDevicePositionFront;
    AddAVCaptureDeviceForTests(back);
    AddAVCaptureDeviceForTests(front);
    void* backController = KorvoInitCameraCapture(0, 640, 480, 30, nullptr);
    void* frontController = KorvoInitCameraCapture(1, 640, 480, 30, nullptr);
    ASSERT_NE(backController, nullptr);
    ASSERT_NE(frontController, nullptr);
    struct Case
    {
        int orientation, back, front;
    };
    const Case cases[] = {{1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}};
    for (const Case& c : cases)
    {
        s_Orientation = c.orientation;
        EXPECT_EQ(KorvoCameraCaptureVideoRotationDeg(backController), c.back) << "orientation " << c.orientation;
        EXPECT_EQ(KorvoCameraCaptureVideoRotationDeg(frontController), c.front) << "orientation " << c.orientation;
        EXPECT_EQ(KorvoCameraCaptureVideoRotationDeg(nullptr), c.back) << "no controller: a back camera";
    }
    std::vector<std::pair<std::string, int>> listed;
    KorvoEnumVideoCaptureDevices(&listed, [](void* list, const char* name, int front) {
        static_cast<std::vector<std::pair<std::string, int>>*>(list)->push_back({name, front});
    });
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, int>>{{"Back Camera", 0}, {"Front Camera", 1}}));
    KorvoStopCameraCapture(backController);
    KorvoStopCameraCapture(frontController);
}
}
