// The counted attachment table of short-lived threads.

#include "Runtime/Scripting/ScriptingThreads.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

TEST(AttachScriptingThread, FourSlotsCountedPerThread)
{
    ScriptRuntime::ResetForTests();
    ScriptingDomain* domain = scripting_domain_get();

    // The calling thread twice: one slot, count 2, attached until the second detach.
    EXPECT_EQ(nullptr, scripting_thread_current());
    EXPECT_NE(nullptr, AttachScriptingThread(domain));
    ScriptingThread* attached = scripting_thread_current();
    EXPECT_NE(nullptr, attached);
    EXPECT_NE(nullptr, AttachScriptingThread(domain));
    EXPECT_TRUE(DetachScriptingThread(nullptr));
    EXPECT_EQ(attached, scripting_thread_current());

    // Three more threads fill the table; a fifth gets null and is not attached.
    std::mutex lock;
    std::condition_variable changed;
    int holding = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < 3; ++i)
        holders.emplace_back([&] {
            EXPECT_NE(nullptr, AttachScriptingThread(domain));
            std::unique_lock<std::mutex> guard(lock);
            ++holding;
            changed.notify_all();
            changed.wait(guard, [&] { return release; });
            guard.unlock();
            EXPECT_TRUE(DetachScriptingThread(nullptr));
            EXPECT_EQ(nullptr, scripting_thread_current());
        });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return holding == 3; });
    }
    std::thread([&] {
        EXPECT_EQ(nullptr, AttachScriptingThread(domain));
        EXPECT_EQ(nullptr, scripting_thread_current());
        EXPECT_FALSE(DetachScriptingThread(nullptr));
    }).join();
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    for (std::thread& t : holders)
        t.join();

    EXPECT_TRUE(DetachScriptingThread(nullptr));
    EXPECT_EQ(nullptr, scripting_thread_current());
    EXPECT_FALSE(DetachScriptingThread(nullptr));
    EXPECT_EQ(0, ScriptRuntime::ResetForTests());
}
