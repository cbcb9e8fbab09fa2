#include "Runtime/Graphics/Substance/SubstanceSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

int SubstanceSystem::s_maximumSubstancePerFrame = 40;
SubstanceSystem* SubstanceSystem::g_SubstanceSystem = nullptr;

namespace
{
const size_t kKeptQueueMessages = 42;
const size_t kMiB = 1024 * 1024;
ThreadId s_MainThreadID;

bool OnMainThread() { return Thread::EqualsCurrentThreadID(s_MainThreadID); }

ProceduralMaterialData* DataOf(const SubstanceSystem::SubstanceMessage& message)
{
    return reinterpret_cast<ProceduralMaterialData*>(message.payload[0]);
}

ProceduralMaterialData* NewCopy(const ProceduralMaterial& material)
{
    ProceduralMaterialData* copy = KORVO_NEW(ProceduralMaterialData, kMemSubstance)();
    copy->CopyFromMaterial(material);
    return copy;
}

void DeleteCopy(ProceduralMaterialData* data)
{
    if (data != nullptr)
        KORVO_DELETE(data, kMemSubstance);
}

ProceduralMaterial* MaterialByID(int instanceID)
{
    return PPtr<ProceduralMaterial>::FromInstanceID(instanceID).Resolve();
}

// A result in the payload words 2-4: the buffer, the packed record and the byte size.
void PackResult(SubstanceSystem::SubstanceMessage& message, const SubstanceResult& result)
{
    const SubstanceTexture_& t = result.texture;
    message.payload[2] = reinterpret_cast<uintptr_t>(t.buffer);
    message.payload[3] = uintptr_t(uint64_t(t.level0Width) | (uint64_t(t.level0Height) << 16) |
                                   (uint64_t(t.pixelFormat) << 32) | (uint64_t(t.channelsOrder) << 40) |
                                   (uint64_t(t.mipmapCount) << 48));
    message.payload[4] = uintptr_t(result.bytes);
}

SubstanceResult UnpackResult(const SubstanceSystem::SubstanceMessage& message)
{
    SubstanceResult result;
    const uint64_t packed = message.payload[3];
    result.texture.buffer = reinterpret_cast<void*>(message.payload[2]);
    result.texture.level0Width = uint16_t(packed);
    result.texture.level0Height = uint16_t(packed >> 16);
    result.texture.pixelFormat = uint8_t(packed >> 32);
    result.texture.channelsOrder = uint8_t(packed >> 40);
    result.texture.mipmapCount = uint8_t(packed >> 48);
    result.bytes = size_t(message.payload[4]);
    return result;
}
} // namespace

size_t GetProceduralMemoryBudget(int cacheSize)
{
    switch (cacheSize)
    {
    case 0:
        return 64 * kMiB;
    case 1:
        return 128 * kMiB;
    case 2:
        return 256 * kMiB;
    case 3:
        return 0;
    default:
        return 1;
    }
}

// [SECTION] Life

SubstanceSystem::SubstanceSystem()
    : m_Outgoing(kMemSubstance), m_WorkerInbox(kMemSubstance), m_MainThreadQueue(kMemSubstance)
{
}

SubstanceSystem::~SubstanceSystem() = default;

SubstanceSystem* SubstanceSystem::Create()
{
    if (g_SubstanceSystem != nullptr)
        return g_SubstanceSystem;
    SubstanceSystem* system = KORVO_NEW(SubstanceSystem, kMemSubstance)();
    SubstanceContextCallbacks callbacks = {&SubstanceSystem::OnMalloc, &SubstanceSystem::OnFree,
                                           &SubstanceSystem::OnOutputCompleted};
    if (substanceContextInit(&system->m_KitContext, callbacks) != 0)
    {
        ErrorString("Failed to initialize the substance context");
        KORVO_DELETE(system, kMemSubstance);
        return nullptr;
    }
    s_MainThreadID = Thread::GetCurrentThreadID();
    system->m_ProcessorCount = int(std::max(1u, std::thread::hardware_concurrency()));
    system->m_GenerationEnabled.store(1);
    g_SubstanceSystem = system;
    system->m_Worker.SetName("Substance");
    system->m_Worker.Run(&SubstanceSystem::WorkerLoop, system);
    return system;
}

