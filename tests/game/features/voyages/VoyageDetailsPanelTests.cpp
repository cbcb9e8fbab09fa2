// The running-voyage screen on the UI harness, its requests on the scripted transport (frames of
// 20 ms): entry with the UI lock around the whole log, the polling it starts, the frame's timers,
// the state layout, recall, abandon, complete, revive and speed-up with their failures, leaving,
// resuming, the crew tab, the HP bar and the dilemma found in a batch.
#include "tests/game/features/voyages/VoyagePanelTestSupport.h"

#include "game/features/crew/CrewCard.h"

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::VoyageRequest;
namespace Screen = Protocol::VoyageScreen;

class VoyageDetailsPanelTest : public VoyagePanelTest
{
protected:
    void SetUp() override
    {
        VoyagePanelTest::SetUp();
        for (const char* key : {Screen::kUnderWayKey, Screen::kFailedKey, Screen::kArrivedKey, Screen::kReviveKey, Screen::kSpeedupKey})
            SetLanguageText(key, key);
        MakeDetails();
        summary = MakePanel<VoyageSummaryPanel>("Summary");
        RunFrames(1, kFrame);
    }
    void TearDown() override
    {
        summary = nullptr;
        VoyagePanelTest::TearDown();
    }
    // Enters the screen and answers its whole-log request with the body (status 200).
    void Enter(const std::string& log = LogBody({}))
    {
        UIMgr::get_Instance()->GotoPanel<VoyageDetailsPanel>();
        RunFrames(1, kFrame);
        ASSERT_EQ(Requests().back(), "POST " + std::string(Path::kRefreshPath));
        Answer(Sent() - 1, 200, log);
    }
    bool Entered() const { return details->get_Entered(); }
    static ReravUveruv::Color Rgb(int r, int g, int b) { return ReravUveruv::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }
    static void ExpectColor(const ReravUveruv::Color& actual, const ReravUveruv::Color& expected)
    {
        EXPECT_NEAR(actual.r, expected.r, 1e-3f);
        EXPECT_NEAR(actual.g, expected.g, 1e-3f);
        EXPECT_NEAR(actual.b, expected.b, 1e-3f);
    }

    Ref<VoyageSummaryPanel> summary;
};

TEST_F(VoyageDetailsPanelTest, EntryLocksAroundTheWholeLogThenPollsAndCountsDown)
{
    AddVoyage(State::Started, 500);
    UIMgr::get_Instance()->GotoPanel<VoyageDetailsPanel>();
    RunFrames(1, kFrame);
    EXPECT_TRUE(Locked());
    ASSERT_EQ(Sent(), 1u);
    EXPECT_NE(At(0).body.find(std::string(Path::kLatestOnlyKey) + "=" + Path::kFalse), std::string::npos);
    EXPECT_EQ(details->get_Layer(), 6);
    EXPECT_TRUE(Shown(details->TopBar));
    EXPECT_TRUE(Shown(details->RestFrameA));
    EXPECT_FALSE(Shown(details->CrewSlideA));
    EXPECT_NEAR(details->DilemmaSlider->get_value(), 0.25f, 1e-3f);
    EXPECT_EQ(details->Playback()->LastHp, 500);
    EXPECT_EQ(details->Playback()->LastState, State::Started);

    Answer(0, 200, LogBody({Entry("narrative", "first"), Entry("narrative", "second")}));
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(details->Playback()->EntryLog);
    EXPECT_EQ(details->Playback()->EntryLog->Count(), 2);
    EXPECT_EQ(TextOf(details->HpText->get_gameObject()), "500");
    EXPECT_NEAR(details->HpBar->get_value(), 0.5f, 1e-4f);
    // The countdown of the configured total runs against SecondsTilNextEvent.
    EXPECT_TRUE(Shown(details->CountdownBar));
    EXPECT_NEAR(details->CountdownBar->get_value(), 0.7f, 0.02f);
    EXPECT_TRUE(VoyageService::get_Instance()->IsLogRunning());

    // The first poll goes out after SecondsTilNextEvent (7 s) of game time.
    RunFrames(330, kFrame);
    EXPECT_EQ(Sent(), 1u);
    RunFrames(25, kFrame);
    ASSERT_EQ(Sent(), 2u);
    EXPECT_NE(At(1).body.find(std::string(Path::kLatestOnlyKey) + "=" + Path::kTrue), std::string::npos);
    EXPECT_FALSE(Shown(details->CountdownBar)); // the timer ran out
}

