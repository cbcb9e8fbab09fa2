// The video texture base and the device's camera texture over the shell's capture of synthetic
// cameras, on the recording device.

#include "PlatformDependent/iPhonePlayer/ModuleSupport/WebCamTexture.h"

#include "Classes/CameraCapture.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/AVFoundation/CaptureAuthorization.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/MetalDeviceRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
void RegisterWebCam() { RegisterClass_WebCamTexture(); }

// A camera texture that notes the order in which the list stops its textures.
class OrderedWebCamTexture : public WebCamTexture
{
public:
    OrderedWebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode) : WebCamTexture(label, mode) {}
    void Stop() override
    {
        stops.push_back(this);
        WebCamTexture::Stop();
    }
    static inline std::vector<const WebCamTexture*> stops;
};

class WebCamTextureTest : public GfxDeviceTestFixture
{
protected:
    WebCamTextureTest()
    {
        texturetest::StartTextureObjectsOnce(&RegisterWebCam);
        KorvoSetCaptureFrameCallback(&KorvoDidCaptureVideoFrame);
        SetGfxDevice(&device);
        GetGraphicsCaps().npotTextures = 1;
        ResetAVCaptureForTests();
        ResetAVCaptureAuthorizationForTests();
        _renderingAPI = apiOpenGLES3;
    }
    ~WebCamTextureTest() override
    {
        for (Object* o : objects)
            DestroySingleObject(o);
        EXPECT_EQ(BaseVideoTexture::GetVideoTextureCount(), 0u) << "destroyed textures leave the list";
        ResetAVCaptureForTests();
        ResetAVCaptureAuthorizationForTests();
        MTLSetDeviceAvailable(false);
        GetGraphicsCaps() = GraphicsCaps();
        SetGfxDevice(nullptr);
    }
    template <class T = WebCamTexture> T* Make(const std::string& device = "")
    {
        T* texture;
        if constexpr (std::is_same_v<T, WebCamTexture>)
            texture = ProduceObject<WebCamTexture>();
        else
        {
            void* memory = ObjectMemoryAllocate(sizeof(T), kMemBaseObject, alignof(T));
            texture = new (memory) T(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateAndAssignInstanceID(texture);
        }
        texture->Reset();
        texture->AwakeFromLoad(AwakeFromLoadMode(4));
        texture->SetDevice(device.empty() ? texture->GetDevice() : device);
        objects.push_back(texture);
        return texture;
    }
    static void AddCamera(const std::string& name, AVCaptureDevicePosition position = AVCaptureDevicePositionBack,
                          std::vector<std::pair<unsigned, unsigned>> sizes = {})
    {
        AVCaptureDeviceDescription camera;
        camera.name = name;
        camera.position = position;
        camera.frameSizes = std::move(sizes);
        AddAVCaptureDeviceForTests(camera);
    }
    // One frame of the shell: the main queue, then the engine's video-texture update.
    static void Frame()
    {
        AVFoundationRunMainQueue();
        BaseVideoTexture::UpdateVideoTextures();
    }

    RecordingGfxDevice device;
    std::vector<Object*> objects;
};

TEST_F(WebCamTextureTest, ClassesAndDefaults)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(158);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(std::string(Object::ClassIDToString(158)), "WebCamTexture");
    EXPECT_TRUE(Object::IsDerivedFromClassID(158, 27));
    EXPECT_EQ(Object::ClassIDToRTTI(237), nullptr) << "the video base is not registered";

    WebCamTexture* texture = Make();
    EXPECT_EQ(texture->BaseVideoTexture::GetClassIDVirtualInternal(), 237);
    EXPECT_EQ(texture->GetClassID(), 158);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 16);
    EXPECT_EQ(texture->GetTexelSizeX(), 0.0625f);
    EXPECT_EQ(texture->GetTexelSizeY(), 0.0625f);
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_FALSE(texture->IsRunning());
    EXPECT_EQ(texture->GetBufferTextureFormat(), kTexFormatBGRA32);
    EXPECT_EQ(texture->GetRequestedFPS(), 0.0f);
    EXPECT_EQ(texture->GetRuntimeMemorySize(), 16 * 16 * 4);
    texture->AwakeFromLoad(AwakeFromLoadMode(4));
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureCount(), 1u) << "listed once";
}

