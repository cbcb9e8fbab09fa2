// The collector's script mode on the reference-counted script runtime: there is no heap to walk,
// so the registered reference fields of script objects are walked from every behaviour's script
// object and its coroutines, and a wrapper still held by a strong reference the walk does not
// account for (beyond the engine object's own GC handle) counts as held by a static.
// That keeps a little more than a heap walk would and never frees an object a script can reach.

#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <unordered_set>
#include <vector>

struct ScriptWalk
{
    ScriptingClass* objectClass = nullptr; // ReravUveruv.Object: the wrappers of engine objects
    std::unordered_set<ScriptingObject*> visited;
    std::vector<ScriptingObject*> stack;
};

namespace
{
BehaviourCoroutineQuery s_CoroutineQuery = nullptr;

bool HoldsReferences(const ScriptingClass* klass)
{
    return klass != nullptr && !klass->IsValueType();
}

// Calls fn with every non-null object the object's reference fields and elements hold.
template <class Fn>
void ForEachReference(ScriptingObject* object, Fn fn)
{
    ScriptingClass* klass = object->GetScriptingClass();
    if (klass == nullptr)
        return;
    char* bytes = reinterpret_cast<char*>(object);
    if (klass->kind == ScriptingClassKind::kArray)
    {
        if (!HoldsReferences(klass->elementClass))
            return;
        ScriptingArray* array = static_cast<ScriptingArray*>(object);
        const size_t length = array->GetLength();
        for (size_t i = 0; i < length; ++i)
        {
            ScriptingObject* element = *reinterpret_cast<ScriptingObject**>(bytes + kArrayHeaderSize + i * sizeof(void*));
            if (element != nullptr)
                fn(element);
        }
        return;
    }
    for (const ScriptingClass* c = klass; c != nullptr; c = c->parent)
        for (const ScriptingField* field : c->fields)
        {
            if ((field->flags & kFieldAttributeStatic) != 0 || field->type == nullptr || !HoldsReferences(field->type->klass))
                continue;
            ScriptingObject* target = *reinterpret_cast<ScriptingObject**>(bytes + field->offset);
            if (target != nullptr)
                fn(target);
        }
}

bool IsWrapper(const ScriptWalk& walk, ScriptingObject* object)
{
    return walk.objectClass != nullptr && scripting_class_is_subclass_of(object->GetScriptingClass(), walk.objectClass);
}

// Marks the engine object behind every wrapper reachable from `root` (root included).
void WalkFrom(ScriptWalk& walk, ScriptingObject* root, GarbageCollectorThreadState& state)
{
    if (root == nullptr || !walk.visited.insert(root).second)
        return;
    walk.stack.push_back(root);
    while (!walk.stack.empty())
    {
        ScriptingObject* object = walk.stack.back();
        walk.stack.pop_back();
        if (IsWrapper(walk, object))
            MarkInstanceIDAsRoot(Scripting::GetInstanceIDFromScriptingWrapper(object), state);
        ForEachReference(object, [&walk](ScriptingObject* target) {
            if (walk.visited.insert(target).second)
                walk.stack.push_back(target);
        });
    }
}

void BeginScriptWalk(GarbageCollectorState& state)
{
    ScriptWalk* walk = new ScriptWalk();
    walk->objectClass = scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace, "Object");
    state.scriptWalk = walk;
}

void EndScriptWalk(GarbageCollectorState& state)
{
    delete state.scriptWalk;
    state.scriptWalk = nullptr;
}

void MarkBehaviour(Object& behaviour, GarbageCollectorThreadState& state)
{
    // The serialized references (its script among them), then what its script object reaches.
    MarkObjectReferencesThroughTransfer(behaviour, state);
    ScriptWalk* walk = state.state.scriptWalk;
    if (walk == nullptr)
        return;
    WalkFrom(*walk, behaviour.GetCachedScriptingObject(), state);
    if (s_CoroutineQuery != nullptr)
    {
        std::vector<ScriptingObject*> coroutines;
        s_CoroutineQuery(behaviour, coroutines);
        for (ScriptingObject* coroutine : coroutines)
            WalkFrom(*walk, coroutine, state);
    }
}

bool MarkFromStatics(GarbageCollectorThreadState& threadState)
{
    GarbageCollectorState& state = threadState.state;
    ScriptWalk* walk = state.scriptWalk;
    if (walk == nullptr)
        return false;
    bool marked = false;
    for (const ObjectState& entry : state.objects)
    {
        if (entry.IsMarked())
            continue;
        ScriptingObject* wrapper = entry.object->GetCachedScriptingObject();
        if (wrapper == nullptr)
            continue;
        // The engine object's GC handle is the one reference the walk accounts for here.
        const int held = wrapper->GetReferenceCount() - (entry.object->GetScriptingHandle() != 0 ? 1 : 0);
        if (held <= 0)
            continue;
        MarkObjectAsRoot(entry.object, threadState);
        WalkFrom(*walk, wrapper, threadState);
        marked = true;
    }
    return marked;
}
}

void SetBehaviourCoroutineQuery(BehaviourCoroutineQuery query)
{
    s_CoroutineQuery = query;
}

BehaviourCoroutineQuery GetBehaviourCoroutineQuery() { return s_CoroutineQuery; }

GarbageCollectorScriptHooks ScriptObjectGarbageCollectorHooks()
{
    GarbageCollectorScriptHooks hooks;
    hooks.begin = &BeginScriptWalk;
    hooks.markBehaviour = &MarkBehaviour;
    hooks.markFromStatics = &MarkFromStatics;
    hooks.end = &EndScriptWalk;
    return hooks;
}

void InstallScriptObjectGarbageCollectorHooks()
{
    SetGarbageCollectorScriptHooks(ScriptObjectGarbageCollectorHooks());
}
