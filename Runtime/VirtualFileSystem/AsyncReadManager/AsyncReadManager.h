#pragma once
// Reads of byte ranges handed to one worker thread, "AsyncReadManager", so that the requesting
// thread can go on and later wait for just its own request. The worker keeps the last five files
// it read open (OpenFileCache), so many small reads of one file do not reopen it.
//
// A command is owned by its requester and must stay alive until its status is kReadDone or
// kReadFailed. Any thread may request and wait; only the worker touches the open files.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/File.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AsyncReadCommand
{
    enum Status : uint32_t
    {
        kReadDone = 0,
        kReadQueued = 1,
        kReadFailed = 2,
        kReadCreated = 3, // not yet requested
    };
    enum Kind : uint32_t
    {
        kRead = 0,
        kCloseFile = 1,     // close the cached file of `path`
        kCloseAllFiles = 2, // close every cached file
    };

    AsyncReadCommand() = default;
    // A copy is a new request for the same range: it waits on its own semaphore.
    AsyncReadCommand(const AsyncReadCommand& other);
    AsyncReadCommand& operator=(const AsyncReadCommand& other);

    std::string path; // a path of the virtual file system
    void* buffer = nullptr;
    size_t size = 0;      // 64-bit: ranges beyond 4 GB
    uint64_t offset = 0;  // 64-bit: files beyond 4 GB
    // Written under the manager's mutex; readable from any thread (a load that sees kReadDone
    // also sees the bytes in `buffer`).
    std::atomic<uint32_t> status{kReadCreated};
    uint32_t kind = kRead;
    bool waiting = false; // guarded by the manager's mutex
    Semaphore semaphore;
};

// The worker's cache of open files: five slots replaced least recently used first.
class OpenFileCache
{
public:
    enum { kSlotCount = 5 };

    OpenFileCache() = default;
    ~OpenFileCache() { ForceCloseAll(); }
    OpenFileCache(const OpenFileCache&) = delete;
    OpenFileCache& operator=(const OpenFileCache&) = delete;

    // The open file of `path`, opening it for reading in the least recently used slot (the
    // lowest slot among equal stamps) when it is not cached. Null, with an error logged, when the
    // file does not open.
    File* OpenCached(const std::string& path);
    void ForceClose(const std::string& path);
    void ForceCloseAll();

    // The path cached in a slot, empty when the slot is free.
    const std::string& GetSlotPath(int slot) const { return m_Slots[slot].path; }

private:
    struct Slot
    {
        File file;
        std::string path;
        uint32_t stamp = 0;
    };
    void CloseSlot(Slot& slot);

    Slot m_Slots[kSlotCount];
    uint32_t m_UseCounter = 0;
};

class AsyncReadManagerThreaded
{
public:
    AsyncReadManagerThreaded(); // launches the worker
    ~AsyncReadManagerThreaded(); // handles what is queued, stops the worker, closes the files
    AsyncReadManagerThreaded(const AsyncReadManagerThreaded&) = delete;
    AsyncReadManagerThreaded& operator=(const AsyncReadManagerThreaded&) = delete;

    void Request(AsyncReadCommand* command);
    void WaitDone(AsyncReadCommand* command);

    const Thread& GetThread() const { return m_Thread; }

private:
    static void* ThreadEntry(void* self);
    void Run();
    void Handle(AsyncReadCommand& command);
    void Complete(AsyncReadCommand& command, uint32_t status);

    Mutex m_Mutex; // guards m_Queue and every command's status and waiting fields
    std::vector<AsyncReadCommand*> m_Queue;
    Semaphore m_Wake;
    Thread m_Thread;
    OpenFileCache m_Cache; // worker only
};

// Creates the manager during engine start-up; a request made before it creates it on demand.
void InitializeAsyncReadManager();
// Destroys the manager (with the persistent manager's clean-up).
void CleanupAsyncReadManager();
// The manager, or null before InitializeAsyncReadManager.
AsyncReadManagerThreaded* GetAsyncReadManagerPtr();

// Sets the status to kReadQueued and queues the command for the worker.
void AsyncReadRequest(AsyncReadCommand* command);
// Returns at once unless the command is queued; otherwise blocks until the worker finished it.
void AsyncReadWaitDone(AsyncReadCommand* command);
// Closes the worker's cached file of `path` and waits for that to happen.
void AsyncReadForceCloseFile(const std::string& path);

// Tests replace how a read command is carried out (recording requests, failing reads); null
// restores the worker. While a handler is installed, AsyncReadRequest hands it every read at once
// on the calling thread and the handler must set the command's status; close commands still go
// to the worker.
typedef void (*AsyncReadHandler)(AsyncReadCommand& command);
void SetAsyncReadHandler(AsyncReadHandler handler);
// The default read: through the open-file cache on the worker, opening the file for this read
// alone elsewhere. Sets the command's status without waking anyone.
void AsyncReadFromFile(AsyncReadCommand& command);