TEST_F(VoyageDetailsPanelTest, AFailedLogUnlocksAndStillPolls)
{
    AddVoyage(State::Started);
    UIMgr::get_Instance()->GotoPanel<VoyageDetailsPanel>();
    RunFrames(1, kFrame);
    Answer(0, 500);
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(!details->Playback()->EntryLog || details->Playback()->EntryLog->Count() == 0);
    EXPECT_TRUE(VoyageService::get_Instance()->IsLogRunning());
    EXPECT_TRUE(Entered());
}

TEST_F(VoyageDetailsPanelTest, EachFrameAdvancesTheSharedVoyage)
{
    AddVoyage(State::Started);
    Enter();
    const float duration = voyage->duration, since = voyage->secondsSinceDilemma;
    RunFrames(50, kFrame);
    EXPECT_NEAR(voyage->duration - duration, 1.0f, 0.05f);
    EXPECT_NEAR(voyage->secondsSinceDilemma - since, 1.0f, 0.05f);
    EXPECT_NEAR(details->DilemmaSlider->get_value(), voyage->secondsSinceDilemma / 100.0f, 1e-3f);

    voyage->state = State::Recalled;
    voyage->recallTimeLeft = 30;
    const float frozen = voyage->duration, frozenSince = voyage->secondsSinceDilemma;
    RunFrames(50, kFrame);
    EXPECT_FLOAT_EQ(voyage->duration, frozen);
    EXPECT_FLOAT_EQ(voyage->secondsSinceDilemma, frozenSince);
    EXPECT_NEAR(voyage->recallTimeLeft, 29.0f, 0.05f);
}

TEST_F(VoyageDetailsPanelTest, TheLayoutFollowsTheState)
{
    struct Case
    {
        State state;
        float recallLeft;
        bool recall, purchase, countdown, dilemma, returning, failed;
        const char* label;
        ReravUveruv::Color tint;
    };
    const Case cases[] = {
        {State::Started, 0, true, false, true, true, false, false, Screen::kUnderWayKey, Rgb(23, 46, 77)},
        {State::Failed, 0, true, true, false, false, false, true, Screen::kFailedKey, Rgb(208, 68, 68)},
        {State::Recalled, 20, false, true, false, false, true, false, nullptr, Rgb(71, 133, 60)},
        {State::Recalled, 0, true, false, false, false, false, false, Screen::kArrivedKey, Rgb(71, 133, 60)},
    };
    AddVoyage(State::Started);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.state) * 100 + int(c.recallLeft));
        voyage->state = c.state;
        voyage->recallTimeLeft = c.recallLeft;
        details->SetupUIForState();
        EXPECT_EQ(Shown(details->RecallButton), c.recall);
        EXPECT_EQ(Shown(details->PurchaseButton), c.purchase);
        EXPECT_EQ(Shown(details->CountdownBar), c.countdown);
        EXPECT_EQ(Shown(details->DilemmaSlider), c.dilemma);
        EXPECT_EQ(Shown(details->ReturningGroup), c.returning);
        EXPECT_EQ(Shown(details->FailedGroup), c.failed);
        if (c.label)
            EXPECT_EQ(TextOf(details->RecallButtonLabel->get_gameObject()), c.label);
        ExpectColor(details->StateTint->get_color(), c.tint);
    }
    ExpectColor(details->RecallButtonImage->get_color(), Rgb(236, 165, 11));
    voyage->state = State::Started;
    details->SetupUIForState();
    ExpectColor(details->RecallButtonImage->get_color(), Rgb(97, 138, 182));
}

