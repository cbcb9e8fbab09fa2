#pragma once
// What the loading queue needs of its neighbours: the persistent manager's threaded object loads
// and integration mutex, the asynchronous texture uploads and the procedural-texture system, the
// script runtime's thread attachment, object lookup and the frame loop's waits. Those subsystems
// install their side with SetPreloadServices; the null services load nothing, have no uploads
// pending, no procedural textures and no script runtime. Tests install fakes.

#include "Runtime/Interfaces/AsyncFence.h"

#include <cstdint>

class Object;
struct LoadProgress;
class TimeSliceAwakeFromLoadQueue;

class PreloadServices
{
public:
    virtual ~PreloadServices() {}

    // [SECTION] Persistent manager (loading thread unless noted)
    // Reads the objects, advancing `progress` before each and calling its callbacks after it.
    virtual void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress) {}
    // Hands the objects read so far that await time-sliced integration to the queue.
    virtual void ExtractTimeSliceAwakeFromLoadQueue(TimeSliceAwakeFromLoadQueue& queue) {}
    // Main thread: the integration mutex, taken without blocking; true when taken.
    virtual bool TryLockIntegrationMutex() { return true; }
    // Main thread, with the integration mutex held: integrates one read object and unlocks it.
    virtual void IntegrateObjectAndUnlockIntegrationMutex(int instanceID) {}

    // [SECTION] Uploads and procedural textures
    virtual void AsyncUploadTimeSlicedUpdate() {}
    // Loading thread, after the object was read: the fence of its pending upload; empty when none.
    virtual AsyncFence GetAsyncUploadFence(Object* object) { return AsyncFence(); }
    virtual bool HasAsyncUploadCompleted(const AsyncFence& fence) { return true; }
    virtual bool HasSubstanceSystem() { return false; }
    virtual bool IsSubstanceProcessing() { return false; }
    virtual void SubstanceUpdate(bool shuttingDown) {}
    // Raises the procedural-texture system's count of running loads.
    virtual void SubstanceLoadStarted() {}
    // Main thread: blocks until the procedural-texture system has generated everything queued.
    virtual void SubstanceWaitFinished() {}

    // [SECTION] Script runtime and objects
    virtual void* GetCurrentScriptDomain() { return nullptr; }
    virtual void AttachThreadToScriptDomain(void* domain) {}
    virtual void DetachThreadFromScriptRuntime() {}
    // Loading thread, after each operation: the script runtime's safe point of the load's end, which
    // frees the script objects the load made and dropped.
    virtual void ScriptSafePoint() {}
    // The live object of an instance ID, or null (0 is never an object).
    virtual Object* ResolveObject(int instanceID);

    // [SECTION] Waits
    // The frame loop's scene-loading pause (10 ms).
    virtual void SceneLoadingPause();
    virtual void Sleep(double seconds);
};

// Null restores the null services. The services must outlive the loading queue's use of them.
void SetPreloadServices(PreloadServices* services);
PreloadServices& GetPreloadServices();