void SubstanceSystem::Destroy()
{
    SubstanceSystem* system = g_SubstanceSystem;
    if (system == nullptr)
        return;
    system->m_Quit.store(true);
    system->m_WorkerWake.Signal();
    system->m_WorkerWait.Signal();
    system->m_Worker.WaitForExit(false);
    for (MessageQueue* queue : {&system->m_Outgoing, &system->m_WorkerInbox, &system->m_MainThreadQueue})
    {
        for (const SubstanceMessage& message : *queue)
            system->FreeMessagePayload(message);
        queue->clear();
    }
    for (ProceduralMaterialData* data : system->m_IntegrationList)
        DeleteCopy(data);
    system->m_IntegrationList.clear();
    for (auto& batch : system->m_UploadBatches)
        for (auto& entry : batch.second)
            OnFree(entry.second.texture.buffer);
    system->m_UploadBatches.clear();
    for (auto& result : system->m_Results)
        OnFree(result.second.texture.buffer);
    system->m_Results.clear();
    // Handles released from here on go straight to the kit.
    g_SubstanceSystem = nullptr;
    substanceContextRelease(system->m_KitContext);
    KORVO_DELETE(system, kMemSubstance);
}

void* SubstanceSystem::WorkerLoop(void* self)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(self);
    for (;;)
    {
        system.m_WorkerWake.WaitForSignal();
        if (system.m_Quit.load())
            break;
        system.ProcessMessages(system.m_WorkerInbox);
        system.m_WorkerBusy.store(0);
    }
    return nullptr;
}

void SubstanceSystem::FreeMessagePayload(const SubstanceMessage& message)
{
    switch (message.type)
    {
    case kMessageClearCache:
    case kMessageProcessTextures:
    case kMessageLoad:
    case kMessageSyncAndGenerate:
    case kMessageSync:
        DeleteCopy(DataOf(message));
        break;
    case kMessageError:
        KORVO_FREE(kMemSubstance, reinterpret_cast<char*>(message.payload[2]));
        break;
    case kMessageResult:
        OnFree(reinterpret_cast<void*>(message.payload[2]));
        break;
    default:
        break;
    }
}

// [SECTION] Messages

void SubstanceSystem::QueueMessage(int type, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d)
{
    SubstanceMessage message;
    message.type = type;
    message.payload[0] = a;
    message.payload[1] = b;
    message.payload[2] = c;
    message.payload[3] = d;
    m_MessagesInFlight.fetch_add(1);
    if (type == kMessageLoad)
        m_LoadRequests.fetch_add(1);
    m_Outgoing.push_back(message);
}

void SubstanceSystem::ProcessMessages(MessageQueue& queue)
{
    for (size_t i = 0; i < queue.size(); ++i)
    {
        const SubstanceMessage message = queue[i];
        HandleMessage(message);
        m_MessagesInFlight.fetch_sub(1);
    }
    if (queue.size() <= kKeptQueueMessages)
        queue.clear_dealloc_none();
    else
        queue.clear();
}

