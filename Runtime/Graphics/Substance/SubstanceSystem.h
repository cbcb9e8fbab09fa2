#pragma once
// SubstanceSystem: the hub between procedural materials on the main thread and the
// procedural-texture kit on one worker thread. Requests (material data copies) go to the worker
// in batches; its answers, pixel requests and results come back through the main-thread queue,
// which the per-frame step handles before it uploads at most s_maximumSubstancePerFrame materials'
// results. All traffic is fixed-size messages; atomic counters tell whether anything is in flight.
//
// The player creates it once graphics have started (InstallProceduralMaterials); without it
// GetSubstanceSystemPtr() is null and every caller skips its step.

#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct LoadProgress;
class Texture2D;

// Memory budget in bytes of a ProceduralCacheSize: 0 64 MiB, 1 128 MiB, 2 256 MiB, 3 no limit
// (0), larger 1.
size_t GetProceduralMemoryBudget(int cacheSize);

class SubstanceSystem
{
public:
    enum MessageType : int32_t
    {
        kMessageImageInputUser = 0,
        kMessageClearCache = 1,
        kMessageError = 2,
        kMessageIntegrate = 3,
        kMessageIgnored = 4,
        kMessageEnableGeneration = 5,
        kMessageProcessTextures = 6,
        kMessageQueueGeneration = 7,
        kMessageLoad = 8,
        kMessageSyncAndGenerate = 9,
        kMessageReleaseHandle = 10,
        kMessageSync = 11,
        kMessageResult = 12,
        kMessageWaitFence = 13,
        kMessageDropped = 14,
    };

    // Type and five payload words, pointer-sized so that they carry pointers.
    struct SubstanceMessage
    {
        int32_t type = 0;
        uintptr_t payload[5] = {};
    };
    typedef dynamic_array<SubstanceMessage> MessageQueue;

    // The most materials whose results are uploaded in one frame.
    static int s_maximumSubstancePerFrame;
    static SubstanceSystem* g_SubstanceSystem;

    // Creates the kit context, the worker and the global; null when the kit context fails.
    static SubstanceSystem* Create();
    // Stops the worker, frees everything in flight and clears the global.
    static void Destroy();

    // [SECTION] Main thread
    void Update(bool skipAnimation);
    bool IsProcessing() const;
    void WaitFinished(LoadProgress* progress);
    void QueueSubstance(ProceduralMaterial* material, bool imageFlag);
    bool IsAlreadyLoadingOrQueueIfNot(ProceduralMaterial* material);
    void QueueInput(ProceduralMaterial* material, SubstanceInput* input, const SubstanceValue& value);
    void NotifySubstanceCreation(ProceduralMaterial* material);
    void RemoveFromAnimatedSubstanceList(int materialID);
    void ReleaseImageInputs(SubstanceHandle_* handle);
    void RemoveMaterialWithImageInput(SubstanceHandle_* handle, int materialID);
    ProceduralMaterial* SyncMaterial(ProceduralMaterialData* data);
    void ReleaseSubstanceHandle(SubstanceHandle_* handle);
    void NotifySubstanceDataDestroyed(SubstanceData* substanceData);

