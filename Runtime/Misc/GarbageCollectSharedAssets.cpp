#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Shaders/Material.h"

#include <chrono>

namespace
{
enum
{
    kGameObjectClass = 1,
    kComponentClass = 2,
    kTransformClass = 4,
    kMaterialClass = 21,
    kMeshRendererClass = 23,
    kMeshFilterClass = 33,
    kMeshColliderClass = 64,
    kBoxColliderClass = 65,
    kScriptBehaviourClass = 114,
    kAssetBundleClass = 142,
    kDontUnloadHideFlag = 32,
};

GarbageCollectorScriptHooks s_ScriptHooks;
// The hooks of the collection under way.
const GarbageCollectorScriptHooks* s_CollectionHooks = &s_ScriptHooks;
GarbageCollectorStats s_LastStats;

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The index of a still unmarked object, marked now; -1 when there is nothing to traverse.
int MarkAndGetIndexToTraverse(int instanceID, GarbageCollectorState& state)
{
    if (instanceID == 0)
        return -1;
    auto it = state.instanceIDToIndex.find(instanceID);
    if (it == state.instanceIDToIndex.end())
        return -1;
    ObjectState& entry = state.objects[it->second];
    if (entry.IsMarked())
        return -1;
    entry.bits |= ObjectState::kMarked;
    return IsGarbageCollectorLeafClass(entry.GetClassID()) ? -1 : int(it->second);
}

void PushRoot(GarbageCollectorState& state, uint32_t index)
{
    const int count = state.rootCount.load(std::memory_order_relaxed);
    if (size_t(count) < state.roots.size())
        state.roots[size_t(count)] = index;
    else
        state.roots.push_back(index);
    state.rootCount.store(count + 1, std::memory_order_relaxed);
}

// Every object reference the object serializes is marked onto the thread's stack.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorThreadState& state) : m_State(state) {}
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        MarkInstanceIDAsRoot(instanceID, m_State);
        return instanceID;
    }

private:
    GarbageCollectorThreadState& m_State;
};

void MarkThroughTransfer(Object& object, GarbageCollectorThreadState& state)
{
    GenericSlowGarbageCollector collector(state);
    RemapPPtrTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(&collector);
    object.VirtualRedirectTransfer(transfer);
}

// A persistent component's game object and that game object's components.
void MarkGameObjectAndComponents(Korvo::Component& component, GarbageCollectorThreadState& state)
{
    Korvo::GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    auto mark = [&state](int id) { MarkInstanceIDAsRoot(id, state); };
    mark(gameObject->GetInstanceID());
    gameObject->MarkGameObjectAndComponentDependencies(mark);
}

void MarkDependencies(GarbageCollectorThreadState& threadState, uint32_t index)
{
    const ObjectState entry = threadState.state.objects[index];
    Object& object = *entry.object;
    auto mark = [&threadState](int id) { MarkInstanceIDAsRoot(id, threadState); };
    switch (entry.GetClassID())
    {
        case kGameObjectClass:
            static_cast<Korvo::GameObject&>(object).MarkGameObjectAndComponentDependencies(mark);
            return;
        case kTransformClass:
        {
            Transform& transform = static_cast<Transform&>(object);
            if (entry.IsPersistent())
                MarkGameObjectAndComponents(transform, threadState);
            for (int i = 0; i < transform.GetChildrenCount(); ++i)
                mark(transform.GetChild(i).GetInstanceID());
            if (Transform* parent = transform.GetParent())
                mark(parent->GetInstanceID());
            return;
        }
        case kMaterialClass:
            static_cast<Korvo::Material&>(object).MarkDependencies(mark);
            return;
        case kMeshRendererClass:
        case kMeshFilterClass:
        case kMeshColliderClass:
        case kBoxColliderClass:
            if (entry.IsPersistent())
                MarkGameObjectAndComponents(static_cast<Korvo::Component&>(object), threadState);
            MarkThroughTransfer(object, threadState);
            return;
        case kScriptBehaviourClass:
            if (entry.IsPersistent())
                MarkGameObjectAndComponents(static_cast<Korvo::Component&>(object), threadState);
            if (threadState.state.includeScriptObjects && s_CollectionHooks->markBehaviour != nullptr)
            {
                s_CollectionHooks->markBehaviour(object, threadState);
                return;
            }
            MarkThroughTransfer(object, threadState);
            return;
        default:
            MarkThroughTransfer(object, threadState);
            return;
    }
}

