#pragma once
// The device state a standalone camera render saves and puts back, and the face bases of the
// cube-map render. The renders themselves are Camera::StandaloneRender and
// Camera::StandaloneRenderToCubemap. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

class Camera;
class RenderTexture;
class ShaderPassContext;

struct CameraRenderOldState
{
    RectInt viewport;
    PPtr<Camera> camera;
    PPtr<RenderTexture> activeRT;
    bool srgbWrite = false;
    Matrix4x4f matWorld, matView, matProj;
    // The pass context's "_CameraDepthTexture" and "_CameraDepthNormalsTexture"; the default (no
    // texture, any dimension, no identifiers) when the sheet has none.
    ShaderPropertySheet::TextureProperty depthTexture, depthNormalsTexture;
};

void StoreRenderState(CameraRenderOldState& state, ShaderPassContext& passContext);
// The saved camera (when it still exists) becomes current with its own set-up, then the target,
// sRGB write, viewport, matrices, clip planes and the two depth textures come back.
void RestoreRenderState(const CameraRenderOldState& state, ShaderPassContext& passContext);

// Begins a device frame when none is open; false (with the frame ended again) for a device in an
// invalid state. `begun` tells whether this call began the frame.
bool BeginFrameIfNeeded(bool& begun);

// Per cube face (+X, -X, +Y, -Y, +Z, -Z): the x, y and z axes of its view.
extern const Vector3f kCubemapOrthoBases[6][3];
