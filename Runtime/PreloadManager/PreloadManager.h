#pragma once
// The loading queue. Every asynchronous load is an operation in two halves: Perform runs on the
// loading thread "KorvoPreload" (highest priority first, oldest among equals); the main thread
// then integrates it within a per-frame budget (IntegrateTimeSliced, then IntegrateMainThread
// once scene activation is allowed), marks it done and resumes the coroutine waiting for it.
// Operations are integrated in the order the loading thread took them: one that waits for
// activation holds every later one.

#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <vector>

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status
    {
        kQueued = 0,
        kPerformed = 1, // the loading-thread half has finished
        kDone = 2,      // integrated on the main thread
    };

    bool IsDone() override { return GetStatus() == kDone; }
    float GetProgress() override { return m_Progress.load(std::memory_order_relaxed); }
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Loading thread.
    virtual void Perform() = 0;
    // Main thread; true when the time-sliced part of integration is complete.
    virtual bool IntegrateTimeSliced(int budgetMs) { return true; }
    virtual void IntegrateMainThread() {}
    // True makes the next frame wait for every queued operation.
    virtual bool MustCompleteNextFrame() { return false; }
    // False holds the loading thread until the main thread has integrated this operation.
    virtual bool GetAllowParallelExecution() { return true; }

    int GetStatus() const { return m_Status.load(std::memory_order_seq_cst); }
    // A full barrier precedes the store (a sequentially consistent exchange): the status hands
    // the operation between the threads.
    void SetStatus(int status) { m_Status.exchange(status, std::memory_order_seq_cst); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }
    // The progress field, advanced by the loading thread and read by the main thread.
    std::atomic<float>& ProgressField() { return m_Progress; }

private:
    std::atomic<int> m_Status{kQueued};
    std::atomic<int> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};

enum UpdatePreloadingFlags
{
    kUpdatePreloadingNormal = 0,
    kUpdatePreloadingShuttingDown = 1,
    kUpdatePreloadingWaitForAll = 2,
};

class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager(); // stops the queue
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Retains the operation and queues it; the thread starts at the next main-thread step.
    void AddToQueue(PreloadManagerOperation* operation);
    // Once per frame: integrates within the budget, or waits for everything when an operation
    // must complete next frame.
    void UpdatePreloading();
    // True when it completed one operation.
    bool UpdatePreloadingSingleStep(int flags, int budgetMs);
    // Blocks until both queues are empty, ignoring scene activation.
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    PreloadManagerOperation* PeekIntegrateQueue();
    // Finishes and integrates what the thread has taken, drops what it has not (freeing the
    // waiting coroutines) and stops the thread. A later step starts a new one.
    void Stop();

    // Whether the loading thread has work it can do without the main thread: it runs, does not
    // wait for an integration, and performs an operation or has one queued. The virtual clock
    // holds while it does (Runtime/Interfaces/ClockHold.h); a thread not yet started, or waiting
    // for the main thread, does not hold it.
    bool IsThreadBusy();

    // The per-frame integration budget in milliseconds for a loading-thread priority.
    static int GetIntegrationBudgetMs(int threadPriority);
    const Thread& GetThread() const { return m_Thread; }

private:
    static void* RunThread(void* self);
    void Run();
    PreloadManagerOperation* PrepareProcessingPreloadOperation();
    void ProcessSingleOperation();

    Thread m_Thread;
    Semaphore m_WakeSemaphore;      // once per queued operation and once to stop
    Semaphore m_HandshakeSemaphore; // after integrating an operation that forbids parallel execution
    Mutex m_QueueMutex;             // guards both queues
    std::vector<PreloadManagerOperation*> m_PendingQueue;     // in the order added
    std::vector<PreloadManagerOperation*> m_IntegrationQueue; // in the order taken
    bool m_Performing = false;        // guarded by the queue mutex: the thread is in Perform
    bool m_AwaitingHandshake = false; // guarded by the queue mutex: the thread waits for an integration
    void* m_ScriptDomain = nullptr; // captured on the main thread when the thread starts
};

// Created on first call (its thread not yet started).
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
// Any thread: AddToQueue on the loading queue, made when there is none yet, unless the queue has
// been released since it was last made (the engine is shutting down): false then, and the
// operation is not retained.
bool AddToPreloadQueueUnlessReleased(PreloadManagerOperation* operation);
void StopPreloadManager();
void ReleasePreloadManager();
