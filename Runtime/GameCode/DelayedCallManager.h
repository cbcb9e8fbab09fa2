#pragma once
// DelayedCallManager: the engine's one timer queue. A call names the object it belongs to; when
// that object is gone by the time the call is due, the call is dropped and only its clean-up runs.
// The player loop runs the queue once per pass kind (mask 4 at the frame's beginning, 1 in every
// fixed step, 2 after Update and after LateUpdate, 32 at the frame's end). A call scheduled
// during a pass never runs in that same pass; that includes the next turn of a repeating call.
// Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <set>
#include <vector>

// Set nodes come from one fixed-size pool per node type ("mempoolalloc", 32 KB bubbles), created on
// first use and shared by every set of that type, so short-lived calls never reach the general heap.
template <class T>
class MemoryPoolAllocator
{
public:
    typedef T value_type;
    MemoryPoolAllocator() = default;
    template <class U>
    MemoryPoolAllocator(const MemoryPoolAllocator<U>&)
    {
    }

    T* allocate(size_t n)
    {
        void* p = n == 1 ? Pool().Allocate() : ::operator new(n * sizeof(T));
        // The pool has logged its failure; a set cannot go on without its node.
        if (p == nullptr)
            std::abort();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1)
            Pool().Deallocate(p);
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const MemoryPoolAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const MemoryPoolAllocator<U>&) const { return false; }

private:
    static MemoryPool& Pool()
    {
        static MemoryPool* s_Pool = CreatePool();
        return *s_Pool;
    }
    static MemoryPool* CreatePool()
    {
        MemoryPool* pool = new MemoryPool(false, "mempoolalloc", int(sizeof(T)), 32 * 1024);
        return pool;
    }
};

// The time source (current, fixed and frame time in seconds, the frame count). Without one
// installed the time manager is read (every time 0 while it does not exist).
struct DelayedCallClock
{
    double (*currentTime)() = nullptr;
    double (*fixedTime)() = nullptr;
    double (*frameTime)() = nullptr;
    int (*frameCount)() = nullptr;
};
void SetDelayedCallClock(const DelayedCallClock& clock);

class DelayedCallManager : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(DelayedCallManager, GlobalGameManager, 98)
    KORVO_DECLARE_SERIALIZE
public:
    // The pending calls are run-time state: nothing of them is stored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    enum DelayedCallMode
    {
        kCallInFixedStep = 1,
        kCallInFrame = 2,
        kCallAtFrameBegin = 4,
        kCallNotThisFrame = 8,
        kCallAtFrameEnd = 32,
        kCallOnClear = 64,
    };
    typedef void DelayedCall(Object* object, void* userData);
    typedef void CleanupUserData(void* userData);
    typedef bool MatchFunction(void* callUserData, void* matchData);

    struct Callback
    {
        double dueTime;
        int earliestFrame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall* callback;
        CleanupUserData* cleanup;
        PPtr<Object> object;
        int mode;
        int scheduledInPass;
        // The scheduling order across the set and the next-frame queue (below).
        uint64_t sequence;

        // Ordered by due time only; equal times keep their scheduling order.
        bool operator<(const Callback& other) const { return dueTime < other.dueTime; }
    };
    typedef std::multiset<Callback, std::less<Callback>, MemoryPoolAllocator<Callback>> Container;

    DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    void MainThreadCleanup() override;

    // The new entry's position in the set; the end of the set for a call that went to the
    // next-frame queue.
    Container::iterator CallDelayed(DelayedCall* callback, PPtr<Object> object, float delay, void* userData,
                                    float repeatRate, CleanupUserData* cleanup, int mode);
    // CallDelayed(callback, object, delay, userData, 0, cleanup, kCallInFrame | kCallNotThisFrame)
    // made by the next-frame call running now in place of that call's clean-up, when that call is the
    // same (callback, object, user data, clean-up) and is still to be cleaned up: the new call takes
    // over what the running one holds (a coroutine's next step keeps its step's reference). False,
    // with nothing scheduled, otherwise. Inline: a coroutine step hands on without a call in the usual
    // case (the pass's time manager still in its slot, room in the ring).
    [[gnu::always_inline]] inline bool CallNextFrameInPlaceOfRunning(DelayedCall* callback, PPtr<Object> object,
                                                                     float delay, void* userData,
                                                                     CleanupUserData* cleanup);
    // Runs the due calls of one pass (appended after the game-manager virtuals).
    virtual void Update(int passMask);
    void CancelCallDelayed(PPtr<Object> object, DelayedCall* callback, MatchFunction* match, void* matchData);
    void CancelCallDelayed2(PPtr<Object> object, DelayedCall* callback1, DelayedCall* callback2);
    bool HasDelayedCall(PPtr<Object> object, DelayedCall* callback, MatchFunction* match, void* matchData) const;
    void ClearAll();

    size_t GetPendingCount() const { return m_Calls.size() + m_NextFrameLive; }
    int GetPassCount() const { return m_PassCount; }

