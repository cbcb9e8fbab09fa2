#include "Runtime/PreloadManager/PreloadManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Interfaces/ClockHold.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/PreloadManager/PreloadServices.h"

#include <climits>
#include <cmath>

namespace
{
const uint32_t kLoadingThreadStackSize = 131072;
const size_t kLoadingThreadTempAllocatorSize = 262144;
PreloadManager* s_PreloadManager = nullptr;
// Set by ReleasePreloadManager, cleared when the next queue is made.
bool s_PreloadManagerReleased = false;

// Guards the queue's making and release against other threads that queue on it.
Mutex& PreloadManagerLifeMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// The virtual clock's hold while the loading thread reads (main thread, as the manager's life).
bool LoadingThreadHoldsTheClock() { return s_PreloadManager != nullptr && s_PreloadManager->IsThreadBusy(); }

// Whole milliseconds between two clock readings (nanoseconds / 1000000, truncated).
int ElapsedMs(double start, double now)
{
    const long long ns = std::llround((now - start) * 1e9);
    return int(ns / 1000000);
}
}

PreloadManager::PreloadManager()
{
    m_Thread.SetName("KorvoPreload");
    m_Thread.SetPriority(kBelowNormalPriority);
    m_PendingQueue.reserve(16);
    m_IntegrationQueue.reserve(16);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

int PreloadManager::GetIntegrationBudgetMs(int threadPriority)
{
    switch (threadPriority)
    {
        case 0: return 2;
        case 1: return 4;
        case 2: return 10;
        case 3: return 4;
        case 4: return 50;
        default: return 4;
    }
}

// [SECTION] Queueing
void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_PendingQueue.push_back(operation);
    m_WakeSemaphore.Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_PendingQueue.empty() || !m_IntegrationQueue.empty();
}

bool PreloadManager::IsThreadBusy()
{
    if (!m_Thread.IsRunning() || m_Thread.IsQuitSignaled())
        return false;
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_AwaitingHandshake && (m_Performing || !m_PendingQueue.empty());
}

PreloadManagerOperation* PreloadManager::PeekIntegrateQueue()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_IntegrationQueue.empty() ? nullptr : m_IntegrationQueue.front();
}

// [SECTION] Loading thread
void* PreloadManager::RunThread(void* self)
{
    static_cast<PreloadManager*>(self)->Run();
    return nullptr;
}

void PreloadManager::Run()
{
    GetMemoryManager().SetTempAllocatorSize(kLoadingThreadTempAllocatorSize);
    PreloadServices& services = GetPreloadServices();
    void* domain;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        domain = m_ScriptDomain;
        m_ScriptDomain = nullptr;
    }
    services.AttachThreadToScriptDomain(domain);
    for (;;)
    {
        m_WakeSemaphore.WaitForSignal();
        GlobalCallbacks::Get().loadingThreadTick.Invoke();
        if (m_Thread.IsQuitSignaled())
            break;
        ProcessSingleOperation();
        GetMemoryManager().ThreadTempAllocFrameMaintenance();
    }
    services.DetachThreadFromScriptRuntime();
}

PreloadManagerOperation* PreloadManager::PrepareProcessingPreloadOperation()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_PendingQueue.empty())
        return nullptr;
    // Only a strictly higher priority replaces the choice: the oldest wins among equals.
    size_t chosen = 0;
    int chosenPriority = m_PendingQueue[0]->GetPriority();
    for (size_t i = 1; i < m_PendingQueue.size(); ++i)
    {
        const int priority = m_PendingQueue[i]->GetPriority();
        if (priority > chosenPriority)
        {
            chosen = i;
            chosenPriority = priority;
        }
    }
    PreloadManagerOperation* operation = m_PendingQueue[chosen];
    m_PendingQueue.erase(m_PendingQueue.begin() + chosen);
    m_IntegrationQueue.push_back(operation);
    m_Performing = true;
    return operation;
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = PrepareProcessingPreloadOperation();
    if (operation == nullptr)
        return;
    operation->Perform();
    GetPreloadServices().ScriptSafePoint();
    const bool parallel = operation->GetAllowParallelExecution();
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_Performing = false;
        m_AwaitingHandshake = !parallel;
    }
    // After this store the main thread may integrate and release the operation.
    operation->SetStatus(PreloadManagerOperation::kPerformed);
    if (!parallel)
    {
        m_HandshakeSemaphore.WaitForSignal();
        Mutex::AutoLock lock(m_QueueMutex);
        m_AwaitingHandshake = false;
    }
}

