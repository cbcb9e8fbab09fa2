// Threads: attachment, allocation from several threads, and finalizers kept for the main thread.

#include "ScriptRuntimeTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace RuntimeTests;

namespace
{
std::atomic<int> s_MainThreadFinalized{0};
std::thread::id s_FinalizedOn;

class EngineBound : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(EngineBound, ScriptingObject)
    ~EngineBound() override
    {
        s_FinalizedOn = std::this_thread::get_id();
        ++s_MainThreadFinalized;
    }
};

void RegisterThreadImage()
{
    if (!ScriptRuntime::FindImage("Threads.dll"))
        ScriptRuntime::RegisterImage("Threads.dll", [](ScriptRuntime::ImageBuilder& image) {
            image.Class<EngineBound>("Game", "EngineBound").FinalizeOnMainThread();
        });
}
}

TEST_F(ScriptRuntimeTest, AttachedThreadsAreTheCallersOwn)
{
    EXPECT_EQ(nullptr, scripting_thread_current());
    ScriptingThread* main = scripting_thread_attach(scripting_domain_get());
    EXPECT_EQ(main, scripting_thread_current());
    EXPECT_EQ(main, scripting_thread_attach(scripting_domain_get()));
    std::thread([] { EXPECT_EQ(nullptr, scripting_thread_current()); }).join();
    scripting_thread_detach(main);
    EXPECT_EQ(nullptr, scripting_thread_current());
}

TEST_F(ScriptRuntimeTest, ThreadsAllocateAndReleaseConcurrently)
{
    ScriptingClass* creature = Class("Game.Creature");
    Ref<Creature> shared = New<Creature>();
    std::vector<std::thread> threads;
    std::vector<Ref<Creature>> made(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            scripting_thread_attach(scripting_domain_get());
            for (int i = 0; i < 2000; ++i)
            {
                Ref<Creature> c = New<Creature>();
                c->target = shared; // counts on one object from every thread
                c->name = String("made on a loading thread");
                if (i % 100 == 0)
                    ScriptRuntime::SafePoint();
            }
            made[size_t(t)] = New<Creature>();
            ScriptRuntime::SafePoint();
            scripting_thread_detach(scripting_thread_current());
        });
    for (std::thread& t : threads)
        t.join();
    ScriptRuntime::SafePoint();
    EXPECT_EQ(1 + 4, ScriptRuntime::LiveObjectCount(creature));
    EXPECT_EQ(1, shared->GetReferenceCount());
    made.clear();
}

TEST_F(ScriptRuntimeTest, MainThreadFinalizersWaitForTheMainThread)
{
    RegisterThreadImage();
    ScriptRuntime::SetMainThread();
    s_MainThreadFinalized = 0;
    std::thread([] {
        { Ref<EngineBound> bound = New<EngineBound>(); }
        ScriptRuntime::SafePoint();
    }).join();
    EXPECT_EQ(0, s_MainThreadFinalized.load());
    ScriptRuntime::SafePoint();
    EXPECT_EQ(1, s_MainThreadFinalized.load());
    EXPECT_EQ(std::this_thread::get_id(), s_FinalizedOn);
}
