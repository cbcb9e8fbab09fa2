#pragma once
// OperationQueue: runs operations on its own threads, at most maxConcurrent at a time, starting
// them in the order they were added. Threads are made as the load needs them, up to the maximum,
// and then kept for the queue's life. The destructor waits for running operations and drops
// operations that have not started.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class OperationQueue
{
public:
    typedef std::function<void()> Operation;

    // threadName is the workers' system thread name (at most 15 characters are kept).
    OperationQueue(std::string name, int maxConcurrent, std::string threadName);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void AddOperation(Operation operation);

    const std::string& GetName() const { return m_Name; }
    int GetMaxConcurrentOperationCount() const { return m_MaxConcurrent; }
    int GetThreadCount() const;

    // Processors online now, at least 1.
    static int ActiveProcessorCount();

private:
    void WorkerLoop();

    const std::string m_Name;
    const std::string m_ThreadName;
    const int m_MaxConcurrent;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Operation> m_Pending;
    std::vector<std::thread> m_Threads;
    int m_Idle = 0;
    bool m_Quit = false;
};
