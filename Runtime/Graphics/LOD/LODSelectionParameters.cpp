// The part of the LOD manager that reads a group's stored LODs: built with the LOD group class, so
// the manager itself (with the quality settings that reach it) needs nothing of the group class.

#include "Runtime/Graphics/LOD/LODGroupManager.h"

#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>

namespace
{
// The renderer class whose single renderer in a group's last LOD keeps that LOD out of the
// whole-range fade. Not registered in this player.
const ClassIDType kLODFadeLimitRendererClassID = 227;
} // namespace

int LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int slot = int(m_SelectionData.size());
    m_SelectionData.push_back(LODSelectionData());
    UpdateLODGroupParameters(slot, group, worldReferencePoint, worldSize);
    for (CameraLODData* data : m_CameraLODData)
        data->Append();
    m_SelectionData[size_t(slot)].forceLODMask = 0;
    return slot;
}

void LODGroupManager::UpdateLODGroupParameters(int slot, LODGroup& group, const Vector3f& worldReferencePoint,
                                               float worldSize)
{
    if (slot < 1 || slot >= int(m_SelectionData.size()))
        return;
    LODSelectionData& record = m_SelectionData[size_t(slot)];
    // Stored lists are cut to the maximum on load; the record never holds more.
    const int n = group.GetLODCount() < kMaximumLODLevels ? group.GetLODCount() : int(kMaximumLODLevels);
    record.worldReferencePoint = worldReferencePoint;
    record.worldSize = worldSize;
    record.lodGroup = &group;
    record.lodCount = n;

    const int fadeMode = group.GetFadeMode();
    int fadeLimit = 0;
    if (fadeMode == LODGroup::kFadeModeAcrossRange)
    {
        fadeLimit = n - 1;
        if (n > 0)
        {
            const LODGroup::LOD& lastLOD = group.GetLOD(n - 1);
            if (lastLOD.renderers.size() == 1)
            {
                const Object* renderer = Object::IDToPointer(lastLOD.renderers[0].renderer.GetInstanceID());
                if (renderer != nullptr && renderer->IsDerivedFrom(kLODFadeLimitRendererClassID))
                    fadeLimit = n - 2 > 0 ? n - 2 : 0;
            }
        }
    }

    bool animated = group.GetAnimateCrossFading();
    if (animated && n == kMaximumLODLevels)
    {
        WarningStringObjectID(Format("Animated Cross-fading is disabled for LODGroups with %d LODs.", int(kMaximumLODLevels)),
                              group.GetInstanceID());
        animated = false;
    }

    float maxDistance = 0.0f;
    for (int i = 0; i < kMaximumLODLevels; ++i)
    {
        record.distances[i] = 0.0f;
        record.fadeCodes[i] = 0.0f;
    }
    for (int i = 0; i < n; ++i)
    {
        const LODGroup::LOD& lod = group.GetLOD(i);
        const float height = lod.screenRelativeHeight;
        const float distance = worldSize / height;
        float code = 0.0f;
        if (std::fabs(worldSize) > 1e-6f)
        {
            if (i >= fadeLimit && fadeMode != LODGroup::kFadeModeNone)
            {
                if (animated)
                    code = FloatFromBits(i > fadeLimit ? kLODFadeCodeAnimatedLater : kLODFadeCodeAnimatedFirst);
                else if (lod.fadeTransitionWidth > 1e-5f)
                {
                    const float previousHeight = i == 0 ? 1.0f : group.GetLOD(i - 1).screenRelativeHeight;
                    code = distance - worldSize / (height + lod.fadeTransitionWidth * (previousHeight - height));
                }
            }
            if (i < fadeLimit && fadeMode == LODGroup::kFadeModeAcrossRange)
                code = FloatFromBits(kLODFadeCodeWholeRange);
        }
        record.distances[i] = distance;
        record.fadeCodes[i] = code;
        if (i == 0 || distance > maxDistance)
            maxDistance = distance;
    }
    record.maxDistance = maxDistance;
}
