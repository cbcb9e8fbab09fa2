#include "Runtime/Scripting/ScriptingThreads.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <mutex>
#include <pthread.h>

namespace
{
struct AttachedThread
{
    void* nativeThread = nullptr; // null: the slot is free
    ScriptingThread* thread = nullptr;
    int count = 0;
};

struct AttachedThreads
{
    std::mutex lock;
    AttachedThread slots[4];
};

AttachedThreads& Table()
{
    static AttachedThreads s_Table;
    return s_Table;
}

void* CurrentNativeThread()
{
    return reinterpret_cast<void*>(pthread_self());
}

void ResetTable()
{
    AttachedThreads& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    for (AttachedThread& slot : table.slots)
        slot = AttachedThread();
}

[[maybe_unused]] const bool s_ResetRegistered = (ScriptRuntime::RegisterResetHook("AttachedThreads", &ResetTable), true);
}

void* AttachScriptingThread(ScriptingDomain* domain)
{
    AttachedThreads& table = Table();
    void* self = CurrentNativeThread();
    std::lock_guard<std::mutex> guard(table.lock);
    for (AttachedThread& slot : table.slots)
        if (slot.nativeThread == self)
        {
            ++slot.count;
            return self;
        }
    for (AttachedThread& slot : table.slots)
        if (!slot.nativeThread)
        {
            slot.nativeThread = self;
            slot.thread = scripting_thread_attach(domain);
            slot.count = 1;
            return self;
        }
    return nullptr;
}

bool DetachScriptingThread(void*)
{
    AttachedThreads& table = Table();
    void* self = CurrentNativeThread();
    std::lock_guard<std::mutex> guard(table.lock);
    for (AttachedThread& slot : table.slots)
        if (slot.nativeThread == self)
        {
            if (--slot.count == 0)
            {
                scripting_thread_detach(slot.thread);
                slot = AttachedThread();
            }
            return true;
        }
    return false;
}