TEST_F(WebCamTextureTest, DevicesWithOneNameAreNumbered)
{
    AddCamera("Camera");
    AddCamera("Camera", AVCaptureDevicePositionFront);
    AddCamera("Camera");
    AddCamera("Caméra \xff\xfe"); // not UTF-8: listed as it is
    std::vector<WebCamDeviceEntry> list = {{"stale", 0}};
    WebCamTexture::GetDeviceNames(list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "Camera");
    EXPECT_EQ(list[1].name, "Camera 1");
    EXPECT_EQ(list[2].name, "Camera 2");
    EXPECT_EQ(list[3].name, "Caméra \xff\xfe");
    EXPECT_EQ(list[0].flags, 0);
    EXPECT_EQ(list[1].flags, 1) << "faces the user";

    WebCamTexture* texture = Make("Camera 2");
    EXPECT_EQ(texture->GetDeviceIdFromDeviceList("Camera 2"), 2);
    EXPECT_EQ(texture->GetDeviceIdFromDeviceList(""), 0);
    EXPECT_EQ(Make()->GetDeviceName(), "Camera") << "no name: the first device";
}

TEST_F(WebCamTextureTest, WithoutCamerasPlayMarksPlayingButNothingRuns)
{
    WebCamTexture* texture = Make();
    EXPECT_EQ(texture->GetDeviceName(), "no camera available.");
    ConsoleCapture console;
    EXPECT_EQ(texture->GetVideoRotationAngle(), 0);
    EXPECT_TRUE(console.Contains("Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0"));
    EXPECT_FALSE(texture->IsVideoVerticallyMirrored());
    EXPECT_TRUE(console.Contains("Accesing WebCamTexture.videoVerticallyMirrored before it is fully inited. Returning false"));

    console.Clear();
    texture->Play();
    EXPECT_TRUE(console.Contains("Cannot find webcam device no camera available..")) << console.Text();
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_FALSE(texture->IsRunning());
    EXPECT_EQ(texture->GetCaptureState(), nullptr);

    console.Clear();
    EXPECT_EQ(texture->GetDeviceIdFromDeviceList(""), -1);
    EXPECT_TRUE(console.Contains("No available webcams are found. Either there is no webcam connected, or they are all "
                                 "in use by other applications (like Skype)."));
}

TEST_F(WebCamTextureTest, DeniedCameraLeavesARecordWithoutAController)
{
    AddCamera("Back Camera");
    SetAVCaptureAuthorizationStatusForTests(kAVMediaVideo, kAVAuthorizationStatusDenied);
    WebCamTexture* texture = Make();
    ConsoleCapture console;
    texture->Play();
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_FALSE(texture->IsRunning());
    ASSERT_NE(texture->GetCaptureState(), nullptr);
    EXPECT_EQ(texture->GetCaptureState()->controller, nullptr);
    EXPECT_EQ(texture->GetVideoRotationAngle(), 90) << "portrait, a camera that does not face the user";
    EXPECT_FALSE(texture->IsVideoVerticallyMirrored());
    EXPECT_FALSE(console.Contains("Accesing"));
}

TEST_F(WebCamTextureTest, PauseKeepsTheSessionStopOpensANewOne)
{
    AddCamera("Back Camera");
    WebCamTexture* texture = Make();
    texture->Play();
    ASSERT_TRUE(texture->IsRunning());
    void* first = texture->GetCaptureState()->controller;
    ASSERT_NE(first, nullptr);

    texture->Pause();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_TRUE(texture->IsRunning());
    RemoveAllAVCaptureDevicesForTests(); // no enumeration happens on the way back
    texture->Play();
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_EQ(texture->GetCaptureState()->controller, first);

    texture->Stop();
    EXPECT_FALSE(texture->IsRunning());
    EXPECT_EQ(texture->GetCaptureState(), nullptr);
    ConsoleCapture console;
    texture->Play();
    EXPECT_TRUE(console.Contains("Cannot find webcam device Back Camera.")) << "enumerated again";
    EXPECT_FALSE(texture->IsRunning());

    AddCamera("Back Camera");
    texture->Play();
    EXPECT_TRUE(texture->IsRunning()) << "each Play tries to open it again";
}

