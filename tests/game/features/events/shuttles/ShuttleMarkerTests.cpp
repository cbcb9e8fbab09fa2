// The shuttle map marker and the deploy panel on the UI harness, against the loopback game server:
// the marker's look by state, its countdown, a launched mission that ran out, taps, a marker
// without a timer label, and the departure that closes itself after one clip length.
#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/Shared/game/ships/CodeBuiltContent.h"

#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/shuttles/ShuttleMarker.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;

// The legacy animation component, which the UI world does not register by itself.
const bool s_AnimationClasses = (UILibraryTests::UIExtraClasses() =
                                     [] {
                                         RegisterClass_Motion();
                                         RegisterClass_AnimationClip();
                                         RegisterClass_Animation();
                                     },
                                 true);

void Load(ISerializable& record, const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    ASSERT_TRUE(error.empty()) << error << " in " << json;
    JsonSerializable::Deserialize(&record, value, 0);
}

class ShuttleMarkerTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_AnimationClasses);
        ItemScreensWorld::SetUp();
        captain->shuttleAdventures = New<ScriptRuntime::List<Ref<ShuttleAdventure>>>();
        MakePanel<ErrorPanel>("Error");
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        marker = nullptr;
        ItemScreensWorld::TearDown();
    }
    Ref<Shuttle> MakeShuttle(const char* state, int32_t seconds)
    {
        const Ref<ShuttleAdventure> adventure = New<ShuttleAdventure>();
        adventure->id = 107;
        adventure->shuttles = New<ScriptRuntime::List<Ref<Shuttle>>>();
        const Ref<Shuttle> shuttle = New<Shuttle>();
        Load(*shuttle, std::string(R"({"id":7,"state":")") + state + R"(","expires_in":)" + std::to_string(seconds) + "}");
        shuttle->SetAdventure(adventure);
        adventure->shuttles->Add(shuttle);
        captain->shuttleAdventures->Add(adventure);
        return shuttle;
    }
    Ref<ShuttleStatusMarker> MakeMarker(bool withTimer = true)
    {
        const Ref<GameObject> host = MakeRect("marker");
        marker = host->AddComponent<ShuttleStatusMarker>();
        marker->waitingMarker = MakeRect("waiting", host);
        marker->returnedMarker = MakeRect("returned", host);
        if (withTimer)
            marker->timerLabel = MakeRect("timer", host)->AddComponent<Text::LumitextUI>();
        marker->pulse = MakeRect("pulse", host)->AddComponent<UIPulse>();
        const Ref<GameObject> button = MakeRect("button", host);
        button->AddComponent<ReravUveruv::UI::Image>();
        button->AddComponent<ReravUveruv::CanvasGroup>();
        marker->markerButton = button->AddComponent<ReravUveruv::UI::Button>();
        RunFrames(1);
        return marker;
    }
    float Alpha() const { return marker->markerButton->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(); }
    bool Raycast() const { return marker->markerButton->GetComponent<ReravUveruv::UI::Image>()->get_raycastTarget(); }
    int CallsTo(const std::string& path) const
    {
        int count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path;
        return count;
    }

    Ref<ShuttleStatusMarker> marker;
};

TEST_F(ShuttleMarkerTest, TheMarkersLookFollowsItsState)
{
    MakeMarker();
    const struct
    {
        const char* state;
        bool waiting, returned;
        float alpha;
        bool button, pulsing;
        const char* timer; // null: unchanged
    } cases[] = {
        {"Complete", false, true, 1.0f, true, true, nullptr},
        {"InProgress", true, false, 1.0f, false, false, "time left"},
        {"Opened", true, false, 0.0f, false, false, "time left"}, // hidden, its offer's time still shown
    };
    for (const auto& c : cases)
    {
        marker->timerLabel->set_text(String("before"));
        const Ref<Shuttle> shuttle = MakeShuttle(c.state, 600);
        marker->Set(shuttle);
        EXPECT_EQ(marker->waitingMarker->get_activeSelf(), c.waiting) << c.state;
        EXPECT_EQ(marker->returnedMarker->get_activeSelf(), c.returned) << c.state;
        EXPECT_FLOAT_EQ(Alpha(), c.alpha) << c.state;
        EXPECT_EQ(marker->markerButton->get_interactable(), c.button) << c.state;
        EXPECT_EQ(Raycast(), c.button) << c.state;
        EXPECT_EQ(marker->pulse->IsPlaying(), c.pulsing) << c.state;
        EXPECT_EQ(marker->timerLabel->get_text().ToUTF8(), c.timer ? shuttle->returnsAt.FormatSecondsFromNow().ToUTF8() : std::string("before"))
            << c.state;
    }
    // Any other state changes only the button.
    marker->Set(MakeShuttle("Complete", 0));
    marker->Set(MakeShuttle("Expired", 0));
    EXPECT_TRUE(marker->returnedMarker->get_activeSelf());
    EXPECT_FALSE(marker->markerButton->get_interactable());
}

