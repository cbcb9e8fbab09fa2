// Cycles through released wrappers.
//
// The engine owns the wrapper of each of its objects through a GC handle. Once it lets go (the
// object was destroyed or lost its script instance) a wrapper that is still counted is noted; at
// the main thread's next safe point the objects it reaches through counted references are examined
// by trial deletion: every reference found inside that set is taken off a copy of its target's
// count. What keeps a count above zero comes from outside (a Ref on a stack, a GC handle, a static,
// a C++ member without a visitor) and keeps the object and all it reaches. The rest can only be
// reached from itself (a component whose stored event calls back into it is the usual case): its
// references are released, so it is freed like any object whose count reached zero.
//
// A walk that keeps wrappers for such a holder watches the holders' counts; once one falls, the
// wrappers are walked again. The walk stops at wrappers of live engine objects (their handle keeps
// them) and at objects that reference nothing, and gives up, freeing nothing, past kCycleWalkLimit
// objects. It reads the objects' fields, so it runs on the main thread at its safe point only,
// where no script code of that thread is running.

#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace ScriptRuntime
{
namespace
{
// A released scene of the game's UI alone holds more than 65536 objects that reference others; the
// bound keeps one walk's memory and time finite, not small.
constexpr size_t kCycleWalkLimit = size_t(1) << 20;

// Calls fn(slot) for each counted reference slot of a value laid out at base: the retaining fields
// of the class and its bases, and those inside value-type fields.
template <class Fn>
void ForEachRetainedFieldSlot(const ScriptingClass* klass, unsigned char* base, bool valueLayout, Fn& fn)
{
    for (; klass; klass = klass->parent)
        for (const ScriptingField* field : klass->fields)
        {
            if ((field->flags & kFieldAttributeStatic) || !field->type)
                continue;
            unsigned char* at = base + field->offset - (valueLayout ? kObjectHeaderSize : 0);
            if (IsReferenceType(field->type))
            {
                if (field->retains)
                    fn(at);
            }
            else if (field->type->klass && field->type->klass->kind == ScriptingClassKind::kValueType &&
                     field->type->code == kScriptingTypeValueType)
                ForEachRetainedFieldSlot(field->type->klass, at, true, fn);
        }
}

// Calls fn(slot) for each counted reference slot of an object: its fields, or its elements.
template <class Fn>
void ForEachRetainedSlot(ScriptingObject* object, Fn fn)
{
    ScriptingClass* klass = object->GetScriptingClass();
    if (klass->kind == ScriptingClassKind::kArray)
    {
        ScriptingArray* array = static_cast<ScriptingArray*>(object);
        ScriptingClass* element = klass->elementClass;
        unsigned char* data = static_cast<unsigned char*>(array->GetElements());
        for (size_t i = 0; i < array->GetLength(); ++i)
        {
            if (!element->IsValueType())
                fn(data + i * sizeof(ScriptingObject*));
            else if (element->kind == ScriptingClassKind::kValueType)
                ForEachRetainedFieldSlot(element, data + i * element->arrayElementSize, true, fn);
        }
    }
    else if (klass->IsValueType())
        ForEachRetainedFieldSlot(klass, static_cast<unsigned char*>(UnboxValue(object)), true, fn);
    else
        ForEachRetainedFieldSlot(klass, reinterpret_cast<unsigned char*>(object), false, fn);
}

// Whether a value of the class holds counted references of its own: a retaining field (or one
// inside a value-type field), a visited C++ member, or reference elements.
bool HoldsReferences(const ScriptingClass* klass)
{
    if (klass->kind == ScriptingClassKind::kArray)
    {
        const ScriptingClass* element = klass->elementClass;
        return element && (!element->IsValueType() || (element->kind == ScriptingClassKind::kValueType && HoldsReferences(element)));
    }
    for (; klass; klass = klass->parent)
    {
        if (klass->lifecycle.visitNativeReferences)
            return true;
        for (const ScriptingField* field : klass->fields)
        {
            if ((field->flags & kFieldAttributeStatic) || !field->type)
                continue;
            if (IsReferenceType(field->type) ? field->retains
                                             : field->type->klass && field->type->klass != klass &&
                                                   field->type->klass->kind == ScriptingClassKind::kValueType &&
                                                   field->type->code == kScriptingTypeValueType && HoldsReferences(field->type->klass))
                return true;
        }
    }
    return false;
}

ScriptingObject* ReadReferenceSlot(const unsigned char* slot)
{
    ScriptingObject* target;
    std::memcpy(&target, slot, sizeof target);
    return target;
}

struct CycleWalk
{
    std::vector<ScriptingObject*> nodes;
    std::unordered_map<ScriptingObject*, uint32_t> index;
    std::vector<std::vector<uint32_t>> edges; // per node: the nodes it references, once per reference
    bool tooLarge = false;
    std::unordered_map<const ScriptingClass*, bool> holders; // HoldsReferences by class

    // The node of target, added when it is worth walking; -1 for one left outside.
    int64_t NodeOf(ScriptingObject* target)
    {
        auto found = index.find(target);
        if (found != index.end())
            return found->second;
        // A live engine object's wrapper is held by its handle: it and all it reaches stay.
        const ScriptingClass* klass = target->GetScriptingClass();
        if (klass->lifecycle.isScriptNull && !IsScriptNull(target))
            return -1;
        // An object that references nothing is in no cycle: it goes with the last count its holders
        // drop, so it takes no place in the walk.
        const auto [holds, unseen] = holders.try_emplace(klass, false);
        if (unseen)
            holds->second = HoldsReferences(klass);
        if (!holds->second)
            return -1;
        if (nodes.size() >= kCycleWalkLimit)
        {
            tooLarge = true;
            return -1;
        }
        const uint32_t id = uint32_t(nodes.size());
        index.emplace(target, id);
        nodes.push_back(target);
        edges.emplace_back();
        return id;
    }

    void Walk()
    {
        for (size_t i = 0; i < nodes.size() && !tooLarge; ++i)
        {
            ScriptingObject* object = nodes[i];
            auto note = [this, i](ScriptingObject* target) {
                if (!target)
                    return;
                const int64_t node = NodeOf(target);
                if (node >= 0)
                    edges[i].push_back(uint32_t(node));
            };
            ForEachRetainedSlot(object, [&note](unsigned char* slot) { note(ReadReferenceSlot(slot)); });
            struct Visitor : ScriptingReferenceVisitor
            {
                decltype(note)* onTarget;
            } visitor;
            visitor.onTarget = &note;
            visitor.visit = [](ScriptingReferenceVisitor& self, ScriptingObject* target) {
                (*static_cast<Visitor&>(self).onTarget)(target);
            };
            for (const ScriptingClass* klass = object->GetScriptingClass(); klass; klass = klass->parent)
                if (klass->lifecycle.visitNativeReferences)
                    klass->lifecycle.visitNativeReferences(object, visitor);
        }
    }
};

void DropReferencesOf(ScriptingObject* object)
{
    ForEachRetainedSlot(object, [](unsigned char* slot) {
        ScriptingObject* target = ReadReferenceSlot(slot);
        if (!target)
            return;
        ScriptingObject* none = nullptr;
        std::memcpy(slot, &none, sizeof none);
        target->Release();
    });
    for (const ScriptingClass* klass = object->GetScriptingClass(); klass; klass = klass->parent)
        if (klass->lifecycle.dropNativeReferences)
            klass->lifecycle.dropNativeReferences(object);
}

// Frees what only the roots' own references keep; each root carries one count of the caller's.
// With watch, roots kept for a holder outside them are handed to it with those holders, each
// counted once more.
size_t CollectCyclesFrom(const std::vector<ScriptingObject*>& roots, Context::WatchedCycle* watch)
{
    CycleWalk walk;
    for (ScriptingObject* root : roots)
        walk.NodeOf(root);
    const size_t rootCount = walk.nodes.size();
    walk.Walk();
    if (walk.tooLarge || walk.nodes.empty())
        return 0;
    std::vector<int64_t> outside(walk.nodes.size());
    for (size_t i = 0; i < walk.nodes.size(); ++i)
        outside[i] = ScriptingObjectAccess::Count(walk.nodes[i]).load(kAtomicAcquire);
    for (size_t i = 0; i < rootCount; ++i)
        outside[i] -= 1; // the note's own count
    for (const std::vector<uint32_t>& targets : walk.edges)
        for (uint32_t target : targets)
            --outside[target];
    // More references found than counted: a visitor reports a member twice; free nothing.
    for (int64_t count : outside)
        if (count < 0)
            return 0;
    // Held from outside: kept, with everything it reaches.
    std::vector<char> kept(walk.nodes.size(), 0);
    std::vector<uint32_t> pending;
    for (size_t i = 0; i < walk.nodes.size(); ++i)
        if (outside[i] > 0)
        {
            kept[i] = 1;
            pending.push_back(uint32_t(i));
        }
    while (!pending.empty())
    {
        const uint32_t node = pending.back();
        pending.pop_back();
        for (uint32_t target : walk.edges[node])
            if (!kept[target])
            {
                kept[target] = 1;
                pending.push_back(target);
            }
    }
    if (watch)
    {
        for (size_t i = 0; i < rootCount; ++i)
            if (kept[i])
            {
                walk.nodes[i]->Retain();
                watch->roots.push_back(walk.nodes[i]);
            }
        if (!watch->roots.empty())
            for (size_t i = 0; i < walk.nodes.size(); ++i)
                if (outside[i] > 0)
                {
                    walk.nodes[i]->Retain();
                    watch->holders.emplace_back(walk.nodes[i], ScriptingObjectAccess::Count(walk.nodes[i]).load(kAtomicAcquire));
                }
    }
    std::vector<ScriptingObject*> garbage;
    for (size_t i = 0; i < walk.nodes.size(); ++i)
        if (!kept[i])
            garbage.push_back(walk.nodes[i]);
    // Held while their references go, so none is freed under the loop; released, they reach zero.
    for (ScriptingObject* object : garbage)
        object->Retain();
    for (ScriptingObject* object : garbage)
        DropReferencesOf(object);
    for (ScriptingObject* object : garbage)
        object->Release();
    return garbage.size();
}

// One note per wrapper: the extra counts of repeated notes go back.
void KeepOneNoteEach(std::vector<ScriptingObject*>& noted)
{
    std::sort(noted.begin(), noted.end());
    for (size_t i = 1; i < noted.size(); ++i)
        if (noted[i] == noted[i - 1])
            noted[i - 1]->Release();
    noted.erase(std::unique(noted.begin(), noted.end()), noted.end());
}

// Watched walks one of whose holders let go of a reference since it was last seen: their holders'
// counts go back and their roots, still counted, are noted again for the next safe point, once
// what letting go queued is freed.
void RecheckWatchedCycles(Context& context)
{
    std::vector<Context::WatchedCycle>& watched = context.watchedCycles;
    std::vector<ScriptingObject*> again;
    size_t keptCount = 0;
    for (size_t i = 0; i < watched.size(); ++i)
    {
        Context::WatchedCycle& cycle = watched[i];
        bool fell = false;
        for (auto& [holder, seen] : cycle.holders)
        {
            const int64_t now = ScriptingObjectAccess::Count(holder).load(kAtomicAcquire);
            fell = fell || now < seen;
            seen = std::max(seen, now);
        }
        if (!fell)
        {
            if (keptCount != i)
                watched[keptCount] = std::move(cycle);
            ++keptCount;
            continue;
        }
        for (auto& holder : cycle.holders)
            holder.first->Release();
        again.insert(again.end(), cycle.roots.begin(), cycle.roots.end());
    }
    watched.resize(keptCount);
    context.hasWatchedCycles.store(!watched.empty(), std::memory_order_relaxed);
    if (again.empty())
        return;
    std::lock_guard<std::mutex> guard(context.cyclesLock);
    context.releasedWrappers.insert(context.releasedWrappers.end(), again.begin(), again.end());
    context.hasReleasedWrappers.store(true, std::memory_order_release);
}
} // namespace

void NoteReleasedWrapper(ScriptingObject* wrapper)
{
    if (!wrapper || ScriptingObjectAccess::Count(wrapper).load(kAtomicAcquire) <= 0)
        return;
    Context& context = GetContext();
    wrapper->Retain();
    std::lock_guard<std::mutex> guard(context.cyclesLock);
    context.releasedWrappers.push_back(wrapper);
    context.hasReleasedWrappers.store(true, std::memory_order_release);
}

std::vector<ScriptingObject*> TakeReleasedWrappers()
{
    Context& context = GetContext();
    std::vector<ScriptingObject*> noted;
    {
        std::lock_guard<std::mutex> guard(context.cyclesLock);
        noted.swap(context.releasedWrappers);
        context.hasReleasedWrappers.store(false, std::memory_order_release);
    }
    for (Context::WatchedCycle& cycle : context.watchedCycles)
    {
        for (auto& holder : cycle.holders)
            holder.first->Release();
        noted.insert(noted.end(), cycle.roots.begin(), cycle.roots.end());
    }
    context.watchedCycles.clear();
    context.hasWatchedCycles.store(false, std::memory_order_relaxed);
    KeepOneNoteEach(noted);
    return noted;
}

size_t CollectCyclesThrough(const std::vector<ScriptingObject*>& wrappers)
{
    return wrappers.empty() ? 0 : CollectCyclesFrom(wrappers, nullptr);
}

size_t CollectReleasedCycles()
{
    Context& context = GetContext();
    if (!IsMainThread())
        return 0;
    if (context.hasWatchedCycles.load(std::memory_order_relaxed))
        RecheckWatchedCycles(context);
    if (!context.hasReleasedWrappers.load(std::memory_order_acquire))
        return 0;
    std::vector<ScriptingObject*> noted;
    {
        std::lock_guard<std::mutex> guard(context.cyclesLock);
        noted.swap(context.releasedWrappers);
        context.hasReleasedWrappers.store(false, std::memory_order_release);
    }
    KeepOneNoteEach(noted);
    // A wrapper of a live engine object (linked again) is left out by the walk.
    Context::WatchedCycle watch;
    const size_t freed = CollectCyclesFrom(noted, &watch);
    if (!watch.roots.empty())
    {
        context.watchedCycles.push_back(std::move(watch));
        context.hasWatchedCycles.store(true, std::memory_order_relaxed);
    }
    for (ScriptingObject* wrapper : noted)
        wrapper->Release();
    return freed;
}
}
