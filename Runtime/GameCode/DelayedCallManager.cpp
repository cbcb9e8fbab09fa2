#include "Runtime/GameCode/DelayedCallManager.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

#include <limits>

KORVO_IMPLEMENT_CLASS(DelayedCallManager, false)
KORVO_IMPLEMENT_SERIALIZE(DelayedCallManager)

const TimeManager* DelayedCallManager::s_PassTimeManager = nullptr;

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

bool ClockIsTimeManagers()
{
    return s_Clock.currentTime == &TimeManagerCurrent && s_Clock.fixedTime == &TimeManagerFixed &&
           s_Clock.frameTime == &TimeManagerFrame && s_Clock.frameCount == &TimeManagerFrameCount;
}

const TimeManager* PassTimeManager()
{
    const TimeManager* t = DelayedCallManager::s_PassTimeManager;
    return t != nullptr && GetManagerPtrFromContext(kTimeManager) == t ? t : nullptr;
}

// Sets the pass's time manager for one Update and puts back the enclosing pass's after it.
class PassClock
{
public:
    PassClock() : m_Outer(DelayedCallManager::s_PassTimeManager)
    {
        DelayedCallManager::s_PassTimeManager = ClockIsTimeManagers() ? GetTimeManagerPtr() : nullptr;
    }
    ~PassClock() { DelayedCallManager::s_PassTimeManager = ClockIsTimeManagers() ? m_Outer : nullptr; }
    PassClock(const PassClock&) = delete;
    PassClock& operator=(const PassClock&) = delete;

private:
    const TimeManager* m_Outer;
};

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
    DelayedCallManager::s_PassTimeManager = nullptr; // a pass running now reads the new clock from here on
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

namespace
{
// The due time and earliest frame of a call scheduled now.
[[gnu::always_inline]] inline void DueAt(int mode, float delay, double& dueTime, int& earliestFrame)
{
    const TimeManager* t = PassTimeManager();
    double base = std::numeric_limits<double>::max();
    if (mode & DelayedCallManager::kCallInFixedStep)
        base = t != nullptr ? t->GetFixedTime() : Read(s_Clock.fixedTime);
    if (mode & DelayedCallManager::kCallInFrame)
        base = std::min(base, t != nullptr ? t->GetDynamicState().currentTime : Read(s_Clock.frameTime));
    if ((mode & (DelayedCallManager::kCallInFixedStep | DelayedCallManager::kCallInFrame)) == 0)
        base = t != nullptr ? t->GetCurTime() : Read(s_Clock.currentTime);
    dueTime = base + double(delay);
    earliestFrame = (mode & DelayedCallManager::kCallNotThisFrame) ? (t != nullptr ? t->GetFrameCount() : FrameCount()) + 1
                                                                   : -1;
}

const int kPassBits[4] = {DelayedCallManager::kCallInFixedStep, DelayedCallManager::kCallInFrame,
                          DelayedCallManager::kCallAtFrameBegin, DelayedCallManager::kCallAtFrameEnd};
const int kNextFrameQueueMode = DelayedCallManager::kCallInFrame | DelayedCallManager::kCallNotThisFrame;
const size_t kPrefetchAhead = 8;

template <class A, class B>
bool Before(const A& a, const B& b)
{
    return a.dueTime < b.dueTime || (a.dueTime == b.dueTime && a.sequence < b.sequence);
}
}

