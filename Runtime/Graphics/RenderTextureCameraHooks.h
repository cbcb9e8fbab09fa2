#pragma once
// What render textures and the temporary buffers need of the cameras above them: the current
// camera's rectangles, and telling the render manager that a render surface or texture went. The
// current camera (CurrentCamera.cpp) and the render manager (RenderManager.cpp) install their
// entries when they are linked into the program; unset, no camera is current and no camera is
// told. Main thread only.

#include "Runtime/Math/Rect.h"

class RenderTexture;
struct RenderSurfaceBase;

struct RenderTextureCameraHooks
{
    // The current camera's screen viewport; false without a current camera.
    bool (*currentCameraViewport)(RectInt& viewport) = nullptr;
    // The current camera's pixel rectangle; false without a current camera.
    bool (*currentCameraRect)(RectInt& rect) = nullptr;
    void (*renderSurfaceDestroyed)(RenderSurfaceBase* surface, RenderTexture* owner) = nullptr;
    void (*renderTextureDestroyed)(RenderTexture* texture) = nullptr;
};

RenderTextureCameraHooks& GetRenderTextureCameraHooks();
