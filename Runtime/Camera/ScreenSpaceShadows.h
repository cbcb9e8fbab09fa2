#pragma once
// Cascaded shadow parameters as built-in shader values, and the collection of a directional
// light's shadow map into a screen-sized shadow texture that the lighting passes then read under
// "SHADOWS_SCREEN". Main thread only.

#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class RenderTexture;
class ShaderPassContext;

// matrices: four world-to-shadow matrices, splitDistances five, splitSpheres four.
void SetCascadedShadowShaderParams(const Matrix4x4f* matrices, int cascadeCount, const float* splitDistances,
                                   const Vector4f* splitSpheres, const Vector2f& mapSize, ShaderPassContext& context);

// The screen-space shadow texture (a pool texture the caller releases), or null. The shadow map is
// given back to the pool in either case.
RenderTexture* ComputeScreenSpaceShadowMap(const Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                           int shadowType, ShaderPassContext& context);
