#pragma once
// GfxDeviceWorker: performs the commands of the graphics command stream on the real device. One
// RunCommand reads one command id and its payload, replaces the client's records by the real
// objects they hold, calls the real device and fills the records of creating commands.
//
// Reads are bounded: when a payload needs more bytes than the stream can give (a truncated view)
// the command is logged as not handled and nothing of it is performed.
//
//   GfxDeviceWorker worker(realDevice);
//   while (queue.GetReadTotal() != queue.GetWriteTotal())
//       if (!worker.RunCommand(queue))
//           break;
//
// Or on the render thread "KorvoGfxDeviceWorker", which owns the real device while it runs: it
// answers synchronous commands through the reply semaphore and reports presents and CPU fences
// through event semaphores.
//
//   worker.StartThread(*client.GetMainCommandQueue());
//   client.SetWorker(&worker);

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class GfxCommandReader;
class GfxDevice;
class GfxThreadableDevice;
class Thread;
class ThreadedDisplayList;
class ThreadedStreamBuffer;

class GfxDeviceWorker
{
public:
    // Index 1 is not used.
    enum EventType
    {
        kEventPresent = 0,
        kEventCPUFence = 2,
        kEventCount = 3,
    };

    // How deep display lists may call each other on the worker.
    static const int kDefaultNesting = 4;
    // How much read space the worker keeps before it hands it back to the writer.
    static const uint32_t kReleaseBatchBytes = 64 * 1024;
    // How far ahead of each command the published stream is fetched: far enough that lines just
    // written on the main thread's core have arrived when a frequent command (a few nanoseconds
    // each) reaches them.
    static const uint32_t kPrefetchBytes = 2048;

    explicit GfxDeviceWorker(GfxThreadableDevice* device, int nesting = kDefaultNesting);
    // Joins the render thread; its client has sent its quit before.
    ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Performs one command; false when it was not handled (reserved, unknown or truncated), which
    // leaves the stream out of step.
    bool RunCommand(ThreadedStreamBuffer& stream);
    // Performs the frequent commands (state objects, matrices, null-geometry draws) that are
    // readable whole in a row from the read position, or, when none is, one command as RunCommand.
    // False when that command was not handled.
    bool RunCommands(ThreadedStreamBuffer& stream);
    // The handler of ids RunCommand does not know: logs them with the command before.
    void RunCommandExt(uint32_t lastCommand, uint32_t id, ThreadedStreamBuffer& stream);
    // Replays commands until a quit; an empty stream blocks the read until more is published.
    void Run(ThreadedStreamBuffer& stream);

    // The render thread: the calling thread gives the real device up, the thread takes it and
    // runs the queue.
    void StartThread(ThreadedStreamBuffer& queue);
    bool HasThread() const { return m_Thread != nullptr; }
    // A worker made without a device creates the real device and registers it (SetRealGfxDevice);
    // with startThread the render thread takes it over. Null when no threadable device could be
    // made. The worker then destroys the real device with itself.
    GfxThreadableDevice* Startup(GfxDeviceRenderer renderer, bool startThread, bool forwardedFlag,
                                 ThreadedStreamBuffer& queue);
    bool OwnsRealDevice() const { return m_OwnsRealDevice; }
    ThreadedStreamBuffer* GetThreadQueue() const { return m_ThreadQueue; }
    int GetDeviceWorkerProcessor() const { return -1; }
    int GetDeviceWorkerPriority() const { return 2; }

    // Blocks until a synchronous command was performed (one reply per such command).
    void WaitForSignal() { m_ReplySemaphore.WaitForSignal(); }
    // With a spin, looks for the event that long before it sleeps (Semaphore::WaitForSignal).
    void WaitForEvent(EventType event, uint32_t spinNanoseconds = 0)
    {
        if (spinNanoseconds)
            m_EventSemaphores[event].WaitForSignal(spinNanoseconds);
        else
            m_EventSemaphores[event].WaitForSignal();
    }
    // Returns once the fence'th InsertCPUFence was replayed (compared by signed difference).
    void WaitOnCPUFence(uint32_t fence);

    // Hands a client device of another thread back: off the main thread a reserved device moves
    // to the released list; anything else changes nothing. Nothing reserves a device yet.
    static void ReleaseClientDevice(GfxDevice* client);
    static size_t GetReservedClientDeviceCount();
    static size_t GetReleasedClientDeviceCount();

