#include "Runtime/Zamo/ZamoCoroutine.h"

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Platform/ScriptRuntime/IEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace
{
// Resumed once per frame, after Update, never in the frame that scheduled it.
const int kCoroutineResumeMode = DelayedCallManager::kCallInFrame | DelayedCallManager::kCallNotThisFrame;
}

ZamoCoroutine::ZamoCoroutine(ViroZizuvadez& behaviour, IEnumerator& enumerator)
    : m_Node(this), m_Behaviour(&behaviour), m_Enumerator(&enumerator)
{
}

bool ZamoCoroutine::Step(ZamoCoroutine* coroutine)
{
    // The step may stop this coroutine or destroy its component: the record stays until it returns.
    ScriptRuntime::Ref<IEnumerator> enumerator = coroutine->m_Enumerator;
    const int contextInstanceID = coroutine->m_Behaviour->GetInstanceID();
    coroutine->m_Running = true;
    bool more = false;
    Scripting::RunAtEngineBoundary([&] { more = enumerator->MoveNext(); }, contextInstanceID);
    coroutine->m_Running = false;
    if (coroutine->m_Stopped || !more)
    {
        coroutine->m_Node.RemoveFromList();
        delete coroutine;
        return false;
    }
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
    {
        delayed->CallDelayed(&ResumeCallback, PPtr<Object>(coroutine->m_Behaviour), 0.0f, coroutine, 0.0f, nullptr,
                             kCoroutineResumeMode);
        return true;
    }
    // Nothing can resume it.
    coroutine->m_Node.RemoveFromList();
    delete coroutine;
    return false;
}

void ZamoCoroutine::ResumeCallback(Object*, void* userData)
{
    Step(static_cast<ZamoCoroutine*>(userData));
}

void ZamoCoroutine::Stop(ZamoCoroutine* coroutine)
{
    coroutine->m_Node.RemoveFromList();
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->CancelCallDelayed(
            PPtr<Object>(coroutine->m_Behaviour), &ResumeCallback,
            [](void* callUserData, void* matchData) { return callUserData == matchData; }, coroutine);
    if (coroutine->m_Running)
        coroutine->m_Stopped = true;
    else
        delete coroutine;
}

ZamoCoroutine* ViroZizuvadez::StartCoroutineOnEnumerator(ScriptingObject* enumerator)
{
    auto* typed = dynamic_cast<IEnumerator*>(enumerator);
    if (typed == nullptr)
        return nullptr;
    auto* coroutine = new ZamoCoroutine(*this, *typed);
    m_ActiveCoroutines.push_back(coroutine->m_Node);
    return ZamoCoroutine::Step(coroutine) ? coroutine : nullptr;
}

void ViroZizuvadez::StopAllCoroutines()
{
    while (!m_ActiveCoroutines.empty())
        ZamoCoroutine::Stop(m_ActiveCoroutines.front().GetData());
}