TEST_F(WebCamTextureTest, FramesBindTheirNativeTextureAndSetTheSize)
{
    AddCamera("Back Camera", AVCaptureDevicePositionBack, {{5, 3}, {5, 3}, {7, 2}, {0, 0}});
    WebCamTexture* texture = Make();
    texture->Play();
    ASSERT_TRUE(texture->IsRunning());
    device.Log().Clear();

    Frame(); // frame 0: 5 x 3
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    EXPECT_EQ(texture->GetDataWidth(), 5);
    EXPECT_EQ(texture->GetDataHeight(), 3);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 5);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 3);
    EXPECT_EQ(device.Log().Count("RegisterNativeTexture"), 1u);
    EXPECT_EQ(device.Log().Count("SetTextures"), 1u);
    EXPECT_EQ(device.Log().Count("SetTextureParams"), 1u);

    // The CPU copy: once per frame, bottom row first, BGRA.
    const uint32_t* copy = texture->GetImageBuffer();
    ASSERT_NE(copy, nullptr);
    uint8_t expected[4];
    AVCapturePatternPixel(0, 0, 2, expected);
    EXPECT_EQ(0, memcmp(copy, expected, 4));
    EXPECT_TRUE(texture->GetCaptureState()->imageRead);
    EXPECT_EQ(texture->GetImageBuffer(), copy);
    ImageReference extracted(5, 3, 20, kTexFormatBGRA32, nullptr);
    std::vector<uint8_t> pixels(5 * 3 * 4);
    ImageReference target(5, 3, 20, kTexFormatBGRA32, pixels.data());
    EXPECT_TRUE(texture->ExtractImageImpl(&target, ImageReference::kBlitCopy, false, 0));
    EXPECT_EQ(0, memcmp(pixels.data(), copy, pixels.size()));

    Frame(); // frame 1: the same size keeps the copy's buffer
    EXPECT_EQ(AVCapturePatternFrameNumber(reinterpret_cast<const uint8_t*>(texture->GetImageBuffer())), 1u);
    Frame(); // frame 2: 7 x 2 frees the copy
    EXPECT_EQ(texture->GetDataWidth(), 7);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 0.5f);
    ASSERT_NE(texture->GetImageBuffer(), nullptr);
    EXPECT_EQ(AVCapturePatternFrameNumber(reinterpret_cast<const uint8_t*>(texture->GetImageBuffer())), 2u);
    Frame(); // frame 3: a frame without pixels
    EXPECT_EQ(texture->GetDataWidth(), 0);
    EXPECT_EQ(texture->GetTexelSizeX(), 1.0f);
    EXPECT_EQ(texture->GetTexelSizeY(), 1.0f);
    EXPECT_EQ(texture->GetImageBuffer(), nullptr) << "nothing to copy";

    // A frame-less turn: nothing new, the flag still cleared.
    texture->Pause();
    Frame();
    EXPECT_FALSE(texture->DidUpdateThisFrame());
}

