#pragma once
// The worker half of shadow map preparation: the light's render nodes become casters with their
// shadow-caster parts and bounds, and the views of the map are fitted: six cube faces for a point
// light, one frustum for a spot light, and up to four cascades for a directional light, each fitted
// to a slice of the camera's view and snapped to whole texels so that shadows keep still while the
// camera moves. Writes only into its header.

#include "Runtime/Math/Matrix4x4.h"

struct ShadowMapJobHeader;
class SharedLightData;

// Maps clip space to texture space: scale 0.5 and offset 0.5 on x, y and z.
Matrix4x4f GetShadowClipToTextureMatrix();

void PrepareShadowMapsJob(void* header);
// The cascade part of the job for a directional light whose casters are gathered: tiles, fitted
// cascades, caster cascade masks and the atlas matrices.
void PrepareDirectionalShadowCascades(ShadowMapJobHeader& header, const SharedLightData& light);