void SubstanceSystem::HandleMessage(const SubstanceMessage& message)
{
    switch (message.type)
    {
    case kMessageImageInputUser:
        m_ImageInputUsers[reinterpret_cast<SubstanceHandle_*>(message.payload[0])].insert(int(message.payload[1]));
        break;
    case kMessageClearCache:
        ClearCache(DataOf(message));
        break;
    case kMessageError:
    {
        const int materialID = int(message.payload[0]);
        const char* text = reinterpret_cast<const char*>(message.payload[2]);
        ProceduralMaterial* material = MaterialByID(materialID);
        ErrorStringObjectID(Format("%s Material(%s) Error Code (%u)", text != nullptr ? text : "",
                                   material != nullptr ? material->GetName() : "INVALID", unsigned(message.payload[1])),
                            materialID);
        KORVO_FREE(kMemSubstance, const_cast<char*>(text));
        break;
    }
    case kMessageIntegrate:
        Integrate();
        break;
    case kMessageEnableGeneration:
        m_GenerationEnabled.store(1);
        break;
    case kMessageProcessTextures:
        ProcessTextures(DataOf(message));
        break;
    case kMessageQueueGeneration:
        if (ProceduralMaterial* material = MaterialByID(int(message.payload[0])))
            QueueSubstance(material, true);
        break;
    case kMessageLoad:
        m_IntegrationList.push_back(DataOf(message));
        m_IntegrationPending.fetch_add(1);
        break;
    case kMessageSyncAndGenerate:
        if (ProceduralMaterial* material = SyncMaterial(DataOf(message)))
            QueueSubstance(material, false);
        break;
    case kMessageReleaseHandle:
        substanceHandleRelease(reinterpret_cast<SubstanceHandle_*>(message.payload[0]));
        break;
    case kMessageSync:
        SyncMaterial(DataOf(message));
        break;
    case kMessageResult:
        m_UploadBatches[int32_t(message.payload[0])].push_back({int32_t(message.payload[1]), UnpackResult(message)});
        m_TexturesAwaitingUpload.fetch_add(1);
        break;
    case kMessageWaitFence:
        if (IsGfxDevice())
            GetGfxDevice().WaitOnCPUFence(unsigned(message.payload[0]));
        m_FencesPending.fetch_sub(1);
        break;
    case kMessageDropped:
        if (ProceduralMaterial* material = MaterialByID(int(message.payload[0])))
            material->DecrementPending();
        break;
    default:
        break;
    }
}

void SubstanceSystem::LockMainThreadMessages()
{
    for (;;)
    {
        int expected = 0;
        if (m_MainThreadQueueLock.compare_exchange_strong(expected, 1))
            return;
        m_LockWaiter.store(1);
        if (m_Quit.load())
        {
            std::this_thread::yield();
            continue;
        }
        m_WorkerWait.WaitForSignal();
    }
}

void SubstanceSystem::UnlockMainThreadMessages() { m_MainThreadQueueLock.store(0); }

void SubstanceSystem::SubmitMainThreadMessage(const SubstanceMessage& message, bool lock)
{
    if (lock)
        LockMainThreadMessages();
    m_MessagesInFlight.fetch_add(1);
    m_MainThreadQueue.push_back(message);
    if (lock)
        UnlockMainThreadMessages();
}

void SubstanceSystem::SubstanceThreadErrorMessage(const char* text, int materialID, unsigned code)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(KORVO_MALLOC(kMemSubstance, length + 1));
    std::memcpy(copy, text, length + 1);
    SubstanceMessage message;
    message.type = kMessageError;
    message.payload[0] = uintptr_t(uint32_t(materialID));
    message.payload[1] = code;
    message.payload[2] = reinterpret_cast<uintptr_t>(copy);
    SubmitMainThreadMessage(message, true);
}

