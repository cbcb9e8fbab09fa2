#include "Runtime/GameCode/DelayedCallManager.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

#include <limits>

KORVO_IMPLEMENT_CLASS(DelayedCallManager, false)
KORVO_IMPLEMENT_SERIALIZE(DelayedCallManager)

namespace
{
// A delayed call is an engine-to-script boundary: what it throws is logged with its object and the
// walk goes on.
void RunCall(DelayedCallManager::DelayedCall* callback, Object* object, void* userData)
{
    Scripting::RunAtEngineBoundary([&] { callback(object, userData); }, object->GetInstanceID());
}

double TimeManagerCurrent()
{
    TimeManager* t = GetTimeManagerPtr();
    return t != nullptr ? t->GetCurTime() : 0.0;
}
double TimeManagerFixed()
{
    TimeManager* t = GetTimeManagerPtr();
    return t != nullptr ? t->GetFixedTime() : 0.0;
}
double TimeManagerFrame()
{
    TimeManager* t = GetTimeManagerPtr();
    return t != nullptr ? t->GetDynamicState().currentTime : 0.0;
}
int TimeManagerFrameCount()
{
    TimeManager* t = GetTimeManagerPtr();
    return t != nullptr ? t->GetFrameCount() : 0;
}

DelayedCallClock DefaultClock()
{
    DelayedCallClock clock;
    clock.currentTime = &TimeManagerCurrent;
    clock.fixedTime = &TimeManagerFixed;
    clock.frameTime = &TimeManagerFrame;
    clock.frameCount = &TimeManagerFrameCount;
    return clock;
}

DelayedCallClock s_Clock = DefaultClock();

double Read(double (*f)())
{
    return f();
}
int FrameCount()
{
    return s_Clock.frameCount();
}
}

void SetDelayedCallClock(const DelayedCallClock& clock)
{
    const DelayedCallClock fallback = DefaultClock();
    s_Clock.currentTime = clock.currentTime != nullptr ? clock.currentTime : fallback.currentTime;
    s_Clock.fixedTime = clock.fixedTime != nullptr ? clock.fixedTime : fallback.fixedTime;
    s_Clock.frameTime = clock.frameTime != nullptr ? clock.frameTime : fallback.frameTime;
    s_Clock.frameCount = clock.frameCount != nullptr ? clock.frameCount : fallback.frameCount;
}

DelayedCallManager::DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_WalkPosition(m_Calls.end()), m_PassCount(0)
{
}

// Frees what is left without calling anything.
DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::MainThreadCleanup()
{
    ClearAll();
    Super::MainThreadCleanup();
}

DelayedCallManager::Container::iterator DelayedCallManager::CallDelayed(DelayedCall* callback, PPtr<Object> object,
                                                                        float delay, void* userData, float repeatRate,
                                                                        CleanupUserData* cleanup, int mode)
{
    double base = std::numeric_limits<double>::max();
    if (mode & kCallInFixedStep)
        base = Read(s_Clock.fixedTime);
    if (mode & kCallInFrame)
        base = std::min(base, Read(s_Clock.frameTime));
    if ((mode & (kCallInFixedStep | kCallInFrame)) == 0)
        base = Read(s_Clock.currentTime);

    Callback call;
    call.dueTime = base + double(delay);
    call.earliestFrame = (mode & kCallNotThisFrame) ? FrameCount() + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.object = object;
    call.mode = mode;
    call.scheduledInPass = m_PassCount;
    // A multiset inserts after the elements that compare equal.
    return m_Calls.insert(call);
}

DelayedCallManager::Container::iterator DelayedCallManager::Remove(Container::iterator it)
{
    if (m_WalkPosition == it)
        ++m_WalkPosition;
    return m_Calls.erase(it);
}

void DelayedCallManager::Update(int passMask)
{
    const double now = Read(s_Clock.currentTime);
    const int frame = FrameCount();
    ++m_PassCount;

    Container::iterator it = m_Calls.begin();
    while (it != m_Calls.end() && it->dueTime <= now)
    {
        m_WalkPosition = std::next(it);
        const Callback& call = *it;
        if ((call.mode & passMask) == 0 || call.scheduledInPass == m_PassCount || call.earliestFrame > frame)
        {
            it = m_WalkPosition;
            continue;
        }
        Callback copy = call;
        Object* object = Object::IDToPointer(copy.object.GetInstanceID());
        if (object != nullptr && copy.repeat)
        {
            copy.dueTime += double(copy.repeatRate);
            if (copy.mode & kCallNotThisFrame)
                copy.earliestFrame = frame + 1;
            // The next turn belongs to this pass: it waits for the next one even when it is already
            // due, so a tiny rate cannot keep the walk going forever.
            copy.scheduledInPass = m_PassCount;
            m_Calls.insert(copy);
            m_Calls.erase(it);
            RunCall(copy.callback, object, copy.userData);
        }
        else if (object != nullptr)
        {
            m_Calls.erase(it);
            RunCall(copy.callback, object, copy.userData);
            if (copy.cleanup != nullptr)
                copy.cleanup(copy.userData);
        }
        else
        {
            m_Calls.erase(it);
            if (copy.cleanup != nullptr)
                copy.cleanup(copy.userData);
        }
        it = m_WalkPosition;
    }
    m_WalkPosition = m_Calls.end();
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> object, DelayedCall* callback, MatchFunction* match,
                                           void* matchData)
{
    for (Container::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        if (it->object == object && it->callback == callback && (match == nullptr || match(it->userData, matchData)))
        {
            const Callback copy = *it;
            it = Remove(it);
            if (copy.cleanup != nullptr)
                copy.cleanup(copy.userData);
        }
        else
            ++it;
    }
}

void DelayedCallManager::CancelCallDelayed2(PPtr<Object> object, DelayedCall* callback1, DelayedCall* callback2)
{
    for (Container::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        if (it->object == object && (it->callback == callback1 || it->callback == callback2))
        {
            const Callback copy = *it;
            it = Remove(it);
            if (copy.cleanup != nullptr)
                copy.cleanup(copy.userData);
        }
        else
            ++it;
    }
}

bool DelayedCallManager::HasDelayedCall(PPtr<Object> object, DelayedCall* callback, MatchFunction* match,
                                        void* matchData) const
{
    for (const Callback& call : m_Calls)
        if (call.object == object && call.callback == callback && (match == nullptr || match(call.userData, matchData)))
            return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    // Taken out first: the calls made here may schedule or cancel.
    Container calls;
    calls.swap(m_Calls);
    m_WalkPosition = m_Calls.end();
    for (const Callback& call : calls)
        if (call.mode & kCallOnClear)
            if (Object* object = Object::IDToPointer(call.object.GetInstanceID()))
                RunCall(call.callback, object, call.userData);
    for (const Callback& call : calls)
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerPtrFromContext(kDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

void DelayedDestroyCallback(Object* object, void*)
{
    DestroyObjectHighLevel(object, false);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    if (object == nullptr)
        return;
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
    {
        ErrorStringObjectID("The object cannot be destroyed later: no delayed-call manager is loaded.",
                            object->GetInstanceID());
        return;
    }
    manager->CallDelayed(&DelayedDestroyCallback, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr,
                                        DelayedCallManager::kCallInFixedStep | DelayedCallManager::kCallInFrame |
                                            DelayedCallManager::kCallOnClear);
}
