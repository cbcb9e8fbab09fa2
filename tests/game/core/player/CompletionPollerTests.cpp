// The completion poller on the harness clock (frames of 20 ms): the once-a-second check in game
// time, the crew expiries, the shuttle updates and the stim pack, their in-flight lists and failures.
#include "tests/game/core/player/PlayerTestSupport.h"

#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/player/CompletionPoller.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/store/StoreRecords.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Request = Protocol::CaptainRequest;

class CompletionPollerTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        sent = ScriptedTransport::Get().Count();
    }
    void TearDown() override
    {
        ReravUveruv::Time::set_timeScale(1.0f);
        captain = nullptr;
        poller = nullptr;
        PlayerWorld::TearDown();
    }
    void WithCaptain()
    {
        captain = FileAccount()->character;
        captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->shuttleAdventures = New<ScriptRuntime::List<Ref<ShuttleAdventure>>>();
    }
    void StartPoller() { poller = Add<CompletionPoller>(Make("Poller")); }
    Ref<OwnedCrew> AddCrew(int32_t id, float expiresIn)
    {
        const Ref<OwnedCrew> member = New<OwnedCrew>();
        member->id = id;
        if (!std::isnan(expiresIn))
            member->overflowTime = expiresIn == 0.0f ? Timestamp() : Timestamp(Timestamp::Now() + expiresIn);
        else
            member->overflowTime = Timestamp(expiresIn);
        captain->crew->Add(member);
        return member;
    }
    Ref<ShuttleAdventure> AddAdventure(std::initializer_list<std::pair<int32_t, float>> shuttles)
    {
        const Ref<ShuttleAdventure> adventure = New<ShuttleAdventure>();
        if (shuttles.size() > 0)
            adventure->shuttles = New<ScriptRuntime::List<Ref<Shuttle>>>();
        for (const auto& [id, returnsIn] : shuttles)
        {
            const Ref<Shuttle> shuttle = New<Shuttle>();
            shuttle->id = id;
            shuttle->state = 1;
            shuttle->returnsAt = Timestamp(Timestamp::Now() + returnsIn);
            adventure->shuttles->Add(shuttle);
        }
        captain->shuttleAdventures->Add(adventure);
        return adventure;
    }
    size_t Sent() const { return ScriptedTransport::Get().Count() - sent; }
    const ScriptedTransport::Request& Request(size_t i) const { return ScriptedTransport::Get().At(sent + i); }
    // The requests sent, by path and id.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (size_t i = 0; i < Sent(); ++i)
        {
            const std::string& url = Request(i).url;
            const std::string path = url.substr(url.find("/", url.find("//") + 2));
            const std::string where = path.substr(0, path.find('?'));
            const std::string& body = Request(i).body;
            const std::string fields = Request(i).method == "GET" ? path : body;
            const size_t id = fields.find("id=");
            calls.push_back(where + (id == std::string::npos ? "" : " " + fields.substr(id + 3, fields.find('&', id) - id - 3)));
        }
        return calls;
    }
    void Answer(size_t i, int status)
    {
        ScriptedTransport::Get().Reply(sent + i, status, "{}");
        loop->Frame();
    }

    Ref<Character> captain;
    Ref<CompletionPoller> poller;
    size_t sent = 0;
};

TEST_F(CompletionPollerTest, AtTimeScaleFiveTheChecksRunAboutFiveTimesARealSecondAndTheExcessIsDropped)
{
    WithCaptain();
    AddCrew(1, 0.01f);
    ReravUveruv::Time::set_timeScale(5.0f);
    StartPoller();
    size_t answered = 0;
    for (int frame = 0; frame < 50; ++frame) // one real second
    {
        loop->Frame();
        EXPECT_LE(poller->elapsed, 1.0f + 1e-4f);
        for (; answered < Sent(); ++answered)
            ScriptedTransport::Get().Reply(sent + answered, 200, "{}"); // the timer stays run out
    }
    EXPECT_GE(Sent(), 4u);
    EXPECT_LE(Sent(), 5u);
    const size_t before = Sent();
    for (int frame = 0; frame < 20 && Sent() == before; ++frame)
        loop->Frame();
    ASSERT_GT(Sent(), before);
    EXPECT_EQ(poller->elapsed, 0.0f) << "at a check the count starts again from 0, the excess dropped";
}

