#pragma once
// A watchdog for tests that block on another thread: when the scope is still open after the
// limit, the process reports the scope's name and aborts, so a deadlock fails the test instead of
// hanging the run.
//
//   TestWatchdog watchdog("fence wait");   // 30 seconds
//   client.WaitOnCPUFence(fence);

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class TestWatchdog
{
public:
    explicit TestWatchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(30))
        : m_What(std::move(what))
    {
        m_Thread = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_Lock);
            if (!m_Done.wait_for(lock, limit, [this] { return m_Closed; }))
            {
                std::fprintf(stderr, "watchdog: '%s' still blocked after %lld s\n", m_What.c_str(),
                             static_cast<long long>(limit.count()));
                std::abort();
            }
        });
    }
    ~TestWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Closed = true;
        }
        m_Done.notify_all();
        m_Thread.join();
    }
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

private:
    std::string m_What;
    std::mutex m_Lock;
    std::condition_variable m_Done;
    bool m_Closed = false;
    std::thread m_Thread;
};
