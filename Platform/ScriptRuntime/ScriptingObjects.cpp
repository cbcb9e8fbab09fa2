#include "Platform/ScriptRuntime/ScriptingAllocations.h"
#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ScriptRuntime
{
namespace
{
// The calling thread's free queue, made on its first release; at thread exit its last safe point
// runs and what must wait for the main thread is handed over.
struct ThreadQueue
{
    FreeQueue* queue = nullptr;
    ~ThreadQueue();
};
thread_local ThreadQueue t_Queue;

FreeQueue& ThisThreadQueue()
{
    if (!t_Queue.queue)
    {
        t_Queue.queue = new FreeQueue();
        Context& context = GetContext();
        std::lock_guard<std::mutex> guard(context.queuesLock);
        context.queues.push_back(t_Queue.queue);
    }
    return *t_Queue.queue;
}

// A thread's own queue is touched by that thread alone (and by a reset, while no other thread uses
// the runtime); the main-thread queue is shared and locked.
void Push(FreeQueue& queue, ScriptingObject* object)
{
    queue.objects.push_back(object);
}

void PushToMainThread(ScriptingObject* object)
{
    FreeQueue& queue = GetContext().mainThreadQueue;
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.objects.push_back(object);
}

// Sets the queued flag; true when this call set it (the caller then queues the object).
bool MarkQueued(const ScriptingObject* object)
{
    return (ScriptingObjectAccess::Flags(object).fetch_or(kObjectQueuedForFree, kAtomicAcqRel) &
            kObjectQueuedForFree) == 0;
}

// The object left the queue alive: clear the mark, unless a release to zero slipped in meanwhile.
void Unqueue(ScriptingObject* object, FreeQueue& queue)
{
    ScriptingObjectAccess::Flags(object).fetch_and(~uint32_t(kObjectQueuedForFree), kAtomicAcqRel);
    if (ScriptingObjectAccess::Count(object).load(kAtomicAcquire) == 0 && MarkQueued(object))
        Push(queue, object);
}

bool FinalizesOnMainThread(const ScriptingObject* object)
{
    const ScriptingClass* klass = object->GetScriptingClass();
    return klass && klass->finalizeOnMainThread;
}

// Frees the queued object when its count is still zero; true when freed.
bool Collect(ScriptingObject* object, bool onMainThread, FreeQueue& queue)
{
    if (ScriptingObjectAccess::Count(object).load(kAtomicAcquire) != 0)
    {
        Unqueue(object, queue);
        return false;
    }
    if (!onMainThread && FinalizesOnMainThread(object))
    {
        PushToMainThread(object);
        return false;
    }
    if (ScriptingObjectAccess::Flags(object).load(kAtomicAcquire) & kObjectHasWeakReferences)
    {
        Context& context = GetContext();
        std::unique_lock<std::mutex> guard(context.weakLock);
        if (ScriptingObjectAccess::Count(object).load(kAtomicAcquire) != 0)
        {
            guard.unlock();
            Unqueue(object, queue);
            return false;
        }
        auto it = context.weakCells.find(object);
        if (it != context.weakCells.end())
        {
            WeakCell* cell = it->second;
            cell->target = nullptr;
            context.weakCells.erase(it);
            guard.unlock();
            ReleaseWeakCell(cell);
        }
    }
    DestroyObject(object);
    return true;
}

size_t Drain(FreeQueue& queue, bool onMainThread)
{
    size_t freed = 0;
    Context& context = GetContext();
    for (;;)
    {
        // The queue goes on with the spare's capacity; the batch's goes back to the spare.
        std::vector<ScriptingObject*> batch = std::move(queue.spare);
        batch.clear();
        batch.swap(queue.objects);
        if (onMainThread)
        {
            std::lock_guard<std::mutex> guard(context.mainThreadQueue.lock);
            batch.insert(batch.end(), context.mainThreadQueue.objects.begin(), context.mainThreadQueue.objects.end());
            context.mainThreadQueue.objects.clear();
        }
        const bool empty = batch.empty();
        for (ScriptingObject* object : batch)
            freed += Collect(object, onMainThread, queue) ? 1 : 0;
        batch.clear();
        queue.spare = std::move(batch);
        if (empty)
            return freed;
    }
}

ThreadQueue::~ThreadQueue()
{
    ReleaseThisThreadQueue();
}

class ScriptingBox final : public ScriptingObject
{
};
static_assert(sizeof(ScriptingBox) == kObjectHeaderSize);

ScriptingObject* ConstructBox(void* memory)
{
    return new (memory) ScriptingBox;
}
} // namespace

// [SECTION] Safe points and counts
void ReleaseThisThreadQueue()
{
    FreeQueue* queue = t_Queue.queue;
    if (!queue)
        return;
    Drain(*queue, IsMainThread());
    Context& context = GetContext();
    {
        std::lock_guard<std::mutex> guard(context.queuesLock);
        std::erase(context.queues, queue);
    }
    {
        std::lock_guard<std::mutex> mainGuard(context.mainThreadQueue.lock);
        auto& to = context.mainThreadQueue.objects;
        to.insert(to.end(), queue->objects.begin(), queue->objects.end());
    }
    delete queue;
    t_Queue.queue = nullptr;
}

void SetMainThread()
{
    GetContext().mainThread.store(std::this_thread::get_id());
}

bool IsMainThread()
{
    Context& context = GetContext();
    std::thread::id none;
    std::thread::id self = std::this_thread::get_id();
    // The first thread to ask becomes the main thread.
    context.mainThread.compare_exchange_strong(none, self);
    return context.mainThread.load() == self;
}

size_t SafePoint()
{
    const bool onMainThread = IsMainThread();
    size_t freed = Drain(ThisThreadQueue(), onMainThread);
    // Cycles are looked for once what was queued is gone (it no longer counts); what the
    // collection lets go of is freed here too.
    const Context& context = GetContext();
    if (onMainThread && (context.hasReleasedWrappers.load(std::memory_order_acquire) ||
                         context.hasWatchedCycles.load(std::memory_order_relaxed)))
    {
        CollectReleasedCycles();
        freed += Drain(ThisThreadQueue(), onMainThread);
    }
    return freed;
}

size_t DrainAllQueuesForReset()
{
    Context& context = GetContext();
    size_t freed = 0;
    for (;;)
    {
        std::vector<ScriptingObject*> batch;
        {
            std::lock_guard<std::mutex> guard(context.queuesLock);
            for (FreeQueue* queue : context.queues)
            {
                batch.insert(batch.end(), queue->objects.begin(), queue->objects.end());
                queue->objects.clear();
            }
        }
        {
            std::lock_guard<std::mutex> guard(context.mainThreadQueue.lock);
            batch.insert(batch.end(), context.mainThreadQueue.objects.begin(), context.mainThreadQueue.objects.end());
            context.mainThreadQueue.objects.clear();
        }
        if (batch.empty())
            return freed;
        FreeQueue& own = ThisThreadQueue();
        for (ScriptingObject* object : batch)
            freed += Collect(object, true, own) ? 1 : 0;
    }
}

int64_t LiveObjectCount()
{
    // The sum of the classes' counts: allocation touches one counter only.
    Registry& registry = GetContext().registry;
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    int64_t live = 0;
    for (const auto& klass : registry.classes)
        live += klass->liveCount.load(kAtomicAcquire);
    return live;
}

namespace
{
AtomicWord<int64_t> s_LiveObjectBytes{0};

// The bytes one allocation holds, the same at allocation and at free.
int64_t AllocationBytes(void* memory, size_t requested)
{
#if defined(__GLIBC__)
    (void)requested;
    return int64_t(malloc_usable_size(memory));
#else
    (void)memory;
    return int64_t(requested);
#endif
}
}

int64_t LiveObjectBytes() { return s_LiveObjectBytes.load(kAtomicAcquire); }

int64_t LiveObjectCount(const ScriptingClass* klass)
{
    return klass ? klass->liveCount.load(kAtomicAcquire) : 0;
}

void DestroyObject(ScriptingObject* object)
{
    ScriptingClass* klass = object->GetScriptingClass();
    if ((ScriptingObjectAccess::Flags(object).load(kAtomicRelaxed) & kObjectIsBox) &&
        klass->lifecycle.destroyValue)
        klass->lifecycle.destroyValue(UnboxValue(object));
    object->~ScriptingObject();
    s_LiveObjectBytes.fetch_sub(AllocationBytes(object, klass->instanceSize), kAtomicAcqRel);
    std::free(object);
    klass->liveCount.fetch_sub(1, kAtomicAcqRel);
}

// [SECTION] Weak references
WeakCell* AcquireWeakCell(ScriptingObject* object)
{
    Context& context = GetContext();
    std::lock_guard<std::mutex> guard(context.weakLock);
    WeakCell*& cell = context.weakCells[object];
    if (!cell)
    {
        cell = new WeakCell{object, {1}}; // the table's own reference
        ScriptingObjectAccess::Flags(object).fetch_or(kObjectHasWeakReferences, kAtomicAcqRel);
    }
    cell->refs.fetch_add(1, kAtomicRelaxed);
    return cell;
}

void ReleaseWeakCell(WeakCell* cell)
{
    if (cell->refs.fetch_sub(1, kAtomicAcqRel) == 1)
        delete cell;
}

ScriptingObject* LockWeakCell(WeakCell* cell)
{
    std::lock_guard<std::mutex> guard(GetContext().weakLock);
    ScriptingObject* object = cell->target;
    if (object)
        object->Retain();
    return object;
}

// [SECTION] Allocation
ScriptingObject* AllocateSized(ScriptingClass* klass, size_t bytes, ScriptingObject* (*construct)(void*))
{
    NoteAllocation(klass);
    void* memory = std::calloc(1, bytes);
    if (!memory)
        throw std::bad_alloc();
    ScriptingObject* object;
    try
    {
        object = construct(memory);
    }
    catch (...)
    {
        std::free(memory);
        throw;
    }
    ScriptingObjectAccess::SetClass(object, klass);
    klass->liveCount.fetch_add(1, kAtomicAcqRel);
    s_LiveObjectBytes.fetch_add(AllocationBytes(memory, bytes), kAtomicAcqRel);
    // Born at count zero, like an object only the stack refers to: it lives until the next safe point.
    // No other thread knows it yet, so the mark is a plain store.
    ScriptingObjectAccess::Flags(object).store(kObjectQueuedForFree, kAtomicRelaxed);
    Push(ThisThreadQueue(), object);
    return object;
}

ScriptingObject* AllocateObject(ScriptingClass* klass)
{
    if (!klass)
        ThrowCorlibException("ArgumentNullException", "class");
    if (klass->IsValueType())
        return BoxValue(klass, nullptr);
    if (!klass->lifecycle.construct)
        ThrowCorlibException("InvalidOperationException",
                             Format("Cannot create an instance of %s: it is abstract, an interface or a generic "
                                    "definition",
                                    FullName(klass).c_str())
                                 .c_str());
    return AllocateSized(klass, klass->instanceSize, klass->lifecycle.construct);
}

ScriptingObject* BoxValue(ScriptingClass* valueClass, const void* raw)
{
    ScriptingObject* box = AllocateSized(valueClass, kObjectHeaderSize + valueClass->lifecycle.size, &ConstructBox);
    ScriptingObjectAccess::Flags(box).fetch_or(kObjectIsBox, kAtomicRelaxed);
    if (raw)
    {
        if (valueClass->lifecycle.copyValue)
            valueClass->lifecycle.copyValue(UnboxValue(box), raw);
        else
            std::memcpy(UnboxValue(box), raw, valueClass->lifecycle.size);
    }
    return box;
}

ScriptingObject* ReboxValue(ScriptingObject* box, ScriptingClass* valueClass, const void* raw)
{
    const bool sole = box != nullptr && box->GetScriptingClass() == valueClass && box->GetReferenceCount() == 1 &&
                      (ScriptingObjectAccess::Flags(box).load(kAtomicAcquire) & (kObjectHasWeakReferences | kObjectIsBox)) ==
                          kObjectIsBox;
    if (!sole || raw == nullptr || valueClass->lifecycle.copyValue || valueClass->lifecycle.destroyValue)
        return BoxValue(valueClass, raw);
    std::memcpy(UnboxValue(box), raw, valueClass->lifecycle.size);
    return box;
}

void RunScriptConstructor(ScriptingObject* object)
{
    // Base classes first, as constructors chain.
    ScriptingClass* chain[64];
    int depth = 0;
    for (ScriptingClass* klass = object->GetScriptingClass(); klass && depth < 64; klass = klass->parent)
        chain[depth++] = klass;
    while (depth > 0)
        if (auto hook = chain[--depth]->lifecycle.scriptConstructor)
            hook(object);
}
}

void ScriptingObject::ReachedZero() const
{
    using namespace ScriptRuntime;
    if (MarkQueued(this))
        Push(ThisThreadQueue(), const_cast<ScriptingObject*>(this));
}