TEST_F(CompletionPollerTest, AnUnsetExpiryNeverExpiresAndOneThatPassesIsRequestedOnceWhileInFlight)
{
    WithCaptain();
    AddCrew(1, 0.0f);                                             // not set
    AddCrew(2, 0.5f);                                             // passes during the first second
    AddCrew(3, std::numeric_limits<float>::quiet_NaN());          // bad input: skipped
    StartPoller();
    loop->Frames(40);
    EXPECT_EQ(Sent(), 0u) << "no check before a second has passed";
    loop->Frames(15);
    EXPECT_EQ(Calls(), std::vector<std::string>{std::string(Request::kExpireCrewPath) + " 2"});
    EXPECT_EQ(Request(0).method, "POST");
    loop->Frames(200);
    EXPECT_EQ(Sent(), 1u) << "in flight: not asked again";

    Answer(0, 200); // the answer left the timer run out
    loop->Frames(52);
    EXPECT_EQ(Sent(), 2u) << "asked again about a second later";
    (*captain->crew)[1]->overflowTime = Timestamp(); // the answer cleared the timer
    Answer(1, 200);
    loop->Frames(200);
    EXPECT_EQ(Sent(), 2u);
}

TEST_F(CompletionPollerTest, AFailedExpiryShowsTheErrorAndIsNotRetriedWhileThePollerLives)
{
    WithCaptain();
    AddCrew(4, 0.01f);
    StartPoller();
    loop->Frames(52);
    ASSERT_EQ(Sent(), 1u);
    Answer(0, 500);
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    EXPECT_TRUE(error && error->get_Entered());
    loop->Frames(300);
    EXPECT_EQ(Sent(), 1u);
}

TEST_F(CompletionPollerTest, ShuttlesDueInOneCheckAreRequestedInAdventureOrder)
{
    WithCaptain();
    AddAdventure({});                    // bad input: no shuttles
    AddAdventure({{7, 0.3f}, {8, 60.0f}});
    AddAdventure({{3, 0.6f}});
    StartPoller();
    loop->Frames(55);
    EXPECT_EQ(Calls(), (std::vector<std::string>{std::string(Request::kShuttleUpdatePath) + " 7",
                                                 std::string(Request::kShuttleUpdatePath) + " 3"}));
    EXPECT_EQ(Request(0).method, "GET");
    loop->Frames(100);
    EXPECT_EQ(Sent(), 2u);
}

TEST_F(CompletionPollerTest, ARunOutStimPackGivesOneToastAndOneAcknowledgementEvenWhenItFails)
{
    WithCaptain();
    captain->stimPack = New<StimPack>();
    captain->stimPack->expiresAt = Timestamp(Timestamp::Now() + 0.2f);
    StartPoller();
    loop->Frames(55);
    EXPECT_FALSE(captain->stimPack) << "dropped at once";
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), 1u);
    ASSERT_EQ(Calls(), std::vector<std::string>{Request::kStimPackAcknowledgePath});
    Answer(0, 500);
    loop->Frames(200);
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), 1u);
    EXPECT_EQ(Sent(), 1u);
    EXPECT_FALSE(captain->stimPack) << "a failed acknowledgement does not bring it back";
}

TEST_F(CompletionPollerTest, WithoutTheAccountsCaptainNothingHappens)
{
    StartPoller();
    loop->Frames(200);
    EXPECT_FALSE(poller->character);
    EXPECT_EQ(Sent(), 0u);
}
}
}
