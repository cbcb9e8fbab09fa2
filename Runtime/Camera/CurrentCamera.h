#pragma once
// The camera being rendered, as the shader passes and render textures see it: its viewport and
// render rectangles and whether it renders in HDR this frame.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"

// The render manager's current camera, or null.
Camera* GetCurrentCamera();
void SetCurrentCamera(Camera* camera);
