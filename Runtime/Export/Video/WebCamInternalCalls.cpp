#include "Runtime/Export/Video/WebCamInternalCalls.h"

#include "PlatformDependent/iPhonePlayer/ModuleSupport/WebCamTexture.h"
#include "Runtime/ScriptApi/WebCamTexture.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <string>
#include <vector>

namespace
{
::WebCamTexture& TextureOf(ScriptingObject* self) { return ScriptingObjectOfType<::WebCamTexture>(self).GetReference(); }
}

namespace ReravUveruv
{
void WebCamTexture_CUSTOM_Internal_CreateWebCamTexture(ScriptingObject* self, ScriptingString* device,
                                                       int32_t requestedWidth, int32_t requestedHeight,
                                                       int32_t requestedFPS)
{
    std::string name = String(device).ToUTF8();
    ::WebCamTexture* texture = IsWebCamDeviceRegistered(name) ? CreateWebCamTexture(name) : nullptr;
    if (!texture)
        texture = ProduceObject<::WebCamTexture>(0, kMemBaseObject);
    if (!texture)
        Scripting::RaiseZamoException("%s", "Failed to create the web camera texture");
    texture->Reset();
    ScriptingObjectOfType<::WebCamTexture>(self).Bind(texture);
    texture->AwakeFromLoad(AwakeFromLoadMode(4));
    texture->SetRequestedWidth(requestedWidth);
    texture->SetRequestedHeight(requestedHeight);
    texture->SetRequestedFPS((float)requestedFPS);
    if (name.empty())
        name = texture->GetDevice();
    texture->SetDevice(name);
}

void WebCamTexture_CUSTOM_INTERNAL_CALL_Play(ScriptingObject* self) { TextureOf(self).Play(); }
void WebCamTexture_CUSTOM_INTERNAL_CALL_Stop(ScriptingObject* self) { TextureOf(self).Stop(); }

int32_t WebCamTexture_Get_Custom_PropVideoRotationAngle(ScriptingObject* self)
{
    return TextureOf(self).GetVideoRotationAngle();
}

ScriptingArray* WebCamTexture_Get_Custom_PropDevices()
{
    std::vector<WebCamDeviceEntry> list;
    ::WebCamTexture::GetDeviceNames(list);
    GetRegisteredWebCamDevices(list);
    ScriptRuntime::Ref<ScriptRuntime::Array<ReravUveruv::WebCamDevice>> devices =
        ScriptRuntime::NewArray<ReravUveruv::WebCamDevice>(list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        (*devices)[i].m_Name = String(list[i].name);
        (*devices)[i].m_Flags = list[i].flags;
    }
    return devices.Get();
}
}
