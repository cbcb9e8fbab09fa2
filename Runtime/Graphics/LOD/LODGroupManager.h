#pragma once
// The LOD manager as the quality settings reach it: the LOD bias and the finest LOD level that may
// be shown. The selection records and per-camera arrays arrive with the LOD groups. There is one
// global manager between InitializeLODGroupManager and CleanupLODGroupManager. Main thread only.

class LODGroupManager
{
public:
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

private:
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
};

void InitializeLODGroupManager();
void CleanupLODGroupManager();
LODGroupManager& GetLODGroupManager();
// Null outside the manager's lifetime.
LODGroupManager* GetLODGroupManagerPtr();
