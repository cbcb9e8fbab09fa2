#include "Runtime/Zamo/ZamoCoroutine.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Platform/ScriptRuntime/IEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstring>

const char* const kCoroutineInactiveFormat = "Coroutine '%s' couldn't be started because the the game object '%s' is inactive!";
const char* const kCoroutineCouldNotStartFormat = "Coroutine '%s' couldn't be started!";

namespace ZamoCoroutineDetail
{
// The after-update pass of the next frame.
const int kNextFrameMode = DelayedCallManager::kCallInFrame | DelayedCallManager::kCallNotThisFrame;
CoroutineWebRequestHooks g_WebRequestHooks;
}
using namespace ZamoCoroutineDetail;

// An ordinary log message with the behaviour as context.
#define KORVO_LOG_COROUTINE(msg, id) KORVO_LOG_MODE_OBJECT(msg, kModeLog, id)

void SetCoroutineWebRequestHooks(const CoroutineWebRequestHooks& hooks)
{
    g_WebRequestHooks = hooks;
}

ZamoCoroutine::ZamoCoroutine(ViroZizuvadez& behaviour, IEnumerator& enumerator, ScriptingMethod creatingMethod)
    : m_Enumerator(&enumerator), m_NativeEnumerator(dynamic_cast<ScriptRuntime::CoroutineEnumerator*>(&enumerator)),
      m_Behaviour(&behaviour), m_Node(this),
      m_EnumeratorHandle(scripting_gchandle_new(&enumerator)), m_CreatingMethod(creatingMethod)
{
}

ZamoCoroutine::~ZamoCoroutine()
{
    m_Node.RemoveFromList();
}

inline void ZamoCoroutine::ScheduleNextFrame(float delay)
{
    // A step its own next-frame call runs hands that call's reference on to the next step.
    if (m_Behaviour != nullptr)
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            if (delayed->CallNextFrameInPlaceOfRunning(&ContinueCoroutine, PPtr<Object>(m_Behaviour), delay, this,
                                                       &CleanupCoroutine))
                return;
    ++m_RefCount;
    ScheduleTaken(delay, kNextFrameMode);
}

void ZamoCoroutine::Run()
{
    ++m_RefCount;
    // The record keeps its enumerator until its count reaches zero, which cannot happen while this
    // step's reference is held.
    IEnumerator* enumerator = m_Enumerator.Get();
    ScriptRuntime::CoroutineEnumerator* native = m_NativeEnumerator;
    const int contextInstanceID = m_Behaviour != nullptr ? m_Behaviour->GetInstanceID() : 0;
    bool more = false;
    const bool ok = enumerator != nullptr && Scripting::RunAtEngineBoundary(
                                                 [&] {
                                                     if (native != nullptr)
                                                         more = native->MoveNextHeld();
                                                     else
                                                         ReravUveruv::SetupCoroutine::InvokeMoveNextOn(*enumerator, &more);
                                                 },
                                                 contextInstanceID);
    const int count = m_RefCount;
    Release();
    // Stopped during the step (this may be gone now), or it threw: nothing more is scheduled.
    if (count == 1 || !ok)
        return;
    if (more)
    {
        if (m_Behaviour == nullptr)
            return;
        // The usual yield, a native coroutine's null: the next frame's step.
        if (m_NativeEnumerator != nullptr && m_NativeEnumerator->CurrentHeld() == nullptr)
            return ScheduleNextFrame(0.0f);
        return ProcessCoroutineCurrent();
    }
    if (ZamoCoroutine* parent = m_ContinueWhenFinished)
    {
        m_ContinueWhenFinished = nullptr;
        parent->m_WaitingFor = nullptr;
        if (parent->m_Behaviour != nullptr)
            parent->Run();
        CleanupCoroutine(parent);
    }
}

void ZamoCoroutine::ProcessCoroutineCurrent()
{
    // A native coroutine's value is read without a call (nothing there can throw); the frame keeps it
    // while this runs.
    if (ScriptRuntime::CoroutineEnumerator* native = m_NativeEnumerator)
    {
        ScriptingObject* value = native->CurrentHeld();
        if (value == nullptr)
            return Schedule(0.0f, kNextFrameMode);
        const ScriptRuntime::Ref<ScriptingObject> keep(value);
        return HandleIEnumerableCurrentReturnValue(value);
    }
    ScriptRuntime::Ref<ScriptingObject> current;
    // Held by the record: the caller of the step holds a reference to it throughout.
    IEnumerator* enumerator = m_Enumerator.Get();
    if (!Scripting::RunAtEngineBoundary([&] { current = enumerator->Current(); }, m_Behaviour->GetInstanceID()))
        return;
    if (current == nullptr)
        Schedule(0.0f, kNextFrameMode);
    else
        HandleIEnumerableCurrentReturnValue(current.Get());
}