TEST_F(VoyageDetailsPanelTest, TheAmbientShakeLoopsForeverWithElasticEaseAndItsRandomness)
{
    AddVoyage(State::Started);
    Tween::RecordStarted(true);
    Enter();
    bool found = false;
    for (const Tween::TweenRef& tween : Tween::TakeStarted())
        if (tween->Duration() == VoyageDetailsPanel::kShakeSeconds)
        {
            found = true;
            EXPECT_EQ(tween->Loops(), -1);
            EXPECT_EQ(tween->GetEase(), Tween::Ease::OutElastic);
            const auto shake = std::dynamic_pointer_cast<Tween::Tweener<ReravUveruv::Vector3>>(tween);
            ASSERT_TRUE(shake && shake->IsShake());
            EXPECT_EQ(shake->Shake().strength, ReravUveruv::Vector3(15, 15, 15));
            EXPECT_EQ(shake->Shake().vibrato, 0);
            EXPECT_EQ(shake->Shake().randomness, 30.0f);
        }
    Tween::RecordStarted(false);
    EXPECT_TRUE(found);
}

TEST_F(VoyageDetailsPanelTest, AFailedVoyageCountsNothingDownAndItsButtonAbandons)
{
    AddVoyage(State::Failed, 0);
    Enter();
    EXPECT_EQ(details->Playback()->CommandQueue().get_PendingCount(), 0u);
    EXPECT_FALSE(Shown(details->DilemmaSlider));
    EXPECT_FALSE(Shown(details->CountdownBar));
    Click(details->RecallButton->get_gameObject());
    confirmation->Confirm();
    RunFrames(1, kFrame);
    ASSERT_EQ(Requests().back(), "POST " + std::string(Path::kAbandonPath));
    Answer(Sent() - 1, 200);
    EXPECT_TRUE(summary->get_Entered());
}

TEST_F(VoyageDetailsPanelTest, ARecalledVoyageArrivesOnceAndItsButtonCompletes)
{
    AddVoyage(State::Recalled);
    voyage->recallTimeLeft = 0.5f;
    Enter();
    EXPECT_TRUE(Shown(details->ReturningGroup));
    RunFrames(40, kFrame);
    EXPECT_EQ(voyage->recallTimeLeft, 0.0f);
    EXPECT_FALSE(Shown(details->ReturningGroup));
    EXPECT_TRUE(Shown(details->RecallButton));
    EXPECT_EQ(TextOf(details->RecallButtonLabel->get_gameObject()), Screen::kArrivedKey);
    // Once: later frames leave a layout changed by hand alone.
    details->ReturningGroup->SetActive(true);
    RunFrames(5, kFrame);
    EXPECT_TRUE(Shown(details->ReturningGroup));

    Click(details->RecallButton->get_gameObject());
    RunFrames(1, kFrame);
    ASSERT_EQ(Requests().back(), "POST " + std::string(Path::kCompletePath));
    Answer(Sent() - 1, 200);
    EXPECT_TRUE(summary->get_Entered());
}

TEST_F(VoyageDetailsPanelTest, AnAcceptedRecallDropsTheQueueAndAFailedOneChangesNothing)
{
    AddVoyage(State::Started);
    Enter();
    details->Playback()->NextEventTimer = 100; // the countdown still runs
    details->Playback()->QueueCountdown(false);
    details->Playback()->QueueCountdown(false);
    ASSERT_EQ(details->Playback()->CommandQueue().get_PendingCount(), 2u);

    Click(details->RecallButton->get_gameObject());
    confirmation->Confirm();
    RunFrames(1, kFrame);
    ASSERT_EQ(Requests().back(), "POST " + std::string(Path::kRecallPath));
    EXPECT_FALSE(VoyageService::get_Instance()->IsLogRunning()); // stopped before the request
    Answer(Sent() - 1, 500);
    EXPECT_EQ(details->Playback()->CommandQueue().get_PendingCount(), 2u);
    EXPECT_NEAR(details->Playback()->NextEventTimer, 100.0f, 0.5f);

    Click(details->RecallButton->get_gameObject());
    confirmation->Confirm();
    RunFrames(1, kFrame);
    voyage->state = State::Recalled;
    voyage->recallTimeLeft = 60;
    ScriptedTransport::Get().Reply(Sent() - 1, 200, "{}");
    RunFrames(1, kFrame);
    EXPECT_LE(details->Playback()->NextEventTimer, 0.0f);
    EXPECT_LE(details->Playback()->CommandQueue().get_PendingCount(), 1u); // only the queued state layout
    RunFrames(3, kFrame);
    EXPECT_TRUE(Shown(details->ReturningGroup));
}

