#pragma once
// CameraLODData: one camera's LOD selection, one mask byte and one fade value per selection slot of
// a LOD group manager, with the time it was last computed. Entries are appended with the manager's
// records and removed by moving the last entry into the freed place, as the records are.

#include "Runtime/Containers/dynamic_array.h"

#include <cstdint>

class Camera;

// Fade value of a renderer or group that is not fading.
const float kLODFadeDisabled = 0.0f;

class CameraLODData
{
public:
    // Arrays of `slotCount` entries, each mask 0 and fade kLODFadeDisabled; not yet computed.
    CameraLODData(const Camera* camera, int slotCount);

    const Camera* GetCamera() const { return m_Camera; }
    // Seconds since start-up of the last computation; very negative before the first.
    double GetLastTime() const { return m_LastTime; }
    void SetLastTime(double time) { m_LastTime = time; }

    void Append();
    // Moves the last entry into `index` and drops the last.
    void RemoveAtIndex(int index);

    int GetCount() const { return int(m_Masks.size()); }
    uint8_t* GetMasks() { return m_Masks.data(); }
    float* GetFades() { return m_Fades.data(); }

private:
    const Camera* m_Camera;
    double m_LastTime;
    dynamic_array<uint8_t> m_Masks;
    dynamic_array<float> m_Fades;
};