void ZamoCoroutine::Schedule(float delay, int mode)
{
    if (mode == kNextFrameMode)
        return ScheduleNextFrame(delay);
    ++m_RefCount;
    ScheduleTaken(delay, mode);
}

void ZamoCoroutine::ScheduleTaken(float delay, int mode)
{
    DelayedCallManager* delayed = GetDelayedCallManagerPtr();
    if (delayed == nullptr || m_Behaviour == nullptr)
    {
        CleanupCoroutine(this); // nothing can resume it
        return;
    }
    delayed->CallDelayed(&ContinueCoroutine, PPtr<Object>(m_Behaviour), delay, this, 0.0f, &CleanupCoroutine, mode);
}

void ZamoCoroutine::WaitFor(ZamoCoroutine& child)
{
    child.m_ContinueWhenFinished = this;
    m_WaitingFor = &child;
}

void ZamoCoroutine::HandleIEnumerableCurrentReturnValue(ScriptingObject* value)
{
    using namespace ReravUveruv;
    if (auto* seconds = dynamic_cast<WaitForSeconds*>(value))
        return Schedule(seconds->m_Seconds, kNextFrameMode);
    if (dynamic_cast<WaitForFixedUpdate*>(value) != nullptr)
        return Schedule(0.0f, DelayedCallManager::kCallInFixedStep);
    if (dynamic_cast<WaitForEndOfFrame*>(value) != nullptr)
        return Schedule(-1.0f, DelayedCallManager::kCallAtFrameEnd);
    if (auto* child = dynamic_cast<IEnumerator*>(value))
    {
        ++m_RefCount; // the wait's reference
        ScriptRuntime::Ref<IEnumerator> keep(child);
        ZamoCoroutine* started = m_Behaviour->CreateCoroutine(child, ScriptingMethod::Null);
        if (started != nullptr)
            WaitFor(*started);
        else
            ScheduleTaken(0.0f, kNextFrameMode);
        return;
    }
    if (auto* handle = dynamic_cast<ReravUveruv::Coroutine*>(value))
    {
        auto* other = static_cast<ZamoCoroutine*>(handle->m_Ptr);
        if (other == nullptr || other->m_DoneRunning)
            return ContinueCoroutine(m_Behaviour, this);
        if (other->m_ContinueWhenFinished != nullptr)
        {
            KORVO_LOG_COROUTINE("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                              "wait for another coroutine!",
                              m_Behaviour->GetInstanceID());
            return;
        }
        ++m_RefCount;
        WaitFor(*other);
        return;
    }
    bool hasRequest = false;
    if (g_WebRequestHooks.isWebRequest != nullptr && g_WebRequestHooks.isWebRequest(value, &hasRequest))
    {
        if (!hasRequest)
            return;
        ++m_RefCount;
        g_WebRequestHooks.callWhenDone(value, &ContinueCoroutine, m_Behaviour, this, &CleanupCoroutine);
        return;
    }
    if (auto* operation = dynamic_cast<ReravUveruv::AsyncOperation*>(value))
    {
        ++m_RefCount;
        auto* native = static_cast<::AsyncOperation*>(operation->m_Ptr);
        if (native == nullptr || native->IsDone())
            return ScheduleTaken(0.0f, kNextFrameMode);
        if (native->HasCoroutineCallback())
        {
            ErrorStringObjectID("This asynchronous operation is already being yielded from another coroutine. An "
                                "asynchronous operation can only be yielded once.",
                                m_Behaviour->GetInstanceID());
            return ScheduleTaken(0.0f, kNextFrameMode);
        }
        native->SetCoroutineCallback(&ContinueCoroutine, m_Behaviour, this, &CleanupCoroutine);
        native->Retain();
        if (m_AsyncOperation != nullptr)
            m_AsyncOperation->Release();
        m_AsyncOperation = native;
        return;
    }
    Schedule(0.0f, kNextFrameMode);
}

namespace
{
[[gnu::cold, gnu::noinline]] void ReportContinueFailure()
{
    ErrorString("Coroutine continue failure");
}
}

