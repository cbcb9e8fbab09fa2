#pragma once
// The player's camera path for effect tests on the harness: the render loop with its image-filter
// chain, the replacement pass that fills a camera's depth texture, and the script Camera.Render
// that hidden cameras call, as the player installs them. Needs the render-loop libraries linked.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Export/Graphics/CameraInternalCalls.h"
#include "Runtime/Graphics/RenderBufferManager.h"

#include <string>

namespace GameUITests
{
inline void RenderScriptCamera(::Camera& camera, unsigned flags)
{
    camera.StandaloneRender(int(flags), nullptr, std::string());
}

// The render loop with its image-filter chain alone.
inline void UseImageFilterRenderLoop()
{
    ResetCameraRenderHooks();
    ResetRenderLoopPaths();
    InstallRenderLoopHooks();
    InstallForwardShaderRenderLoop();
}

// The pool emptied and the render loop removed.
inline void DropImageFilterRenderLoop()
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->Cleanup();
    ResetRenderLoopPaths();
    ResetCameraRenderHooks();
}

inline void UsePlayerCameraPath()
{
    UseImageFilterRenderLoop();
    InstallReplacementRenderLoop();
    ScriptCameraServices camera;
    camera.standaloneRender = &RenderScriptCamera;
    SetScriptCameraServices(camera);
}

inline void DropPlayerCameraPath()
{
    SetScriptCameraServices(ScriptCameraServices());
    DropImageFilterRenderLoop();
}
} // namespace GameUITests
