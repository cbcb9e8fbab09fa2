#pragma once
// LoadOperation: loads a list of instance IDs on the loading thread, then integrates the objects
// that allow it one by one within the per-frame budget (TimeSliceAwakeFromLoadQueue). Scene loads
// and asset-bundle asset loads build on it.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Interfaces/AsyncFence.h"
#include "Runtime/PreloadManager/GrowingRingbuffer.h"
#include "Runtime/PreloadManager/PreloadManager.h"

#include <atomic>
#include <cstdint>
#include <vector>

// The progress of a threaded object load: advanced by the persistent manager before each object,
// with the callbacks called after each one.
struct LoadProgress
{
    // (loaded object, user data); the result is not used.
    typedef bool Callback(Object* object, void* userData);
    struct Entry
    {
        Callback* callback;
        void* userData;
    };

    LoadProgress(std::atomic<float>* progress, float maxProgress, int total);

    void AddCallback(Callback* callback, void* userData) { callbacks.push_back(Entry{callback, userData}); }
    // Before reading an object: loaded = min(loaded + 1, total), progress = loaded * max / total
    // (1 when total is 0).
    void ItemStarting();
    // After reading it.
    void ItemLoaded(Object* object);

    std::atomic<float>* progress;
    float maxProgress;
    float totalItems;
    float loadedItems = 0.0f;
    std::vector<Entry> callbacks;
};

// Objects ready for integration on the main thread, written by the loading thread.
class TimeSliceAwakeFromLoadQueue
{
public:
#pragma pack(push, 4)
    struct AsyncInstance
    {
        AsyncFence fence; // of the object's pending asynchronous upload
        int32_t instanceID;
    };
#pragma pack(pop)
    // The fence and the ID: 12 bytes with 4-byte pointers, 20 with 8-byte ones.
    static_assert(sizeof(AsyncInstance) == sizeof(AsyncFence) + sizeof(int32_t), "the fenced ring holds packed entries");

    TimeSliceAwakeFromLoadQueue();

    // Loading thread.
    void Add(int instanceID) { m_Plain.PushBack(instanceID); }
    void AddFenced(const AsyncFence& fence, int instanceID) { m_Fenced.PushBack(AsyncInstance{fence, instanceID}); }

    // Main thread: integrates within budgetMs whole milliseconds; true when both rings are empty.
    // Returns false without waiting when the integration mutex is held or an upload is pending.
    bool IntegrateTimeSliced(int budgetMs);
    bool IsEmpty() const { return m_Plain.IsEmpty() && m_Fenced.IsEmpty(); }
    // Frees the storage of both rings; neither thread may use them meanwhile.
    void Clear();

private:
    GrowingRingbuffer<int32_t> m_Plain;
    GrowingRingbuffer<AsyncInstance> m_Fenced;
};

// Textures, meshes and animation clips: their integration needs no other object.
bool IsTimeSlicableAssetAndHasNoDependencies(ClassIDType classID);
// Those, materials and sprites.
bool IsTimeslicableAsset(ClassIDType classID);
// The progress callback that routes loaded objects into a TimeSliceAwakeFromLoadQueue (userData).
bool AddToTimeSliceAwakeFromLoadQueueProgressCallback(Object* object, void* queue);

class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation() = default;
    ~LoadOperation() override;

    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;

    // Done without being queued: progress 1, status performed, then done.
    void SetNoWorkToDo();

    // Filled by the creator before queueing.
    std::vector<int>& GetInstanceIDs() { return m_InstanceIDs; }
    TimeSliceAwakeFromLoadQueue& GetAwakeQueue() { return m_AwakeQueue; }

private:
    std::vector<int> m_InstanceIDs;
    TimeSliceAwakeFromLoadQueue m_AwakeQueue;
};
