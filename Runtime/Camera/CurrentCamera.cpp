#include "Runtime/Camera/CurrentCamera.h"

namespace
{
Camera* s_CurrentCamera = nullptr;
}

Camera* GetCurrentCamera() { return s_CurrentCamera; }
void SetCurrentCamera(Camera* camera) { s_CurrentCamera = camera; }
