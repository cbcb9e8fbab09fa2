#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Containers/MessageLoop.h"

namespace
{
struct RecordJob : MessageLoopJob
{
    RecordJob(std::vector<int>* out, int value, std::atomic<int>* destroyed)
        : m_Out(out), m_Value(value), m_Destroyed(destroyed)
    {
    }
    ~RecordJob() override { m_Destroyed->fetch_add(1); }
    void Execute() override { m_Out->push_back(m_Value); }
    std::vector<int>* m_Out;
    int m_Value;
    std::atomic<int>* m_Destroyed;
};
} // namespace

TEST(MessageLoop, JobsPostedFromManyThreadsRunOnceInEachThreadsOrder)
{
    MessageLoop loop;
    std::vector<int> executed;
    std::atomic<int> destroyed{0};
    const int kThreads = 4, kJobs = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kJobs; i++)
                loop.Post(KORVO_NEW(RecordJob, kMemMessageLoop)(&executed, t * kJobs + i, &destroyed));
        });
    // The main thread drains while the producers are still posting.
    while (destroyed.load() < kThreads * kJobs / 2)
        loop.ExecuteQueuedJobs();
    for (std::thread& t : threads)
        t.join();
    loop.ExecuteQueuedJobs();

    ASSERT_EQ((int)executed.size(), kThreads * kJobs);
    EXPECT_EQ(destroyed.load(), kThreads * kJobs);
    std::vector<int> next(kThreads, 0);
    for (int value : executed)
    {
        const int t = value / kJobs;
        EXPECT_EQ(value % kJobs, next[t]);
        next[t]++;
    }

    // Jobs never run are destroyed with the loop.
    std::atomic<int> dropped{0};
    {
        MessageLoop pending;
        pending.Post(KORVO_NEW(RecordJob, kMemMessageLoop)(&executed, 0, &dropped));
    }
    EXPECT_EQ(dropped.load(), 1);
}