// Takes roots from the end of the root list and drains the thread's stack after each.
void Traverse(GarbageCollectorThreadState& threadState)
{
    GarbageCollectorState& state = threadState.state;
    while (true)
    {
        while (!threadState.stack.empty())
        {
            const uint32_t index = threadState.stack.back();
            threadState.stack.pop_back();
            MarkDependencies(threadState, index);
        }
        const int taken = state.rootCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (taken < 0)
        {
            state.rootCount.fetch_add(1, std::memory_order_acq_rel);
            return;
        }
        MarkDependencies(threadState, state.roots[size_t(taken)]);
    }
}

ObjectState MakeObjectState(Object& object)
{
    ObjectState entry;
    entry.object = &object;
    entry.bits = uint32_t(object.GetClassID()) & ObjectState::kClassMask;
    if (object.IsPersistent())
        entry.bits |= ObjectState::kPersistent;
    if ((object.GetHideFlags() & kDontUnloadHideFlag) != 0)
        entry.bits |= ObjectState::kDontUnload;
    return entry;
}

enum CandidateKind
{
    kNotCandidate,
    kRoot,
    kCandidate,
};

CandidateKind Classify(const ObjectState& entry)
{
    const ClassIDType classID = entry.GetClassID();
    Object& object = *entry.object;
    if (classID == kAssetBundleClass)
        return kNotCandidate;
    if ((classID == kGameObjectClass || classID == kTransformClass) && !entry.IsPersistent())
        return kNotCandidate;
    if (!entry.IsPersistent() && object.IsDerivedFrom(kComponentClass))
    {
        if (!object.IsDerivedFrom(kScriptBehaviourClass))
            return kRoot;
        if (static_cast<Korvo::Component&>(object).GetGameObjectPtr() != nullptr)
            return kRoot;
    }
    return entry.IsDontUnload() ? kRoot : kCandidate;
}
}

void MarkObjectReferencesThroughTransfer(Object& object, GarbageCollectorThreadState& state)
{
    MarkThroughTransfer(object, state);
}

bool IsGarbageCollectorLeafClass(ClassIDType classID)
{
    switch (classID)
    {
        case 27: case 28: case 43: case 78: case 84: case 89: case 115:
        case 117: case 142: case 147: case 149: case 150: case 158: case 171:
            return true;
        default:
            return false;
    }
}

void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorState& state)
{
    const int index = MarkAndGetIndexToTraverse(instanceID, state);
    if (index >= 0)
        PushRoot(state, uint32_t(index));
}

void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& state)
{
    const int index = MarkAndGetIndexToTraverse(instanceID, state.state);
    if (index >= 0)
        state.stack.push_back(uint32_t(index));
}

void MarkObjectAsRoot(Object* object, GarbageCollectorThreadState& state)
{
    if (object != nullptr)
        MarkInstanceIDAsRoot(object->GetInstanceID(), state);
}

void SetGarbageCollectorScriptHooks(const GarbageCollectorScriptHooks& hooks)
{
    s_ScriptHooks = hooks;
}

const GarbageCollectorScriptHooks& GetGarbageCollectorScriptHooks() { return s_ScriptHooks; }

const GarbageCollectorStats& GetLastGarbageCollectorStats()
{
    return s_LastStats;
}

