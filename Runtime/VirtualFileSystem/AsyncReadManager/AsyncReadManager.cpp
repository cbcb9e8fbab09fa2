#include "Runtime/VirtualFileSystem/AsyncReadManager/AsyncReadManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mutex>

// [SECTION] Commands
AsyncReadCommand::AsyncReadCommand(const AsyncReadCommand& other)
    : path(other.path), buffer(other.buffer), size(other.size), offset(other.offset),
      status(other.status.load()), kind(other.kind)
{
}

AsyncReadCommand& AsyncReadCommand::operator=(const AsyncReadCommand& other)
{
    path = other.path;
    buffer = other.buffer;
    size = other.size;
    offset = other.offset;
    status.store(other.status.load());
    kind = other.kind;
    return *this;
}

// [SECTION] Open-file cache
void OpenFileCache::CloseSlot(Slot& slot)
{
    if (slot.file.IsValid())
        slot.file.Close();
    slot.path.clear();
    slot.stamp = 0;
}

File* OpenFileCache::OpenCached(const std::string& path)
{
    ++m_UseCounter;
    for (Slot& slot : m_Slots)
    {
        if (!slot.path.empty() && slot.path == path)
        {
            slot.stamp = m_UseCounter;
            return &slot.file;
        }
    }

    Slot* oldest = &m_Slots[0];
    for (Slot& slot : m_Slots)
        if (slot.stamp < oldest->stamp)
            oldest = &slot;
    CloseSlot(*oldest);
    if (!oldest->file.Open(path.c_str(), kFilePermissionRead))
    {
        ErrorString(Format("Could not open file %s for read", path.c_str()));
        CloseSlot(*oldest);
        return nullptr;
    }
    oldest->path = path;
    oldest->stamp = m_UseCounter;
    return &oldest->file;
}

void OpenFileCache::ForceClose(const std::string& path)
{
    for (Slot& slot : m_Slots)
        if (!slot.path.empty() && slot.path == path)
            CloseSlot(slot);
}

void OpenFileCache::ForceCloseAll()
{
    for (Slot& slot : m_Slots)
        CloseSlot(slot);
}

// [SECTION] Worker
namespace
{
std::mutex s_ManagerMutex; // creation and destruction of the single manager
std::atomic<AsyncReadManagerThreaded*> s_Manager{nullptr};
std::atomic<AsyncReadHandler> s_Handler{nullptr};
thread_local OpenFileCache* t_WorkerCache = nullptr;
}

AsyncReadManagerThreaded::AsyncReadManagerThreaded()
{
    m_Queue.reserve(16);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&ThreadEntry, this);
}

AsyncReadManagerThreaded::~AsyncReadManagerThreaded()
{
    m_Thread.SignalQuit();
    m_Wake.Signal();
    m_Thread.WaitForExit(false);
    m_Cache.ForceCloseAll();
}

void* AsyncReadManagerThreaded::ThreadEntry(void* self)
{
    static_cast<AsyncReadManagerThreaded*>(self)->Run();
    return nullptr;
}

void AsyncReadManagerThreaded::Run()
{
    t_WorkerCache = &m_Cache;
    std::vector<AsyncReadCommand*> commands;
    commands.reserve(16);
    for (;;)
    {
        m_Wake.WaitForSignal();
        {
            Mutex::AutoLock lock(m_Mutex);
            commands.swap(m_Queue);
        }
        for (AsyncReadCommand* command : commands)
            Handle(*command);
        commands.clear();
        // Commands queued before the quit signal are still carried out: their requesters wait.
        if (m_Thread.IsQuitSignaled())
        {
            Mutex::AutoLock lock(m_Mutex);
            if (m_Queue.empty())
                break;
        }
    }
    t_WorkerCache = nullptr;
}

static uint32_t ReadCommandFromFile(AsyncReadCommand& command);

void AsyncReadManagerThreaded::Handle(AsyncReadCommand& command)
{
    switch (command.kind)
    {
        case AsyncReadCommand::kCloseAllFiles:
            m_Cache.ForceCloseAll();
            Complete(command, AsyncReadCommand::kReadDone);
            return;
        case AsyncReadCommand::kCloseFile:
            m_Cache.ForceClose(command.path);
            Complete(command, AsyncReadCommand::kReadDone);
            return;
        case AsyncReadCommand::kRead:
            // The status is published by Complete alone: a requester that sees it may destroy the
            // command at once.
            Complete(command, ReadCommandFromFile(command));
            return;
        default:
            Complete(command, AsyncReadCommand::kReadFailed);
            return;
    }
}

