#pragma once
// The kit's update manager with the engine's system class (HLRTManager), and the fixed pool of
// "EnlightenWorker" threads that runs the kit's parallel stages (HLRTThreadGroup). The kit's
// command thread calls Init, Run per stage and Shutdown; Run blocks it until every worker is done.

#include "Platform/GIKit/EnlightenUpdateManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties);
    void Release() override;

protected:
    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties)
        : Enlighten::MultithreadCpuUpdateManager(properties)
    {
    }
    Enlighten::CpuSystem* AllocateSystemInternal() override;
};

struct TaskProcessorWrapper
{
    Thread* thread = nullptr;
    std::atomic<Enlighten::TaskProcessor*> processor{nullptr};
    Semaphore start;
    Semaphore done;
};

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    static HLRTThreadGroup* Create(int threadCount);
    void Release() override;
    ~HLRTThreadGroup() override;
    void Init() override;
    void Shutdown() override;
    int GetNumThreads() override { return m_ThreadCount; }
    void Run(Enlighten::TaskProcessor* processors, const wchar_t* stageName) override;

private:
    explicit HLRTThreadGroup(int threadCount) : m_ThreadCount(threadCount) {}
    void ClearData();
    void AllocData();
    void StartupThreads();
    void ExitThreads();
    static void* TUpdateFunction(void* wrapper);

    int m_ThreadCount = 1;
    dynamic_array<Thread*> m_Threads;
    dynamic_array<TaskProcessorWrapper*> m_Wrappers;
};