// [SECTION] Main thread
bool PreloadManager::UpdatePreloadingSingleStep(int flags, int budgetMs)
{
    PreloadServices& services = GetPreloadServices();
    if (!m_Thread.IsRunning() && (flags & kUpdatePreloadingShuttingDown) == 0)
    {
        bool start;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            start = !m_PendingQueue.empty();
            if (start)
                m_ScriptDomain = services.GetCurrentScriptDomain();
        }
        if (start)
        {
            m_Thread.WaitForExit(false); // joins a thread that ended on its own, if any
            m_Thread.Run(&RunThread, this, kLoadingThreadStackSize);
        }
    }

    services.AsyncUploadTimeSlicedUpdate();
    if (services.HasSubstanceSystem() && services.IsSubstanceProcessing())
        services.SubstanceUpdate((flags & kUpdatePreloadingShuttingDown) != 0);

    PreloadManagerOperation* operation = PeekIntegrateQueue();
    if (operation == nullptr)
        return false;
    // Read before integrating: objects loaded so far integrate while the thread still performs.
    const int status = operation->GetStatus();
    if (!operation->IntegrateTimeSliced(budgetMs))
        return false;
    if (status != PreloadManagerOperation::kPerformed)
        return false;
    if (!operation->GetAllowSceneActivation() &&
        (flags & (kUpdatePreloadingShuttingDown | kUpdatePreloadingWaitForAll)) == 0)
        return false;

    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_IntegrationQueue.erase(m_IntegrationQueue.begin());
    }
    operation->IntegrateMainThread();
    if (!operation->GetAllowParallelExecution())
    {
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_AwaitingHandshake = false; // the thread goes on: from here its queue holds the clock again
        }
        m_HandshakeSemaphore.Signal();
    }
    operation->SetStatus(PreloadManagerOperation::kDone);
    operation->InvokeCoroutine();
    operation->Release();
    return true;
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Every operation is asked.
        for (PreloadManagerOperation* operation : m_PendingQueue)
            mustComplete |= operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationQueue)
            mustComplete |= operation->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }

    const int budget = GetIntegrationBudgetMs(m_Thread.GetPriority());
    IClock& clock = GetClock();
    const double start = clock.Now();
    int remaining = budget;
    while (UpdatePreloadingSingleStep(kUpdatePreloadingNormal, remaining))
    {
        remaining = budget - ElapsedMs(start, clock.Now());
        if (remaining < 1)
            break;
    }
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    PreloadServices& services = GetPreloadServices();
    const ThreadPriority previous = m_Thread.GetPriority();
    m_Thread.SetPriority(kHighPriority);
    while (IsLoadingOrQueued())
    {
        UpdatePreloadingSingleStep(kUpdatePreloadingWaitForAll, INT_MAX);
        services.SceneLoadingPause();
        services.Sleep(0.001);
    }
    m_Thread.SetPriority(previous);
}

void PreloadManager::Stop()
{
    PreloadServices& services = GetPreloadServices();
    m_Thread.SignalQuit(); // a sequentially consistent store: the full barrier before the wake
    m_WakeSemaphore.Signal();

    for (;;)
    {
        bool integrating;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            integrating = !m_IntegrationQueue.empty();
        }
        if (!m_Thread.IsRunning() && !integrating)
            break;
        UpdatePreloadingSingleStep(kUpdatePreloadingShuttingDown, INT_MAX);
        services.Sleep(0.01);
    }
    m_Thread.WaitForExit(false);

    std::vector<PreloadManagerOperation*> dropped;
    {
        // A job thread may queue meanwhile; it signals under this lock, so the reset and the
        // dropped operations stay one step for it.
        Mutex::AutoLock lock(m_QueueMutex);
        m_WakeSemaphore.Reset();
        dropped.swap(m_PendingQueue);
        m_ScriptDomain = nullptr;
    }
    // Clean-up and release outside the lock: a destructor may queue or query again.
    for (PreloadManagerOperation* operation : dropped)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
}

// [SECTION] The single queue
PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
    {
        {
            Mutex::AutoLock lock(PreloadManagerLifeMutex());
            if (s_PreloadManager == nullptr)
                s_PreloadManager = new PreloadManager();
            s_PreloadManagerReleased = false;
        }
        AddClockHold(&LoadingThreadHoldsTheClock, ClockHoldKind::EndsByItself);
    }
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

bool AddToPreloadQueueUnlessReleased(PreloadManagerOperation* operation)
{
    bool made = false;
    {
        Mutex::AutoLock lock(PreloadManagerLifeMutex());
        if (s_PreloadManager == nullptr)
        {
            if (s_PreloadManagerReleased)
                return false;
            s_PreloadManager = new PreloadManager();
            made = true;
        }
        s_PreloadManager->AddToQueue(operation);
    }
    if (made)
        AddClockHold(&LoadingThreadHoldsTheClock, ClockHoldKind::EndsByItself);
    return true;
}

void StopPreloadManager()
{
    if (s_PreloadManager)
        s_PreloadManager->Stop();
}

void ReleasePreloadManager()
{
    PreloadManager* manager;
    {
        Mutex::AutoLock lock(PreloadManagerLifeMutex());
        manager = s_PreloadManager;
        s_PreloadManager = nullptr;
        s_PreloadManagerReleased = true;
    }
    // Its destructor drops what is still queued; nothing can queue on it any more.
    delete manager;
}