TEST_F(VoyageDetailsPanelTest, TheFirstLeaveAsksAndIsReportedTheSecondClosesAtOnce)
{
    AddVoyage(State::Started);
    Enter();
    const size_t before = Sent();
    Click(details->CloseButton->get_gameObject());
    EXPECT_TRUE(Entered());
    EXPECT_TRUE(confirmation->get_Entered());
    confirmation->Confirm();
    RunFrames(1, kFrame);
    EXPECT_FALSE(Entered());
    ASSERT_EQ(Sent(), before + 1);
    EXPECT_EQ(Requests().back(), "POST " + std::string(Path::kFirstLeavePath));
    EXPECT_FALSE(VoyageService::get_Instance()->IsLogRunning());

    voyage->firstLeave = true;
    Enter();
    const size_t again = Sent();
    Click(details->CloseButton->get_gameObject());
    EXPECT_FALSE(Entered());
    EXPECT_EQ(Sent(), again);
}

TEST_F(VoyageDetailsPanelTest, ResumingFromTheBackgroundClosesTheScreen)
{
    AddVoyage(State::Started);
    Enter();
    details->OnApplicationPause(true);
    EXPECT_TRUE(Entered());
    details->OnApplicationPause(false);
    EXPECT_FALSE(Entered());
}

TEST_F(VoyageDetailsPanelTest, TheCrewTabIsBuiltOncePerVisit)
{
    AddVoyage(State::Started);
    const Ref<GameObject> prefab = MakeRect("CardPrefab");
    details->CrewCardPrefab = prefab->AddComponent<CrewCard>();
    prefab->SetActive(false);
    details->CrewList = MakeRect("CrewList")->get_transform();
    Enter();
    Click(details->TabButton->get_gameObject());
    EXPECT_TRUE(Shown(details->StatusTab));
    EXPECT_FLOAT_EQ(details->LogTab->get_alpha(), 0.0f);
    EXPECT_EQ(details->CrewList->get_childCount(), 2);
    Click(details->TabButton->get_gameObject()); // back to the log
    EXPECT_FALSE(Shown(details->StatusTab));
    Click(details->TabButton->get_gameObject());
    RunFrames(1, kFrame);
    EXPECT_EQ(details->CrewList->get_childCount(), 2);

    UIMgr::get_Instance()->ClosePanel<VoyageDetailsPanel>();
    RunFrames(1, kFrame);
    EXPECT_EQ(details->CrewList->get_childCount(), 0);
    Enter();
    Click(details->TabButton->get_gameObject());
    RunFrames(1, kFrame);
    EXPECT_EQ(details->CrewList->get_childCount(), 2);
}

TEST_F(VoyageDetailsPanelTest, TheRefreshBeforeAPurchaseAlwaysEnablesAndUnlocks)
{
    AddVoyage(State::Recalled);
    voyage->recallTimeLeft = 60;
    Enter();
    Click(details->PurchaseButton->button->get_gameObject());
    EXPECT_FALSE(details->PurchaseButton->get_enabled());
    EXPECT_TRUE(Locked());
    RunFrames(1, kFrame);
    Answer(Sent() - 1, 500);
    EXPECT_TRUE(details->PurchaseButton->get_enabled());
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(confirmation->get_Entered()); // no popup without success

    Click(details->PurchaseButton->button->get_gameObject());
    RunFrames(1, kFrame);
    Answer(Sent() - 1, 200);
    EXPECT_TRUE(details->PurchaseButton->get_enabled());
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(confirmation->get_Entered()); // the speed-up purchase
    confirmation->Confirm();
    RunFrames(1, kFrame);
    ASSERT_EQ(Requests().back(), "POST " + std::string(Path::kSpeedupPath));
    Answer(Sent() - 1, 200);
    EXPECT_TRUE(summary->get_Entered());
}