TEST_F(ShuttleMarkerTest, ALaunchedMissionCountsDownAndOnceRunOutKeepsItsLookUntilSetAndCompletesOnATap)
{
    MakeMarker();
    const Ref<Shuttle> shuttle = MakeShuttle("InProgress", 3);
    marker->Set(shuttle);
    RunFrames(1, 1.0);
    EXPECT_EQ(marker->timerLabel->get_text(), shuttle->returnsAt.FormatSecondsFromNow()) << "the timer runs";
    RunFrames(4, 1.0);
    EXPECT_TRUE(marker->waitingMarker->get_activeSelf()) << "no switch by itself";
    EXPECT_FALSE(marker->returnedMarker->get_activeSelf());

    server.Route("POST", Protocol::ShuttleRequest::kCompletePath, {{200, GameServerDouble::PlainReply(""), {}}});
    marker->OnClicked();
    ASSERT_TRUE(Await([&] { return CallsTo(Protocol::ShuttleRequest::kCompletePath) == 1; }));
    ASSERT_TRUE(Await([&] { return !shuttle->isCompleting; }));

    // An offer or a mission with time left opens the mission panel.
    const Ref<ShuttlePanel> panel = MakePanel<ShuttlePanel>("Shuttle");
    RunFrames(1);
    const Ref<Shuttle> offer = MakeShuttle("Opened", 600);
    marker->Set(offer);
    marker->OnClicked();
    RunFrames(1);
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->shuttle, offer);
    panel->Close();
    RunFrames(1);
}

TEST_F(ShuttleMarkerTest, AMarkerWithoutATimerLabelShowsItsStates)
{
    MakeMarker(false);
    for (const char* state : {"Opened", "InProgress", "Complete"})
    {
        marker->Set(MakeShuttle(state, 60));
        RunFrames(1);
    }
    EXPECT_TRUE(marker->returnedMarker->get_activeSelf());
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(ShuttleMarkerTest, TheDeployPanelClosesAfterExactlyOneClipLengthAndStopsItsParticles)
{
    const Ref<DeployShuttlePanel> panel = MakePanel<DeployShuttlePanel>("Deploy");
    panel->shuttleObject = MakeRect("shuttle", panel->get_gameObject());
    panel->shuttleObject->SetActive(false);
    panel->particles = MakeRect("particles", panel->get_gameObject())->AddComponent<ReravUveruv::ParticleSystem>();
    panel->departure = MakeRect("anim", panel->get_gameObject())->AddComponent<ReravUveruv::Animation>();
    const Ref<ReravUveruv::AnimationClip> clip = CodeBuiltContent::Clip("depart", 2.0f);
    panel->departure->AddClip(clip, String("depart"));
    panel->departure->set_clip(clip);
    RunFrames(1);
    EXPECT_EQ(panel->get_Layer(), 8);
    UIMgr::get_Instance()->GotoPanel<DeployShuttlePanel>();
    RunFrames(1, 0.25);
    EXPECT_TRUE(panel->shuttleObject->get_activeSelf());
    EXPECT_TRUE(panel->particles->get_isPlaying());
    EXPECT_TRUE(panel->departure->IsPlaying(String("depart")));
    RunFrames(6, 0.25); // 1.75 s
    EXPECT_TRUE(panel->get_Entered()) << "before the clip's end";
    RunFrames(2, 0.25); // 2.25 s
    EXPECT_FALSE(panel->get_Entered()) << "after one clip length";
    EXPECT_FALSE(panel->particles->get_isPlaying());
}
}
}
