// 100k empty jobs scheduled and completed through the job queue with 0 and with N workers, against
// a plain std::thread pool (mutex and condition variable) doing the same work in the same run.

#include "Runtime/Jobs/Jobs.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
const int kJobs = 100000;

void Empty(void* userData)
{
    benchmark::DoNotOptimize(userData);
}
void EmptyForEach(void* userData, unsigned index)
{
    benchmark::DoNotOptimize(index);
}

void BM_JobQueueSingleJobs(benchmark::State& state)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", int(state.range(0)));
    std::vector<JobFence> fences(kJobs);
    for (auto _ : state)
    {
        for (JobFence& f : fences)
            ScheduleJobInternal(f, &Empty, nullptr);
        for (JobFence& f : fences)
            CompleteFenceInternal(f);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kJobs);
    DestroyJobQueue();
}
BENCHMARK(BM_JobQueueSingleJobs)->Arg(0)->Arg(int(DefaultJobWorkerCount()))->Unit(benchmark::kMillisecond);

void BM_JobQueueForEach(benchmark::State& state)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", int(state.range(0)));
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEachInternal(fence, &EmptyForEach, nullptr, kJobs, nullptr);
        CompleteFenceInternal(fence);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kJobs);
    DestroyJobQueue();
}
BENCHMARK(BM_JobQueueForEach)->Arg(0)->Arg(int(DefaultJobWorkerCount()))->Unit(benchmark::kMillisecond);

class PlainPool
{
public:
    explicit PlainPool(unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            m_Threads.emplace_back([this] { Run(); });
    }
    ~PlainPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Wake.notify_all();
        for (std::thread& t : m_Threads)
            t.join();
    }
    void Submit(void (*f)(void*), void* data)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Work.push_back({f, data});
            ++m_Outstanding;
        }
        m_Wake.notify_one();
    }
    void WaitAll()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_Outstanding == 0; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Quit || !m_Work.empty(); });
            if (m_Quit && m_Work.empty())
                return;
            Job job = m_Work.front();
            m_Work.pop_front();
            lock.unlock();
            job.function(job.userData);
            lock.lock();
            if (--m_Outstanding == 0)
                m_Done.notify_all();
        }
    }
    std::vector<std::thread> m_Threads;
    std::deque<Job> m_Work;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    int m_Outstanding = 0;
    bool m_Quit = false;
};

void BM_PlainThreadPool(benchmark::State& state)
{
    PlainPool pool(std::max(1u, DefaultJobWorkerCount()));
    for (auto _ : state)
    {
        for (int i = 0; i < kJobs; ++i)
            pool.Submit(&Empty, nullptr);
        pool.WaitAll();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kJobs);
}
BENCHMARK(BM_PlainThreadPool)->Unit(benchmark::kMillisecond);
}
