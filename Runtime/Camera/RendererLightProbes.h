#pragma once
// Whether a renderer is lit by light probes, and the probe lighting it receives. The usage test
// only reads the renderer (culling jobs call it); the look-up updates the renderer's cell hint and
// runs on the main thread.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

class BaseRenderer;

// Probes interpolated at the renderer (mode 1) with a tetrahedralization, or one probe by index
// (mode 2) with baked probes; never for a renderer with either lightmap.
bool IsUsingLightProbesForRendering(const BaseRenderer* renderer, bool hasLightProbeTetrahedra,
                                    bool areLightProbesBaked);
// Mode 2: the probe of the renderer's index. Mode 1: the blend at the probe anchor's position, else
// at the bounds' centre, walking from the renderer's hint and storing the cell found. False for
// other modes, or without active light probes; out is then left alone.
bool GetLightProbeCoefficients(BaseRenderer* renderer, const AABB& worldBounds, SphericalHarmonicsL2& out);
// The active light probes have cells / have probes.
bool HasLightProbeTetrahedra();
bool AreLightProbesBaked();
