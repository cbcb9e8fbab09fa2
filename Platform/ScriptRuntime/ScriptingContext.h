#pragma once
// The runtime's internal state, shared by its sources (not for use outside the runtime).

#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

struct ScriptingDomain
{
};

struct ScriptingThread
{
    std::thread::id id;
};

// Reaches the private parts of the header for the runtime's own sources.
struct ScriptingObjectAccess
{
    static void SetClass(ScriptingObject* object, ScriptingClass* klass) { object->m_Class = klass; }
    static AtomicWord<uint32_t>& Flags(const ScriptingObject* object) { return object->m_Flags; }
    static AtomicWord<int32_t>& Count(const ScriptingObject* object) { return object->m_RefCount; }
    static ScriptingObject* ConstructString(void* memory);
    static void SetStringLength(ScriptingString* string, int32_t length);
    static char16_t* StringChars(ScriptingString* string);
    static ScriptingObject* ConstructArray(void* memory);
    static void SetArrayLength(ScriptingArray* array, size_t length);
};

namespace ScriptRuntime
{
// Objects a thread released to count zero, waiting for its next safe point. The lock guards the
// shared main-thread queue only.
struct FreeQueue
{
    std::mutex lock;
    std::vector<ScriptingObject*> objects;
    // The buffer a drain takes its batch into, kept with its capacity so that draining and the
    // pushes after it allocate nothing once warm (a thread's own queue only).
    std::vector<ScriptingObject*> spare;
};

struct Registry
{
    std::recursive_mutex lock;
    std::vector<ScriptingImage*> images;
    std::vector<std::unique_ptr<ScriptingImage>> ownedImages;
    std::vector<std::unique_ptr<ScriptingClass>> classes;
    std::vector<std::unique_ptr<ScriptingField>> fields;
    std::vector<std::unique_ptr<ScriptingMethodRecord>> methods;
    std::vector<std::unique_ptr<ScriptingType>> types;
    std::unordered_map<std::type_index, ScriptingClass*> byNativeType;
    std::map<std::pair<ScriptingClass*, std::vector<ScriptingClass*>>, ScriptingClass*> closedGenerics;
    std::atomic<bool> frozen{false};
    bool corlibStarted = false;
    std::atomic<bool> corlibReady{false};
};

struct Context
{
    Registry registry;

    std::atomic<std::thread::id> mainThread{};
    std::mutex queuesLock;
    std::vector<FreeQueue*> queues; // one per thread that released an object
    FreeQueue mainThreadQueue; // main-thread finalizers released elsewhere, and ended threads' leftovers

    std::mutex weakLock;
    std::unordered_map<const ScriptingObject*, WeakCell*> weakCells;

    std::mutex handlesLock;
    std::vector<ScriptingObject*> handles; // slot i is handle i + 1
    std::vector<uint32_t> freeHandles;

    std::mutex callsLock;
    std::unordered_map<std::string, const void*> calls;
    struct InternalCallCell* cells = nullptr;

    std::mutex threadsLock;
    std::vector<std::unique_ptr<ScriptingThread>> threads;
    std::atomic<uint64_t> threadGeneration{1};

    std::mutex asyncLock; // asynchronous delegate calls still running on their threads
    std::condition_variable asyncEnded;
    size_t asyncRunning = 0;

    std::mutex cyclesLock;
    std::vector<ScriptingObject*> releasedWrappers; // each counted once, for the collection of cycles
    std::atomic<bool> hasReleasedWrappers{false};
    // Walks that kept their wrappers for something outside them (main thread only): the wrappers
    // and those holders stay counted, and are walked again once a holder's count falls.
    struct WatchedCycle
    {
        std::vector<ScriptingObject*> roots;
        std::vector<std::pair<ScriptingObject*, int64_t>> holders; // with the count last seen
    };
    std::vector<WatchedCycle> watchedCycles;
    std::atomic<bool> hasWatchedCycles{false};

    std::mutex hooksLock;
    std::vector<std::pair<std::string, void (*)()>> resetHooks;

    ScriptingDomain domain;
};

Context& GetContext();

// Waits until every asynchronous delegate call has ended and its thread let go of the runtime.
void WaitForAsyncCalls();
// Frees what every thread's queue holds, as the main thread; returns how many were freed.
size_t DrainAllQueuesForReset();
// This thread's last safe point: frees what its queue holds, hands what must wait to the main
// thread and drops the queue (a later release makes a new one). Thread exit does it too, but a
// thread that others wait for does it before it signals, so no reset meets a queue mid-teardown.
void ReleaseThisThreadQueue();
// Frees an object now (its count is zero and it is no longer queued anywhere).
void DestroyObject(ScriptingObject* object);
bool IsReferenceType(const ScriptingType* type);
// A wrapper the engine let go of while something still counts it: examined for cycles at the main
// thread's next safe point. Taking the notes (the watched ones too) hands their counts to the caller.
void NoteReleasedWrapper(ScriptingObject* wrapper);
std::vector<ScriptingObject*> TakeReleasedWrappers();
// Frees what only the wrappers' own references keep (main thread); each wrapper carries one count
// of the caller's, which stays the caller's. Returns how many were released.
size_t CollectCyclesThrough(const std::vector<ScriptingObject*>& wrappers);
}