void AsyncReadManagerThreaded::Complete(AsyncReadCommand& command, uint32_t status)
{
    // After this store the requester may destroy the command: nothing touches it afterwards but
    // the semaphore of a waiter, which is still blocked on it.
    Mutex::AutoLock lock(m_Mutex);
    const bool waiting = command.waiting;
    command.status.store(status, std::memory_order_release);
    if (waiting)
        command.semaphore.Signal();
}

// Reads the command's range and returns its status without publishing it.
static uint32_t ReadCommandFromFile(AsyncReadCommand& command)
{
    // Off the worker (an installed handler) the file is opened for this read alone: the cache
    // belongs to the worker.
    File uncached;
    File* file = nullptr;
    if (OpenFileCache* cache = t_WorkerCache)
        file = cache->OpenCached(command.path);
    else if (uncached.Open(command.path.c_str(), kFilePermissionRead))
        file = &uncached;
    else
        ErrorString(Format("Could not open file %s for read", command.path.c_str()));
    uint32_t status = AsyncReadCommand::kReadFailed;
    if (file && file->Read(command.offset, command.buffer, command.size) == command.size)
        status = AsyncReadCommand::kReadDone;
    return status;
}

void AsyncReadFromFile(AsyncReadCommand& command)
{
    // For installed handlers, which run on the requesting thread.
    command.status.store(ReadCommandFromFile(command), std::memory_order_relaxed);
}

void AsyncReadManagerThreaded::Request(AsyncReadCommand* command)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        command->waiting = false;
        command->status.store(AsyncReadCommand::kReadQueued, std::memory_order_relaxed);
        m_Queue.push_back(command);
    }
    m_Wake.Signal();
}

void AsyncReadManagerThreaded::WaitDone(AsyncReadCommand* command)
{
    if (command->status.load(std::memory_order_acquire) != AsyncReadCommand::kReadQueued)
        return;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (command->status.load(std::memory_order_relaxed) != AsyncReadCommand::kReadQueued)
            return;
        command->waiting = true;
    }
    command->semaphore.WaitForSignal();
    Mutex::AutoLock lock(m_Mutex);
    command->waiting = false;
}

// [SECTION] Free functions
namespace
{
AsyncReadManagerThreaded& Manager()
{
    if (AsyncReadManagerThreaded* manager = s_Manager.load(std::memory_order_acquire))
        return *manager;
    InitializeAsyncReadManager();
    return *s_Manager.load(std::memory_order_acquire);
}
}

void InitializeAsyncReadManager()
{
    std::lock_guard<std::mutex> lock(s_ManagerMutex);
    if (s_Manager.load() == nullptr)
        s_Manager.store(new AsyncReadManagerThreaded());
}

void CleanupAsyncReadManager()
{
    std::lock_guard<std::mutex> lock(s_ManagerMutex);
    delete s_Manager.exchange(nullptr);
}

AsyncReadManagerThreaded* GetAsyncReadManagerPtr()
{
    return s_Manager.load(std::memory_order_acquire);
}

void AsyncReadRequest(AsyncReadCommand* command)
{
    AsyncReadHandler handler = s_Handler.load();
    if (handler && command->kind == AsyncReadCommand::kRead)
    {
        // Carried out at once on the calling thread, so a test sees every request as it is made.
        command->status.store(AsyncReadCommand::kReadQueued);
        handler(*command);
        return;
    }
    Manager().Request(command);
}

void AsyncReadWaitDone(AsyncReadCommand* command)
{
    if (command->status.load(std::memory_order_acquire) != AsyncReadCommand::kReadQueued)
        return;
    Manager().WaitDone(command);
}

void AsyncReadForceCloseFile(const std::string& path)
{
    AsyncReadCommand command;
    command.path = path;
    command.kind = AsyncReadCommand::kCloseFile;
    AsyncReadRequest(&command);
    AsyncReadWaitDone(&command);
}

void SetAsyncReadHandler(AsyncReadHandler handler)
{
    s_Handler.store(handler);
}
