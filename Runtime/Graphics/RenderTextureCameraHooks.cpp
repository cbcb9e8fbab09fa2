#include "Runtime/Graphics/RenderTextureCameraHooks.h"

namespace
{
RenderTextureCameraHooks s_CameraHooks;
}

RenderTextureCameraHooks& GetRenderTextureCameraHooks() { return s_CameraHooks; }
