// The runtime's services beside objects and classes: GC handles, the liveness walk, the domain and
// threads, the internal-call table, and the context with its test reset.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstring>
#include <unordered_set>

namespace ScriptRuntime
{
Context& GetContext()
{
    // Never destroyed: threads may still release objects while the process exits.
    static Context* s_Context = new Context();
    return *s_Context;
}
}

using namespace ScriptRuntime;

// [SECTION] GC handles
uint32_t scripting_gchandle_new(ScriptingObject* object)
{
    Context& context = GetContext();
    if (object)
        object->Retain();
    std::lock_guard<std::mutex> guard(context.handlesLock);
    if (!context.freeHandles.empty())
    {
        const uint32_t handle = context.freeHandles.back();
        context.freeHandles.pop_back();
        context.handles[handle - 1] = object;
        return handle;
    }
    context.handles.push_back(object);
    return uint32_t(context.handles.size());
}

ScriptingObject* scripting_gchandle_get_target(uint32_t handle)
{
    Context& context = GetContext();
    std::lock_guard<std::mutex> guard(context.handlesLock);
    return handle >= 1 && handle <= context.handles.size() ? context.handles[handle - 1] : nullptr;
}

void scripting_gchandle_free(uint32_t handle)
{
    Context& context = GetContext();
    ScriptingObject* object = nullptr;
    {
        std::lock_guard<std::mutex> guard(context.handlesLock);
        if (handle < 1 || handle > context.handles.size())
            return;
        object = context.handles[handle - 1];
        context.handles[handle - 1] = nullptr;
        context.freeHandles.push_back(handle);
    }
    if (!object)
        return;
    // A wrapper the engine lets go of may be kept only by a cycle of its own.
    if (object->GetScriptingClass()->lifecycle.isScriptNull)
        NoteReleasedWrapper(object);
    object->Release();
}

void scripting_gc_collect_unsafe(int)
{
    SafePoint();
}

// [SECTION] Liveness
struct ScriptingLivenessState
{
    ScriptingClass* filter;
    size_t capacity;
    ScriptingLivenessReport report;
    void* userData;
    ScriptingWorldCallback onWorldStarted;
    std::unordered_set<const ScriptingObject*> visited;
    std::vector<ScriptingObject*> pending; // to walk
    std::vector<ScriptingObject*> found; // to report

    void Flush()
    {
        if (!found.empty() && report)
            report(found.data(), int(found.size()), userData);
        found.clear();
    }
    void Reach(ScriptingObject* object)
    {
        if (object && visited.insert(object).second)
            pending.push_back(object);
    }
    // The references inside a value of the class laid out at base (field offsets less the header).
    void ReachFieldsOf(const ScriptingClass* klass, const unsigned char* base, bool valueLayout)
    {
        for (; klass; klass = klass->parent)
            for (const ScriptingField* field : klass->fields)
            {
                if (field->flags & kFieldAttributeStatic)
                    continue;
                const unsigned char* at = base + field->offset - (valueLayout ? kObjectHeaderSize : 0);
                if (IsReferenceType(field->type))
                {
                    ScriptingObject* target;
                    std::memcpy(&target, at, sizeof target);
                    Reach(target);
                }
                else if (field->type->klass && field->type->klass->kind == ScriptingClassKind::kValueType &&
                         field->type->code == kScriptingTypeValueType)
                    ReachFieldsOf(field->type->klass, at, true);
            }
    }
    void Walk()
    {
        while (!pending.empty())
        {
            ScriptingObject* object = pending.back();
            pending.pop_back();
            ScriptingClass* klass = object->GetScriptingClass();
            if (filter && scripting_class_is_subclass_of(klass, filter))
            {
                found.push_back(object);
                if (found.size() >= capacity)
                    Flush();
            }
            if (klass->kind == ScriptingClassKind::kArray)
            {
                ScriptingArray* array = static_cast<ScriptingArray*>(object);
                ScriptingClass* element = klass->elementClass;
                unsigned char* data = static_cast<unsigned char*>(array->GetElements());
                for (size_t i = 0; i < array->GetLength(); ++i)
                {
                    if (!element->IsValueType())
                        Reach(reinterpret_cast<ScriptingObject**>(data)[i]);
                    else if (element->kind == ScriptingClassKind::kValueType)
                        ReachFieldsOf(element, data + i * element->arrayElementSize, true);
                }
            }
            else if (klass->IsValueType())
                ReachFieldsOf(klass, static_cast<unsigned char*>(UnboxValue(object)), true);
            else
                ReachFieldsOf(klass, reinterpret_cast<unsigned char*>(object), false);
        }
    }
};

