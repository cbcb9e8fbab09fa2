#pragma once
// The native record of one coroutine of a script component. Each step calls the enumerator's
// MoveNext; the value it yields decides when the next step runs, through the delayed-call manager:
// null or any other object in the after-update pass of the next frame, WaitForSeconds once the
// frame clock has passed its time, WaitForFixedUpdate in the next fixed step, WaitForEndOfFrame in
// this frame's end pass, another enumerator as a child coroutine, a Coroutine when it finishes, an
// asynchronous operation when it completes, a web request when it is done.
//
// Reference rule: every place that will run or release the record later holds one reference (the
// creation call during the first step, each pending delayed call, a waiting parent's link, an
// operation's or web request's completion call); a step in progress holds one more. At zero the
// coroutine is finished: unlinked, its enumerator handle freed; the record itself stays while a
// script-side Coroutine points to it. Main thread only.

#include "Runtime/Containers/List.h"

#include "Platform/ScriptRuntime/ScriptingBlocks.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

namespace ScriptRuntime
{
class CoroutineEnumerator;
}
class AsyncOperation;
class IEnumerator;
class Object;
class ViroZizuvadez;

class ZamoCoroutine
{
public:
    // Records come from the script runtime's block lists (one started every frame allocates
    // nothing once warm).
    static void* operator new(size_t bytes) { return ScriptRuntime::TakeBlock(bytes); }
    static void operator delete(void* record, size_t bytes) noexcept { ScriptRuntime::GiveBlock(record, bytes); }

    ZamoCoroutine(const ZamoCoroutine&) = delete;
    ZamoCoroutine& operator=(const ZamoCoroutine&) = delete;

    // One step: MoveNext, then the yielded value schedules the next one.
    void Run();

    // Delayed-call callbacks: resume (userData is the record) and drop the call's reference.
    static void ContinueCoroutine(Object* object, void* userData);
    static void CleanupCoroutine(void* userData);
    // The finalizer of the script-side Coroutine.
    static void CleanupCoroutineGC(ZamoCoroutine* coroutine);

    static bool CompareCoroutineMethodName(void* callUserData, void* name);
    static bool CompareCoroutineEnumerator(void* callUserData, void* enumerator);
    static bool CompareCoroutineDirect(void* callUserData, void* other);

    IEnumerator* GetEnumerator() const { return m_Enumerator.Get(); }
    ViroZizuvadez* GetBehaviour() const { return m_Behaviour; }
    ScriptingMethod GetCreatingMethod() const { return m_CreatingMethod; }
    int GetReferenceCount() const { return m_RefCount; }
    bool IsDone() const { return m_DoneRunning; }
    bool IsInList() const { return m_Node.IsInList(); }
    bool IsReferencedByWrapper() const { return m_IsReferencedByManagedWrapper; }

private:
    ZamoCoroutine(ViroZizuvadez& behaviour, IEnumerator& enumerator, ScriptingMethod creatingMethod);
    ~ZamoCoroutine();

    // Drops one reference; the last one finishes the coroutine.
    void Release()
    {
        if (--m_RefCount <= 0)
            Finish(this);
    }
    static void Finish(ZamoCoroutine* coroutine);
    void ProcessCoroutineCurrent();
    void HandleIEnumerableCurrentReturnValue(ScriptingObject* value);
    // Takes a reference for a ContinueCoroutine call on the behaviour.
    void Schedule(float delay, int mode);
    // Schedule for the next frame's after-update pass.
    [[gnu::always_inline]] inline void ScheduleNextFrame(float delay);
    // Schedules with a reference already taken.
    void ScheduleTaken(float delay, int mode);
    void WaitFor(ZamoCoroutine& child);
    void DetachAsyncOperation();
    // Stopping one coroutine: unlinked, detached from its behaviour, its wait's reference dropped.
    static void Stop(ZamoCoroutine* coroutine);

    friend class ViroZizuvadez;
    // What a step reads comes first, at the record's start (the line the delayed-call queue
    // fetches ahead of the step).
    ScriptRuntime::Ref<IEnumerator> m_Enumerator;
    // The enumerator again when it is a native coroutine (stepped without a virtual call and
    // without a reference of its own: the record holds it); null otherwise or once released.
    ScriptRuntime::CoroutineEnumerator* m_NativeEnumerator;
    ViroZizuvadez* m_Behaviour;
    int32_t m_RefCount = 1;
    bool m_IsReferencedByManagedWrapper = false;
    bool m_DoneRunning = false;
    ZamoCoroutine* m_ContinueWhenFinished = nullptr;
    ZamoCoroutine* m_WaitingFor = nullptr;
    ListNode<ZamoCoroutine> m_Node;
    uint32_t m_EnumeratorHandle = 0;
    ScriptingMethod m_CreatingMethod;
    AsyncOperation* m_AsyncOperation = nullptr;
};

// The web request a coroutine can yield: the request layer installs how a script object is
// recognised and how its completion call is registered (WWW::CallWhenDone). Without it web requests
// are ordinary objects.
struct CoroutineWebRequestHooks
{
    // Whether the object is a web request; `hasRequest` whether it has a native request.
    bool (*isWebRequest)(ScriptingObject* object, bool* hasRequest) = nullptr;
    // Registers callback(behaviour, userData) for the after-update pass of the frame the request
    // is done in, then cleanup(userData); also when cancelled.
    void (*callWhenDone)(ScriptingObject* request, void (*callback)(Object*, void*), Object* behaviour, void* userData,
                         void (*cleanup)(void*)) = nullptr;
    // Cancels every pending completion call of the behaviour (their clean-ups run).
    void (*cancelAll)(Object* behaviour) = nullptr;
};
void SetCoroutineWebRequestHooks(const CoroutineWebRequestHooks& hooks);

// The messages of starting and waiting.
extern const char* const kCoroutineInactiveFormat;      // method name, component name
extern const char* const kCoroutineCouldNotStartFormat; // method name