TEST_F(VoyageDetailsPanelTest, AReviveRefetchesTheLogAndCountsDownWithoutTheConfiguredTotal)
{
    AddVoyage(State::Failed, 0);
    Enter();
    Click(details->PurchaseButton->button->get_gameObject());
    RunFrames(1, kFrame);
    Answer(Sent() - 1, 200); // the refresh
    ASSERT_TRUE(confirmation->get_Entered());
    confirmation->Confirm();
    RunFrames(1, kFrame);
    ASSERT_EQ(Requests().back(), "POST " + std::string(Path::kRevivePath));
    voyage->state = State::Started;
    voyage->hp = 800;
    Answer(Sent() - 1, 200);
    EXPECT_EQ(details->Playback()->LastHp, 800);
    EXPECT_EQ(TextOf(details->HpText->get_gameObject()), "800");
    ASSERT_EQ(Requests().back(), "POST " + std::string(Path::kRefreshPath));
    ScriptedTransport::Get().Reply(Sent() - 1, 200, LogBody({Entry("narrative")}));
    RunFrames(1, kFrame);
    EXPECT_FALSE(Locked());
    EXPECT_NEAR(details->Playback()->NextEventTimer, 10.0f, 0.1f);
    RunFrames(10, kFrame);
    EXPECT_TRUE(Shown(details->CountdownBar));
    EXPECT_GT(details->CountdownBar->get_value(), 0.9f); // the total is the timer's own 10 s
}

TEST_F(VoyageDetailsPanelTest, TheHpBarShowsAThousandthAndHpZeroSuppressesTheCountdown)
{
    AddVoyage(State::Started, 500);
    Enter();
    details->UpdateHP(1500);
    EXPECT_EQ(TextOf(details->HpText->get_gameObject()), "1500");
    EXPECT_FLOAT_EQ(details->HpBar->get_value(), 1.0f); // 1.5 clamped
    details->UpdateHP(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TextOf(details->HpText->get_gameObject()), "2147483647");
    EXPECT_FLOAT_EQ(details->HpBar->get_value(), 1.0f);

    details->Playback()->CommandQueue().Clear();
    voyage->hp = 0;
    details->Playback()->OnNarrativeEvent(nullptr, NarrativeEventArgs::New(ScriptRuntime::New<NarrativeLog>()));
    EXPECT_EQ(details->Playback()->CommandQueue().get_PendingCount(), 1u); // the HP update alone
    voyage->hp = 10;
    details->Playback()->LastHp = 10;
    details->Playback()->CommandQueue().Clear();
    details->Playback()->OnNarrativeEvent(nullptr, NarrativeEventArgs::New(ScriptRuntime::New<NarrativeLog>()));
    EXPECT_EQ(details->Playback()->CommandQueue().get_PendingCount(), 1u); // the closing countdown alone
}

TEST_F(VoyageDetailsPanelTest, ADilemmaEndingTheFetchedLogOpensTheDilemmaScreenOnlyWhileUnderWay)
{
    MakeDilemmaPanel();
    AddVoyage(State::Recalled);
    voyage->recallTimeLeft = 60;
    voyage->dilemma = ScriptRuntime::New<Dilemma>();
    Enter(LogBody({Entry(Protocol::Voyage::kDilemma)}));
    RunFrames(3, kFrame);
    EXPECT_TRUE(Entered());
    EXPECT_FALSE(dilemmaPanel->get_Entered());

    UIMgr::get_Instance()->ClosePanel<VoyageDetailsPanel>();
    voyage->state = State::Started;
    Enter(LogBody({Entry(Protocol::Voyage::kDilemma)}));
    RunFrames(3, kFrame);
    EXPECT_TRUE(dilemmaPanel->get_Entered());
    EXPECT_FALSE(Entered());
    EXPECT_FALSE(VoyageService::get_Instance()->IsLogRunning());
    EXPECT_FALSE(Locked());
}
} // namespace
} // namespace GameTests
