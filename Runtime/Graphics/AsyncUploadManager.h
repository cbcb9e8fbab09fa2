#pragma once
// AsyncUploadManager: uploads textures whose pixels lie in a separate resource file without a
// main-thread file read. The loading thread queues one instruction per streamed texture; the main
// thread reserves room for its pixels (and their scaled and padded copies) in one shared ring
// buffer and hands the read to the asynchronous read thread; a job makes the copies a restricted
// device needs; the main thread uploads finished instructions within a time slice per frame.
//
//   loading thread:  instruction = CreateInstruction(); ... fence = UploadStreamingTexture(instruction)
//   main thread:     TimeSlicedUpdate() each frame; HasCompleted(fence) before integrating the texture
//
// Threads: CreateInstruction and UploadStreamingTexture may run on any thread (the free lists and
// queues are lock-free, the counters atomic). Everything else runs on the main thread: the ring
// offsets, the read commands and the uploads. The read thread only fills a buffer and sets its
// command's status; copy jobs only write their instruction's copies.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/FileTextureUploadInstruction.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/VirtualFileSystem/AsyncReadManager/AsyncReadManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

class GfxDevice;
class Object;

class AsyncUploadManager
{
public:
    enum
    {
        kReadCommandCount = 32, // reads in flight at most
        kFreeListSize = 32,     // entries each free list starts with
    };

    AsyncUploadManager();
    // Waits for the reads and copy jobs in flight, then frees the ring and every entry.
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    // [SECTION] Any thread
    // A cleared instruction from the free list (a new one when the list is empty); its completion
    // counter keeps growing across reuse and is never handed out as 0.
    FileTextureUploadInstruction* CreateInstruction();
    // Queues the instruction for reading and returns its fence.
    AsyncFence UploadStreamingTexture(FileTextureUploadInstruction* instruction);
    static bool HasCompleted(const AsyncFence& fence)
    {
        return fence.instruction == nullptr ||
               fence.instruction->completionCounter.load(std::memory_order_acquire) != fence.counter;
    }
    // The fence of a Texture2D (or a class derived from it); the empty fence for any other object.
    static AsyncFence GetAsyncFence(const Object* object);

    // [SECTION] Main thread
    // The frame's slice: the device's upload with the current quality level's time slice and
    // ring size.
    void TimeSlicedUpdate();
    // Handles finished reads, uploads ready instructions while less than timeSliceMs has passed on
    // the engine clock, then adjusts the ring and issues the reads that fit.
    void AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB);
    // 2 ms slices until the fence has completed.
    void SyncAsyncResourceUpload(GfxDevice& device, AsyncFence fence, int bufferSizeMB);

    // [SECTION] Inspection
    size_t GetRingCapacity() const { return m_RingCapacity; }
    size_t GetRingBytesReserved() const { return size_t(m_RingWrite - m_RingRead); }
    size_t GetLargestRingUse() const { return m_LargestUsed; }
    size_t GetRequestedRingSize() const { return m_RequestedSize; }
    int GetReadsIssued() const { return m_ReadsIssued.load(); }
    int GetInstructionsCompleted() const { return m_InstructionsCompleted.load(); }
    int GetInstructionsQueued() const { return m_InstructionsQueued.load(); }
    // Reads requested and not yet handled.
    int GetReadsInFlight() const;
    // Entries of each free list, counting what was allocated when one ran empty.
    int GetFreeInstructionCount() const { return m_FreeInstructionCount.load(); }
    int GetAllocatedInstructionCount() const { return m_AllocatedInstructions.load(); }

private:
    struct Reservation
    {
        uint8_t* start;
        uint64_t end; // ring position just past the reservation
        bool released;
    };

    void HandleAsyncReadCommands();
    void ScheduleAsyncReads();
    void ManageTextureUploadRingBufferMemory(int bufferSizeMB);
    bool ReserveRingSpace(FileTextureUploadInstruction& instruction);
    void ReleaseRingSpace(FileTextureUploadInstruction& instruction);
    void UploadInstruction(GfxDevice& device, FileTextureUploadInstruction& instruction);
    // Counts the instruction as completed, advances its counter and returns it to the free list.
    void FinishInstruction(FileTextureUploadInstruction& instruction);
    void LaunchCopyJob(FileTextureUploadInstruction& instruction);
    static void DoScaledPaddedJob(void* instruction);

    void PushFreeInstruction(FileTextureUploadInstruction* instruction);
    static AtomicNode* PopNode(AtomicStack& freeList);
    void Enqueue(AtomicQueue& queue, AtomicStack& freeNodes, FileTextureUploadInstruction* instruction);
    static FileTextureUploadInstruction* Dequeue(AtomicQueue& queue, AtomicStack& freeNodes);
    void FreeRing();

    std::atomic<int> m_ReadsIssued{0};
    std::atomic<int> m_InstructionsCompleted{0};
    std::atomic<int> m_InstructionsQueued{0};

    uint8_t* m_Ring = nullptr;
    size_t m_RingCapacity = 0;
    // Positions grow without wrapping; position % capacity is the offset in the block.
    uint64_t m_RingRead = 0;
    uint64_t m_RingWrite = 0;
    size_t m_RequestedSize = 0;
    size_t m_LargestUsed = 0;
    std::deque<Reservation> m_Reservations; // in reservation order

    AsyncReadCommand m_Commands[kReadCommandCount];
    FileTextureUploadInstruction* m_CommandInstructions[kReadCommandCount] = {};
    unsigned m_IssueIndex = 0;
    unsigned m_HandleIndex = 0;

    AtomicQueue* m_WaitingForRead;
    AtomicQueue* m_ReadyForUpload;
    FileTextureUploadInstruction* m_HeldBack = nullptr;
    AtomicStack m_FreeWaitingNodes;
    AtomicStack m_FreeReadyNodes;
    AtomicStack m_FreeInstructions;
    std::atomic<int> m_FreeInstructionCount{0};
    std::atomic<int> m_AllocatedInstructions{0};
};

// Created and destroyed with the runtime (label 5); a second creation does nothing.
void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
AsyncUploadManager* GetAsyncUploadManagerPtr();
AsyncUploadManager& GetAsyncUploadManager();