    // [SECTION] Either thread
    void ProcessMessages(MessageQueue& queue);
    void SubmitMainThreadMessage(const SubstanceMessage& message, bool lock);
    void LockMainThreadMessages();
    void UnlockMainThreadMessages();
    void SubstanceThreadErrorMessage(const char* text, int materialID, unsigned code);
    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* buffer);

    // [SECTION] Worker thread
    void Integrate();
    void ProcessTextures(ProceduralMaterialData* data);
    void ClearCache(ProceduralMaterialData* data);
    void UpdateMemoryBudget(SubstanceData* substanceData);
    void ApplyMemoryBudget(SubstanceData* substanceData, bool active);
    void ForceSubstanceResults(const SubstanceResults& results);
    std::map<uint32_t, ProceduralTextureData>& GetPushedOutputs() { return m_PushedOutputs; }
    SubstanceResults& GetResults() { return m_Results; }
    // Worker: the pixels of an image input, extracted on the main thread; the record is filled.
    bool ExtractImageInput(ProceduralMaterialData& data, TextureInput& input);

    // [SECTION] Settings and state for callers
    SubstanceContext* GetKitContext() const { return m_KitContext; }
    void SetProcessorUsage(int usage) { m_ProcessorUsage = usage; }
    int GetProcessorUsage() const { return m_ProcessorUsage; }
    // The processor count core entries are made for (the machine's unless set).
    void SetProcessorCount(int count) { m_ProcessorCount = count; }
    bool IsGenerationEnabled() const { return m_GenerationEnabled.load() != 0; }
    void SetGenerationEnabled(bool enabled) { m_GenerationEnabled.store(enabled ? 1 : 0); }
    int GetMessagesInFlight() const { return m_MessagesInFlight.load(); }
    int GetTexturesAwaitingUpload() const { return m_TexturesAwaitingUpload.load(); }
    int GetFencesPending() const { return m_FencesPending.load(); }
    const MessageQueue& GetOutgoingQueue() const { return m_Outgoing; }
    const std::vector<PPtr<ProceduralMaterial>>& GetAnimatedMaterials() const { return m_Animated; }
    size_t GetUploadBatchCount() const { return m_UploadBatches.size(); }
    SubstanceData* GetActiveSubstanceData() const { return m_ActiveSubstanceData.load(); }
    const std::map<SubstanceHandle_*, std::set<int>>& GetImageInputUsers() const { return m_ImageInputUsers; }
    // Hand-over only when the worker is idle; false when the batch stays queued.
    bool IsWorkerBusy() const { return m_WorkerBusy.load() != 0; }

    SubstanceSystem();
    ~SubstanceSystem();

private:

    void QueueMessage(int type, uintptr_t a = 0, uintptr_t b = 0, uintptr_t c = 0, uintptr_t d = 0);
    void HandleMessage(const SubstanceMessage& message);
    void ServeExtraction();
    void UploadBatches();
    static void* WorkerLoop(void* self);
    static void OnOutputCompleted(SubstanceHandle_* handle, uint32_t outputUID, void* userData,
                                  const SubstanceTexture_& texture);
    void FreeMessagePayload(const SubstanceMessage& message);

    SubstanceContext* m_KitContext = nullptr;
    std::map<uint32_t, ProceduralTextureData> m_PushedOutputs;
    Semaphore m_WorkerWake;
    Semaphore m_WorkerWait;
    std::atomic<int> m_MessagesInFlight{0};
    std::atomic<int> m_WorkerBusy{0};
    MessageQueue m_Outgoing;
    MessageQueue m_WorkerInbox;
    MessageQueue m_MainThreadQueue;
    std::atomic<int> m_MainThreadQueueLock{0};
    std::atomic<int> m_LockWaiter{0};
    std::atomic<int> m_LoadRequests{0};
    std::vector<ProceduralMaterialData*> m_IntegrationList;
    ProceduralMaterialData* m_DataInGeneration = nullptr;
    SubstanceResults m_Results;
    std::map<int32_t, std::vector<std::pair<int32_t, SubstanceResult>>> m_UploadBatches;
    std::atomic<int> m_TexturesAwaitingUpload{0};
    std::atomic<int> m_FencesPending{0};
    std::atomic<int> m_GenerationEnabled{0};
    PPtr<ProceduralMaterial> m_ExtractMaterial;
    PPtr<Texture2D> m_ExtractTexture;
    Image* m_ExtractImage = nullptr;
    std::atomic<int> m_ExtractFlag{0};
    std::vector<PPtr<ProceduralMaterial>> m_Animated;
    std::atomic<SubstanceData*> m_ActiveSubstanceData{nullptr};
    int m_ProcessorUsage = 0;
    int m_ProcessorCount = 0;
    bool m_Waiting = false;
    std::map<SubstanceHandle_*, std::set<int>> m_ImageInputUsers;
    std::atomic<int> m_IntegrationPending{0};
    std::atomic<int> m_IntegrationConsumed{0};
    Thread m_Worker;
    std::atomic<bool> m_Quit{false};
};

inline SubstanceSystem* GetSubstanceSystemPtr() { return SubstanceSystem::g_SubstanceSystem; }
inline SubstanceSystem& GetSubstanceSystem() { return *SubstanceSystem::g_SubstanceSystem; }