    // A data block of the given size: the caller's pointer, the streamed chunks gathered into the
    // scratch array, or the inline bytes in place. Null when the stream cannot give them.
    const void* ReadBufferData(GfxCommandReader& reader, uint32_t size, bool byReference);

    GfxThreadableDevice* GetRealDevice() const { return m_Device; }
    uint32_t GetLastCommand() const { return m_LastCommand; }
    uint64_t GetCommandCount() const { return m_CommandCount; }
    bool IsQuitRequested() const { return m_Quit; }
    // CPU fences passed so far; safe to read from the writer's thread.
    uint32_t GetFenceCount() const { return m_FenceCount.load(std::memory_order_acquire); }
    // Before the thread starts: the count the client's fence counter starts from.
    void SetFenceCount(uint32_t count) { m_FenceCount.store(count, std::memory_order_release); }
    // The queue a SwitchCommandQueue named last (null: the one RunCommand was given).
    ThreadedStreamBuffer* GetSwitchedQueue() const { return m_SwitchedQueue; }
    // Replays a display list to its end on the calling thread (a client that does not serialise).
    // With every nesting level in use it logs an error and replays nothing.
    void CallImmediate(ThreadedDisplayList* list);
    // The display lists being replayed now; between commands of the main queue 0.
    int GetCallDepth() const { return m_CallDepth; }
    int GetNestingCapacity() const { return int(m_ListStack.size()); }
    // Inside a display list every block is inline.
    void SetInsideDisplayList(bool inside) { m_InsideDisplayList = inside; }
    bool LeftDisplayList() const { return m_LeftDisplayList; }
    // The real device's statistics as of the last SynchronizeStats.
    GfxDeviceStats GetLastFrameStats() const;

private:
    bool Perform(uint32_t id, GfxCommandReader& reader);
    // The frequent fixed-size commands: 1 performed, 0 truncated, -1 another command (for Perform).
    // Reader: a GfxCommandReader, or an unchecked one over a command known to be whole.
    template <class Reader> [[gnu::always_inline]] int PerformFrequent(uint32_t id, Reader& reader);
    // The run of RunCommands; the number of commands performed.
    uint32_t RunFrequentCommands(ThreadedStreamBuffer& stream);
    // The bookkeeping after a performed command that nobody waits for.
    void Performed(uint32_t id, ThreadedStreamBuffer& stream);
    bool Fail(uint32_t id, ThreadedStreamBuffer& stream);
    // A streamed block into the scratch array; false when its chunks are not all there.
    bool ReadStreamed(GfxCommandReader& reader, uint32_t size);
    // A streamed block copied chunk by chunk into destination (null: skipped).
    bool ReadStreamedInto(GfxCommandReader& reader, void* destination, uint32_t size);
    // Display lists: enter one (its bytes become the next level's stream), replay commands until
    // the depth is back at entryDepth (a list that cannot be read on is left with those it
    // entered), leave one at its end.
    void PushList(ThreadedDisplayList* list);
    void ReplayLists(int entryDepth);
    void PopList();
    UniqueSmallID RealGeometryJobFence(UniqueSmallID fence);

    GfxThreadableDevice* m_Device;
    uint32_t m_LastCommand = 0;
    uint64_t m_CommandCount = 0;
    bool m_Quit = false;
    bool m_InsideDisplayList = false;
    std::vector<std::unique_ptr<ThreadedStreamBuffer>> m_PlaybackStreams;
    std::vector<ThreadedDisplayList*> m_ListStack;
    int m_CallDepth = 0;
    bool m_LeftDisplayList = false;
    std::atomic<uint32_t> m_FenceCount{0};
    ThreadedStreamBuffer* m_SwitchedQueue = nullptr;
    dynamic_array<unsigned char> m_Scratch;
    std::map<UniqueSmallID, UniqueSmallID> m_RealGeometryJobFences;
    mutable std::mutex m_StatsLock;
    GfxDeviceStats m_LastFrameStats;
    Semaphore m_ReplySemaphore;
    Semaphore m_EventSemaphores[kEventCount];
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_ThreadQueue = nullptr;
    bool m_OwnsRealDevice = false;
    bool m_DynamicVBOMadeOnMainThread = false; // and handed to the render thread by StartThread

    static std::mutex m_ReserveReleaseMutex;
    static std::vector<GfxDevice*> m_ReservedDevices;
    static std::vector<GfxDevice*> m_ReleasedDevices;
};
