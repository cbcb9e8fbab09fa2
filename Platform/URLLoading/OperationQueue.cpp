#include "Platform/URLLoading/OperationQueue.h"

#include <pthread.h>
#include <unistd.h>

OperationQueue::OperationQueue(std::string name, int maxConcurrent, std::string threadName)
    : m_Name(std::move(name)), m_ThreadName(std::move(threadName)), m_MaxConcurrent(maxConcurrent < 1 ? 1 : maxConcurrent)
{
}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
        m_Pending.clear();
    }
    m_Wake.notify_all();
    for (std::thread& t : m_Threads)
        t.join();
}

int OperationQueue::ActiveProcessorCount()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : int(n);
}

int OperationQueue::GetThreadCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return int(m_Threads.size());
}

void OperationQueue::AddOperation(Operation operation)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Quit)
        return;
    m_Pending.push_back(std::move(operation));
    // A new thread only when no idle one can take the operation.
    if (m_Idle < int(m_Pending.size()) && int(m_Threads.size()) < m_MaxConcurrent)
        m_Threads.emplace_back(&OperationQueue::WorkerLoop, this);
    else
        m_Wake.notify_one();
}

void OperationQueue::WorkerLoop()
{
    pthread_setname_np(pthread_self(), m_ThreadName.substr(0, 15).c_str());
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        while (m_Pending.empty() && !m_Quit)
        {
            ++m_Idle;
            m_Wake.wait(lock);
            --m_Idle;
        }
        if (m_Quit)
            return;
        Operation op = std::move(m_Pending.front());
        m_Pending.pop_front();
        lock.unlock();
        op();
        op = nullptr; // release what the operation holds before sleeping again
        lock.lock();
    }
}