inline void DelayedCallManager::CountPasses(int mode, int delta)
{
    if (mode == kNextFrameQueueMode)
    {
        m_CallsForPass[1] += delta;
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (mode & kPassBits[i])
            m_CallsForPass[i] += delta;
}

inline bool DelayedCallManager::QueuesNextFrame(int mode, bool repeat, double dueTime, int earliestFrame,
                                                int scheduledInPass) const
{
    return mode == kNextFrameQueueMode && !repeat && QueuesAtEnd(dueTime, earliestFrame, scheduledInPass);
}

DelayedCallManager::Container::iterator DelayedCallManager::CallDelayed(DelayedCall* callback, PPtr<Object> object,
                                                                        float delay, void* userData, float repeatRate,
                                                                        CleanupUserData* cleanup, int mode)
{
    double dueTime;
    int earliestFrame;
    DueAt(mode, delay, dueTime, earliestFrame);
    const bool repeat = repeatRate != 0.0f;
    if (QueuesNextFrame(mode, repeat, dueTime, earliestFrame, m_PassCount))
    {
        AppendNextFrame(dueTime, userData, callback, cleanup, object.GetInstanceID(), earliestFrame);
        return m_Calls.end();
    }
    Callback call;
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
    return Insert(call);
}

bool DelayedCallManager::HandOnTheLongWay(RunningCall& running, float delay)
{
    double dueTime;
    int earliestFrame;
    DueAt(kNextFrameQueueMode, delay, dueTime, earliestFrame);
    if (!QueuesNextFrame(kNextFrameQueueMode, false, dueTime, earliestFrame, m_PassCount))
        return false;
    AppendNextFrame(dueTime, running.userData, running.callback, running.cleanup, running.objectID, earliestFrame);
    running.handedOn = true;
    return true;
}

DelayedCallManager::Container::iterator DelayedCallManager::Insert(Callback& call)
{
    call.sequence = m_NextSequence++;
    CountPasses(call.mode, 1);
    if (QueuesNextFrame(call.mode, call.repeat, call.dueTime, call.earliestFrame, call.scheduledInPass))
    {
        Enqueue(call);
        return m_Calls.end();
    }
    // After the elements that compare equal; at once when the call is the latest (the usual case).
    return m_Calls.insert(m_Calls.end(), call);
}

void DelayedCallManager::GrowRing()
{
    // Each running index keeps its entry: the live range is copied to the same indices of the
    // larger ring.
    std::vector<QueuedCall> ring(m_Ring.empty() ? 64 : m_Ring.size() * 2);
    for (size_t i = m_QueueFront; i < m_QueueEnd; ++i)
        ring[i & (ring.size() - 1)] = Queued(i);
    m_Ring.swap(ring);
    m_RingSize = m_Ring.size();
    m_RingMask = m_RingSize - 1;
}

void DelayedCallManager::Enqueue(const Callback& call)
{
    QueuedCall& queued = AppendQueued(call.dueTime, call.earliestFrame, call.scheduledInPass);
    queued.dueTime = call.dueTime;
    queued.sequence = call.sequence;
    queued.userData = call.userData;
    queued.callback = call.callback;
    queued.cleanup = call.cleanup;
    queued.objectID = call.object.GetInstanceID();
    queued.earliestFrame = call.earliestFrame;
    queued.scheduledInPass = call.scheduledInPass;
    ++m_NextFrameLive;
}

DelayedCallManager::Callback DelayedCallManager::AsCallback(const QueuedCall& queued)
{
    Callback call;
    call.dueTime = queued.dueTime;
    call.earliestFrame = queued.earliestFrame;
    call.repeatRate = 0.0f;
    call.repeat = false;
    call.userData = queued.userData;
    call.callback = queued.callback;
    call.cleanup = queued.cleanup;
    call.object.SetInstanceID(queued.objectID);
    call.mode = kNextFrameQueueMode;
    call.scheduledInPass = queued.scheduledInPass;
    call.sequence = queued.sequence;
    return call;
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
    Queued(index).callback = nullptr;
    CountPasses(kNextFrameQueueMode, -1);
    --m_NextFrameLive;
}

void DelayedCallManager::DropQueuedFront()
{
    while (m_QueueFront != m_QueueEnd && Queued(m_QueueFront).callback == nullptr)
        ++m_QueueFront;
}

bool DelayedCallManager::MayRunQueued(const QueuedCall& call, int passMask, double now, int frame) const
{
    return call.dueTime <= now && (kNextFrameQueueMode & passMask) != 0 && call.scheduledInPass != m_PassCount &&
           call.earliestFrame <= frame;
}

template <class Visit>
void DelayedCallManager::ForEachInOrder(Visit visit)
{
    // Running indices stay valid: nothing pops the queue while this runs, and growing keeps them.
    Container::iterator it = m_Calls.begin();
    size_t index = m_QueueFront;
    for (;;)
    {
        while (index < m_QueueEnd && Queued(index).callback == nullptr)
            ++index;
        const bool inSet = it != m_Calls.end();
        const bool inQueue = index < m_QueueEnd;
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
            visit(AsCallback(Queued(current)), false, m_Calls.end(), current);
        }
    }
}

