#pragma once
// Fakes for the loading-queue tests: services that count what the queue asks of its neighbours,
// operations that record their halves, and loaded objects of chosen classes.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadServices.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace preloadtest
{
// A loaded object: an instance ID and a class, outside the object table.
class FakeAsset : public Object
{
public:
    FakeAsset(int instanceID, ClassIDType classID) : Object(kMemBaseObject, kCreateObjectDefault)
    {
        SetInstanceID(instanceID);
        SetClassIDBits(classID);
    }
};

// Registers the classes the time-slice rules name, once per test binary.
inline void RegisterAssetClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    Object::RegisterClass(0, -1, "Object", sizeof(Object), nullptr, true);
    const struct { ClassIDType id, base; const char* name; } classes[] = {
        {21, 0, "Material"}, {27, 0, "Texture"}, {28, 27, "Texture2D"}, {43, 0, "Mesh"},
        {74, 0, "AnimationClip"}, {213, 0, "Sprite"}, {49, 0, "TextAsset"},
    };
    for (const auto& c : classes)
        Object::RegisterClass(c.id, c.base, c.name, sizeof(Object), nullptr, false);
    Object::InitializeAllClasses();
}

class FakeServices : public PreloadServices
{
public:
    FakeServices() { SetPreloadServices(this); }
    ~FakeServices() override
    {
        SetPreloadServices(nullptr);
        for (auto& entry : m_Objects)
            delete entry.second;
    }

    // Loading thread: "reads" each object under the integration mutex and reports it.
    void LoadObjectsThreaded(const int* ids, int count, LoadProgress& progress) override
    {
        while (loadGate && !loadGate->load())
            std::this_thread::yield();
        for (int i = 0; i < count; ++i)
        {
            progress.ItemStarting();
            progressSeen.push_back(progress.progress->load());
            FakeAsset* asset;
            {
                std::lock_guard<std::mutex> lock(m_IntegrationMutex);
                asset = new FakeAsset(ids[i], classOf ? classOf(ids[i]) : 28);
                std::lock_guard<std::mutex> objects(m_ObjectsMutex);
                m_Objects[ids[i]] = asset;
            }
            progress.ItemLoaded(asset);
        }
    }
    bool TryLockIntegrationMutex() override { return m_IntegrationMutex.try_lock(); }
    void IntegrateObjectAndUnlockIntegrationMutex(int instanceID) override
    {
        integrated.push_back(instanceID);
        if (onIntegrate)
            onIntegrate(instanceID);
        m_IntegrationMutex.unlock();
    }
    void AsyncUploadTimeSlicedUpdate() override { ++uploadSlices; }
    AsyncFence GetAsyncUploadFence(Object* object) override
    {
        return fenceOf ? fenceOf(object->GetInstanceID()) : AsyncFence();
    }
    bool HasAsyncUploadCompleted(const AsyncFence& fence) override { return fence.counter <= completedFence; }
    // A fence that has completed once completedFence reaches n; it names no real instruction.
    static AsyncFence Fence(uint32_t n)
    {
        static char s_Instruction;
        return AsyncFence{reinterpret_cast<FileTextureUploadInstruction*>(&s_Instruction), n};
    }
    bool HasSubstanceSystem() override { return hasSubstance; }
    bool IsSubstanceProcessing() override { return substanceProcessing; }
    void SubstanceUpdate(bool shuttingDown) override { ++substanceUpdates; }
    void SubstanceLoadStarted() override { ++substanceLoads; }
    void* GetCurrentScriptDomain() override { return &domain; }
    void AttachThreadToScriptDomain(void* d) override { attachedDomain = d; }
    void DetachThreadFromScriptRuntime() override { ++detaches; }
    void ScriptSafePoint() override
    {
        ++safePoints;
        if (std::this_thread::get_id() == mainThread)
            safePointOnMainThread = true;
    }
    Object* ResolveObject(int instanceID) override
    {
        auto it = liveOwners.find(instanceID);
        return it == liveOwners.end() ? nullptr : it->second;
    }
    void SceneLoadingPause() override { ++scenePauses; }
    void Sleep(double seconds) override
    {
        if (onSleep)
            onSleep();
        std::this_thread::yield();
    }

    std::function<ClassIDType(int)> classOf;
    std::function<AsyncFence(int)> fenceOf;
    std::function<void(int)> onIntegrate;
    std::function<void()> onSleep;
    std::atomic<bool>* loadGate = nullptr; // loads wait until it opens
    uint32_t completedFence = 0;
    std::vector<int> integrated; // main thread
    std::vector<float> progressSeen; // loading thread, read after the operation performed
    std::map<int, Object*> liveOwners;
    int uploadSlices = 0, substanceUpdates = 0, scenePauses = 0;
    std::atomic<int> substanceLoads{0}, detaches{0}, safePoints{0};
    std::atomic<bool> safePointOnMainThread{false};
    std::thread::id mainThread = std::this_thread::get_id();
    bool hasSubstance = false, substanceProcessing = false;
    int domain = 0;
    std::atomic<void*> attachedDomain{nullptr};

private:
    std::mutex m_IntegrationMutex;
    std::mutex m_ObjectsMutex;
    std::map<int, FakeAsset*> m_Objects;
};

// Records both halves into a shared log.
class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(std::string name, std::vector<std::string>& performed, std::mutex& mutex)
        : m_Name(std::move(name)), m_Performed(performed), m_Mutex(mutex)
    {
    }
    ~RecordingOperation() override
    {
        if (destroyed)
            ++*destroyed;
    }
    void Perform() override
    {
        if (gate)
        {
            entered.store(true);
            while (!gate->load())
                std::this_thread::yield();
        }
        SetProgress(0.9f);
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Performed.push_back(m_Name);
    }
    void IntegrateMainThread() override { ++integrations; }
    bool GetAllowSceneActivation() override { return allowActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { allowActivation.store(allow); }
    bool MustCompleteNextFrame() override { return mustComplete; }
    bool GetAllowParallelExecution() override { return parallel; }

    std::atomic<bool> allowActivation{true};
    bool mustComplete = false;
    bool parallel = true;
    int integrations = 0;
    std::atomic<bool>* gate = nullptr;
    std::atomic<bool> entered{false};
    int* destroyed = nullptr;

private:
    std::string m_Name;
    std::vector<std::string>& m_Performed;
    std::mutex& m_Mutex;
};

// Spins (yielding) until the loading thread has performed the operation.
inline void WaitUntilPerformed(PreloadManagerOperation& operation)
{
    while (operation.GetStatus() == PreloadManagerOperation::kQueued)
        std::this_thread::yield();
}
}
