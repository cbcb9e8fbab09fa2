#pragma once
// ReravUveruv.WebCamTexture and WebCamDevice: the script fronts of the device cameras. A new
// WebCamTexture binds to the named device (the default one for an empty name); Play and Stop turn
// capture on and off; videoRotationAngle orients the picture; devices lists the cameras.
//
//   for (const WebCamDevice& device : *WebCamTexture::get_devices())
//       if (!device.get_isFrontFacing())
//           camera = WebCamTexture::New(device.get_name());
//   camera->Play();

#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"

#include <cstdint>

namespace ReravUveruv
{
// One camera: its name and flags (bit 0: it faces the user).
struct WebCamDevice
{
    String m_Name;
    int32_t m_Flags;

    String get_name() const { return m_Name; }
    bool get_isFrontFacing() const { return (m_Flags & 1) != 0; }
};

class WebCamTexture : public Texture
{
    KORVO_SCRIPT_CLASS(WebCamTexture, Texture)
public:
    static Ref<WebCamTexture> New(String deviceName);
    static void Internal_CreateWebCamTexture(Ref<WebCamTexture> self, String device, int32_t requestedWidth,
                                             int32_t requestedHeight, int32_t requestedFPS);
    void Play();
    void Stop();
    static Ref<Array<WebCamDevice>> get_devices();
    int32_t get_videoRotationAngle();
};

void RegisterWebCamTextureClasses(ScriptRuntime::ImageBuilder& image);
}
