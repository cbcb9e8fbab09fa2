#include "Runtime/Camera/Culling/CullingGroup.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/Culling/CullingUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <new>

CullingGroupManager* CullingGroupManager::s_CullingGroupManager = nullptr;

namespace
{
bool IsFiniteSphere(const Vector4f& s)
{
    return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) && std::isfinite(s.w);
}

void CullingGroupsHook(SceneCullingParameters& parameters, Camera& camera, CullResults& results)
{
    if (CullingGroupManager* manager = CullingGroupManager::Get())
        manager->CullAndSendEvents(parameters, camera, results.sceneCullingOutput, results.occlusionCullingFence);
}

void InitializeCullingGroups(void*) { CullingGroupManager::InitializeClass(); }
void CleanupCullingGroups(void*) { CullingGroupManager::CleanupClass(); }
RegisterRuntimeInitializeAndCleanup s_CullingGroupRegistrar(&InitializeCullingGroups, &CleanupCullingGroups, 1);
} // namespace

// [SECTION] CullingGroup

CullingGroup::CullingGroup()
    : m_States(kMemCulling), m_PrevStates(kMemCulling), m_ReferencePoint(0.0f, 0.0f, 0.0f),
      m_BoundingDistances(kMemCulling)
{
    s_Live.fetch_add(1, std::memory_order_relaxed);
}

CullingGroup::~CullingGroup()
{
    if (m_ManagerIndex != -1 && CullingGroupManager::Get() != nullptr)
        CullingGroupManager::Get()->RemoveCullingGroup(*this);
    SetScriptObject(nullptr);
    s_Live.fetch_sub(1, std::memory_order_relaxed);
}

void CullingGroup::SetScriptObject(ScriptingObject* object)
{
    if (m_ScriptObject != 0)
        scripting_gchandle_free(m_ScriptObject);
    m_ScriptObject = object != nullptr ? scripting_gchandle_new(object) : 0;
}

void CullingGroup::SetTargetCamera(const Camera* camera)
{
    m_TargetCamera = PPtr<Camera>(camera);
}

void CullingGroup::SetBoundingSpheres(const Vector4f* spheres, int capacity)
{
    m_BoundingSpheres = spheres;
    m_Capacity = spheres != nullptr ? std::max(capacity, 0) : 0;
    SetBoundingSphereCount(m_Count);
    std::fill(m_States.begin(), m_States.end(), uint8_t(0));
    std::fill(m_PrevStates.begin(), m_PrevStates.end(), uint8_t(0));
}

void CullingGroup::SetBoundingSphereCount(int count)
{
    m_Count = std::clamp(count, 0, m_Capacity);
    m_States.resize_initialized(size_t(m_Count), 0);
    m_PrevStates.resize_initialized(size_t(m_Count), 0);
}

void CullingGroup::SetBoundingDistances(const float* distances, int count)
{
    m_BoundingDistances.clear();
    for (int i = 0; distances != nullptr && i < count && m_BoundingDistances.size() < kCullingGroupDistanceMask; ++i)
    {
        if (std::isnan(distances[i]))
            continue;
        const float squared = distances[i] * distances[i];
        m_BoundingDistances.push_back(Vector4f(squared, squared, squared, squared));
    }
}

void CullingGroup::SetDistanceReferenceTransform(Transform* transform)
{
    m_ReferenceTransform = PPtr<Transform>(transform);
}

int CullingGroup::GetUpdateType() const
{
    return m_BoundingDistances.empty() ? kCullingGroupUpdateVisibility
                                       : kCullingGroupUpdateVisibility | kCullingGroupUpdateDistance;
}

Vector3f CullingGroup::GetEffectiveDistanceReferencePoint() const
{
    if (const Transform* transform = m_ReferenceTransform)
        return transform->GetPosition();
    return m_ReferencePoint;
}

void CullingGroup::Notify(bool visibleOnly)
{
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    for (int i = 0; i < m_Count; ++i)
    {
        const uint8_t state = m_States[size_t(i)];
        uint8_t& previous = m_PrevStates[size_t(i)];
        if (state == previous || (visibleOnly && (state & kCullingGroupVisibleBit) == 0))
            continue;
        events.push_back(CullingGroupEvent{i, previous, state, {0, 0}});
        previous = state;
    }
    SendEvents(events.data(), int(events.size()));
}

void CullingGroup::NotifyVisible() { Notify(true); }
void CullingGroup::NotifyInvisible() { Notify(false); }