TEST_F(WebCamTextureTest, StopVideoTexturesStopsEveryTextureInListOrder)
{
    AddCamera("Back Camera");
    OrderedWebCamTexture::stops.clear();
    auto* a = Make<OrderedWebCamTexture>();
    auto* b = Make<OrderedWebCamTexture>();
    auto* c = Make<OrderedWebCamTexture>();
    a->Play();
    b->Play();
    b->Pause();
    BaseVideoTexture::StopVideoTextures();
    EXPECT_EQ(OrderedWebCamTexture::stops, (std::vector<const WebCamTexture*>{a, b, c}));
    EXPECT_FALSE(a->IsRunning());
    EXPECT_FALSE(b->IsRunning()) << "paused ones too";
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(WebCamTextureTest, InitVideoMemoryFillsOpaqueBlackBehindASpareRow)
{
    WebCamTexture* texture = Make(); // CPU frames until it opens a capture
    ASSERT_TRUE(texture->UsesImageBuffer());
    texture->InitVideoMemory(4, 2);
    const uint32_t* buffer = texture->GetImageBuffer();
    ASSERT_NE(buffer, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(buffer[i], 255u);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(buffer);
    EXPECT_EQ(bytes[0], 0xFF) << "ARGB32: alpha first";
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 0.25f);
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    const GfxCallLog uploads = device.Log().Filter({"UploadTexture2D"});
    ASSERT_EQ(uploads.Size(), 1u);
    EXPECT_NE(uploads.Calls()[0].args.find(", 4, 2, 14, 1, 2, 0, 0"), std::string::npos) << uploads.ToString();
    EXPECT_EQ(Texture::FindTextureByID(texture->GetTextureID()), texture);

    device.Log().Clear();
    texture->UploadTextureData();
    EXPECT_EQ(device.Log().Count("UploadTextureSubData2D"), 1u);
    EXPECT_TRUE(texture->DidUpdateThisFrame());

    ConsoleCapture console;
    texture->InitVideoMemory(3, 3); // not a power of two, allowed here
    EXPECT_FALSE(console.Contains("non-power-of-two"));
    GetGraphicsCaps().npotTextures = 0;
    texture->InitVideoMemory(3, 3);
    EXPECT_TRUE(console.Contains("Warning! Video texture requires non-power-of-two-textures support in hardware."));

    console.Clear();
    const uint32_t* before = texture->GetImageBuffer();
    GetGraphicsCaps().npotTextures = 1;
    texture->InitVideoMemory(16, 2147483647);
    EXPECT_TRUE(console.Contains("integer overflow in addition"));
    texture->InitVideoMemory(65536, 65536);
    EXPECT_TRUE(console.Contains("integer overflow in multiplication"));
    texture->InitVideoMemory(-4, 4);
    EXPECT_EQ(texture->GetImageBuffer(), before) << "refused sizes allocate nothing";
    texture->ReleaseVideoMemory();
    EXPECT_EQ(texture->GetImageBuffer(), nullptr);
}

TEST_F(WebCamTextureTest, EndToEndTheNativeHandleChangesAndThePixelsCountFrames)
{
    _renderingAPI = apiMetal;
    MTLSetDeviceAvailable(true);
    AddCamera("Back Camera", AVCaptureDevicePositionBack, {{64, 48}});
    WebCamTexture* texture = Make();
    texture->Play();
    ASSERT_TRUE(texture->IsRunning());
    std::vector<intptr_t> handles;
    for (uint32_t frame = 0; frame < 10; ++frame)
    {
        Frame();
        ASSERT_TRUE(texture->DidUpdateThisFrame());
        handles.push_back(texture->GetCaptureState()->nativeTexture);
        const uint32_t* pixels = texture->GetImageBuffer();
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(AVCapturePatternFrameNumber(reinterpret_cast<const uint8_t*>(pixels)), frame);
    }
    for (size_t i = 1; i < handles.size(); ++i)
        EXPECT_NE(handles[i], handles[i - 1]) << "frame " << i;
    EXPECT_EQ(device.Log().Count("SetTextures"), 0u) << "Metal binds nothing itself";
    texture->Stop();
}

TEST_F(WebCamTextureTest, OnMetalAStartedCaptureRegistersTheBackEndsPlaceholderForItsTextureID)
{
    AddCamera("Back Camera", AVCaptureDevicePositionBack, {{64, 48}});
    WebCamTexture* texture = Make();
    {
        MetalDeviceRig rig;
        _renderingAPI = apiMetal;
        ASSERT_EQ(TexturesMetal::GetNativeTexture(texture->GetTextureID()), nullptr);
        texture->Play();
        ASSERT_TRUE(texture->IsRunning());
        // A valid 2D texture before the first frame arrives: the back end's 4 x 4 placeholder.
        MTLTexture* placeholder = TexturesMetal::GetNativeTexture(texture->GetTextureID());
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->width(), 4u);
        EXPECT_EQ(placeholder->height(), 4u);
        EXPECT_EQ(placeholder->pixelFormat(), MTLPixelFormatRGBA8Unorm);
        texture->Stop();
        objects.clear();
        DestroySingleObject(texture);
    }
    SetGfxDevice(&device);
}
}