private:
    // A next-frame call as the queue keeps it (its mode is kCallInFrame | kCallNotThisFrame and it
    // does not repeat).
    struct QueuedCall
    {
        double dueTime;
        uint64_t sequence;
        void* userData;
        DelayedCall* callback; // null once cancelled
        CleanupUserData* cleanup;
        int objectID;
        int earliestFrame;
        int scheduledInPass;
    };
    // The pending calls are m_Calls and the next-frame queue together, in the order of (due time,
    // sequence). The queue holds calls of mode kCallInFrame | kCallNotThisFrame that do not repeat,
    // each scheduled no earlier (due time, earliest frame, pass) than the one before it: a
    // coroutine's next step. They are appended and taken from the front, so they never go through
    // the tree; and since everything that makes a call wait is ordered along the queue, a pass stops
    // at its first call that may not run. A cancelled entry is left empty (no callback) until it
    // reaches the front. The queue is a ring of compact entries addressed by running indices
    // (m_QueueFront to m_QueueEnd), which survive its pops and its growth.
    Container::iterator Remove(Container::iterator it);
    // Every change of the pending calls goes through Insert, Enqueue and Erase/RemoveQueued, which
    // keep m_CallsForPass.
    Container::iterator Insert(Callback& call);
    void Enqueue(const Callback& call);
    // A new next-frame call scheduled in this pass, at the queue's end.
    [[gnu::always_inline]] void AppendNextFrame(double dueTime, void* userData, DelayedCall* callback,
                                                CleanupUserData* cleanup, int objectID, int earliestFrame);
    // Whether a call so scheduled joins the next-frame queue.
    bool QueuesNextFrame(int mode, bool repeat, double dueTime, int earliestFrame, int scheduledInPass) const;
    // The same for a next-frame call that does not repeat.
    bool QueuesAtEnd(double dueTime, int earliestFrame, int scheduledInPass) const
    {
        return m_QueueFront == m_QueueEnd || (dueTime >= m_TailDueTime && earliestFrame >= m_TailEarliestFrame &&
                                              scheduledInPass >= m_TailScheduledInPass);
    }
    Container::iterator Erase(Container::iterator it);
    void RemoveQueued(size_t index);
    void CountPasses(int mode, int delta);
    bool MayRunQueued(const QueuedCall& call, int passMask, double now, int frame) const;
    void DropQueuedFront();
    // The ring's mask is kept: its size would be a division by the entry's size at every access.
    QueuedCall& Queued(size_t index) { return m_Ring.data()[index & m_RingMask]; }
    const QueuedCall& Queued(size_t index) const { return m_Ring.data()[index & m_RingMask]; }
    // The new last entry; its caller fills it with the given order fields.
    QueuedCall& AppendQueued(double dueTime, int earliestFrame, int scheduledInPass)
    {
        if (m_QueueEnd - m_QueueFront >= m_RingSize)
            GrowRing();
        m_TailDueTime = dueTime;
        m_TailEarliestFrame = earliestFrame;
        m_TailScheduledInPass = scheduledInPass;
        return Queued(m_QueueEnd++);
    }
    [[gnu::cold, gnu::noinline]] void GrowRing();
    static Callback AsCallback(const QueuedCall& queued);
    // Calls visit(call, inSet, setPosition, queueIndex) for every pending call in order; visit may
    // remove the call it is given and schedule new ones. A queued call is given as a copy.
    template <class Visit>
    void ForEachInOrder(Visit visit);
    // Removes every pending call the test picks, in order, running each one's clean-up.
    template <class Picks>
    void CancelWhere(Picks picks);

    // The next-frame call running now (the innermost pass's), until its clean-up is handed on.
    struct RunningCall
    {
        void* userData;
        DelayedCall* callback;
        CleanupUserData* cleanup;
        int objectID;
        bool handedOn;
    };

    // Runs a call of the pass with `running` as the running next-frame call (null for any other).
    void RunAs(RunningCall* running, DelayedCall* callback, Object* object, void* userData);
    // CallNextFrameInPlaceOfRunning through the installed clock, or with the ring grown.
    [[gnu::noinline]] bool HandOnTheLongWay(RunningCall& running, float delay);

