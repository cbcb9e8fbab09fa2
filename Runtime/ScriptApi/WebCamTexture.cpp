#include "Runtime/ScriptApi/WebCamTexture.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*, ScriptingString*, int32_t, int32_t, int32_t)> s_WebCamCreate(
    KORVO_ICALL_SIGNATURE(ReravUveruv_WebCamTexture_Internal_CreateWebCamTexture));
InternalCall<void (*)(ScriptingObject*)> s_WebCamPlay(KORVO_ICALL_SIGNATURE(ReravUveruv_WebCamTexture_INTERNAL_CALL_Play));
InternalCall<void (*)(ScriptingObject*)> s_WebCamStop(KORVO_ICALL_SIGNATURE(ReravUveruv_WebCamTexture_INTERNAL_CALL_Stop));
InternalCall<ScriptingArray* (*)()> s_WebCamDevices(KORVO_ICALL_SIGNATURE(ReravUveruv_WebCamTexture_get_devices));
InternalCall<int32_t (*)(ScriptingObject*)> s_WebCamRotation(
    KORVO_ICALL_SIGNATURE(ReravUveruv_WebCamTexture_get_videoRotationAngle));
}

Ref<WebCamTexture> WebCamTexture::New(String deviceName)
{
    Ref<WebCamTexture> self = ScriptRuntime::New<WebCamTexture>();
    Internal_CreateWebCamTexture(self, std::move(deviceName), 0, 0, 0);
    return self;
}

void WebCamTexture::Internal_CreateWebCamTexture(Ref<WebCamTexture> self, String device, int32_t requestedWidth,
                                                 int32_t requestedHeight, int32_t requestedFPS)
{
    s_WebCamCreate(self.Get(), device.Get(), requestedWidth, requestedHeight, requestedFPS);
}

void WebCamTexture::Play() { s_WebCamPlay(this); }
void WebCamTexture::Stop() { s_WebCamStop(this); }

Ref<Array<WebCamDevice>> WebCamTexture::get_devices()
{
    return Ref<Array<WebCamDevice>>(static_cast<Array<WebCamDevice>*>(s_WebCamDevices()));
}

int32_t WebCamTexture::get_videoRotationAngle() { return s_WebCamRotation(this); }

void RegisterWebCamTextureClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.ValueType<WebCamDevice>(ns, "WebCamDevice")
        .Field("m_Name", &WebCamDevice::m_Name, kFieldAttributePrivate)
        .Field("m_Flags", &WebCamDevice::m_Flags, kFieldAttributePrivate);
    image.Class<WebCamTexture>(ns, "WebCamTexture")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&WebCamTexture::Play>("Play")
        .Method<&WebCamTexture::Stop>("Stop")
        .Method<&WebCamTexture::get_devices>("get_devices")
        .Method<&WebCamTexture::get_videoRotationAngle>("get_videoRotationAngle")
        .Property("devices", "get_devices")
        .Property("videoRotationAngle", "get_videoRotationAngle");
}
}