void GarbageCollectSharedAssets(bool includeScriptObjects)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    GarbageCollectorState state;
    state.includeScriptObjects = includeScriptObjects;

    // Find live objects.
    const size_t countBefore = Object::GetLoadedObjectCount();
    {
        dynamic_array<Object*> all;
        all.reserve(countBefore);
        Object::FindObjectsOfType(0, all, false);
        state.objects.reserve(all.size());
        for (Object* object : all)
            state.objects.push_back(MakeObjectState(*object));
    }
    for (size_t i = 0; i < state.objects.size();)
    {
        ObjectState& entry = state.objects[i];
        const CandidateKind kind = Classify(entry);
        if (kind == kNotCandidate)
        {
            entry = state.objects.back();
            state.objects.pop_back();
            continue;
        }
        if (kind == kRoot)
        {
            entry.bits |= ObjectState::kMarked;
            if (!IsGarbageCollectorLeafClass(entry.GetClassID()))
                PushRoot(state, uint32_t(i));
        }
        ++i;
    }
    const Clock::time_point mappingStart = Clock::now();
    const double findMs = std::chrono::duration<double, std::milli>(mappingStart - start).count();

    // The object mapping, of the entries not yet marked.
    state.instanceIDToIndex.resize(state.objects.size() * 2);
    for (size_t i = 0; i < state.objects.size(); ++i)
        if (!state.objects[i].IsMarked())
            state.instanceIDToIndex[state.objects[i].object->GetInstanceID()] = uint32_t(i);
    const Clock::time_point markStart = Clock::now();
    const double mappingMs = std::chrono::duration<double, std::milli>(markStart - mappingStart).count();

    // Mark.
    GarbageCollectorThreadState threadState(state);
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        if (Object* manager = GetManagerPtrFromContext(slot))
            MarkInstanceIDAsRoot(manager->GetInstanceID(), state);
    {
        std::vector<int> preloading;
        GetAssetBundleManager().CollectPreloadObjectsFromAssetBundleLoadAssetOperations(preloading);
        for (int id : preloading)
            MarkInstanceIDAsRoot(id, state);
    }
    // A collection that includes script objects walks them with the runtime's own walk where none
    // was installed: what a script still holds is never freed.
    const GarbageCollectorScriptHooks hooks =
        includeScriptObjects && s_ScriptHooks.begin == nullptr ? ScriptObjectGarbageCollectorHooks() : s_ScriptHooks;
    s_CollectionHooks = &hooks;
    const bool walkScripts = includeScriptObjects && hooks.begin != nullptr;
    if (walkScripts)
        hooks.begin(state);
    GlobalCallbacks::Get().extraGarbageCollectionRoots.Invoke(threadState);
    // What the statics hold is known once every behaviour has been walked, so their marking
    // follows the traversal and traversal resumes for what it marks.
    Traverse(threadState);
    while (walkScripts && hooks.markFromStatics != nullptr && hooks.markFromStatics(threadState))
        Traverse(threadState);
    if (walkScripts && hooks.end != nullptr)
        hooks.end(state);
    s_CollectionHooks = &s_ScriptHooks;
    if (Object::GetLoadedObjectCount() != countBefore)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");
    const Clock::time_point deleteStart = Clock::now();
    const double markMs = std::chrono::duration<double, std::milli>(deleteStart - markStart).count();

    // Delete.
    std::vector<int> unused;
    std::vector<int> scriptableObjects;
    for (const ObjectState& entry : state.objects)
    {
        if (entry.IsMarked())
            continue;
        unused.push_back(entry.object->GetInstanceID());
        if (entry.object->IsDerivedFrom(kScriptBehaviourClass))
            scriptableObjects.push_back(entry.object->GetInstanceID());
    }
    if (hooks.willUnloadScriptableObject != nullptr)
        for (int id : scriptableObjects)
            if (Object* object = Object::IDToPointer(id))
                hooks.willUnloadScriptableObject(*object);
    BatchDeleteObjectInternal(unused.data(), int(unused.size()));
    const double deleteMs = MillisecondsSince(deleteStart);
    const double totalMs = MillisecondsSince(start);

    const size_t countAfter = Object::GetLoadedObjectCount();
    s_LastStats.findLiveObjectsMs = findMs;
    s_LastStats.createObjectMappingMs = mappingMs;
    s_LastStats.markObjectsMs = markMs;
    s_LastStats.deleteObjectsMs = deleteMs;
    s_LastStats.totalMs = totalMs;
    s_LastStats.unloadedCount = int(countBefore) - int(countAfter);
    s_LastStats.loadedCountAfter = int(countAfter);
    printf_console("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                   s_LastStats.unloadedCount, s_LastStats.loadedCountAfter);
    printf_console("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: "
                   "%f ms)\n\n",
                   totalMs, findMs, mappingMs, markMs, deleteMs);
}

// [SECTION] The queued operation

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = GetSerializedFilePersistentManager())
        manager->UnloadNonDirtyStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    GarbageCollectSharedAssets(m_IncludeScriptObjects);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeScriptObjects)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(includeScriptObjects);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
