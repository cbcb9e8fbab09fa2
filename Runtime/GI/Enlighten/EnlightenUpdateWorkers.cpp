#include "Runtime/GI/Enlighten/EnlightenUpdateWorkers.h"

#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/Logging/LogAssert.h"

#include <new>
#include <pthread.h>

HLRTManager* HLRTManager::Create(const Enlighten::UpdateManagerProperties& properties)
{
    void* memory = Geo::AlignedMalloc(sizeof(HLRTManager), 16);
    return memory ? new (memory) HLRTManager(properties) : nullptr;
}

void HLRTManager::Release()
{
    this->~HLRTManager();
    Geo::AlignedFree(this);
}

Enlighten::CpuSystem* HLRTManager::AllocateSystemInternal()
{
    void* memory = Geo::AlignedMalloc(sizeof(AtlasedSystem), 16);
    return memory ? new (memory) AtlasedSystem() : nullptr;
}

HLRTThreadGroup* HLRTThreadGroup::Create(int threadCount)
{
    return new HLRTThreadGroup(threadCount < 1 ? 1 : threadCount);
}

void HLRTThreadGroup::Release()
{
    delete this;
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    ClearData();
}

void HLRTThreadGroup::Init()
{
    ClearData();
    m_Threads.resize_initialized(size_t(GetNumThreads()), nullptr);
    m_Wrappers.resize_initialized(size_t(GetNumThreads()), nullptr);
    AllocData();
    StartupThreads();
}

void HLRTThreadGroup::Shutdown()
{
    ClearData();
}

void HLRTThreadGroup::AllocData()
{
    for (Thread*& thread : m_Threads)
        thread = new Thread();
    for (TaskProcessorWrapper*& wrapper : m_Wrappers)
        wrapper = new TaskProcessorWrapper();
}

void HLRTThreadGroup::StartupThreads()
{
    printf_console("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (size_t i = 0; i < m_Wrappers.size(); ++i)
    {
        TaskProcessorWrapper* wrapper = m_Wrappers[i];
        wrapper->processor.store(nullptr);
        wrapper->thread = m_Threads[i];
        wrapper->start.Reset();
        m_Threads[i]->SetName("EnlightenWorker");
        // Given before the start too, so the worker's own call finds it set and the thread object
        // is not written while Run is still filling it in.
        m_Threads[i]->SetPriority(kBelowNormalPriority);
        m_Threads[i]->Run(&HLRTThreadGroup::TUpdateFunction, wrapper, 0, -1);
    }
}

void* HLRTThreadGroup::TUpdateFunction(void* argument)
{
    TaskProcessorWrapper* wrapper = static_cast<TaskProcessorWrapper*>(argument);
    Thread* thread = wrapper->thread;
    thread->SetPriority(kBelowNormalPriority);
    printf_console("  Thread -> id: %lx -> priority: %d \n", (unsigned long)Thread::GetCurrentThreadID(),
                   int(thread->GetPriority()));
    while (!thread->IsQuitSignaled())
    {
        wrapper->start.WaitForSignal();
        if (thread->IsQuitSignaled())
            break;
        if (Enlighten::TaskProcessor* processor = wrapper->processor.load())
            processor->Run();
        wrapper->processor.store(nullptr);
        wrapper->start.Reset();
        wrapper->done.Signal();
    }
    return nullptr;
}

void HLRTThreadGroup::Run(Enlighten::TaskProcessor* processors, const wchar_t*)
{
    for (size_t i = 0; i < m_Wrappers.size(); ++i)
    {
        m_Wrappers[i]->processor.store(&processors[i]);
        m_Wrappers[i]->done.Reset();
        m_Wrappers[i]->start.Signal();
    }
    for (TaskProcessorWrapper* wrapper : m_Wrappers)
        wrapper->done.WaitForSignal();
}

void HLRTThreadGroup::ExitThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* thread = m_Threads[i];
        if (thread == nullptr || !thread->IsRunning())
            continue;
        thread->SignalQuit();
        if (i < m_Wrappers.size() && m_Wrappers[i] != nullptr)
            m_Wrappers[i]->start.Signal();
        thread->WaitForExit(false);
    }
}

void HLRTThreadGroup::ClearData()
{
    ExitThreads();
    for (Thread*& thread : m_Threads)
    {
        delete thread;
        thread = nullptr;
    }
    for (TaskProcessorWrapper*& wrapper : m_Wrappers)
    {
        delete wrapper;
        wrapper = nullptr;
    }
    m_Threads.clear();
    m_Wrappers.clear();
}
