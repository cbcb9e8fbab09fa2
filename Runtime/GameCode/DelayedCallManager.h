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
#include "Runtime/Serialize/SerializeObject.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <set>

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

        // Ordered by due time only; equal times keep their scheduling order.
        bool operator<(const Callback& other) const { return dueTime < other.dueTime; }
    };
    typedef std::multiset<Callback, std::less<Callback>, MemoryPoolAllocator<Callback>> Container;

    DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    void MainThreadCleanup() override;

    Container::iterator CallDelayed(DelayedCall* callback, PPtr<Object> object, float delay, void* userData,
                                    float repeatRate, CleanupUserData* cleanup, int mode);
    // Runs the due calls of one pass (appended after the game-manager virtuals).
    virtual void Update(int passMask);
    void CancelCallDelayed(PPtr<Object> object, DelayedCall* callback, MatchFunction* match, void* matchData);
    void CancelCallDelayed2(PPtr<Object> object, DelayedCall* callback1, DelayedCall* callback2);
    bool HasDelayedCall(PPtr<Object> object, DelayedCall* callback, MatchFunction* match, void* matchData) const;
    void ClearAll();

    size_t GetPendingCount() const { return m_Calls.size(); }
    int GetPassCount() const { return m_PassCount; }

private:
    Container::iterator Remove(Container::iterator it);

    Container m_Calls;
    Container::iterator m_WalkPosition;
    int m_PassCount;
};

DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();

// Destroys the object (DestroyObjectHighLevel) in the first beginning, fixed or frame pass after the
// delay, or when all calls are cleared.
void DestroyObjectDelayed(Object* object, float delay = 0.0f);
void DelayedDestroyCallback(Object* object, void* userData);

void RegisterClass_DelayedCallManager();