ScriptingLivenessState* scripting_liveness_calculation_begin(ScriptingClass* filter, int capacity,
                                                             ScriptingLivenessReport report, void* userData,
                                                             ScriptingWorldCallback onWorldStarted,
                                                             ScriptingWorldCallback onWorldStopped)
{
    auto* state = new ScriptingLivenessState{filter, size_t(capacity > 0 ? capacity : 1), report, userData,
                                             onWorldStarted, {}, {}, {}};
    // Objects never move and counts keep them alive, so stopping the world is only announced.
    if (onWorldStopped)
        onWorldStopped();
    return state;
}

void scripting_liveness_calculation_from_statics(ScriptingLivenessState* state)
{
    for (ScriptingImage* image : GetImages())
        for (ScriptingClass* klass : image->classes)
            for (ScriptingField* field : klass->fields)
                if ((field->flags & kFieldAttributeStatic) && field->staticAddress)
                {
                    if (IsReferenceType(field->type))
                    {
                        ScriptingObject* target;
                        std::memcpy(&target, field->staticAddress, sizeof target);
                        state->Reach(target);
                    }
                    else if (field->type->klass->kind == ScriptingClassKind::kValueType)
                        state->ReachFieldsOf(field->type->klass, static_cast<unsigned char*>(field->staticAddress),
                                             true);
                }
    state->Walk();
}

void scripting_liveness_calculation_from_root(ScriptingObject* root, ScriptingLivenessState* state)
{
    state->Reach(root);
    state->Walk();
}

void scripting_liveness_calculation_end(ScriptingLivenessState* state)
{
    state->Flush();
    if (state->onWorldStarted)
        state->onWorldStarted();
    delete state;
}

// [SECTION] Domain and threads
namespace
{
struct CurrentThread
{
    ScriptingThread* thread = nullptr;
    uint64_t generation = 0;
};
thread_local CurrentThread t_Current;
}

ScriptingDomain* scripting_domain_get()
{
    return &GetContext().domain;
}

ScriptingThread* scripting_thread_current()
{
    return t_Current.generation == GetContext().threadGeneration.load() ? t_Current.thread : nullptr;
}

ScriptingThread* scripting_thread_attach(ScriptingDomain*)
{
    if (ScriptingThread* current = scripting_thread_current())
        return current;
    Context& context = GetContext();
    std::lock_guard<std::mutex> guard(context.threadsLock);
    context.threads.push_back(std::make_unique<ScriptingThread>());
    ScriptingThread* thread = context.threads.back().get();
    thread->id = std::this_thread::get_id();
    t_Current.thread = thread;
    t_Current.generation = context.threadGeneration.load();
    return thread;
}

void scripting_thread_detach(ScriptingThread* thread)
{
    if (!thread || thread != scripting_thread_current())
        return;
    Context& context = GetContext();
    t_Current = CurrentThread();
    std::lock_guard<std::mutex> guard(context.threadsLock);
    std::erase_if(context.threads, [&](const std::unique_ptr<ScriptingThread>& t) { return t.get() == thread; });
}

// [SECTION] Internal calls
void scripting_add_internal_call(const char* name, const void* fn)
{
    if (!name)
        return;
    Context& context = GetContext();
    std::lock_guard<std::mutex> guard(context.callsLock);
    context.calls[name] = fn;
}

