// The UI command queue one frame at a time: commands one after another with a frame between them,
// composites at once, Clear and Stop.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/framework/UICommandQueue.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;

// Records "name+frame" when it starts and "name-frame" when it ends, taking that many frames.
class FramesCommand final : public UICommand
{
public:
    FramesCommand(std::vector<std::string>& log, std::string name, int frames) : m_Log(log), m_Name(std::move(name)), m_Frames(frames) {}
    IEnumeratorRef Execute() override { return Run(&m_Log, m_Name, m_Frames); }

private:
    static KORVO_COROUTINE IEnumeratorRef Run(std::vector<std::string>* log, std::string name, int frames)
    {
        log->push_back(name + "+" + std::to_string(ReravUveruv::Time::get_frameCount()));
        for (int i = 0; i < frames; ++i)
            co_yield nullptr;
        log->push_back(name + "-" + std::to_string(ReravUveruv::Time::get_frameCount()));
    }
    std::vector<std::string>& m_Log;
    std::string m_Name;
    int m_Frames;
};

class UICommandQueueTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        host = MakeRect("Screen")->AddComponent<ReravUveruv::UI::Image>();
        RunFrames(2);
        frame0 = ReravUveruv::Time::get_frameCount();
    }
    void TearDown() override
    {
        host = nullptr;
        GameUITest::TearDown();
    }
    std::shared_ptr<UICommand> Command(const char* name, int frames) { return std::make_shared<FramesCommand>(log, name, frames); }
    // The log with frames counted from the test's start.
    std::vector<std::string> Relative() const
    {
        std::vector<std::string> out;
        for (const std::string& entry : log)
        {
            const size_t sign = entry.find_first_of("+-");
            out.push_back(entry.substr(0, sign + 1) + std::to_string(std::stoi(entry.substr(sign + 1)) - frame0));
        }
        return out;
    }

    Ref<ReravUveruv::ViroZizuvadez> host;
    std::vector<std::string> log;
    int frame0 = 0;
};

TEST_F(UICommandQueueTest, CommandsQueuedInOneFrameStartInDifferentFramesEachAfterThePrevious)
{
    UICommandQueueProcessor queue(host);
    queue.Enqueue(Command("a", 2));
    queue.Enqueue(Command("b", 0));
    queue.Enqueue(Command("c", 1));
    queue.Start();
    RunFrames(10);
    EXPECT_EQ(Relative(), (std::vector<std::string>{"a+0", "a-2", "b+3", "b-3", "c+4", "c-5"}));
    EXPECT_EQ(queue.get_PendingCount(), 0u);
}

TEST_F(UICommandQueueTest, ACompositeRunsItsCommandsAtOnceAndAnEmptyOneNeedsNoFrame)
{
    CompositeUICommand empty(host, {});
    const IEnumeratorRef routine = empty.Execute();
    EXPECT_FALSE(routine->MoveNext()) << "complete on its first step";

    UICommandQueueProcessor queue(host);
    queue.Enqueue(std::make_shared<CompositeUICommand>(host, std::vector<std::shared_ptr<UICommand>>{Command("x", 3), Command("y", 1)}));
    queue.Enqueue(Command("z", 0));
    queue.Start();
    RunFrames(10);
    EXPECT_EQ(Relative(), (std::vector<std::string>{"x+0", "y+0", "y-1", "x-3", "z+4", "z-4"}))
        << "the composite ends with its last command";
}

TEST_F(UICommandQueueTest, ClearLetsTheRunningCommandFinishAndStartsNothingMore)
{
    UICommandQueueProcessor queue(host);
    queue.Enqueue(Command("a", 2));
    queue.Enqueue(Command("b", 0));
    queue.Start();
    RunFrames(1);
    queue.Clear();
    RunFrames(6);
    EXPECT_EQ(Relative(), (std::vector<std::string>{"a+0", "a-2"}));
    queue.Enqueue(Command("c", 0));
    RunFrames(2);
    EXPECT_EQ(log.size(), 4u) << "new commands run";
}

TEST_F(UICommandQueueTest, StopAbandonsTheRunningCommandAndStartResumesWithTheNext)
{
    UICommandQueueProcessor queue(host);
    queue.Enqueue(Command("a", 5));
    queue.Enqueue(Command("b", 0));
    queue.Start();
    RunFrames(2);
    queue.Stop();
    EXPECT_FALSE(queue.get_IsRunning());
    RunFrames(8);
    EXPECT_EQ(Relative(), std::vector<std::string>{"a+0"}) << "a never ends";
    queue.Start();
    RunFrames(2);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].substr(0, 2), "b+");

    // A processor whose host is gone does nothing.
    UICommandQueueProcessor orphan(nullptr);
    orphan.Enqueue(Command("d", 0));
    orphan.Start();
    RunFrames(2);
    EXPECT_EQ(log.size(), 3u);
}
} // namespace
} // namespace GameTests