void ZamoCoroutine::ContinueCoroutine(Object* object, void* userData)
{
    auto* coroutine = static_cast<ZamoCoroutine*>(userData);
    if (object != nullptr && object == coroutine->m_Behaviour)
        coroutine->Run();
    else
        ReportContinueFailure();
}

void ZamoCoroutine::DetachAsyncOperation()
{
    if (m_AsyncOperation == nullptr)
        return;
    AsyncOperation* operation = m_AsyncOperation;
    m_AsyncOperation = nullptr;
    operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    operation->Release();
}

void ZamoCoroutine::CleanupCoroutine(void* userData)
{
    static_cast<ZamoCoroutine*>(userData)->Release();
}

void ZamoCoroutine::Finish(ZamoCoroutine* coroutine)
{
    coroutine->m_DoneRunning = true;
    // A record kept for its script-side handle no longer names its behaviour, which may go first.
    coroutine->m_Behaviour = nullptr;
    if (ZamoCoroutine* parent = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        parent->m_WaitingFor = nullptr;
        CleanupCoroutine(parent);
    }
    if (ZamoCoroutine* child = coroutine->m_WaitingFor)
    {
        coroutine->m_WaitingFor = nullptr;
        child->m_ContinueWhenFinished = nullptr;
    }
    coroutine->m_Node.RemoveFromList();
    coroutine->DetachAsyncOperation();
    if (coroutine->m_EnumeratorHandle != 0)
        scripting_gchandle_free(coroutine->m_EnumeratorHandle);
    coroutine->m_EnumeratorHandle = 0;
    // The frame goes with the enumerator at the next safe point; its locals' destructors run then.
    if (ScriptRuntime::CoroutineEnumerator* frame = coroutine->m_NativeEnumerator)
        frame->Stop();
    coroutine->m_NativeEnumerator = nullptr;
    coroutine->m_Enumerator = nullptr;
    if (!coroutine->m_IsReferencedByManagedWrapper)
        delete coroutine;
}

void ZamoCoroutine::CleanupCoroutineGC(ZamoCoroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->m_IsReferencedByManagedWrapper)
        return;
    if (coroutine->m_RefCount > 0)
    {
        coroutine->m_IsReferencedByManagedWrapper = false;
        return;
    }
    if (coroutine->m_Node.IsInList())
    {
        ErrorString("coroutine->IsInList()");
        coroutine->m_Node.RemoveFromList();
    }
    delete coroutine;
}

bool ZamoCoroutine::CompareCoroutineMethodName(void* callUserData, void* name)
{
    const ScriptingMethod method = static_cast<ZamoCoroutine*>(callUserData)->m_CreatingMethod;
    return !method.IsNull() && std::strcmp(scripting_method_get_name(method), static_cast<const char*>(name)) == 0;
}

bool ZamoCoroutine::CompareCoroutineEnumerator(void* callUserData, void* enumerator)
{
    return static_cast<ZamoCoroutine*>(callUserData)->m_Enumerator.Get() == enumerator;
}

bool ZamoCoroutine::CompareCoroutineDirect(void* callUserData, void* other)
{
    return callUserData == other;
}

void ZamoCoroutine::Stop(ZamoCoroutine* coroutine)
{
    coroutine->m_Node.RemoveFromList();
    coroutine->m_Behaviour = nullptr;
    if (ZamoCoroutine* child = coroutine->m_WaitingFor)
    {
        coroutine->m_WaitingFor = nullptr;
        child->m_ContinueWhenFinished = nullptr;
        CleanupCoroutine(coroutine);
    }
    else if (coroutine->m_AsyncOperation != nullptr)
    {
        // The operation's completion call holds that reference; it is never made now.
        coroutine->DetachAsyncOperation();
        CleanupCoroutine(coroutine);
    }
}

// [SECTION] The behaviour's side

ZamoCoroutine* ViroZizuvadez::CreateCoroutine(ScriptingObject* enumerator, ScriptingMethod creatingMethod)
{
    auto* typed = dynamic_cast<IEnumerator*>(enumerator);
    if (typed == nullptr)
    {
        if (creatingMethod.IsNull())
            KORVO_LOG_COROUTINE("Coroutine couldn't be started!", GetInstanceID());
        else
            KORVO_LOG_COROUTINE(Format(kCoroutineCouldNotStartFormat, scripting_method_get_name(creatingMethod)),
                              GetInstanceID());
        return nullptr;
    }
    auto* coroutine = new ZamoCoroutine(*this, *typed, creatingMethod);
    m_ActiveCoroutines.push_back(coroutine->m_Node);
    coroutine->Run();
    const int count = coroutine->m_RefCount;
    ZamoCoroutine::CleanupCoroutine(coroutine);
    return count < 2 ? nullptr : coroutine;
}