public:
    // The time manager the running pass found (set by Update for its duration), while the installed
    // clock is the time manager's: a call scheduled within the pass reads that manager's times
    // directly (the values the clock gives, read at the moment of scheduling) while it is still the
    // one in its slot. Null otherwise.
    static const TimeManager* s_PassTimeManager;

private:
    Container m_Calls;
    Container::iterator m_WalkPosition;
    RunningCall* m_Running = nullptr;
    int m_PassCount;
    uint64_t m_NextSequence = 0;
    std::vector<QueuedCall> m_Ring; // empty or a power of two in size
    size_t m_RingMask = 0;          // its size - 1 (0 while empty)
    size_t m_RingSize = 0;
    size_t m_QueueFront = 0;
    size_t m_QueueEnd = 0;
    size_t m_NextFrameLive = 0; // entries with a callback
    // The order fields of the queue's last entry (QueuesAtEnd), while the queue is not empty.
    double m_TailDueTime = 0.0;
    int m_TailEarliestFrame = 0;
    int m_TailScheduledInPass = 0;
    // How many pending calls may run in each kind of pass (fixed step, frame, frame begin, frame
    // end): a pass with none has nothing to walk.
    int m_CallsForPass[4] = {};
};

inline void DelayedCallManager::AppendNextFrame(double dueTime, void* userData, DelayedCall* callback,
                                                CleanupUserData* cleanup, int objectID, int earliestFrame)
{
    QueuedCall& call = AppendQueued(dueTime, earliestFrame, m_PassCount);
    call.dueTime = dueTime;
    call.sequence = m_NextSequence++;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectID = objectID;
    call.earliestFrame = earliestFrame;
    call.scheduledInPass = m_PassCount;
    ++m_CallsForPass[1]; // kCallInFrame
    ++m_NextFrameLive;
}

inline bool DelayedCallManager::CallNextFrameInPlaceOfRunning(DelayedCall* callback, PPtr<Object> object, float delay,
                                                              void* userData, CleanupUserData* cleanup)
{
    RunningCall* running = m_Running;
    if (running == nullptr || running->handedOn)
        return false;
    if (running->userData != userData || running->callback != callback || running->cleanup != cleanup ||
        running->objectID != object.GetInstanceID())
        return false;
    const TimeManager* t = s_PassTimeManager;
    if (t == nullptr || GetManagerPtrFromContext(kTimeManager) != t || m_QueueEnd - m_QueueFront >= m_RingSize)
        return HandOnTheLongWay(*running, delay);
    const double frameTime = t->GetDynamicState().currentTime;
    const double largest = std::numeric_limits<double>::max();
    const double dueTime = (frameTime < largest ? frameTime : largest) + double(delay);
    const int earliestFrame = t->GetFrameCount() + 1;
    if (!QueuesAtEnd(dueTime, earliestFrame, m_PassCount))
        return false;
    AppendNextFrame(dueTime, userData, callback, cleanup, running->objectID, earliestFrame);
    running->handedOn = true;
    return true;
}

DelayedCallManager& GetDelayedCallManager();
inline DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerPtrFromContext(kDelayedCallManager));
}

// Destroys the object (DestroyObjectHighLevel) in the first beginning, fixed or frame pass after the
// delay, or when all calls are cleared.
void DestroyObjectDelayed(Object* object, float delay = 0.0f);
void DelayedDestroyCallback(Object* object, void* userData);

void RegisterClass_DelayedCallManager();
