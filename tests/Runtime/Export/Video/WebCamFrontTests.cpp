// The script WebCamTexture over synthetic cameras: creation with and without a device name, the
// device list with registered devices, the requested frame rate, destroyed textures, and a back
// camera played into a script texture for ten frames.

#include "Runtime/ScriptApi/WebCamTexture.h"

#include "Classes/CameraCapture.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/AVFoundation/CaptureAuthorization.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ModuleSupport/WebCamTexture.h"
#include "Runtime/Export/Video/WebCamInternalCalls.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Exception = std::pair<std::string, std::string>;
using ObjectApiTests::Ref;
using ObjectApiTests::String;

// The camera texture class is registered with the world's classes, ahead of the table's stand-ins.
const bool s_WebCamClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                  [] {
                                      RegisterClass_Texture();
                                      RegisterClass_WebCamTexture();
                                  },
                              true);

class WebCamFrontTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_WebCamClasses);
        ObjectApiTest::SetUp();
        SetGfxDevice(&device);
        ResetAVCaptureForTests();
        ResetAVCaptureAuthorizationForTests();
        ClearRegisteredWebCamDevicesForTests();
        KorvoSetCaptureFrameCallback(&KorvoDidCaptureVideoFrame);
        _renderingAPI = apiMetal;
        MTLSetDeviceAvailable(true);
    }
    void TearDown() override
    {
        ResetAVCaptureForTests();
        ClearRegisteredWebCamDevicesForTests();
        MTLSetDeviceAvailable(false);
        ObjectApiTest::TearDown();
        SetGfxDevice(nullptr);
    }
    static void AddCamera(const char* name, AVCaptureDevicePosition position = AVCaptureDevicePositionBack)
    {
        AVCaptureDeviceDescription camera;
        camera.name = name;
        camera.position = position;
        camera.frameSizes = {{32, 24}};
        AddAVCaptureDeviceForTests(camera);
    }
    static ::WebCamTexture* Native(const Ref<ReravUveruv::WebCamTexture>& texture)
    {
        return ScriptingObjectOfType<::WebCamTexture>(texture.Get()).GetPtr();
    }

    RecordingGfxDevice device;
};

WebCamTexture* MakePluginTexture() { return ProduceObject<::WebCamTexture>(0, kMemBaseObject); }

TEST_F(WebCamFrontTest, CreationBindsTheDefaultDeviceAndTheRequestedValues)
{
    AddCamera("Back Camera");
    AddCamera("Front Camera", AVCaptureDevicePositionFront);
    Ref<ReravUveruv::WebCamTexture> texture = ReravUveruv::WebCamTexture::New(String(""));
    ASSERT_NE(Native(texture), nullptr);
    EXPECT_EQ(Native(texture)->GetDeviceName(), "Back Camera") << "an empty name stores the default device's";
    EXPECT_EQ(Native(texture)->GetRequestedFPS(), 0.0f);
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureCount(), 1u) << "awake and listed";

    Ref<ReravUveruv::WebCamTexture> front = ScriptRuntime::New<ReravUveruv::WebCamTexture>();
    WebCamTexture_CUSTOM_Internal_CreateWebCamTexture(front.Get(), String("Front Camera").Get(), 640, 480, 30);
    EXPECT_EQ(Native(front)->GetDeviceName(), "Front Camera");
    EXPECT_EQ(Native(front)->GetRequestedWidth(), 640);
    EXPECT_EQ(Native(front)->GetRequestedHeight(), 480);
    EXPECT_EQ(Native(front)->GetRequestedFPS(), 30.0f);

    // A name nobody has is not an error here.
    Ref<ReravUveruv::WebCamTexture> unknown = ReravUveruv::WebCamTexture::New(String("Nobody"));
    EXPECT_EQ(Native(unknown)->GetDeviceName(), "Nobody");
    ReravUveruv::Object::DestroyImmediate(texture);
    ReravUveruv::Object::DestroyImmediate(front);
    ReravUveruv::Object::DestroyImmediate(unknown);
}

TEST_F(WebCamFrontTest, DevicesListThePlatformsThenRegisteredOnesOnce)
{
    AddCamera("Back Camera");
    AddCamera("Front Camera", AVCaptureDevicePositionFront);
    RegisterWebCamDevice("Front Camera", 1, &MakePluginTexture); // also listed by the platform
    RegisterWebCamDevice("Plug-in Camera", 0, &MakePluginTexture);
    Ref<ScriptRuntime::Array<ReravUveruv::WebCamDevice>> devices = ReravUveruv::WebCamTexture::get_devices();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->GetLength(), 3u);
    EXPECT_EQ((*devices)[0].get_name().ToUTF8(), "Back Camera");
    EXPECT_FALSE((*devices)[0].get_isFrontFacing());
    EXPECT_EQ((*devices)[1].get_name().ToUTF8(), "Front Camera");
    EXPECT_TRUE((*devices)[1].get_isFrontFacing());
    EXPECT_EQ((*devices)[2].get_name().ToUTF8(), "Plug-in Camera");

    // A registered device's texture comes from its factory.
    Ref<ReravUveruv::WebCamTexture> plugin = ReravUveruv::WebCamTexture::New(String("Plug-in Camera"));
    ASSERT_NE(Native(plugin), nullptr);
    EXPECT_EQ(Native(plugin)->GetDeviceName(), "Plug-in Camera");
    ReravUveruv::Object::DestroyImmediate(plugin);
}

TEST_F(WebCamFrontTest, ADestroyedTextureRaisesNullReference)
{
    AddCamera("Back Camera");
    Ref<ReravUveruv::WebCamTexture> texture = ReravUveruv::WebCamTexture::New(String(""));
    ReravUveruv::Object::DestroyImmediate(texture);
    const Exception nullReference{"System.NullReferenceException", ""};
    EXPECT_EQ(scripttest::Raised([&] { texture->Play(); }), nullReference);
    EXPECT_EQ(scripttest::Raised([&] { texture->Stop(); }), nullReference);
    EXPECT_EQ(scripttest::Raised([&] { texture->get_videoRotationAngle(); }), nullReference);
}

TEST_F(WebCamFrontTest, ABackCameraPlaysTenFramesIntoAScriptTexture)
{
    AddCamera("Back Camera");
    Ref<ReravUveruv::WebCamTexture> texture = ReravUveruv::WebCamTexture::New(String(""));
    texture->Play();
    ::WebCamTexture* native = Native(texture);
    ASSERT_TRUE(native->IsRunning());
    std::vector<intptr_t> handles;
    for (uint32_t frame = 0; frame < 10; ++frame)
    {
        AVFoundationRunMainQueue();
        BaseVideoTexture::UpdateVideoTextures();
        ASSERT_TRUE(native->DidUpdateThisFrame());
        handles.push_back(native->GetCaptureState()->nativeTexture);
        const uint32_t* pixels = native->GetImageBuffer();
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(AVCapturePatternFrameNumber(reinterpret_cast<const uint8_t*>(pixels)), frame);
        EXPECT_EQ(AVCapturePatternFrameNumber(reinterpret_cast<const uint8_t*>(pixels + 32 * 24 - 1)), frame);
    }
    for (size_t i = 1; i < handles.size(); ++i)
        EXPECT_NE(handles[i], handles[i - 1]) << "frame " << i;
    EXPECT_EQ(native->GetDataWidth(), 32);
    EXPECT_EQ(texture->get_videoRotationAngle(), 90);
    texture->Stop();
    EXPECT_FALSE(native->IsRunning());
    ReravUveruv::Object::DestroyImmediate(texture);
}
}