namespace
{
const void* LookUpCall(Context& context, const char* name)
{
    auto it = context.calls.find(name);
    if (it != context.calls.end())
        return it->second;
    if (const char* paren = std::strchr(name, '('))
    {
        it = context.calls.find(std::string(name, size_t(paren - name)));
        if (it != context.calls.end())
            return it->second;
    }
    return nullptr;
}
}

const void* scripting_resolve_internal_call(const char* name)
{
    if (!name)
        return nullptr;
    Context& context = GetContext();
    std::lock_guard<std::mutex> guard(context.callsLock);
    return LookUpCall(context, name);
}

int scripting_internal_call_count()
{
    Context& context = GetContext();
    std::lock_guard<std::mutex> guard(context.callsLock);
    return int(context.calls.size());
}

namespace ScriptRuntime
{
const void* ResolveInternalCall(InternalCallCell& cell)
{
    Context& context = GetContext();
    const void* fn;
    {
        std::lock_guard<std::mutex> guard(context.callsLock);
        fn = LookUpCall(context, cell.name);
        if (fn)
        {
            cell.cached.store(fn, kAtomicRelease);
            if (!cell.linked)
            {
                cell.linked = true;
                cell.next = context.cells;
                context.cells = &cell;
            }
        }
    }
    if (!fn)
        ThrowCorlibException("MissingMethodException", cell.name);
    return fn;
}

// [SECTION] Context
void RegisterResetHook(const char* name, void (*hook)())
{
    Context& context = GetContext();
    std::lock_guard<std::mutex> guard(context.hooksLock);
    for (auto& entry : context.resetHooks)
        if (entry.first == name)
        {
            entry.second = hook;
            return;
        }
    context.resetHooks.emplace_back(name, hook);
}

int64_t ResetForTests()
{
    Context& context = GetContext();
    SetMainThread();
    WaitForAsyncCalls();

    std::vector<std::pair<std::string, void (*)()>> hooks;
    {
        std::lock_guard<std::mutex> guard(context.hooksLock);
        hooks = context.resetHooks;
    }
    for (auto& hook : hooks)
        if (hook.second)
            hook.second();

    // Walked again once the handles and statics below are gone.
    const std::vector<ScriptingObject*> noted = TakeReleasedWrappers();
    std::vector<ScriptingObject*> held;
    {
        std::lock_guard<std::mutex> guard(context.handlesLock);
        held.swap(context.handles);
        context.freeHandles.clear();
    }
    for (ScriptingObject* object : held)
        if (object)
            object->Release();

    for (ScriptingImage* image : GetImages())
        for (ScriptingClass* klass : image->classes)
            for (ScriptingField* field : klass->fields)
                if ((field->flags & kFieldAttributeStatic) && field->staticAddress && IsReferenceType(field->type))
                    *static_cast<Ref<ScriptingObject>*>(field->staticAddress) = nullptr;

    {
        std::lock_guard<std::recursive_mutex> guard(context.registry.lock);
        for (auto& klass : context.registry.classes)
            if (ScriptingObject* type = klass->typeObject.exchange(nullptr))
                type->Release();
    }

    // What the releases above let go of is freed while the internal calls are still bound, so
    // finalizers that free native memory through them still reach it.
    DrainAllQueuesForReset();
    CollectCyclesThrough(noted);
    for (ScriptingObject* wrapper : noted)
        wrapper->Release();
    DrainAllQueuesForReset();
    {
        std::lock_guard<std::mutex> guard(context.callsLock);
        context.calls.clear();
        for (InternalCallCell* cell = context.cells; cell;)
        {
            InternalCallCell* next = cell->next;
            cell->cached.store(nullptr, kAtomicRelease);
            cell->next = nullptr;
            cell->linked = false;
            cell = next;
        }
        context.cells = nullptr;
    }

    {
        std::lock_guard<std::mutex> guard(context.threadsLock);
        context.threads.clear();
        context.threadGeneration.fetch_add(1);
    }

    DrainAllQueuesForReset();
    return LiveObjectCount();
}
}
