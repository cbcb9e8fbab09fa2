#include "Runtime/Camera/ReflectionProbe.h"

#include <algorithm>
#include <cmath>

KORVO_IMPLEMENT_CLASS(ReflectionProbe, false)

void ReflectionProbe::SetResolution(int resolution)
{
    const int clamped = std::clamp(resolution, 16, 2048);
    m_Resolution = 1 << int(std::lround(std::log2(double(clamped))));
}

int ReflectionProbe::ScheduleRender(int timeSlicingMode, int targetTextureInstanceID, bool force)
{
    if (m_HasPendingRender && !force)
        return m_Pending.renderID;
    m_Pending.renderID = s_NextRenderID++;
    m_Pending.timeSlicingMode = timeSlicingMode;
    m_Pending.targetTextureInstanceID = targetTextureInstanceID;
    m_HasPendingRender = true;
    return m_Pending.renderID;
}
