#pragma once
// Culling groups: a script's own bounding spheres, which every camera cull tests on jobs against that
// camera's planes and sorts into distance bands from a reference point. The group's target camera
// then compares each sphere's state byte (bit 7 visible, bits 0-6 the band) with the one last sent
// and hands the changes to the script object as CullingGroupEvents. The manager holds the registered
// groups and is run from the camera's cull through the camera render hooks. Main thread, except the
// jobs, which write only the state bytes of their own ranges.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <atomic>
#include <cstdint>

class Camera;
class ScriptingObject;
class Transform;
struct CullingOutput;
struct SceneCullingParameters;

enum
{
    kCullingGroupVisibleBit = 0x80,
    kCullingGroupDistanceMask = 0x7F,
    kCullingGroupMinSpheresPerJob = 256,
    kCullingGroupUpdateVisibility = 1,
    kCullingGroupUpdateDistance = 2,
};

// What the script side reads, in this layout.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t prevState;
    uint8_t thisState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "the script side reads events of 8 bytes");

class CullingGroup
{
public:
    CullingGroup();
    // Leaves the manager when registered; frees the handles and arrays.
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Groups that exist now, for leak checks.
    static int LiveCount() { return s_Live.load(std::memory_order_relaxed); }

    // The script object that receives the events (held by a handle); null for none.
    void SetScriptObject(ScriptingObject* object);
    void SetTargetCamera(const Camera* camera);
    int GetTargetCameraInstanceID() const { return m_TargetCamera.GetInstanceID(); }
    // The caller's array of (centre, radius), which must outlive the group's use of it; the count in
    // use is clamped to the capacity. Every state starts at 0.
    void SetBoundingSpheres(const Vector4f* spheres, int capacity);
    void SetBoundingSphereCount(int count);
    int GetBoundingSphereCount() const { return m_Count; }
    // Band thresholds as distances, stored squared; NaN entries are dropped.
    void SetBoundingDistances(const float* distances, int count);
    int GetBoundingDistanceCount() const { return int(m_BoundingDistances.size()); }
    void SetDistanceReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    void SetDistanceReferenceTransform(Transform* transform);
    // When false, a sphere past the last band is reported invisible.
    void SetVisibleBeyondLastBand(bool visible) { m_VisibleBeyondLastBand = visible; }
    bool GetVisibleBeyondLastBand() const { return m_VisibleBeyondLastBand; }

    // Bit 0 visibility, bit 1 distance: 3 with thresholds, otherwise 1.
    int GetUpdateType() const;
    // The reference transform's position when it exists, otherwise the reference point.
    Vector3f GetEffectiveDistanceReferencePoint() const;

    // Events for the spheres that are visible and changed; then for the rest that changed.
    void NotifyVisible();
    void NotifyInvisible();
    // Calls the script side with the events, also for a count of 0.
    void SendEvents(const CullingGroupEvent* events, int count);

    uint8_t* GetStates() { return m_States.data(); }
    const uint8_t* GetStates() const { return m_States.data(); }
    const uint8_t* GetPrevStates() const { return m_PrevStates.data(); }
    const Vector4f* GetBoundingSpheres() const { return m_BoundingSpheres; }
    const Vector4f* GetBoundingDistances() const { return m_BoundingDistances.data(); }
    int GetManagerIndex() const { return m_ManagerIndex; }

private:
    friend class CullingGroupManager;
    friend void ScheduleCullingAllGroups(JobFence&, const SceneCullingParameters&, const Camera&, CullingOutput&,
                                         CullingGroup* const*, int, const JobFence&);
    void Notify(bool visibleOnly);

    uint32_t m_ScriptObject = 0;
    int m_ManagerIndex = -1;
    PPtr<Camera> m_TargetCamera;
    const Vector4f* m_BoundingSpheres = nullptr;
    int m_Capacity = 0;
    int m_Count = 0;
    dynamic_array<uint8_t> m_States;
    dynamic_array<uint8_t> m_PrevStates;
    Vector3f m_ReferencePoint;
    PPtr<Transform> m_ReferenceTransform;
    dynamic_array<Vector4f> m_BoundingDistances; // the squared threshold in every lane
    bool m_VisibleBeyondLastBand = true;

    static inline std::atomic<int> s_Live{0};
};

class CullingGroupManager
{
public:
    // Makes the manager and installs it in the camera's cull; a second call does nothing.
    static void InitializeClass();
    static void CleanupClass();
    static CullingGroupManager* Get() { return s_CullingGroupManager; }

    void AddCullingGroup(CullingGroup& group);
    // Moves the last group into the slot; the removed group's index becomes -1.
    void RemoveCullingGroup(CullingGroup& group);
    int GetCount() const { return int(m_Groups.size()); }

    // Culls every group against the camera's parameters on jobs, waits, then sends the events of the
    // groups that target the camera, in list order.
    void CullAndSendEvents(const SceneCullingParameters& parameters, const Camera& camera, CullingOutput& output,
                           const JobFence& dependency);

private:
    dynamic_array<CullingGroup*> m_Groups{kMemDynamicArray};
    static CullingGroupManager* s_CullingGroupManager;
};

// Schedules the culling of all groups into fence (nothing for no groups or no spheres).
void ScheduleCullingAllGroups(JobFence& fence, const SceneCullingParameters& parameters, const Camera& camera,
                              CullingOutput& output, CullingGroup* const* groups, int groupCount,
                              const JobFence& dependency);