void CullingGroup::SendEvents(const CullingGroupEvent* events, int count)
{
    if (m_ScriptObject == 0)
        return;
    const ScriptingMethod method = GetCoreScriptingClasses().sendEvents;
    if (method.IsNull())
        return;
    ScriptingObject* target = scripting_gchandle_get_target(m_ScriptObject);
    if (target == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(target);
    invocation.arguments.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.arguments.AddInt(count);
    invocation.Invoke();
}

// [SECTION] CullingGroupManager

void CullingGroupManager::InitializeClass()
{
    if (s_CullingGroupManager == nullptr)
        s_CullingGroupManager = KORVO_NEW(CullingGroupManager, kMemCulling)();
    GetCameraRenderHooks().cullingGroupsCullAndSendEvents = &CullingGroupsHook;
}

void CullingGroupManager::CleanupClass()
{
    if (GetCameraRenderHooks().cullingGroupsCullAndSendEvents == &CullingGroupsHook)
        GetCameraRenderHooks().cullingGroupsCullAndSendEvents = nullptr;
    if (s_CullingGroupManager == nullptr)
        return;
    for (CullingGroup* group : s_CullingGroupManager->m_Groups)
        group->m_ManagerIndex = -1;
    KORVO_DELETE(s_CullingGroupManager, kMemCulling);
}

void CullingGroupManager::AddCullingGroup(CullingGroup& group)
{
    if (group.m_ManagerIndex != -1)
        return;
    group.m_ManagerIndex = int(m_Groups.size());
    m_Groups.push_back(&group);
}

void CullingGroupManager::RemoveCullingGroup(CullingGroup& group)
{
    const int index = group.m_ManagerIndex;
    if (index < 0 || index >= int(m_Groups.size()) || m_Groups[size_t(index)] != &group)
        return;
    CullingGroup* last = m_Groups.back();
    m_Groups[size_t(index)] = last;
    last->m_ManagerIndex = index;
    m_Groups.pop_back();
    group.m_ManagerIndex = -1;
}

void CullingGroupManager::CullAndSendEvents(const SceneCullingParameters& parameters, const Camera& camera,
                                            CullingOutput& output, const JobFence& dependency)
{
    JobFence fence;
    ScheduleCullingAllGroups(fence, parameters, camera, output, m_Groups.data(), int(m_Groups.size()), dependency);
    CompleteFenceInternal(fence);
    const int cameraID = camera.GetInstanceID();
    // A script callback may remove groups: walk a copy.
    dynamic_array<CullingGroup*> targets(kMemTempAlloc);
    for (CullingGroup* group : m_Groups)
        if (group->m_TargetCamera.GetInstanceID() == cameraID)
            targets.push_back(group);
    for (CullingGroup* group : targets)
    {
        if (group->m_ManagerIndex == -1)
            continue;
        group->NotifyVisible();
        if (group->m_ManagerIndex == -1)
            continue;
        group->NotifyInvisible();
    }
}

// [SECTION] Jobs

namespace
{
struct alignas(16) CullingGroupData
{
    const Vector4f* spheres = nullptr;
    std::pair<int, int> ranges; // first block range, count
    Vector4f referencePoint;
    const Vector4f* thresholds = nullptr;
    int updateType = 0;
    int thresholdCount = 0;
    bool forceInvisibleBeyondLastBand = false;
    uint8_t* states = nullptr;
};

struct CullingGroupsJobData
{
    explicit CullingGroupsJobData(MemLabelIdentifier label)
        : blockGroups(label), blocks(label), jobFirstBlock(label), jobBlockCount(label)
    {
    }
    const SceneCullingParameters* parameters = nullptr;
    const void* occlusionQuery = nullptr; // no occlusion module
    bool* useOcclusionCulling = nullptr;
    CullingGroupData* groups = nullptr;
    dynamic_array<unsigned> blockGroups;
    dynamic_array<BlockRange> blocks;
    dynamic_array<int> jobFirstBlock;
    dynamic_array<int> jobBlockCount;
};

void CalculateVisibilityState(const CullingGroupData& group, const BlockRange& range,
                              const CullingGroupsJobData& data)
{
    // Runs of finite spheres are tested together; a sphere that is not finite keeps its state.
    const int end = range.first + range.size;
    int i = range.first;
    while (i < end)
    {
        int runEnd = i;
        while (runEnd < end && IsFiniteSphere(group.spheres[runEnd]))
            ++runEnd;
        if (runEnd > i)
            CullBoundingSpheresWithoutUmbra(*data.parameters, group.spheres, i, runEnd, group.states,
                                            kCullingGroupVisibleBit, true);
        i = runEnd + 1;
    }
}

void CalculateDistanceIndices(const CullingGroupData& group, const BlockRange& range)
{
    const Vector4f& ref = group.referencePoint;
    const int end = range.first + range.size;
    for (int i = range.first; i < end; ++i)
    {
        const Vector4f& s = group.spheres[i];
        if (!IsFiniteSphere(s))
            continue;
        const float dx = s.x - ref.x, dy = s.y - ref.y, dz = s.z - ref.z;
        const float value = dx * dx + dy * dy + dz * dz - s.w * s.w;
        int band = 0;
        for (int t = 0; t < group.thresholdCount; ++t)
            band += value > group.thresholds[t].x ? 1 : 0;
        group.states[i] = uint8_t(band);
    }
}

void CullGroupJob(void* userData, unsigned jobIndex)
{
    const CullingGroupsJobData& data = *static_cast<const CullingGroupsJobData*>(userData);
    const int first = data.jobFirstBlock[jobIndex];
    const int count = data.jobBlockCount[jobIndex];
    for (int b = first; b < first + count; ++b)
    {
        const BlockRange& range = data.blocks[size_t(b)];
        const CullingGroupData& group = data.groups[data.blockGroups[size_t(b)]];
        switch (group.updateType)
        {
        case 0:
            for (int i = range.first; i < range.first + range.size; ++i)
                group.states[i] = uint8_t(group.states[i] & ~kCullingGroupVisibleBit);
            break;
        case kCullingGroupUpdateVisibility:
            CalculateVisibilityState(group, range, data);
            break;
        case kCullingGroupUpdateDistance:
            CalculateDistanceIndices(group, range);
            break;
        default:
            CalculateDistanceIndices(group, range);
            CalculateVisibilityState(group, range, data);
            break;
        }
        if (!group.forceInvisibleBeyondLastBand)
            continue;
        for (int i = range.first; i < range.first + range.size; ++i)
            if ((group.states[i] & kCullingGroupDistanceMask) >= group.thresholdCount)
                group.states[i] = uint8_t(group.states[i] & ~kCullingGroupVisibleBit);
    }
}

void DestroyJobData(CullingGroupsJobData* data)
{
    KORVO_FREE(kMemTempJobAlloc, data->groups);
    data->~CullingGroupsJobData();
    KORVO_FREE(kMemTempJobAlloc, data);
}

void CleanUpJob(void* userData) { DestroyJobData(static_cast<CullingGroupsJobData*>(userData)); }
} // namespace

void ScheduleCullingAllGroups(JobFence& fence, const SceneCullingParameters& parameters, const Camera& camera,
                              CullingOutput& output, CullingGroup* const* groups, int groupCount,
                              const JobFence& dependency)
{
    if (groupCount <= 0)
        return;
    void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CullingGroupsJobData), 16);
    CullingGroupsJobData* data = new (memory) CullingGroupsJobData(kMemTempJobAlloc);
    data->parameters = &parameters;
    data->useOcclusionCulling = &output.useUmbraOcclusionCulling;
    data->groups = static_cast<CullingGroupData*>(
        KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CullingGroupData) * size_t(groupCount), 16));

    const int cameraID = camera.GetInstanceID();
    int total = 0;
    for (int g = 0; g < groupCount; ++g)
    {
        const CullingGroup& group = *groups[g];
        CullingGroupData& out = *new (&data->groups[g]) CullingGroupData();
        out.spheres = group.m_BoundingSpheres;
        out.states = const_cast<uint8_t*>(group.m_States.data());
        out.thresholds = group.m_BoundingDistances.data();
        out.thresholdCount = int(group.m_BoundingDistances.size());
        out.forceInvisibleBeyondLastBand = !group.m_VisibleBeyondLastBand;
        out.updateType = group.GetUpdateType();
        if ((out.updateType & kCullingGroupUpdateVisibility) && group.m_TargetCamera.GetInstanceID() != cameraID)
            out.updateType &= ~kCullingGroupUpdateVisibility;
        if (out.updateType & kCullingGroupUpdateDistance)
        {
            const Vector3f p = group.GetEffectiveDistanceReferencePoint();
            out.referencePoint = Vector4f(p.x, p.y, p.z, 0.0f);
        }
        total += group.m_BoundingSpheres != nullptr ? group.m_Count : 0;
    }
    if (total == 0)
    {
        DestroyJobData(data);
        return;
    }

    const int jobCount = CalculateJobCountWithMinIndicesPerJob(total, kCullingGroupMinSpheresPerJob);
    BlockRangeBalancedWorkload workload;
    workload.itemsPerJob = (total + jobCount - 1) / jobCount;
    workload.jobFirstRange.push_back(0);
    workload.jobRangeCount.push_back(0);
    for (int g = 0; g < groupCount; ++g)
    {
        const CullingGroup& group = *groups[g];
        const int count = group.m_BoundingSpheres != nullptr ? group.m_Count : 0;
        data->groups[g].ranges = AddGroupToWorkload(workload, count, data->blocks, data->blockGroups);
    }
    for (size_t j = 0; j < workload.jobFirstRange.size(); ++j)
    {
        data->jobFirstBlock.push_back(workload.jobFirstRange[j]);
        data->jobBlockCount.push_back(workload.jobRangeCount[j]);
    }
    ScheduleJobForEachDependsInternal(fence, &CullGroupJob, data, int(data->jobFirstBlock.size()), dependency,
                                      &CleanUpJob);
}
