#include "Runtime/Camera/RendererLightProbes.h"

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"

bool IsUsingLightProbesForRendering(const BaseRenderer* renderer, bool hasLightProbeTetrahedra,
                                    bool areLightProbesBaked)
{
    if (renderer == nullptr)
        return false;
    const int mode = renderer->GetLightProbeUsage();
    const bool wanted = (mode == 1 && hasLightProbeTetrahedra) || (mode == 2 && areLightProbesBaked);
    return wanted && renderer->GetLightmapIndexRaw(kStaticLightmap) >= 0xFFFE &&
           renderer->GetLightmapIndexRaw(kDynamicLightmap) >= 0xFFFE;
}

bool GetLightProbeCoefficients(BaseRenderer* renderer, const AABB& worldBounds, SphericalHarmonicsL2& out)
{
    LightProbes* probes = GetLightProbes();
    if (renderer == nullptr || probes == nullptr)
        return false;
    const int mode = renderer->GetLightProbeUsage();
    if (mode == 2)
        return probes->GetCombinedProbe(unsigned(renderer->GetLightProbeIndex()), GetLightProbesRealtimeWeight(), out);
    if (mode != 1)
        return false;
    const Transform* anchor = renderer->GetProbeAnchor();
    const Vector3f position = anchor != nullptr ? anchor->GetPosition() : worldBounds.GetCenter();
    int cell = renderer->GetLightProbeIndex();
    Vector4f weights;
    float t = 0.0f;
    probes->GetInterpolatedLightProbe(position, GetLightProbesRealtimeWeight(), cell, weights, t, out);
    renderer->SetLightProbeIndex(cell);
    return true;
}

bool HasLightProbeTetrahedra()
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetData().GetNumCells() > 0;
}

bool AreLightProbesBaked()
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetData().GetNumProbes() > 0;
}
