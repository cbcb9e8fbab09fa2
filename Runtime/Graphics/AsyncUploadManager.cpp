#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>

namespace
{
typedef FileTextureUploadInstruction Instruction;

// Usage mode whose upload is the padded copy alone, to the main texture.
const TextureUsageMode kUsageAlwaysPadded = 6;
// The sampling mode every streamed texture gets with its sampler settings.
const ShadowSamplingMode kStreamedShadowSamplingMode = 2;
const size_t kMiB = 1024 * 1024;

size_t AlignTo4(size_t bytes) { return (bytes + 3) & ~size_t(3); }

size_t NextPowerOfTwo(size_t value)
{
    size_t p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

// One image set of a block and the spare pixel every pixel block carries past its end.
size_t BlockBytes(int imageSize, int imageCount, TextureFormat format)
{
    return size_t(std::max(imageSize, 0)) * size_t(std::max(imageCount, 0)) +
           size_t(std::max(GetBytesFromTextureFormat(format), 0));
}

void ClearForReuse(Instruction& in)
{
    in.textureID = in.unscaledTextureID = 0;
    in.dataSize = in.faceDataSize = in.imageCount = 0;
    in.uploadWidth = in.uploadHeight = in.textureDataWidth = in.textureDataHeight = 0;
    in.uploadFlags = 0;
    in.mipBias = 0.0f;
    in.format = 0;
    in.settings = 0;
    in.srcData = nullptr;
    in.paddedData.Reset();
    in.scaledData.Reset();
    in.owner = nullptr;
    in.fileOffset = 0;
    in.reservedBytes = 0;
    ClearFenceWithoutSync(in.copyJobFence);
    in.copyJobLaunched = false;
    in.path.clear();
    in.name.clear();
}

bool JobsRunOnWorkers() { return JobQueueCreated() && GetJobQueueThreadCount() > 0; }

// A job queue that was shut down finished its jobs first.
void WaitForCopyJob(Instruction& in)
{
    if (in.copyJobLaunched && JobQueueCreated())
        CompleteFenceInternal(in.copyJobFence);
    ClearFenceWithoutSync(in.copyJobFence);
}

AsyncUploadManager* s_Manager = nullptr;

void InitializeAsyncUploadManagerCallback(void*) { CreateAsyncUploadManager(); }
void CleanupAsyncUploadManagerCallback(void*) { DestroyAsyncUploadManager(); }
RegisterRuntimeInitializeAndCleanup s_AsyncUploadManagerRegistrar(&InitializeAsyncUploadManagerCallback,
                                                                   &CleanupAsyncUploadManagerCallback, 0);

// Linking the upload manager gives the device's streamed uploads to it (pointer stores, no
// construction).
struct UploadHooksInstaller
{
    UploadHooksInstaller()
    {
        GfxDeviceResourceHooks& hooks = GetGfxDeviceResourceHooks();
        hooks.asyncResourceUpload = [](GfxDevice& device, int timeSliceMs, int bufferSizeMB) {
            if (AsyncUploadManager* manager = GetAsyncUploadManagerPtr())
                manager->AsyncResourceUpload(device, timeSliceMs, bufferSizeMB);
        };
        hooks.syncAsyncResourceUpload = [](GfxDevice& device, AsyncFence fence, int bufferSizeMB) {
            if (AsyncUploadManager* manager = GetAsyncUploadManagerPtr())
                manager->SyncAsyncResourceUpload(device, fence, bufferSizeMB);
        };
    }
} s_UploadHooksInstaller;
} // namespace

// [SECTION] Construction
AsyncUploadManager::AsyncUploadManager()
    : m_WaitingForRead(CreateAtomicQueue()), m_ReadyForUpload(CreateAtomicQueue())
{
    for (int i = 0; i < kFreeListSize; ++i)
    {
        m_FreeWaitingNodes.Push(CreateAtomicNode());
        m_FreeReadyNodes.Push(CreateAtomicNode());
        Instruction* instruction = KORVO_NEW(Instruction, kMemGfxDevice)();
        m_AllocatedInstructions.fetch_add(1);
        PushFreeInstruction(instruction);
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    for (AsyncReadCommand& command : m_Commands)
        AsyncReadWaitDone(&command);
    for (Instruction* instruction : m_CommandInstructions)
        if (instruction != nullptr)
            WaitForCopyJob(*instruction);
    FreeRing();

    // Instructions still queued or held are freed with the free ones; their textures keep no pixels.
    auto destroyQueue = [](AtomicQueue* queue, AtomicStack& nodes) {
        while (AtomicNode* node = queue->Dequeue())
        {
            Instruction* instruction = static_cast<Instruction*>(node->GetData(0));
            KORVO_DELETE(instruction, kMemGfxDevice);
            nodes.Push(node);
        }
        DestroyAtomicQueue(queue);
        while (AtomicNode* node = nodes.Pop())
            DestroyAtomicNode(node);
    };
    destroyQueue(m_WaitingForRead, m_FreeWaitingNodes);
    destroyQueue(m_ReadyForUpload, m_FreeReadyNodes);
    if (m_HeldBack != nullptr)
        KORVO_DELETE(m_HeldBack, kMemGfxDevice);
    for (Instruction* instruction : m_CommandInstructions)
        if (instruction != nullptr)
            KORVO_DELETE(instruction, kMemGfxDevice);
    while (AtomicNode* node = m_FreeInstructions.Pop())
    {
        Instruction* instruction = static_cast<Instruction*>(node->GetData(0));
        KORVO_DELETE(instruction, kMemGfxDevice);
    }
}

// [SECTION] Free lists and queues
void AsyncUploadManager::PushFreeInstruction(Instruction* instruction)
{
    instruction->freeListNode.SetData(0, instruction);
    m_FreeInstructionCount.fetch_add(1);
    m_FreeInstructions.Push(&instruction->freeListNode);
}

AtomicNode* AsyncUploadManager::PopNode(AtomicStack& freeList)
{
    AtomicNode* node = freeList.Pop();
    return node != nullptr ? node : CreateAtomicNode();
}

void AsyncUploadManager::Enqueue(AtomicQueue& queue, AtomicStack& freeNodes, Instruction* instruction)
{
    AtomicNode* node = PopNode(freeNodes);
    node->SetData(0, instruction);
    queue.Enqueue(node);
}

Instruction* AsyncUploadManager::Dequeue(AtomicQueue& queue, AtomicStack& freeNodes)
{
    AtomicNode* node = queue.Dequeue();
    if (node == nullptr)
        return nullptr;
    Instruction* instruction = static_cast<Instruction*>(node->GetData(0));
    freeNodes.Push(node);
    return instruction;
}

FileTextureUploadInstruction* AsyncUploadManager::CreateInstruction()
{
    Instruction* instruction;
    if (AtomicNode* node = m_FreeInstructions.Pop())
    {
        m_FreeInstructionCount.fetch_sub(1);
        instruction = static_cast<Instruction*>(node->GetData(0));
        ClearForReuse(*instruction);
    }
    else
    {
        instruction = KORVO_NEW(Instruction, kMemGfxDevice)();
        m_AllocatedInstructions.fetch_add(1);
    }
    // 0 marks the empty fence.
    if (instruction->completionCounter.load(std::memory_order_relaxed) == 0)
        instruction->completionCounter.store(1, std::memory_order_relaxed);
    return instruction;
}

AsyncFence AsyncUploadManager::UploadStreamingTexture(Instruction* instruction)
{
    AsyncFence fence;
    fence.instruction = instruction;
    fence.counter = instruction->completionCounter.load(std::memory_order_relaxed);
    // Counted before it can be seen: the ring is not freed while it waits.
    m_InstructionsQueued.fetch_add(1);
    Enqueue(*m_WaitingForRead, m_FreeWaitingNodes, instruction);
    return fence;
}

AsyncFence AsyncUploadManager::GetAsyncFence(const Object* object)
{
    if (object != nullptr && object->Is<Texture2D>())
        return static_cast<const Texture2D*>(object)->GetAsyncFence();
    return AsyncFence();
}

int AsyncUploadManager::GetReadsInFlight() const
{
    int count = 0;
    for (const AsyncReadCommand& command : m_Commands)
        if (command.status.load(std::memory_order_relaxed) != AsyncReadCommand::kReadCreated)
            ++count;
    return count;
}

// [SECTION] Frame slice
void AsyncUploadManager::TimeSlicedUpdate()
{
    if (!IsGfxDevice())
        return;
    const QualitySettings::QualitySetting& quality = GetCurrentQualityLevel();
    GetGfxDevice().AsyncResourceUpload(int(quality.asyncUploadTimeSlice), quality.asyncUploadBufferSize);
}

void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB)
{
    IClock& clock = GetClock();
    const double start = clock.Now();
    HandleAsyncReadCommands();
    while ((clock.Now() - start) * 1000.0 < double(timeSliceMs))
    {
        Instruction* instruction = Dequeue(*m_ReadyForUpload, m_FreeReadyNodes);
        if (instruction == nullptr)
            break;
        WaitForCopyJob(*instruction);
        UploadInstruction(device, *instruction);
        ReleaseRingSpace(*instruction);
        FinishInstruction(*instruction);
    }
    ManageTextureUploadRingBufferMemory(bufferSizeMB);
    ScheduleAsyncReads();
}

void AsyncUploadManager::SyncAsyncResourceUpload(GfxDevice& device, AsyncFence fence, int bufferSizeMB)
{
    while (!HasCompleted(fence))
    {
        AsyncResourceUpload(device, 2, bufferSizeMB);
        if (!HasCompleted(fence) && GetReadsInFlight() != 0)
            Thread::Sleep(0.0);
    }
}

// [SECTION] Reads
void AsyncUploadManager::HandleAsyncReadCommands()
{
    for (int handled = 0; handled < kReadCommandCount; ++handled)
    {
        AsyncReadCommand& command = m_Commands[m_HandleIndex];
        Instruction* instruction = m_CommandInstructions[m_HandleIndex];
        const uint32_t status = command.status.load(std::memory_order_acquire);
        if (instruction == nullptr || (status != AsyncReadCommand::kReadDone && status != AsyncReadCommand::kReadFailed))
            return;
        if (status == AsyncReadCommand::kReadDone)
        {
            if (instruction->HasBit(Instruction::kScaledAndPaddedBit))
            {
                if (!instruction->copyJobLaunched)
                    LaunchCopyJob(*instruction);
                // Uploads keep the read order: the next slice looks again.
                if (JobQueueCreated() && !IsFenceDone(instruction->copyJobFence))
                    return;
            }
            Enqueue(*m_ReadyForUpload, m_FreeReadyNodes, instruction);
        }
        else
        {
            ReleaseRingSpace(*instruction);
            WaitForCopyJob(*instruction);
            printf_console("async texture load: failed to load %s from %s\n", instruction->name.c_str(),
                           instruction->path.c_str());
        }
        command.status.store(AsyncReadCommand::kReadCreated, std::memory_order_relaxed);
        m_CommandInstructions[m_HandleIndex] = nullptr;
        m_HandleIndex = (m_HandleIndex + 1) % kReadCommandCount;
        if (status == AsyncReadCommand::kReadFailed)
            FinishInstruction(*instruction);
    }
}

void AsyncUploadManager::ScheduleAsyncReads()
{
    while (m_Ring != nullptr)
    {
        Instruction* instruction = m_HeldBack != nullptr ? m_HeldBack : Dequeue(*m_WaitingForRead, m_FreeWaitingNodes);
        m_HeldBack = nullptr;
        if (instruction == nullptr)
            return;
        AsyncReadCommand& command = m_Commands[m_IssueIndex];
        if (command.status.load(std::memory_order_acquire) != AsyncReadCommand::kReadCreated ||
            !ReserveRingSpace(*instruction))
        {
            m_HeldBack = instruction;
            return;
        }
        command.path = instruction->path;
        command.offset = instruction->fileOffset;
        command.size = size_t(std::max(instruction->dataSize, 0)) * size_t(std::max(instruction->imageCount, 0));
        command.buffer = instruction->srcData;
        command.kind = AsyncReadCommand::kRead;
        m_CommandInstructions[m_IssueIndex] = instruction;
        m_IssueIndex = (m_IssueIndex + 1) % kReadCommandCount;
        m_ReadsIssued.fetch_add(1);
        AsyncReadRequest(&command);
    }
}

// [SECTION] Ring buffer
bool AsyncUploadManager::ReserveRingSpace(Instruction& instruction)
{
    const size_t source = AlignTo4(BlockBytes(instruction.dataSize, instruction.imageCount, instruction.format));
    size_t total = source;
    size_t scaled = 0, padded = 0;
    if (instruction.HasBit(Instruction::kScaledAndPaddedBit))
    {
        scaled = AlignTo4(BlockBytes(instruction.scaledData.imageSize, instruction.imageCount,
                                     instruction.scaledData.format));
        padded = AlignTo4(BlockBytes(instruction.paddedData.imageSize, instruction.imageCount,
                                     instruction.paddedData.format));
        total += scaled + padded;
    }
    if (total >= m_RingCapacity)
        m_RequestedSize = std::max(m_RequestedSize, total);
    if (total > m_RingCapacity)
        return false;

    // A reservation never wraps: the bytes left at the end of the block are skipped.
    const size_t position = size_t(m_RingWrite % m_RingCapacity);
    const size_t skip = position + total > m_RingCapacity ? m_RingCapacity - position : 0;
    if (size_t(m_RingWrite - m_RingRead) + skip + total > m_RingCapacity)
        return false;
    uint8_t* start = m_Ring + (position + skip) % m_RingCapacity;
    m_RingWrite += skip + total;
    m_Reservations.push_back(Reservation{start, m_RingWrite, false});
    m_LargestUsed = std::max(m_LargestUsed, size_t(m_RingWrite - m_RingRead));

    instruction.reservedBytes = total;
    instruction.srcData = start;
    instruction.scaledData.data = scaled != 0 ? start + source : nullptr;
    instruction.paddedData.data = padded != 0 ? start + source + scaled : nullptr;
    return true;
}

// The bytes become free in reservation order: a reservation released early waits for the older ones.
void AsyncUploadManager::ReleaseRingSpace(Instruction& instruction)
{
    if (instruction.reservedBytes == 0)
        return;
    for (Reservation& reservation : m_Reservations)
        if (!reservation.released && reservation.start == instruction.srcData)
        {
            reservation.released = true;
            break;
        }
    while (!m_Reservations.empty() && m_Reservations.front().released)
    {
        m_RingRead = m_Reservations.front().end;
        m_Reservations.pop_front();
    }
    if (m_Reservations.empty())
        m_RingRead = m_RingWrite = 0;
    instruction.reservedBytes = 0;
}

void AsyncUploadManager::FreeRing()
{
    if (m_Ring != nullptr)
        KORVO_FREE(kMemGfxDevice, m_Ring);
    m_Ring = nullptr;
    m_RingCapacity = 0;
    m_RingRead = m_RingWrite = 0;
    m_Reservations.clear();
}

void AsyncUploadManager::ManageTextureUploadRingBufferMemory(int bufferSizeMB)
{
    const int issued = m_ReadsIssued.load();
    if (issued != m_InstructionsCompleted.load())
        return; // reads or uploads in flight hold ring bytes
    int expected = issued;
    if (m_InstructionsQueued.compare_exchange_strong(expected, 0))
    {
        // Everything queued was read and uploaded: no memory while nothing streams.
        FreeRing();
        m_RequestedSize = 0;
        m_LargestUsed = 0;
        m_ReadsIssued.store(0);
        m_InstructionsCompleted.store(0);
        return;
    }
    m_RequestedSize = std::max(m_RequestedSize, size_t(std::max(bufferSizeMB, 0)) * kMiB);
    // A level without a ring size still streams: the first reservation asks for its own size.
    if (m_RequestedSize == 0)
        m_RequestedSize = 1;
    if (m_RingCapacity < m_RequestedSize)
    {
        FreeRing();
        const size_t capacity = NextPowerOfTwo(m_RequestedSize);
        m_Ring = static_cast<uint8_t*>(KORVO_MALLOC_ALIGNED(kMemGfxDevice, capacity, 16));
        m_RingCapacity = m_Ring != nullptr ? capacity : 0;
    }
}

// [SECTION] Copies and uploads
void AsyncUploadManager::LaunchCopyJob(Instruction& instruction)
{
    instruction.copyJobLaunched = true;
    if (JobsRunOnWorkers())
        ScheduleJobInternal(instruction.copyJobFence, &DoScaledPaddedJob, &instruction);
    else
        DoScaledPaddedJob(&instruction);
}

void AsyncUploadManager::DoScaledPaddedJob(void* data)
{
    Instruction& instruction = *static_cast<Instruction*>(data);
    TextureData source;
    source.data = instruction.srcData;
    source.imageSize = instruction.dataSize;
    source.width = instruction.textureDataWidth;
    source.height = instruction.textureDataHeight;
    source.imageCount = instruction.imageCount;
    source.format = instruction.format;
    source.mipCount = instruction.HasBit(Instruction::kHasMipMapsBit)
                          ? CalculateMipMapCount3D(source.width, source.height, 1)
                          : 1;
    const bool scale = int(instruction.GetField(Instruction::kUsageModeShift, Instruction::kUsageModeMask)) !=
                       kUsageAlwaysPadded;
    for (int image = 0; image < instruction.imageCount; ++image)
        for (int level = 0; level < instruction.paddedData.mipCount; ++level)
        {
            if (scale)
                TextureOp<TextureData>::ExtractMipLevel(source, instruction.scaledData, image, level, false, true);
            TextureOp<TextureData>::ExtractMipLevel(source, instruction.paddedData, image, level, true, false);
        }
}

void AsyncUploadManager::UploadInstruction(GfxDevice& device, Instruction& in)
{
    const TextureDimension dimension =
        TextureDimension(in.GetField(Instruction::kDimensionShift, Instruction::kDimensionMask));
    const int mipCount = int(in.GetField(Instruction::kMipCountShift, Instruction::kMipCountMask));
    const TextureUsageMode usage = TextureUsageMode(in.GetField(Instruction::kUsageModeShift, Instruction::kUsageModeMask));
    const TextureColorSpace colorSpace =
        TextureColorSpace(in.GetField(Instruction::kColorSpaceShift, Instruction::kColorSpaceMask));
    const bool copies = in.HasBit(Instruction::kScaledAndPaddedBit);
    const bool unscaled = in.HasBit(Instruction::kUploadUnscaledBit);
    const int masterLimit = Texture::GetMasterTextureLimit();

    auto applySettings = [&](TextureID id) {
        device.SetTextureParams(id, dimension,
                                TextureFilterMode(in.GetField(Instruction::kFilterModeShift, Instruction::kFilterModeMask)),
                                TextureWrapMode(in.GetField(Instruction::kWrapModeShift, Instruction::kWrapModeMask)),
                                int(in.GetField(Instruction::kAnisoShift, Instruction::kAnisoMask)), in.mipBias,
                                in.HasBit(Instruction::kHasMipMapsBit), colorSpace, kStreamedShadowSamplingMode);
        if (!in.name.empty())
            device.SetTextureName(id, in.name.c_str());
    };
    auto upload2D = [&](TextureID id, const uint8_t* data, int size, int width, int height, TextureFormat format) {
        const bool ok = UploadTexture2DData(id, data, size, width, height, mipCount, format, in.uploadFlags, usage,
                                            colorSpace, masterLimit, device);
        applySettings(id);
        return ok;
    };

    bool ok = true;
    if (dimension == kTexDim2D && copies && usage == kUsageAlwaysPadded)
        ok = upload2D(in.textureID, in.paddedData.data, in.paddedData.imageSize, in.paddedData.width,
                      in.paddedData.height, in.format);
    else if (dimension == kTexDim2D && copies)
    {
        ok = upload2D(in.textureID, in.scaledData.data, in.scaledData.imageSize, in.scaledData.width,
                      in.scaledData.height, in.scaledData.format);
        if (unscaled)
            ok = upload2D(in.unscaledTextureID, in.paddedData.data, in.paddedData.imageSize, in.paddedData.width,
                          in.paddedData.height, in.format) && ok;
    }
    else if (dimension == kTexDim2D)
    {
        ok = upload2D(in.textureID, in.srcData, in.dataSize, in.uploadWidth, in.uploadHeight, in.format);
        if (unscaled)
            ok = upload2D(in.unscaledTextureID, in.srcData, in.dataSize, in.uploadWidth, in.uploadHeight, in.format) &&
                 ok;
    }
    else if (dimension == kTexDimCUBE)
    {
        ok = UploadCubemapData(in.textureID, in.srcData, in.dataSize, in.faceDataSize, in.uploadWidth,
                               in.uploadHeight, mipCount, in.format, in.uploadFlags, colorSpace, device);
        applySettings(in.textureID);
    }
    else
        ok = false;
    if (!ok)
        ErrorString("AsyncResourceUpload failed.");
}

void AsyncUploadManager::FinishInstruction(Instruction& instruction)
{
    m_InstructionsCompleted.fetch_add(1);
    instruction.completionCounter.fetch_add(1, std::memory_order_release);
    PushFreeInstruction(&instruction);
}

// [SECTION] The instance
void CreateAsyncUploadManager()
{
    if (s_Manager == nullptr)
        s_Manager = KORVO_NEW(AsyncUploadManager, kMemDefault)();
}

void DestroyAsyncUploadManager()
{
    if (s_Manager != nullptr)
        KORVO_DELETE(s_Manager, kMemDefault);
    s_Manager = nullptr;
}

AsyncUploadManager* GetAsyncUploadManagerPtr() { return s_Manager; }

AsyncUploadManager& GetAsyncUploadManager()
{
    AssertMsg(s_Manager != nullptr, "The asynchronous upload manager does not exist.");
    return *s_Manager;
}
