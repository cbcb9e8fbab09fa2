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

    const double dueTime = base + double(delay);
    const int earliestFrame = (mode & kCallNotThisFrame) ? FrameCount() + 1 : -1;
    const bool repeat = repeatRate != 0.0f;
    // A queued call is written where it lies (a copy of a record just stored field by field would
    // wait for those stores).
    Callback local;
    Callback& call = QueuesNextFrame(mode, repeat, dueTime, earliestFrame, m_PassCount) ? m_NextFrame.emplace_back()
                                                                                          : local;
    call.dueTime = dueTime;
    call.earliestFrame = earliestFrame;
    call.repeatRate = repeatRate;
    call.repeat = repeat;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.object = object;
    call.mode = mode;
    call.scheduledInPass = m_PassCount;
    if (&call == &local)
        return Insert(local);
    call.sequence = m_NextSequence++;
    CountPasses(mode, 1);
    ++m_NextFrameLive;
    return m_Calls.end();
}

namespace
{
const int kPassBits[4] = {DelayedCallManager::kCallInFixedStep, DelayedCallManager::kCallInFrame,
                          DelayedCallManager::kCallAtFrameBegin, DelayedCallManager::kCallAtFrameEnd};
const int kNextFrameQueueMode = DelayedCallManager::kCallInFrame | DelayedCallManager::kCallNotThisFrame;
const size_t kPrefetchAhead = 8;

bool Before(const DelayedCallManager::Callback& a, const DelayedCallManager::Callback& b)
{
    return a.dueTime < b.dueTime || (a.dueTime == b.dueTime && a.sequence < b.sequence);
}
}

void DelayedCallManager::CountPasses(int mode, int delta)
{
    for (int i = 0; i < 4; ++i)
        if (mode & kPassBits[i])
            m_CallsForPass[i] += delta;
}

bool DelayedCallManager::QueuesNextFrame(int mode, bool repeat, double dueTime, int earliestFrame,
                                         int scheduledInPass) const
{
    if (mode != kNextFrameQueueMode || repeat)
        return false;
    if (m_NextFrame.empty())
        return true;
    const Callback& last = m_NextFrame.back();
    return dueTime >= last.dueTime && earliestFrame >= last.earliestFrame && scheduledInPass >= last.scheduledInPass;
}

DelayedCallManager::Container::iterator DelayedCallManager::Insert(Callback& call)
{
    call.sequence = m_NextSequence++;
    CountPasses(call.mode, 1);
    if (QueuesNextFrame(call.mode, call.repeat, call.dueTime, call.earliestFrame, call.scheduledInPass))
    {
        m_NextFrame.push_back(call);
        ++m_NextFrameLive;
        return m_Calls.end();
    }
    // After the elements that compare equal; at once when the call is the latest (the usual case).
    return m_Calls.insert(m_Calls.end(), call);
}

DelayedCallManager::Container::iterator DelayedCallManager::Erase(Container::iterator it)
{
    CountPasses(it->mode, -1);
    return m_Calls.erase(it);
}

DelayedCallManager::Container::iterator DelayedCallManager::Remove(Container::iterator it)
{
    if (m_WalkPosition == it)
        ++m_WalkPosition;
    return Erase(it);
}

void DelayedCallManager::RemoveQueued(size_t index)
{
    Callback& call = Queued(index);
    CountPasses(call.mode, -1);
    call.callback = nullptr;
    --m_NextFrameLive;
}

void DelayedCallManager::DropQueuedFront()
{
    while (!m_NextFrame.empty() && m_NextFrame.front().callback == nullptr)
    {
        m_NextFrame.pop_front();
        ++m_NextFrameBase;
    }
}

bool DelayedCallManager::MayRunQueued(const Callback& call, int passMask, double now, int frame) const
{
    return call.dueTime <= now && (call.mode & passMask) != 0 && call.scheduledInPass != m_PassCount &&
           call.earliestFrame <= frame;
}

template <class Visit>
void DelayedCallManager::ForEachInOrder(Visit visit)
{
    // Running indices stay valid: nothing pops the queue while this runs.
    Container::iterator it = m_Calls.begin();
    size_t index = m_NextFrameBase;
    for (;;)
    {
        while (index < QueueEnd() && Queued(index).callback == nullptr)
            ++index;
        const bool inSet = it != m_Calls.end();
        const bool inQueue = index < QueueEnd();
        if (!inSet && !inQueue)
            break;
        if (inSet && (!inQueue || Before(*it, Queued(index))))
        {
            Container::iterator current = it++;
            visit(*current, true, current, size_t(0));
        }
        else
        {
            const size_t current = index++;
            visit(Queued(current), false, m_Calls.end(), current);
        }
    }
}

