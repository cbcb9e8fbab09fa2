// Stoppable coroutines: the waiter lasts as long as the routine, Stop ends both at the next step
// and the routine's code after its wait never runs.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/StoppableCoroutine.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::StoppableCoroutine;
using Game::ViroZizuvadezExtension;
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;

class CoroutineOwner : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CoroutineOwner, ReravUveruv::ViroZizuvadez)
public:
    bool afterWait = false;
    bool waiterDone = false;
    std::shared_ptr<StoppableCoroutine> running;

    KORVO_COROUTINE IEnumeratorRef TwoSecondTest()
    {
        co_yield ReravUveruv::WaitForSeconds::Create(2.0f);
        afterWait = true;
    }
    // The runner's side: waits for the test through its waiter.
    KORVO_COROUTINE IEnumeratorRef RunTest()
    {
        running = ViroZizuvadezExtension::StartCoroutineEx(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez>(this), TwoSecondTest());
        co_yield ScriptRuntime::Ref<ScriptingObject>(running->WaitFor().Get());
        waiterDone = true;
    }
    KORVO_COROUTINE IEnumeratorRef RunStoppedTest()
    {
        running = ViroZizuvadezExtension::StartCoroutineEx(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez>(this), TwoSecondTest());
        running->Stop(); // no wrapper yet: nothing raises
        co_yield ScriptRuntime::Ref<ScriptingObject>(running->WaitFor().Get());
        waiterDone = true;
    }
};

class StoppableCoroutineTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (!ScriptRuntime::FindImage("StoppableCoroutineTests.dll"))
            ScriptRuntime::RegisterImage("StoppableCoroutineTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<CoroutineOwner>("", "CoroutineOwner");
            });
        owner = ReravUveruv::GameObject::New(ScriptRuntime::String("owner"))->AddComponent<CoroutineOwner>();
    }
    void TearDown() override
    {
        owner->running.reset();
        owner = Ref<CoroutineOwner>();
        GameWorld::TearDown();
    }
    // Frames until the virtual clock has moved on by the seconds.
    void RunFor(double seconds)
    {
        for (int i = 0; i < int(seconds / 0.02 + 0.5); ++i)
            loop->Frame();
    }
    Ref<CoroutineOwner> owner;
};

TEST_F(StoppableCoroutineTest, TheWaiterLastsAsLongAsTheRoutine)
{
    owner->StartCoroutine(owner->RunTest());
    RunFor(1.9);
    EXPECT_FALSE(owner->waiterDone) << "still in the 2 s wait";
    EXPECT_FALSE(owner->running->get_finished());
    RunFor(0.2);
    loop->Frame();
    EXPECT_TRUE(owner->afterWait);
    EXPECT_TRUE(owner->running->get_finished());
    EXPECT_FALSE(owner->running->get_abandoned()) << "it ran out";
    loop->Frame();
    EXPECT_TRUE(owner->waiterDone);
}

TEST_F(StoppableCoroutineTest, StopDuringTheWaitEndsTheWaiterAndSkipsTheRest)
{
    owner->StartCoroutine(owner->RunTest());
    RunFor(1.0);
    owner->running->Stop();
    owner->running->Stop(); // twice is harmless
    loop->Frame();
    loop->Frame();
    EXPECT_TRUE(owner->waiterDone);
    RunFor(2.0);
    EXPECT_FALSE(owner->afterWait) << "the code after the wait never runs";
    EXPECT_FALSE(owner->running->get_abandoned()) << "it was stopped";
}

TEST_F(StoppableCoroutineTest, StopBeforeWaitForEndsTheWaiterAtOnce)
{
    owner->StartCoroutine(owner->RunStoppedTest());
    loop->Frame();
    loop->Frame();
    EXPECT_TRUE(owner->waiterDone) << "while the routine is still in its wait";
}
}
}
