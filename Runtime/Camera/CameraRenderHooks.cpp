#include "Runtime/Camera/CameraRenderHooks.h"

namespace
{
CameraRenderHooks s_Hooks;
}

CameraRenderHooks& GetCameraRenderHooks() { return s_Hooks; }

void ResetCameraRenderHooks() { s_Hooks = CameraRenderHooks(); }
