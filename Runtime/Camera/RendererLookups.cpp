#include "Runtime/Camera/RendererLookups.h"

#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
AnchorProbeLookupFunc s_AnchorProbeLookup = nullptr;
const LightmapTables* s_LightmapTables = nullptr;
}

void SetAnchorProbeLookup(AnchorProbeLookupFunc func) { s_AnchorProbeLookup = func; }

bool FindProbeFromAnchor(Transform& anchor, AABB& bounds, AnchorProbe& probe)
{
    bounds.m_Center = anchor.GetPosition();
    probe = AnchorProbe();
    return s_AnchorProbeLookup != nullptr && s_AnchorProbeLookup(anchor, probe) && probe.lookupIndex >= 0;
}

const LightmapTables& GetLightmapTables()
{
    static const LightmapTables s_None;
    return s_LightmapTables != nullptr ? *s_LightmapTables : s_None;
}

void SetLightmapTables(const LightmapTables* tables) { s_LightmapTables = tables; }
