#pragma once
// Unloading unused assets: a mark-and-sweep over every loaded engine object. Scene components,
// the managers, objects flagged to stay (hide flag 32), objects being loaded and, optionally,
// everything the scripts can still reach are the roots; every asset nothing reaches is destroyed
// in one batch. Runs on the main thread as the second half of an UnloadUnusedAssetsOperation,
// while the loading thread waits. UnloadAssetBundle releases one bundle, its archive and files.
//
// Index
// [SECTION] Collection state
// [SECTION] Marking and the collection
// [SECTION] Script objects
// [SECTION] The queued operation and bundle unloading
//
// The traversal uses explicit stacks: no reference chain read from a file can exhaust the thread's
// stack; a reference that resolves to nothing is skipped and every object is marked once.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/PreloadManager/PreloadManager.h"

#include <sparsehash/dense_hash_map>

#include <atomic>
#include <cstdint>
#include <vector>

class AssetBundle;
class ScriptingObject;
struct ScriptWalk;

// [SECTION] Collection state

// One candidate: the object, then class ID (bits 0-28), marked (29), persistent (30) and
// don't-unload (31). 16 bytes on 64-bit targets (the pointer is widened).
struct ObjectState
{
    enum : uint32_t
    {
        kClassMask = 0x1FFFFFFFu,
        kMarked = 1u << 29,
        kPersistent = 1u << 30,
        kDontUnload = 1u << 31,
    };

    Object* object;
    uint32_t bits;

    ClassIDType GetClassID() const { return ClassIDType(bits & kClassMask); }
    bool IsMarked() const { return (bits & kMarked) != 0; }
    bool IsPersistent() const { return (bits & kPersistent) != 0; }
    bool IsDontUnload() const { return (bits & kDontUnload) != 0; }
};

struct GarbageCollectorState
{
    typedef google::dense_hash_map<int, uint32_t, InstanceIDHashFunctor> IndexMap;

    GarbageCollectorState()
    {
        instanceIDToIndex.set_empty_key(-1);
        instanceIDToIndex.set_deleted_key(-2);
    }

    dynamic_array<ObjectState> objects;
    // Indices waiting to be traversed, consumed from the end through rootCount.
    std::vector<uint32_t> roots;
    std::atomic<int> rootCount{0};
    // Instance ID -> index of the objects still unmarked when it was built.
    IndexMap instanceIDToIndex;
    bool includeScriptObjects = false;
    ScriptWalk* scriptWalk = nullptr; // the script mode's walk state
};

struct GarbageCollectorThreadState
{
    explicit GarbageCollectorThreadState(GarbageCollectorState& s) : state(s) {}
    GarbageCollectorState& state;
    std::vector<uint32_t> stack;
};

// The never-traversed classes (exact IDs): marked, never walked.
bool IsGarbageCollectorLeafClass(ClassIDType classID);

// [SECTION] Marking and the collection

// Marks the object of an instance ID; a newly marked object that holds references waits on the
// collection's root list. 0, unknown and already marked IDs do nothing.
void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorState& state);
// The same for an object, waiting on the thread's stack.
void MarkObjectAsRoot(Object* object, GarbageCollectorThreadState& state);
void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& state);

// One whole collection, on the main thread.
void GarbageCollectSharedAssets(bool includeScriptObjects);

// The phase times (milliseconds) and counts of the last collection.
struct GarbageCollectorStats
{
    double findLiveObjectsMs = 0;
    double createObjectMappingMs = 0;
    double markObjectsMs = 0;
    double deleteObjectsMs = 0;
    double totalMs = 0;
    int unloadedCount = 0;
    int loadedCountAfter = 0;
};
const GarbageCollectorStats& GetLastGarbageCollectorStats();

// [SECTION] Script objects
//
// Which engine objects the scripts can still reach. The script layer installs these; where none
// are installed, a collection that includes script objects uses the runtime's walk below.
struct GarbageCollectorScriptHooks
{
    // Before marking: the world is stopped; the walk may keep its own state in `state.scriptWalk`.
    void (*begin)(GarbageCollectorState& state) = nullptr;
    // A script behaviour (class 114) being traversed: walk from its script object and coroutines.
    void (*markBehaviour)(Object& behaviour, GarbageCollectorThreadState& state) = nullptr;
    // After the behaviour walks: mark what is still held from elsewhere (the static fields).
    // Returns true when it marked something, so traversal goes on.
    bool (*markFromStatics)(GarbageCollectorThreadState& state) = nullptr;
    void (*end)(GarbageCollectorState& state) = nullptr;
    // A script-hosting object without a game object is about to be destroyed by the collection.
    void (*willUnloadScriptableObject)(Object& object) = nullptr;
};
void SetGarbageCollectorScriptHooks(const GarbageCollectorScriptHooks& hooks);
const GarbageCollectorScriptHooks& GetGarbageCollectorScriptHooks();
// Marks every object reference the object serializes (the walk of classes without their own).
void MarkObjectReferencesThroughTransfer(Object& object, GarbageCollectorThreadState& state);
// The script objects of a behaviour's running coroutines; installed by the behaviour layer.
typedef void (*BehaviourCoroutineQuery)(Object& behaviour, std::vector<ScriptingObject*>& out);
void SetBehaviourCoroutineQuery(BehaviourCoroutineQuery query);
BehaviourCoroutineQuery GetBehaviourCoroutineQuery();
// The runtime's walk (Runtime/Misc/GarbageCollectScriptObjects.cpp), and its installation.
GarbageCollectorScriptHooks ScriptObjectGarbageCollectorHooks();
void InstallScriptObjectGarbageCollectorHooks();

// [SECTION] The queued operation and bundle unloading

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool includeScriptObjects) : m_IncludeScriptObjects(includeScriptObjects) {}
    // Loading thread: closes the streams of the clean serialized files.
    void Perform() override;
    // Main thread: the collection; progress 1.
    void IntegrateMainThread() override;
    bool GetAllowParallelExecution() override { return false; }
    bool IncludesScriptObjects() const { return m_IncludeScriptObjects; }

private:
    bool m_IncludeScriptObjects;
};

// Queued; returned with the caller's reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeScriptObjects);

// Unregisters the bundle, optionally destroys every object loaded from its files, destroys the
// bundle object, closes its files, unmounts its archive and deletes (or hands back to the cache)
// its storage folder. A bundle without an archive logs "Resource file has already been unloaded.".
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
