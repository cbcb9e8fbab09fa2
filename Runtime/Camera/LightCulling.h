#pragma once
// The light step of a camera's cull: the registry's lights become the cull results' active lights
// (directional lights, then the local lights that reach the view, tested on jobs) and the lights
// that cast shadows into the view get a ShadowedLight record each. Main thread.

#include "Runtime/Camera/CullResults.h"

#include <cstddef>

// Fills results.activeLights and results.shadowedLights from the registry, against the view of
// results.shadowCullData. Without registered lights (or without a shadow cull data) only the main
// and shadowed-directional flags are cleared. Local shadowed lights are found only when the quality
// level has shadows and the rendering path is not vertex lit.
void CullLights(const SceneCullingParameters& parameters, CullResults& results);

// For each active light in [first, end): one that is on screen, inside the shadow range and has a
// shadow type gets a ShadowedLight appended and points at it; the others point at nothing.
void FindShadowCastingLights(ActiveLights& activeLights, dynamic_array<ShadowedLight>& shadowedLights, size_t first,
                             size_t end);