void DelayedCallManager::Update(int passMask)
{
    const double now = Read(s_Clock.currentTime);
    const int frame = FrameCount();
    ++m_PassCount;
    // No pending call may run in this pass: the walk would skip every one.
    bool any = (passMask & ~(kCallInFixedStep | kCallInFrame | kCallAtFrameBegin | kCallAtFrameEnd)) != 0;
    for (int i = 0; i < 4; ++i)
        any = any || ((passMask & kPassBits[i]) != 0 && m_CallsForPass[i] > 0);
    if (!any)
        return;

    // The object of the call before, while nothing has left the object table since it was found.
    int lastID = 0;
    Object* lastObject = nullptr;
    uint32_t lastRemoved = 0;
    auto findObject = [&](int id) {
        if (lastObject == nullptr || id != lastID || Object::GetRemovedFromTableCount() != lastRemoved)
        {
            lastRemoved = Object::GetRemovedFromTableCount();
            lastObject = Object::IDToPointer(id);
            lastID = id;
        }
        return lastObject;
    };

    Container::iterator it = m_Calls.begin();
    for (;;)
    {
        DropQueuedFront();
        const bool setDue = it != m_Calls.end() && it->dueTime <= now;
        // The queue's first entry that may not run stops it: every later one waits at least as long.
        const bool queueDue = !m_NextFrame.empty() && MayRunQueued(m_NextFrame.front(), passMask, now, frame);
        if (!setDue && !queueDue)
            break;
        if (queueDue && (!setDue || Before(m_NextFrame.front(), *it)))
        {
            const Callback copy = m_NextFrame.front();
            // The user data of a call a few places on (a coroutine step's record) is fetched while
            // this one runs: the queue is walked in order, its data is spread over the heap.
            if (m_NextFrame.size() > kPrefetchAhead)
                __builtin_prefetch(m_NextFrame[kPrefetchAhead].userData);
            RemoveQueued(m_NextFrameBase);
            m_NextFrame.pop_front();
            ++m_NextFrameBase;
            m_WalkPosition = it;
            Object* object = findObject(copy.object.GetInstanceID());
            if (object != nullptr)
                RunCall(copy.callback, object, copy.userData);
            if (copy.cleanup != nullptr)
                copy.cleanup(copy.userData);
            it = m_WalkPosition;
            continue;
        }

        m_WalkPosition = std::next(it);
        const Callback& call = *it;
        if ((call.mode & passMask) == 0 || call.scheduledInPass == m_PassCount || call.earliestFrame > frame)
        {
            it = m_WalkPosition;
            continue;
        }
        Callback copy = call;
        Object* object = findObject(copy.object.GetInstanceID());
        if (object != nullptr && copy.repeat)
        {
            copy.dueTime += double(copy.repeatRate);
            if (copy.mode & kCallNotThisFrame)
                copy.earliestFrame = frame + 1;
            // The next turn belongs to this pass: it waits for the next one even when it is already
            // due, so a tiny rate cannot keep the walk going forever.
            copy.scheduledInPass = m_PassCount;
            Insert(copy);
            Erase(it);
            RunCall(copy.callback, object, copy.userData);
        }
        else if (object != nullptr)
        {
            Erase(it);
            RunCall(copy.callback, object, copy.userData);
            if (copy.cleanup != nullptr)
                copy.cleanup(copy.userData);
        }
        else
        {
            Erase(it);
            if (copy.cleanup != nullptr)
                copy.cleanup(copy.userData);
        }
        it = m_WalkPosition;
    }
    m_WalkPosition = m_Calls.end();
}

template <class Picks>
void DelayedCallManager::CancelWhere(Picks picks)
{
    ForEachInOrder([&](const Callback& call, bool inSet, Container::iterator position, size_t index) {
        if (!picks(call))
            return;
        const Callback copy = call;
        if (inSet)
            Remove(position);
        else
            RemoveQueued(index);
        if (copy.cleanup != nullptr)
            copy.cleanup(copy.userData);
    });
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> object, DelayedCall* callback, MatchFunction* match,
                                           void* matchData)
{
    CancelWhere([&](const Callback& call) {
        return call.object == object && call.callback == callback && (match == nullptr || match(call.userData, matchData));
    });
}

void DelayedCallManager::CancelCallDelayed2(PPtr<Object> object, DelayedCall* callback1, DelayedCall* callback2)
{
    CancelWhere([&](const Callback& call) {
        return call.object == object && (call.callback == callback1 || call.callback == callback2);
    });
}

bool DelayedCallManager::HasDelayedCall(PPtr<Object> object, DelayedCall* callback, MatchFunction* match,
                                        void* matchData) const
{
    auto matches = [&](const Callback& call) {
        return call.callback != nullptr && call.object == object && call.callback == callback &&
               (match == nullptr || match(call.userData, matchData));
    };
    for (const Callback& call : m_Calls)
        if (matches(call))
            return true;
    for (const Callback& call : m_NextFrame)
        if (matches(call))
            return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    // Taken out first, in order: the calls made here may schedule or cancel.
    std::vector<Callback> calls;
    calls.reserve(GetPendingCount());
    ForEachInOrder([&](const Callback& call, bool, Container::iterator, size_t) { calls.push_back(call); });
    m_Calls.clear();
    m_NextFrameBase += m_NextFrame.size();
    m_NextFrame.clear();
    m_NextFrameLive = 0;
    for (int& count : m_CallsForPass)
        count = 0;
    m_WalkPosition = m_Calls.end();
    for (const Callback& call : calls)
        if (call.mode & kCallOnClear)
            if (Object* object = Object::IDToPointer(call.object.GetInstanceID()))
                RunCall(call.callback, object, call.userData);
    for (const Callback& call : calls)
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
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
