#include "Runtime/PreloadManager/LoadOperation.h"

#include "Runtime/Interfaces/IClock.h"
#include "Runtime/PreloadManager/PreloadServices.h"

#include <algorithm>
#include <cmath>

namespace
{
enum
{
    kMaterialClassID = 21,
    kTextureClassID = 27,
    kMeshClassID = 43,
    kAnimationClipClassID = 74,
    kSpriteClassID = 213,
    kPlainRingFirstBlockBytes = 4096,
    kFencedRingFirstBlockBytes = 16384,
};

bool DerivesFrom(ClassIDType classID, ClassIDType base)
{
    return classID == base || Object::IsDerivedFromClassID(classID, base);
}
}

// [SECTION] Progress
LoadProgress::LoadProgress(std::atomic<float>* progress_, float maxProgress_, int total)
    : progress(progress_), maxProgress(maxProgress_), totalItems(float(total))
{
}

void LoadProgress::ItemStarting()
{
    loadedItems = std::min(loadedItems + 1.0f, totalItems);
    const float value = totalItems == 0.0f ? 1.0f : loadedItems * maxProgress / totalItems;
    if (progress)
        progress->store(value, std::memory_order_relaxed);
}

void LoadProgress::ItemLoaded(Object* object)
{
    for (const Entry& entry : callbacks)
        entry.callback(object, entry.userData);
}

// [SECTION] Classes integrated one by one
bool IsTimeSlicableAssetAndHasNoDependencies(ClassIDType classID)
{
    return DerivesFrom(classID, kAnimationClipClassID) || DerivesFrom(classID, kTextureClassID) ||
           DerivesFrom(classID, kMeshClassID);
}

bool IsTimeslicableAsset(ClassIDType classID)
{
    return DerivesFrom(classID, kMaterialClassID) || DerivesFrom(classID, kSpriteClassID) ||
           IsTimeSlicableAssetAndHasNoDependencies(classID);
}

bool AddToTimeSliceAwakeFromLoadQueueProgressCallback(Object* object, void* userData)
{
    if (object == nullptr)
        return false;
    TimeSliceAwakeFromLoadQueue& queue = *static_cast<TimeSliceAwakeFromLoadQueue*>(userData);
    const int instanceID = object->GetInstanceID();
    const AsyncFence fence = GetPreloadServices().GetAsyncUploadFence(object);
    if (!fence.IsEmpty())
    {
        queue.AddFenced(fence, instanceID);
        return true;
    }
    if (IsTimeSlicableAssetAndHasNoDependencies(object->GetClassID()))
    {
        queue.Add(instanceID);
        return true;
    }
    return false;
}

// [SECTION] Time-sliced integration
TimeSliceAwakeFromLoadQueue::TimeSliceAwakeFromLoadQueue()
    : m_Plain(kPlainRingFirstBlockBytes), m_Fenced(kFencedRingFirstBlockBytes)
{
}

bool TimeSliceAwakeFromLoadQueue::IntegrateTimeSliced(int budgetMs)
{
    if (IsEmpty())
        return true;
    PreloadServices& services = GetPreloadServices();
    IClock& clock = GetClock();
    const double start = clock.Now();
    auto elapsed = [&] { return int(std::llround((clock.Now() - start) * 1e9) / 1000000); };

    if (elapsed() < budgetMs)
    {
        while (!m_Plain.IsEmpty())
        {
            // Held while the loading thread reads: the frame never blocks on it.
            if (!services.TryLockIntegrationMutex())
                return false;
            services.IntegrateObjectAndUnlockIntegrationMutex(m_Plain.Front());
            m_Plain.PopFront();
            if (elapsed() >= budgetMs)
                break;
        }
    }
    while (!m_Fenced.IsEmpty())
    {
        if (elapsed() >= budgetMs)
            return IsEmpty();
        const AsyncInstance entry = m_Fenced.Front();
        if (!services.HasAsyncUploadCompleted(entry.fence))
            return false;
        if (!services.TryLockIntegrationMutex())
            return false;
        services.IntegrateObjectAndUnlockIntegrationMutex(entry.instanceID);
        m_Fenced.PopFront();
    }
    return IsEmpty();
}

void TimeSliceAwakeFromLoadQueue::Clear()
{
    m_Plain.Reset();
    m_Fenced.Reset();
}

// [SECTION] LoadOperation
LoadOperation::~LoadOperation()
{
    m_AwakeQueue.Clear();
    m_InstanceIDs.clear();
}

void LoadOperation::Perform()
{
    PreloadServices& services = GetPreloadServices();
    if (services.HasSubstanceSystem())
        services.SubstanceLoadStarted();
    LoadProgress progress(&ProgressField(), 0.9f, int(m_InstanceIDs.size()));
    progress.AddCallback(&AddToTimeSliceAwakeFromLoadQueueProgressCallback, &m_AwakeQueue);
    services.LoadObjectsThreaded(m_InstanceIDs.data(), int(m_InstanceIDs.size()), progress);
    services.ExtractTimeSliceAwakeFromLoadQueue(m_AwakeQueue);
    m_InstanceIDs.clear();
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateTimeSliced(int budgetMs)
{
    PreloadServices& services = GetPreloadServices();
    const bool complete = m_AwakeQueue.IntegrateTimeSliced(budgetMs);
    return complete && !(services.HasSubstanceSystem() && services.IsSubstanceProcessing());
}

void LoadOperation::IntegrateMainThread()
{
    m_AwakeQueue.Clear();
}

void LoadOperation::SetNoWorkToDo()
{
    SetProgress(1.0f);
    SetStatus(kPerformed);
    SetStatus(kDone);
}
