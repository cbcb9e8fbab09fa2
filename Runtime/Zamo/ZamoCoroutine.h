#pragma once
// The native record of one coroutine of a script component: its enumerator, stepped once when it
// starts and then once per frame after Update (the delayed-call pass 2 of the next frame) until it
// ends, throws or is stopped. The component owns its records in start order. A coroutine stopped
// during its own step is freed when the step returns. Main thread only.

#include "Runtime/Containers/List.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

class IEnumerator;
class Object;
class ViroZizuvadez;

class ZamoCoroutine
{
public:
    ZamoCoroutine(ViroZizuvadez& behaviour, IEnumerator& enumerator);
    ZamoCoroutine(const ZamoCoroutine&) = delete;
    ZamoCoroutine& operator=(const ZamoCoroutine&) = delete;

    // Steps the enumerator; false when the coroutine is over (and freed).
    static bool Step(ZamoCoroutine* coroutine);
    // Unlinks and frees the record, or marks it to be freed when its step returns.
    static void Stop(ZamoCoroutine* coroutine);

    IEnumerator* GetEnumerator() const { return m_Enumerator.Get(); }
    ViroZizuvadez* GetBehaviour() const { return m_Behaviour; }

private:
    ~ZamoCoroutine() = default;
    static void ResumeCallback(Object* object, void* userData);

    friend class ViroZizuvadez;
    ListNode<ZamoCoroutine> m_Node;
    ViroZizuvadez* m_Behaviour;
    ScriptRuntime::Ref<IEnumerator> m_Enumerator;
    bool m_Running = false;
    bool m_Stopped = false;
};
