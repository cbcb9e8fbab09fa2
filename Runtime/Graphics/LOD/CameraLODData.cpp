#include "Runtime/Graphics/LOD/CameraLODData.h"

#include <limits>

CameraLODData::CameraLODData(const Camera* camera, int slotCount)
    : m_Camera(camera), m_LastTime(-std::numeric_limits<double>::max()), m_Masks(kMemCulling), m_Fades(kMemCulling)
{
    const size_t count = slotCount > 0 ? size_t(slotCount) : 0;
    m_Masks.resize_initialized(count, 0);
    m_Fades.resize_initialized(count, kLODFadeDisabled);
}

void CameraLODData::Append()
{
    m_Masks.push_back(0);
    m_Fades.push_back(kLODFadeDisabled);
}

void CameraLODData::RemoveAtIndex(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    const size_t last = m_Masks.size() - 1;
    m_Masks[size_t(index)] = m_Masks[last];
    m_Fades[size_t(index)] = m_Fades[last];
    m_Masks.pop_back();
    m_Fades.pop_back();
}