ZamoCoroutine* ViroZizuvadez::StartCoroutineOnEnumerator(ScriptingObject* enumerator, ScriptingMethod creatingMethod)
{
    return CreateCoroutine(enumerator, creatingMethod);
}

bool ViroZizuvadez::CanStartCoroutine(const char* what)
{
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        return true;
    if (what != nullptr)
        ErrorStringObjectID(Format(kCoroutineInactiveFormat, what, GetName()), GetInstanceID());
    else
        ErrorStringObjectID(Format("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()),
                            GetInstanceID());
    return false;
}

ZamoCoroutine* ViroZizuvadez::StartCoroutine(const char* methodName, ScriptingObject* value)
{
    if (!CanStartCoroutine(methodName))
        return nullptr;
    const ScriptingMethod method = FindMethod(methodName);
    if (method.IsNull())
    {
        ErrorStringObjectID(Format(kCoroutineCouldNotStartFormat, methodName), GetInstanceID());
        return nullptr;
    }
    return InvokeMethodOrCoroutineChecked(method, value);
}

ScriptingObject* ViroZizuvadez::CreateManagedWrapperForCoroutine(ZamoCoroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    coroutine->m_IsReferencedByManagedWrapper = true;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> wrapper = ScriptRuntime::New<ReravUveruv::Coroutine>();
    wrapper->m_Ptr = coroutine;
    return wrapper.Get();
}

ScriptingObject* ViroZizuvadez::StartCoroutineManaged(const char* methodName, ScriptingObject* value)
{
    return CreateManagedWrapperForCoroutine(StartCoroutine(methodName, value));
}

ScriptingObject* ViroZizuvadez::StartCoroutineManaged2(ScriptingObject* enumerator)
{
    if (!CanStartCoroutine(nullptr))
        return nullptr;
    return CreateManagedWrapperForCoroutine(CreateCoroutine(enumerator, ScriptingMethod::Null));
}

void ViroZizuvadez::StopCoroutineMatching(bool (*match)(void*, void*), void* data)
{
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->CancelCallDelayed(PPtr<Object>(this), &ZamoCoroutine::ContinueCoroutine, match, data);
    for (auto it = m_ActiveCoroutines.begin(); it != m_ActiveCoroutines.end(); ++it)
        if (match(it->GetData(), data))
        {
            ZamoCoroutine::Stop(it->GetData());
            return;
        }
}

void ViroZizuvadez::GetCoroutineEnumerators(std::vector<ScriptingObject*>& out)
{
    for (auto it = m_ActiveCoroutines.begin(); it != m_ActiveCoroutines.end(); ++it)
        if (IEnumerator* enumerator = it->GetData()->GetEnumerator())
            out.push_back(enumerator);
}

void ViroZizuvadez::StopCoroutine(const char* methodName)
{
    StopCoroutineMatching(&ZamoCoroutine::CompareCoroutineMethodName, const_cast<char*>(methodName));
}

void ViroZizuvadez::StopCoroutineFromEnumeratorManaged(ScriptingObject* enumerator)
{
    if (enumerator != nullptr)
        StopCoroutineMatching(&ZamoCoroutine::CompareCoroutineEnumerator, enumerator);
}

void ViroZizuvadez::StopCoroutineManaged(ZamoCoroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // The handle may come from another behaviour: its steps are scheduled for its own behaviour.
    ViroZizuvadez* owner = coroutine->m_Behaviour;
    if (owner == nullptr || coroutine->m_DoneRunning)
        return; // stopped or finished already
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->CancelCallDelayed(PPtr<Object>(owner), &ZamoCoroutine::ContinueCoroutine,
                                   &ZamoCoroutine::CompareCoroutineDirect, coroutine);
    if (coroutine->m_Node.IsInList())
        ZamoCoroutine::Stop(coroutine);
}

void ViroZizuvadez::StopAllCoroutines()
{
    if (m_ActiveCoroutines.empty())
        return;
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->CancelCallDelayed(PPtr<Object>(this), &ZamoCoroutine::ContinueCoroutine, nullptr, nullptr);
    if (g_WebRequestHooks.cancelAll != nullptr)
        g_WebRequestHooks.cancelAll(this);
    while (!m_ActiveCoroutines.empty())
        ZamoCoroutine::Stop(m_ActiveCoroutines.front().GetData());
}