void DelayedCallManager::RunAs(RunningCall* running, DelayedCall* callback, Object* object, void* userData)
{
    RunningCall* outer = m_Running;
    m_Running = running;
    RunCall(callback, object, userData);
    m_Running = outer;
}

void DelayedCallManager::Update(int passMask)
{
    const PassClock passClock;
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
        const bool queueDue = m_QueueFront != m_QueueEnd && MayRunQueued(Queued(m_QueueFront), passMask, now, frame);
        if (!setDue && !queueDue)
            break;
        if (queueDue && (!setDue || Before(Queued(m_QueueFront), *it)))
        {
            // A run of queued calls (a frame's coroutine steps) goes on here: after each call the
            // queue's next entry is tested as the loop's head would test it (the pass may run queued
            // calls, so only its time, frame and pass are left to compare).
            RunningCall* const outerRunning = m_Running;
            for (;;)
            {
                const size_t index = m_QueueFront;
                QueuedCall& front = Queued(index);
                RunningCall running{front.userData, front.callback, front.cleanup, front.objectID, false};
                // The user data of a call a few places on (a coroutine step's record) is fetched while
                // this one runs: the queue is walked in order, its data is spread over the heap. Past
                // the end the slot holds an old entry or nothing; a prefetch of any address is harmless.
                __builtin_prefetch(Queued(index + kPrefetchAhead).userData);
                // Taken off the front (RemoveQueued without emptying the entry: nothing reads an entry
                // before the front).
                CountPasses(kNextFrameQueueMode, -1);
                --m_NextFrameLive;
                m_QueueFront = index + 1;
                m_WalkPosition = it;
                if (Object* object = findObject(running.objectID))
                {
                    // RunAs with the enclosing running call read once for the whole run (every call
                    // puts it back).
                    m_Running = &running;
                    RunCall(running.callback, object, running.userData);
                    m_Running = outerRunning;
                }
                if (!running.handedOn && running.cleanup != nullptr)
                    running.cleanup(running.userData);
                it = m_WalkPosition;
                // DropQueuedFront on locals, read after the call (which may have changed the ring).
                const QueuedCall* ring = m_Ring.data();
                const size_t mask = m_RingMask;
                const size_t end = m_QueueEnd;
                size_t next = m_QueueFront;
                while (next != end && ring[next & mask].callback == nullptr)
                    ++next;
                m_QueueFront = next;
                if (next == end)
                    break;
                const QueuedCall& nextCall = ring[next & mask];
                if (!(nextCall.dueTime <= now && nextCall.scheduledInPass != m_PassCount && nextCall.earliestFrame <= frame))
                    break;
                if (it != m_Calls.end() && it->dueTime <= now && !Before(nextCall, *it))
                    break;
            }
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
            RunAs(nullptr, copy.callback, object, copy.userData);
        }
        else if (object != nullptr)
        {
            Erase(it);
            RunAs(nullptr, copy.callback, object, copy.userData);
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
    for (size_t i = m_QueueFront; i < m_QueueEnd; ++i)
        if (Queued(i).callback != nullptr && matches(AsCallback(Queued(i))))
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
    m_QueueFront = m_QueueEnd;
    m_NextFrameLive = 0;
    for (int& count : m_CallsForPass)
        count = 0;
    m_WalkPosition = m_Calls.end();
    for (const Callback& call : calls)
        if (call.mode & kCallOnClear)
            if (Object* object = Object::IDToPointer(call.object.GetInstanceID()))
                RunAs(nullptr, call.callback, object, call.userData);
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
