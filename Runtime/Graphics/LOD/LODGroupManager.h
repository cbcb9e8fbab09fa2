#pragma once
// The LOD manager: one selection record per registered LOD group and, per culling camera, which
// LODs of every group are visible and how far a fade has run. Slot 0 is a reserved all-zero record;
// groups occupy slots 1 and up, kept dense by moving the last record into a removed one's slot (the
// group is told its new slot). Culling asks CalculateLODDataArray once per frame and camera and turns
// a renderer's LOD mask into its fade with CalculateLODFade.
//
// There is one global manager between InitializeLODGroupManager and CleanupLODGroupManager (the
// runtime's initialise and clean-up run both). Every manager takes an ID from one pool. AddLODGroup
// and UpdateLODGroupParameters, which read a group's stored LODs, are built with the LOD group class
// (korvo_lod); the rest sees the group class by name only and tells a group of its new slot through
// a hook. Main thread only; culling jobs only read the arrays handed out.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/LOD/CameraLODData.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Camera;
class LODGroup;
struct CullingParameters;

enum
{
    kMaximumLODLevels = 8
};

// Fade codes of an LOD as the bit patterns of its float word (a positive float is the width of its
// cross-fade zone; 0 is no fade).
enum LODFadeCode : uint32_t
{
    kLODFadeCodeWholeRange = 0x80000000u,  // fade across the LOD's whole range
    kLODFadeCodeAnimatedFirst = 0x80000001u, // animated cross-fade, the first animated LOD
    kLODFadeCodeAnimatedLater = 0x80000003u, // animated cross-fade, a later animated LOD
};

// One group's selection record. Stored as 24 words with a 4-byte group pointer on the original
// target; here the pointer is pointer-sized and the record is larger.
struct LODSelectionData
{
    Vector3f worldReferencePoint;
    float worldSize = 0.0f;
    float maxDistance = 0.0f; // the largest LOD distance
    int32_t lodCount = 0;
    float distances[kMaximumLODLevels] = {}; // world size / screen-relative height
    float fadeCodes[kMaximumLODLevels] = {}; // see LODFadeCode
    LODGroup* lodGroup = nullptr;
    int32_t forceLODMask = 0; // replaces the selection when not 0
};

// What culling receives for one manager and camera.
struct LODDataArray
{
    uint8_t* masks = nullptr;
    float* fades = nullptr;
    int count = 0;
};

class LODGroupManager
{
public:
    LODGroupManager();
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    int GetManagerID() const { return m_ManagerID; }

    // [SECTION] Quality
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    float GetFadeDuration() const { return m_FadeDuration; }

    // [SECTION] Records
    // Appends a record filled from the group, an entry to every camera's arrays; returns the slot.
    int AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Moves the last record (and every camera's last entry) into `slot`, telling its group.
    void RemoveLODGroup(int slot);
    void UpdateLODGroupParameters(int slot, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void SetWorldReferencePoint(int slot, const Vector3f& worldReferencePoint);
    void SetForceLODMask(int slot, int32_t mask);
    // Records including the reserved slot 0.
    int GetSelectionDataCount() const { return int(m_SelectionData.size()); }
    const LODSelectionData& GetSelectionData(int slot) const { return m_SelectionData[size_t(slot)]; }

    // [SECTION] Per camera
    // The camera's arrays, recomputed when more than 0.001 s passed since their last computation.
    LODDataArray CalculateLODDataArray(const CullingParameters& parameters, const Camera* camera, float deltaTime);
    // Drops the data of every camera not computed for more than the fade duration.
    void GarbageCollectCameraLODData();
    void DestroyCameraLODData(const Camera* camera);
    int GetCameraLODDataCount() const { return int(m_CameraLODData.size()); }

    // The masks and fades of every slot for one camera; entries carry over between calls.
    void CalculateLODMasks(const CullingParameters& parameters, float deltaTime, uint8_t* masks, float* fades) const;
    // One record at relative distance `relativeDistance`, starting at LOD `start` with bit `firstBit`
    // and animation step `animationStep`; mask and fade are read and written.
    static void CalculateLODMask(const LODSelectionData& record, float relativeDistance, int start, uint32_t firstBit,
                                 float animationStep, uint8_t& mask, float& fade);
    // The fade of a renderer with `rendererLODMask` in group `slot` from one camera's arrays.
    static float CalculateLODFade(unsigned slot, unsigned rendererLODMask, const uint8_t* masks, const float* fades);

    // Fills `managers` with one entry per live manager ID: the global manager first. Without a
    // terrain module the other entries stay null.
    static void CollectAllLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& managers,
                                           bool includeInactive);

private:
    CameraLODData* FindCameraLODData(const Camera* camera) const;

    int m_ManagerID;
    dynamic_array<LODSelectionData> m_SelectionData;
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
    float m_FadeDuration = 0.5f;
    dynamic_array<CameraLODData*> m_CameraLODData;
};

void InitializeLODGroupManager();
void CleanupLODGroupManager();
LODGroupManager& GetLODGroupManager();
// Null outside the manager's lifetime.
LODGroupManager* GetLODGroupManagerPtr();
// Managers alive now (each holds one pool ID).
int GetLiveLODGroupManagerCount();
// How a group learns the slot its record moved to (LODGroup::NotifyLODGroupManagerIndexChange);
// the LOD group class installs it.
typedef void (*LODGroupIndexChangeFunc)(LODGroup& group, int newIndex);
void SetLODGroupIndexChangeFunc(LODGroupIndexChangeFunc func);
