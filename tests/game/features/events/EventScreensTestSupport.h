#pragma once
// What the event screens' tests share: the item screens' world (the UI harness against the
// loopback game server, a filed captain) with an event of instance 40 whose one phase runs for an
// hour, the standard error panel, the events panel as a host screen on layer 6, and rewards,
// goals and thresholds made by hand.

#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/StandardPanels.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
class EventScreensWorld : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<GameEvent>>>();
        event = ScriptRuntime::New<GameEvent>();
        event->id = 4;
        event->instanceId = 40;
        event->status = 1;
        AddPhaseEndingAt(*event, Timestamp::FromOffset(3600));
        captain->events->Add(event);
        errorScreen = Screens::BuildErrorPanel(Screens::ScreenStyle());
        host = MakePanel<EventsPanel>("host");
        host->layer = 6;
        RunFrames(1);
    }
    void TearDown() override
    {
        EXPECT_FALSE(Locked()) << "every path ends unlocked";
        event = nullptr;
        host = nullptr;
        errorScreen = Screens::BuiltScreen();
        ItemScreensWorld::TearDown();
    }
    bool Locked() const { return UIMgr::get_Instance()->get_IsUILocked(); }
    bool ErrorShown() const
    {
        const Ref<ErrorPanel> panel = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return panel && panel->get_Entered();
    }
    int CallsTo(const std::string& path) const
    {
        int count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path;
        return count;
    }
    std::vector<std::string> PathsCalled() const
    {
        std::vector<std::string> paths;
        for (const GameServerDouble::Call& call : server.Calls())
            paths.push_back(call.path);
        return paths;
    }
    void Answer(const char* path, int status = 200, const std::string& members = "", bool hold = false)
    {
        server.Route("POST", path, {{status, GameServerDouble::PlainReply(members), {}, 0, hold}});
    }
    Ref<ReravUveruv::UI::Text> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        const Ref<ReravUveruv::UI::Text> text = MakeRect(name, parent)->AddComponent<ReravUveruv::UI::Text>();
        text->set_font(LabelFont());
        return text;
    }
    Ref<ReravUveruv::UI::Button> Button(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        const Ref<ReravUveruv::GameObject> object = MakeRect(name, parent);
        object->AddComponent<ReravUveruv::UI::Image>();
        return object->AddComponent<ReravUveruv::UI::Button>();
    }
    // A little wall time for the loopback server's thread, with almost no virtual time.
    void Settle(int frames = 25)
    {
        for (int i = 0; i < frames; ++i)
        {
            RunFrames(1, 0.0001);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Frames a little apart in real time, but with next to no game time, until the condition holds
    // (transfers run on their own threads; a slow build must not run the pollers' waits out).
    template <class F>
    bool AwaitAnswer(F done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            RunFrames(1, 0.0001);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Virtual time in frames of 1/60 s, nothing sleeping.
    void Advance(double seconds) { RunFrames(int(seconds * 60.0 + 0.5), 1.0 / 60.0); }

    static Ref<Reward> MakeReward(int32_t id, Reward::Type type, const char* name = "reward")
    {
        const Ref<Reward> reward = ScriptRuntime::New<Reward>();
        reward->id = id;
        reward->type = type;
        reward->name = String(name);
        reward->quantity = 1;
        return reward;
    }
    static Ref<RewardArray> Rewards(std::vector<Ref<Reward>> rewards)
    {
        const Ref<RewardArray> array = ScriptRuntime::NewArray<Ref<Reward>>(rewards.size());
        for (size_t i = 0; i < rewards.size(); ++i)
            (*array)[i] = rewards[i];
        return array;
    }
    static Ref<ThresholdReward> Threshold(int64_t points, std::vector<Ref<Reward>> rewards)
    {
        const Ref<ThresholdReward> threshold = ScriptRuntime::New<ThresholdReward>();
        threshold->points = points;
        threshold->rewards = Rewards(std::move(rewards));
        return threshold;
    }
    // A goal of the points with a threshold per entry, each with one reward of id 500 + points.
    static Ref<PhaseGoal> Goal(int64_t points, std::vector<int64_t> thresholds)
    {
        const Ref<PhaseGoal> goal = ScriptRuntime::New<PhaseGoal>();
        goal->victoryPoints = points;
        goal->thresholdRewards = ScriptRuntime::NewArray<Ref<ThresholdReward>>(thresholds.size());
        for (size_t i = 0; i < thresholds.size(); ++i)
            (*goal->thresholdRewards)[i] = Threshold(thresholds[i], {MakeReward(int32_t(500 + thresholds[i]), Reward::Type::Equipment)});
        return goal;
    }
    void SetGoals(std::vector<Ref<PhaseGoal>> goals)
    {
        const Ref<Phase> phase = (*event->phases)[0];
        phase->goals = ScriptRuntime::New<GoalList>();
        for (const Ref<PhaseGoal>& goal : goals)
            phase->goals->Add(goal);
    }

    Ref<GameEvent> event;
    Ref<EventsPanel> host;
    Screens::BuiltScreen errorScreen;
};
}