void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    void* buffer = malloc_internal(size, std::max<size_t>(alignment, 16), kMemSubstance,
                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (buffer == nullptr)
        ErrorString(Format("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int(size)));
    return buffer;
}

void SubstanceSystem::OnFree(void* buffer)
{
    if (buffer != nullptr)
        KORVO_FREE(kMemSubstance, buffer);
}

void SubstanceSystem::OnOutputCompleted(SubstanceHandle_*, uint32_t outputUID, void*, const SubstanceTexture_& texture)
{
    SubstanceSystem* system = g_SubstanceSystem;
    if (system == nullptr)
    {
        OnFree(texture.buffer);
        return;
    }
    auto output = system->m_PushedOutputs.find(outputUID);
    if (output == system->m_PushedOutputs.end() || output->second.textureInstanceID == 0)
    {
        OnFree(texture.buffer);
        return;
    }
    TextureFormat format = SubstanceResultFormatToTextureFormat(texture.pixelFormat);
    if (format < 0)
        format = kTexFormatRGBA32;
    const int levels = texture.mipmapCount != 0 ? texture.mipmapCount
                                                : CalculateMipMapCount3D(texture.level0Width, texture.level0Height, 1);
    SubstanceResult& result = system->m_Results[output->second.textureInstanceID];
    OnFree(result.texture.buffer);
    result.texture = texture;
    result.bytes = size_t(std::max(CalculateMipMapOffset(texture.level0Width, texture.level0Height, format, levels), 0));
}

// [SECTION] Main thread

bool SubstanceSystem::IsProcessing() const
{
    return m_MessagesInFlight.load() > 0 || m_TexturesAwaitingUpload.load() > 0 || m_FencesPending.load() > 0;
}

void SubstanceSystem::Update(bool skipAnimation)
{
    if (m_LoadRequests.exchange(0) > 0)
        QueueMessage(kMessageIntegrate);

    int expected = 0;
    if (m_MainThreadQueueLock.compare_exchange_strong(expected, 1))
    {
        ProcessMessages(m_MainThreadQueue);
        UnlockMainThreadMessages();
        if (m_LockWaiter.exchange(0) == 1)
            m_WorkerWait.Signal();
    }

    expected = 0;
    if (!m_Outgoing.empty() && m_WorkerBusy.compare_exchange_strong(expected, 1))
    {
        m_Outgoing.swap(m_WorkerInbox);
        m_WorkerWake.Signal();
    }

    ServeExtraction();

    if (!m_Waiting && !skipAnimation && IsWorldPlaying())
    {
        const float time = GetTimeManagerPtr() != nullptr ? float(GetTimeManager().GetCurTime()) : 0.0f;
        for (size_t i = 0; i < m_Animated.size();)
        {
            ProceduralMaterial* material = m_Animated[i].Resolve();
            if (material == nullptr)
            {
                m_Animated.erase(m_Animated.begin() + i);
                continue;
            }
            material->UpdateAnimation(time);
            ++i;
        }
    }

    UploadBatches();
}

void SubstanceSystem::UploadBatches()
{
    const size_t n = std::min(m_UploadBatches.size(), size_t(std::max(s_maximumSubstancePerFrame, 0)));
    for (size_t b = 0; b < n && !m_UploadBatches.empty(); ++b)
    {
        auto first = m_UploadBatches.begin();
        const int32_t materialID = first->first;
        std::vector<std::pair<int32_t, SubstanceResult>> batch = std::move(first->second);
        m_UploadBatches.erase(first);
        ProceduralMaterial* material = MaterialByID(materialID);
        if (material == nullptr)
        {
            m_TexturesAwaitingUpload.fetch_sub(int(batch.size()));
            for (auto& entry : batch)
                OnFree(entry.second.texture.buffer);
            continue;
        }
        for (auto& entry : batch)
        {
            if (ProceduralTexture* texture = PPtr<ProceduralTexture>::FromInstanceID(entry.first).Resolve())
                texture->UploadSubstanceTexture(entry.second.texture, entry.second.bytes);
            m_TexturesAwaitingUpload.fetch_sub(1);
        }
        // An upload may have ended the material (a texture callback); it is asked for again.
        material = MaterialByID(materialID);
        if (material != nullptr)
        {
            if (material->IsFlag(kProceduralFlagFirstGenerationPending))
            {
                material->SetFlag(kProceduralFlagFirstGenerationPending, false);
                if (SubstanceData* data = material->GetData().substanceData)
                    data->OnMaterialFinishedLoading();
            }
            material->DecrementPending();
        }
        for (auto& entry : batch)
            OnFree(entry.second.texture.buffer);
    }
    if (n >= 1 && m_TexturesAwaitingUpload.load() == 0)
    {
        m_FencesPending.fetch_add(1);
        const uint32_t fence = IsGfxDevice() ? GetGfxDevice().InsertCPUFence() : 0;
        QueueMessage(kMessageWaitFence, fence);
    }
}

void SubstanceSystem::ServeExtraction()
{
    int expected = 1;
    if (!m_ExtractFlag.compare_exchange_strong(expected, 2))
        return;
    Image* image = m_ExtractImage;
    Texture2D* texture = m_ExtractTexture.Resolve();
    bool extracted = false;
    if (texture != nullptr && image != nullptr)
    {
        image->SetImage(std::max(texture->GetDataWidth(), 1), std::max(texture->GetDataHeight(), 1), kTexFormatRGBA32,
                        false);
        extracted = texture->ExtractImageImpl(image, 2, true, 0);
        if (extracted)
        {
            if (texture->GetUsageMode() == 3)
                ConvertDXT5nmNormalMapToPlain(*image);
            image->FlipImageY();
        }
        else
        {
            ProceduralMaterial* material = m_ExtractMaterial.Resolve();
            const char* name = material != nullptr ? material->GetName() : "";
            if (!texture->CheckHasPixelData())
                ErrorStringObjectID(
                    Format("ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport",
                           name),
                    texture->GetInstanceID());
            else
                ErrorStringObjectID(Format("ProceduralMaterial(%s): Texture input is compressed in undecompressable "
                                           "format, you should switch it to RAW, then reimport the material",
                                           name),
                                    texture->GetInstanceID());
        }
    }
    if (!extracted && image != nullptr)
    {
        if (image->GetImageData() == nullptr)
            image->SetImage(1, 1, kTexFormatRGBA32, false);
        image->ClearImage(ColorRGBA32(255, 0, 0, 255));
    }
    m_ExtractFlag.store(0);
    m_WorkerWait.Signal();
}

void SubstanceSystem::WaitFinished(LoadProgress* progress)
{
    m_Waiting = true;
    const int n = m_IntegrationPending.load();
    if (progress != nullptr)
        progress->totalItems += float(n);
    int lastConsumed = m_IntegrationConsumed.load();
    while (IsProcessing())
    {
        if (OnMainThread())
            Update(false);
        if (progress != nullptr)
        {
            const int consumed = m_IntegrationConsumed.load();
            const float added = float(consumed - lastConsumed);
            lastConsumed = consumed;
            if (progress->loadedItems + added < progress->totalItems)
                progress->loadedItems += added;
            if (progress->progress != nullptr)
                progress->progress->store(progress->totalItems == 0.0f
                                              ? 1.0f
                                              : progress->loadedItems * progress->maxProgress / progress->totalItems);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_Waiting = false;
}

void SubstanceSystem::QueueSubstance(ProceduralMaterial* material, bool imageFlag)
{
    if (material == nullptr || material->IsFlag(kProceduralFlagBroken))
        return;
    material->ThrowOrWarnIfMaterialIsFrozen("QueueSubstance");
    if (SubstanceHandle_* handle = material->GetSubstanceHandle())
    {
        if (imageFlag)
        {
            ReleaseImageInputs(handle);
            for (const SubstanceMessage& message : m_Outgoing)
                if (message.type == kMessageClearCache &&
                    DataOf(message)->substanceData == material->GetData().substanceData)
                    return;
            QueueMessage(kMessageClearCache, reinterpret_cast<uintptr_t>(NewCopy(*material)));
            return;
        }
        for (const SubstanceMessage& message : m_Outgoing)
            if (message.type == kMessageProcessTextures &&
                DataOf(message)->materialInstanceID == material->GetInstanceID())
            {
                DataOf(message)->CopyFromMaterial(*material);
                material->DecrementPending();
                return;
            }
        QueueMessage(kMessageProcessTextures, reinterpret_cast<uintptr_t>(NewCopy(*material)));
        return;
    }
    const int behavior = material->GetLoadingBehavior();
    const bool playing = IsWorldPlaying();
    if (playing && (behavior == kProceduralDoNothing || behavior == kProceduralCacheNoGenerate))
        material->SetFlag(kProceduralFlagGenerationRequested, true);
    if (IsAlreadyLoadingOrQueueIfNot(material) && !(playing && behavior == kProceduralBakeAndDiscard))
        material->DecrementPending();
}

bool SubstanceSystem::IsAlreadyLoadingOrQueueIfNot(ProceduralMaterial* material)
{
    for (const SubstanceMessage& message : m_Outgoing)
        if (message.type == kMessageLoad && DataOf(message)->materialInstanceID == material->GetInstanceID())
            return true;
    if (!material->IsFlag(kProceduralFlagBroken) && material->GetSubstanceHandle() == nullptr)
        QueueMessage(kMessageLoad, reinterpret_cast<uintptr_t>(NewCopy(*material)));
    return false;
}

void SubstanceSystem::QueueInput(ProceduralMaterial* material, SubstanceInput* input, const SubstanceValue& value)
{
    if (material == nullptr || material->IsFlag(kProceduralFlagBroken))
        return;
    material->Callback_SetSubstanceInput(input, value);
}

void SubstanceSystem::NotifySubstanceCreation(ProceduralMaterial* material)
{
    if (material == nullptr || !material->IsFlag(kProceduralFlagAnimated))
        return;
    for (const PPtr<ProceduralMaterial>& listed : m_Animated)
        if (listed.GetInstanceID() == material->GetInstanceID())
            return;
    m_Animated.push_back(PPtr<ProceduralMaterial>(material));
}

void SubstanceSystem::RemoveFromAnimatedSubstanceList(int materialID)
{
    for (auto it = m_Animated.begin(); it != m_Animated.end(); ++it)
        if (it->GetInstanceID() == materialID)
        {
            m_Animated.erase(it);
            return;
        }
}

void SubstanceSystem::ReleaseImageInputs(SubstanceHandle_* handle)
{
    auto users = m_ImageInputUsers.find(handle);
    if (users == m_ImageInputUsers.end())
        return;
    for (int id : users->second)
        if (ProceduralMaterial* material = MaterialByID(id))
            material->GetData().ReleaseTextureInputs();
}

void SubstanceSystem::RemoveMaterialWithImageInput(SubstanceHandle_* handle, int materialID)
{
    m_ImageInputUsers[handle].erase(materialID);
}

ProceduralMaterial* SubstanceSystem::SyncMaterial(ProceduralMaterialData* data)
{
    if (data == nullptr)
        return nullptr;
    const int id = data->materialInstanceID;
    if (ProceduralMaterial* material = MaterialByID(id))
        material->SetData(*data);
    DeleteCopy(data);
    return MaterialByID(id);
}

void SubstanceSystem::ReleaseSubstanceHandle(SubstanceHandle_* handle)
{
    if (handle == nullptr)
        return;
    if (OnMainThread() && m_WorkerBusy.load() != 0)
        QueueMessage(kMessageReleaseHandle, reinterpret_cast<uintptr_t>(handle));
    else
        substanceHandleRelease(handle);
}

void SubstanceSystem::NotifySubstanceDataDestroyed(SubstanceData* substanceData)
{
    if (OnMainThread())
        m_ImageInputUsers.erase(substanceData->handle);
    SubstanceData* expected = substanceData;
    m_ActiveSubstanceData.compare_exchange_strong(expected, nullptr);
}

// [SECTION] Worker thread

void SubstanceSystem::Integrate()
{
    if (m_IntegrationList.empty())
        return;
    ProceduralMaterial::PackSubstances(m_IntegrationList);
    bool anyGenerates = false;
    const bool playing = IsWorldPlaying();
    for (ProceduralMaterialData* data : m_IntegrationList)
    {
        const bool noGeneration =
            data->loadingBehavior == kProceduralDoNothing || data->loadingBehavior == kProceduralCacheNoGenerate;
        SubstanceMessage message;
        message.payload[0] = reinterpret_cast<uintptr_t>(data);
        if (data->IsBroken())
        {
            // A material that failed to link will not generate: its request is settled as dropped.
            message.type = kMessageSync;
            SubmitMainThreadMessage(message, true);
            message.type = kMessageDropped;
            message.payload[0] = uintptr_t(uint32_t(data->materialInstanceID));
        }
        else if (noGeneration && (data->flags & kProceduralFlagGenerationRequested) == 0 && playing)
            message.type = kMessageSync;
        else
        {
            message.type = kMessageSyncAndGenerate;
            anyGenerates = anyGenerates || !noGeneration;
        }
        SubmitMainThreadMessage(message, true);
    }
    if (anyGenerates)
    {
        SubstanceMessage message;
        message.type = kMessageQueueGeneration;
        message.payload[0] = uintptr_t(uint32_t(m_IntegrationList.back()->materialInstanceID));
        SubmitMainThreadMessage(message, true);
    }
    const int consumed = int(m_IntegrationList.size());
    m_IntegrationList.clear();
    m_IntegrationPending.fetch_sub(consumed);
    m_IntegrationConsumed.fetch_add(consumed);
}

void SubstanceSystem::ProcessTextures(ProceduralMaterialData* data)
{
    SubstanceMessage dropped;
    dropped.type = kMessageDropped;
    dropped.payload[0] = uintptr_t(uint32_t(data->materialInstanceID));
    if (m_GenerationEnabled.load() == 0)
    {
        SubmitMainThreadMessage(dropped, true);
        DeleteCopy(data);
        return;
    }
    m_DataInGeneration = data;
    m_Results.clear();
    const bool uploads = data->ProcessTextures(m_Results);
    LockMainThreadMessages();
    SubstanceMessage sync;
    sync.type = kMessageSync;
    sync.payload[0] = reinterpret_cast<uintptr_t>(data);
    SubmitMainThreadMessage(sync, false);
    // A generation with nothing to upload settles its pending request as a dropped one does.
    if (uploads && !m_Results.empty())
    {
        for (const auto& result : m_Results)
        {
            SubstanceMessage message;
            message.type = kMessageResult;
            message.payload[0] = uintptr_t(uint32_t(data->materialInstanceID));
            message.payload[1] = uintptr_t(uint32_t(result.first));
            PackResult(message, result.second);
            SubmitMainThreadMessage(message, false);
        }
    }
    else
        SubmitMainThreadMessage(dropped, false);
    UnlockMainThreadMessages();
    m_Results.clear();
    m_DataInGeneration = nullptr;
}

void SubstanceSystem::ClearCache(ProceduralMaterialData* data)
{
    if (data->substanceData != nullptr && data->substanceData->handle != nullptr)
        ApplyMemoryBudget(data->substanceData, false);
    DeleteCopy(data);
}

void SubstanceSystem::UpdateMemoryBudget(SubstanceData* substanceData)
{
    if (substanceData == nullptr || substanceData->handle == nullptr)
        return;
    SubstanceData* previous = m_ActiveSubstanceData.exchange(substanceData);
    if (previous != nullptr && previous != substanceData && previous->handle != substanceData->handle &&
        previous->handle != nullptr)
        ApplyMemoryBudget(previous, false);
    ApplyMemoryBudget(substanceData, true);
}

void SubstanceSystem::ApplyMemoryBudget(SubstanceData* substanceData, bool active)
{
    SubstanceHardwareResources resources = {};
    const int half = std::max(m_ProcessorCount / 2, 1);
    for (int k = 0; k < int(kSubstanceCoreCount); ++k)
        resources.cpusUse[k] = ((m_ProcessorUsage == 1 && k >= 1) || (m_ProcessorUsage == 2 && k >= half)) ? 1 : 9;
    if (active)
    {
        const size_t budget = GetProceduralMemoryBudget(substanceData->activeCacheSize);
        resources.systemMemoryBudget = budget == 1 ? 64 * kMiB : budget;
    }
    else
        resources.systemMemoryBudget = GetProceduralMemoryBudget(substanceData->inactiveCacheSize);
    if (substanceHandleSwitchHard(substanceData->handle, kSubstanceSynchronous, &resources, nullptr, nullptr) != 0)
        ErrorString("Failed to set substance memory budget");
    if (substanceHandleStart(substanceData->handle, kSubstanceSynchronous) != 0)
        ErrorString("Failed to update substance memory budget");
}

void SubstanceSystem::ForceSubstanceResults(const SubstanceResults& results) { m_Results = results; }

bool SubstanceSystem::ExtractImageInput(ProceduralMaterialData& data, TextureInput& input)
{
    if (input.image == nullptr)
        input.image = KORVO_NEW(Image, kMemSubstance)();
    m_ExtractMaterial = PPtr<ProceduralMaterial>::FromInstanceID(data.materialInstanceID);
    m_ExtractTexture = PPtr<Texture2D>::FromInstanceID(input.textureInstanceID);
    m_ExtractImage = input.image;
    m_ExtractFlag.store(1);
    while (m_ExtractFlag.load() != 0)
    {
        if (m_Quit.load())
            return false;
        m_WorkerWait.WaitForSignal();
    }
    m_ExtractImage = nullptr;
    if (input.image->GetImageData() == nullptr)
        return false;
    input.record.pixelFormat = kSubstancePixelRGBA;
    input.record.width = uint16_t(input.image->GetWidth());
    input.record.height = uint16_t(input.image->GetHeight());
    input.record.pixels = input.image->GetImageData();
    if (data.substanceData != nullptr)
    {
        SubstanceMessage message;
        message.type = kMessageImageInputUser;
        message.payload[0] = reinterpret_cast<uintptr_t>(data.substanceData->handle);
        message.payload[1] = uintptr_t(uint32_t(data.materialInstanceID));
        SubmitMainThreadMessage(message, true);
    }
    return true;
}
