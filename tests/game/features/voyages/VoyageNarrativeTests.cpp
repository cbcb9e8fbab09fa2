// The narrative playback on the UI harness: each batch's commands read back from the queue as they
// are queued (a table of entry kinds, the updates after a batch, the edge cases), then scripted
// batches played on the virtual clock with the commands' durations, the HP bar and punch, the
// reward reveals and a stop from inside a command.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/voyages/VoyageNarrative.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/ui/screens/VoyageWidgetScreens.h"

#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Math/Random.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Kind = VoyageCommandKind;

const char* KindName(const UICommand& command)
{
    if (VoyageCompositeParts(command))
        return "Slide+Line";
    switch (dynamic_cast<const VoyageCommand&>(command).Kind())
    {
    case Kind::SlideCrew: return "Slide";
    case Kind::LineItem: return "Line";
    case Kind::SkillCheckSFX: return "SFX";
    case Kind::StopAllSkillFX: return "StopAll";
    case Kind::PassSkillCheck: return "Pass";
    case Kind::FailSkillCheck: return "Fail";
    case Kind::HazardCountdown: return "Hazard";
    case Kind::Countdown: return "Countdown";
    case Kind::UpdateHP: return "HP";
    case Kind::UpdateRewards: return "Rewards";
    case Kind::SetupUIForState: return "State";
    case Kind::OpenDilemma: return "Dilemma";
    case Kind::Composite: return "Composite";
    }
    return "?";
}

Ref<Reward> Loot(const char* name, int32_t quantity, int32_t rarity)
{
    const Ref<Reward> reward = New<Reward>();
    reward->type = Reward::Type::Equipment;
    reward->name = String(name);
    reward->quantity = quantity;
    reward->rarity = rarity;
    return reward;
}

class VoyageNarrativeTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        captain = FileAccount()->character;
        captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->voyages = New<ScriptRuntime::List<Ref<Voyage>>>();
        for (const char* symbol : {"alda", "bren"})
        {
            const Ref<OwnedCrew> crew = New<OwnedCrew>();
            crew->Init();
            crew->symbol = String(symbol);
            crew->fullBodyImage = ImageRef::New(String(std::string("crew/") + symbol));
            captain->crew->Add(crew);
        }
        config = ConfigFromServer::get_Instance();
        config->voyageLogRefreshSeconds = 10;
        config->hazardDelayMin = 2;
        config->hazardDelayMax = 2;

        voyage = New<Voyage>();
        voyage->Init();
        voyage->id = 5;
        voyage->state = VoyageState::Started;
        voyage->hp = 800;
        voyage->dilemma = New<Dilemma>();
        voyage->dilemma->Init();
        voyage->dilemma->state = DilemmaState::Resolved;
        captain->voyages->Add(voyage);

        const Ref<GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
        host = canvas->AddComponent<VoyageLogHandler>();
        info = Screens::BuildVoyageInfoPrefab(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
        log = Screens::BuildVoyageLogList(Screens::ScreenStyle(), canvas);
        playback = VoyageNarrativePlayback::Create(host);
        VoyagePlaybackWidgets& w = playback->widgets;
        w.voyageInfo = info.root->GetComponent<VoyageInfoPrefab>();
        w.logList = log.root->GetComponent<AbstractVirtualList>();
        w.logList->SetSource(std::make_shared<VoyageLogSource>(playback->EntryLog));
        w.recallButton = MakeRect("recall", canvas);
        w.hpText = MakeRect("hp", canvas)->AddComponent<Text::LumitextUI>();
        w.hpBar = Slider("hpBar", canvas);
        w.countdownBar = Slider("countdown", canvas);
        w.dilemmaSlider = Slider("dilemma", canvas);
        for (auto [name, slot] : {std::pair{"slideA", &w.crewSlideA}, std::pair{"slideB", &w.crewSlideB},
                                  std::pair{"restA", &w.restFrameA}, std::pair{"restB", &w.restFrameB}})
            *slot = MakeRect(name, canvas);
        w.crewSlideA->SetActive(false);
        w.crewSlideB->SetActive(false);
        w.crewPortraitA = MakeRect("portraitA", canvas)->AddComponent<WebSprite>();
        w.crewPortraitB = MakeRect("portraitB", canvas)->AddComponent<WebSprite>();
        w.passOverlay = MakeRect("pass", canvas)->AddComponent<ReravUveruv::CanvasGroup>();
        w.passOverlay->set_alpha(0);
        w.shakeTarget = MakeRect("shake", canvas)->get_transform();
        w.shipImage = MakeRect("ship", canvas)->get_transform();
        playback->LastHp = voyage->hp;
        playback->LastState = voyage->state;
        playback->SetupUIForState = [this] { ++layouts; };
        playback->OpenDilemma = [this] { ++dilemmasOpened; };
        playback->onEnqueue = [this](const std::shared_ptr<UICommand>& command) { queued.push_back(KindName(*command)); };
        RunFrames(1);
        ReravUveruv::Random::set_seed(11);
    }
    void TearDown() override
    {
        Tween::RecordStarted(false);
        Tween::Tweens::KillAll();
        playback.reset();
        VoyageNarrativePlayback::TypingEvent() = nullptr;
        info = log = popupBuilt = Screens::BuiltScreen();
        host = nullptr;
        voyage = nullptr;
        captain = nullptr;
        config->voyageLogRefreshSeconds = config->hazardDelayMin = config->hazardDelayMax = 0;
        config = nullptr;
        VoyageService::Reset();
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    Ref<ReravUveruv::UI::Slider> Slider(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<ReravUveruv::UI::Slider> slider = MakeRect(name, parent)->AddComponent<ReravUveruv::UI::Slider>();
        slider->set_minValue(0);
        slider->set_maxValue(1);
        return slider;
    }
    Ref<NarrativeEvent> Entry(LineItemType type, std::vector<const char*> crew = {}, Ref<SkillCheck> check = nullptr)
    {
        const Ref<NarrativeEvent> entry = New<NarrativeEvent>();
            entry->encounterType = String(EncounterTypeText(type));
        entry->text = String(LineItemTypeName(type));
        entry->skillCheck = check;
        entry->crewSymbols = ScriptRuntime::NewArray<String>(crew.size());
        for (size_t i = 0; i < crew.size(); ++i)
            (*entry->crewSymbols)[i] = String(crew[i]);
        return entry;
    }
    static Ref<SkillCheck> Check(bool passed)
    {
        const Ref<SkillCheck> check = New<SkillCheck>();
        check->skill = Skill::Research;
        check->passed = passed;
        return check;
    }
    static Ref<NarrativeLog> Batch(std::vector<Ref<NarrativeEvent>> entries)
    {
        const Ref<NarrativeLog> batch = New<NarrativeLog>();
        batch->Init();
        for (const Ref<NarrativeEvent>& entry : entries)
            batch->events->Add(entry);
        return batch;
    }
    std::vector<std::string> Play(const Ref<NarrativeLog>& batch)
    {
        queued.clear();
        playback->OnNarrativeEvent(nullptr, NarrativeEventArgs::New(batch));
        return queued;
    }
    // Frames of the screen: its frame update lowers the timer, then the loop runs.
    void Frames(int count, double seconds = 0.1)
    {
        for (int i = 0; i < count; ++i)
        {
            playback->NextEventTimer -= float(seconds);
            RunFrames(1, seconds);
        }
    }
    // Frames until the queue is idle (nothing pending, the running command done): the seconds.
    double PlayOut(double step = 0.1, int limit = 2000)
    {
        double elapsed = 0;
        for (int i = 0; i < limit && !Idle(); ++i)
        {
            Frames(1, step);
            elapsed += step;
        }
        return elapsed;
    }
    // Frames until the condition holds (20 s at the most): the seconds it took.
    template <class F>
    double Until(F done, double step = 0.1)
    {
        double elapsed = 0;
        for (int i = 0; i < 200 && !done(); ++i)
        {
            Frames(1, step);
            elapsed += step;
        }
        EXPECT_TRUE(done());
        return elapsed;
    }
    bool Idle() { return playback->CommandQueue().get_PendingCount() == 0 && running == 0; }

    std::unique_ptr<GameUITests::GameParticles> particles;
    Ref<Character> captain;
    Ref<ConfigFromServer> config;
    Ref<Voyage> voyage;
    Ref<VoyageLogHandler> host;
    Screens::BuiltScreen info, log, popupBuilt;
    std::shared_ptr<VoyageNarrativePlayback> playback;
    std::vector<std::string> queued;
    int layouts = 0, dilemmasOpened = 0, running = 0;
};

using Seq = std::vector<std::string>;

TEST_F(VoyageNarrativeTest, EachEntryKindQueuesItsCommandsInOrder)
{
    struct Case
    {
        const char* name;
        std::function<Ref<NarrativeEvent>()> entry;
        Seq expected;
    };
    const Case cases[] = {
        {"narrative", [&] { return Entry(LineItemType::Narrative, {"alda"}); }, {"Slide+Line"}},
        {"narrative with a check", [&] { return Entry(LineItemType::Narrative, {}, Check(true)); }, {"SFX", "Slide+Line"}},
        {"passed result", [&] { return Entry(LineItemType::SkillCheckResult, {}, Check(true)); }, {"StopAll", "Pass", "Slide+Line"}},
        {"failed result", [&] { return Entry(LineItemType::SkillCheckResult, {}, Check(false)); }, {"StopAll", "Fail", "Slide+Line"}},
        {"hazard", [&] { return Entry(LineItemType::Hazard); }, {"Slide+Line", "Hazard"}},
        {"reward without loot", [&] { return Entry(LineItemType::Reward); }, {"Slide+Line"}},
        {"other with a check", [&] { return Entry(LineItemType::Other, {}, Check(false)); }, {"SFX", "Slide+Line"}},
        {"resolved dilemma", [&] { return Entry(LineItemType::Dilemma); }, {"Slide+Line"}},
    };
    for (const Case& c : cases)
    {
        Seq expected = c.expected;
        expected.push_back("Countdown"); // alive and under way
        EXPECT_EQ(Play(Batch({c.entry()})), expected) << c.name;
        playback->CommandQueue().Clear();
    }

    // An unresolved dilemma opens its screen right after its own commands, only while under way.
    voyage->dilemma->state = DilemmaState::Unresolved;
    EXPECT_EQ(Play(Batch({Entry(LineItemType::Dilemma), Entry(LineItemType::Narrative)})),
              (Seq{"Slide+Line", "Dilemma", "Slide+Line", "Countdown"}));
    voyage->state = VoyageState::Recalled;
    playback->LastState = VoyageState::Recalled;
    EXPECT_EQ(Play(Batch({Entry(LineItemType::Dilemma)})), (Seq{"Slide+Line"})) << "recalled: no dilemma screen, no countdown";

    // No hazard countdown when the maximum is 0.
    voyage->state = playback->LastState = VoyageState::Started;
    config->hazardDelayMax = 0;
    EXPECT_EQ(Play(Batch({Entry(LineItemType::Hazard), Entry(LineItemType::Hazard)})), (Seq{"Slide+Line", "Slide+Line", "Countdown"}));
}

TEST_F(VoyageNarrativeTest, AfterTheEntriesComeTheHpRewardAndStateUpdatesThenTheClosingCountdown)
{
    EXPECT_EQ(Play(Batch({})), (Seq{"Countdown"})) << "an empty batch";

    const Ref<NarrativeEvent> found = Entry(LineItemType::Narrative);
    found->rewards = New<Rewards>();
    found->rewards->loot = New<Reward::List>();
    found->rewards->loot->Add(Loot("Visor", 1, 2));
    EXPECT_EQ(Play(Batch({found})), (Seq{"Slide+Line", "Countdown"})) << "loot without a reward entry is not revealed";
    EXPECT_EQ(Play(Batch({found, Entry(LineItemType::Reward)})), (Seq{"Slide+Line", "Slide+Line", "Rewards", "Countdown"}))
        << "the batch's reward entry reveals the loot of every entry";

    voyage->hp = 450;
    voyage->state = VoyageState::Failed;
    EXPECT_EQ(Play(Batch({Entry(LineItemType::Hazard)})), (Seq{"Slide+Line", "Hazard", "HP", "State"})) << "failed: no countdown";
    EXPECT_EQ(playback->LastHp, 450);
    EXPECT_EQ(playback->LastState, VoyageState::Failed);
    EXPECT_EQ(Play(Batch({})), Seq{}) << "nothing changed since";

    voyage->state = VoyageState::Started;
    voyage->hp = 0;
    EXPECT_EQ(Play(Batch({})), (Seq{"HP", "State"})) << "HP 0 suppresses the closing countdown";
    playback->UpdateVoyageForEvents(voyage, nullptr);
    EXPECT_EQ(queued, (Seq{"HP", "State"})) << "no log, no updates";
}

TEST_F(VoyageNarrativeTest, AnUnknownEncounterTypeStopsTheBatchAndKeepsWhatCameBefore)
{
    GameLogCapture logs;
    const Ref<NarrativeEvent> bad = Entry(LineItemType::Narrative);
    bad->encounterType = String("meteor_shower");
    voyage->hp = 100;
    EXPECT_EQ(Play(Batch({Entry(LineItemType::Narrative), bad, Entry(LineItemType::Hazard)})), (Seq{"Slide+Line"}));
    const Ref<NarrativeEvent> nullType = Entry(LineItemType::Narrative);
    nullType->encounterType = String();
    EXPECT_EQ(Play(Batch({nullType})), Seq{});
    logs.TakeAll(4);

    // The screen stays usable: the next batch plays.
    EXPECT_EQ(Play(Batch({Entry(LineItemType::Narrative)})), (Seq{"Slide+Line", "HP", "Countdown"}));
    playback->CommandQueue().Start();
    PlayOut();
    EXPECT_EQ(playback->EntryLog->Count(), 2);
}

TEST_F(VoyageNarrativeTest, TwoHazardsDrawTwoSuspenseTimesFromTheSeededGenerator)
{
    config->hazardDelayMin = 1;
    config->hazardDelayMax = 4;
    std::vector<float> delays;
    playback->onEnqueue = [&](const std::shared_ptr<UICommand>& command) {
        if (std::string(KindName(*command)) == "Hazard")
        {
            // The delay shows as the timer the command sets.
            command->Execute()->MoveNext();
            delays.push_back(playback->NextEventTimer);
        }
    };
    ReravUveruv::Random::set_seed(99);
    Play(Batch({Entry(LineItemType::Hazard), Entry(LineItemType::Hazard)}));
    ReravUveruv::Random::set_seed(99);
    const float first = ReravUveruv::Random::Range(1.0f, 4.0f);
    const float second = ReravUveruv::Random::Range(1.0f, 4.0f);
    ASSERT_EQ(delays.size(), 2u);
    EXPECT_EQ(delays[0], first);
    EXPECT_EQ(delays[1], second);
    EXPECT_NE(delays[0], delays[1]);
    for (float delay : delays)
    {
        EXPECT_GE(delay, 1.0f);
        EXPECT_LE(delay, 4.0f);
    }
}

// Each command's duration on its own, stepped by hand at 1/16 s frames (exact in floats).
TEST_F(VoyageNarrativeTest, CommandDurations)
{
    constexpr double kFrame = 1.0 / 16;
    const VoyageCommands::PlaybackRef self = playback;
    struct Case
    {
        const char* name;
        std::shared_ptr<UICommand> command;
        double seconds;
    };
    const Case cases[] = {
        {"slide of none", VoyageCommands::SlideCrew(self, ScriptRuntime::NewArray<String>(0)), 0.0},
        {"slide of one", VoyageCommands::SlideCrew(self, Entry(LineItemType::Narrative, {"alda"})->crewSymbols), 5.0},
        {"slide of two", VoyageCommands::SlideCrew(self, Entry(LineItemType::Narrative, {"alda", "bren", "cora"})->crewSymbols), 5.5},
        {"skill check", VoyageCommands::SkillCheckSFX(self, Check(true)), 2.0},
        {"stop all", VoyageCommands::StopAllSkillFX(self), kFrame},
        {"pass", VoyageCommands::PassSkillCheck(self), 2.0 + kFrame},
        {"fail", VoyageCommands::FailSkillCheck(self), 1.5},
        {"hazard", VoyageCommands::HazardCountdown(self, 2.0f), 2.0},
        {"line", VoyageCommands::LineItem(self, Entry(LineItemType::Narrative)), 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ScriptRuntime::IEnumeratorRef routine = c.command->Execute();
        double elapsed = 0;
        // A wait of seconds ends in the first frame at or past it.
        for (int i = 0; i < 400 && routine && routine->MoveNext(); ++i)
        {
            const Ref<ScriptingObject> current(routine->Current());
            if (const auto* wait = dynamic_cast<ReravUveruv::WaitForSeconds*>(current.Get()))
                elapsed += wait->m_Seconds;
            else
            {
                Frames(1, kFrame);
                elapsed += kFrame;
            }
        }
        EXPECT_NEAR(elapsed, c.seconds, 1e-4);
    }
    EXPECT_EQ(VoyageNarrativePlayback::kFailShakeSeconds, 3.0f);
    EXPECT_EQ(VoyageNarrativePlayback::kFailShakeStrength, 30.0f);
    EXPECT_EQ(VoyageNarrativePlayback::kFailShakeVibrato, 90);
    EXPECT_EQ(VoyageNarrativePlayback::kFailShakeRandomness, 90.0f);
    EXPECT_EQ(VoyageNarrativePlayback::kPassFadeSeconds, 3.0f);
}

TEST_F(VoyageNarrativeTest, TheHpBarAsksForHpOverAThousandAndPunchesTheText)
{
    Tween::RecordStarted(true);
    playback->UpdateHP(1500);
    EXPECT_EQ(TextOf(playback->widgets.hpText->get_gameObject()), "1500");
    EXPECT_EQ(playback->widgets.hpBar->get_value(), 1.0f) << "1.5 asked, clamped by the slider";
    playback->UpdateHP(250);
    EXPECT_FLOAT_EQ(playback->widgets.hpBar->get_value(), 0.25f);
    const std::vector<Tween::TweenRef> started = Tween::TakeStarted();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(started[0]->IsComplete()) << "a running punch is completed first";
    const auto punch = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(started[1]);
    ASSERT_TRUE(punch && punch->IsPunch());
    EXPECT_EQ(punch->Duration(), 0.5);
    EXPECT_EQ(punch->Punch().amount, Vector3(1.4f, 1.4f, 1.4f));
    EXPECT_EQ(punch->Punch().vibrato, 3);
    EXPECT_EQ(punch->Punch().elasticity, 1.0f);
    EXPECT_EQ(punch->Id(), Protocol::VoyageScreen::kHpPunchId);
}

// A crew narrative with two crew, a failed skill-check result, a hazard of [2, 2] and a reward with
// loot, played on the virtual clock.
TEST_F(VoyageNarrativeTest, AScriptedBatchPlaysInOrderOnTheClock)
{
    popupBuilt = Screens::BuildSpecialRewardPopup(Screens::ScreenStyle(), Screens::TileRefs::Full);
    RunFrames(1);
    const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get();
    ASSERT_TRUE(popup);
    Tween::RecordStarted(true);

    const Ref<NarrativeEvent> reward = Entry(LineItemType::Reward);
    reward->rewards = New<Rewards>();
    reward->rewards->loot = New<Reward::List>();
    for (const Ref<Reward>& loot : {Loot("Visor", 1, 3), Loot("Nothing", 0, 1), Loot("Credits", 40, 1)})
        reward->rewards->loot->Add(loot);
    voyage->hp = 700;
    playback->widgets.voyageInfo->EffectFor(Skill::Research)->DoEffect();
    ASSERT_EQ(Play(Batch({Entry(LineItemType::Narrative, {"alda", "bren"}), Entry(LineItemType::SkillCheckResult, {}, Check(false)),
                          Entry(LineItemType::Hazard), reward})),
              (Seq{"Slide+Line", "StopAll", "Fail", "Slide+Line", "Slide+Line", "Hazard", "Slide+Line", "HP", "Rewards", "Countdown"}));
    Tween::TakeStarted();
    playback->CommandQueue().Start();
    const VoyagePlaybackWidgets& w = playback->widgets;

    // The crew narrative: the line and slide A at once, slide B 0.5 s later, both gone after 5.5 s.
    Frames(1);
    EXPECT_TRUE(w.crewSlideA->get_activeSelf());
    EXPECT_EQ(w.crewPortraitA->get_ImageRef()->path.ToUTF8(), "crew/alda");
    EXPECT_EQ(w.crewPortraitB->get_ImageRef()->path.ToUTF8(), "crew/bren");
    EXPECT_EQ(playback->EntryLog->Count(), 1) << "the line in the slide's frame";
    EXPECT_FALSE(w.crewSlideB->get_activeSelf());
    EXPECT_NEAR(Until([&] { return w.crewSlideB->get_activeSelf(); }), 0.5, 0.15);
    EXPECT_FALSE(w.restFrameB->get_activeSelf());
    EXPECT_NEAR(Until([&] { return !w.crewSlideA->get_activeSelf(); }), 5.0, 0.15) << "the hold after slide B";
    EXPECT_TRUE(w.restFrameA->get_activeSelf());
    EXPECT_NEAR(playback->NextEventTimer, 10.0f - 5.5f, 0.25f) << "the line reset the timer";

    // Stop-all hides the markers, then the fail effect shakes the screen; the line after 1.5 s.
    Until([&] { return !playback->widgets.voyageInfo->EffectFor(Skill::Research)->effectTarget->get_gameObject()->get_activeSelf(); });
    EXPECT_EQ(playback->EntryLog->Count(), 1);
    EXPECT_NEAR(Until([&] { return playback->EntryLog->Count() == 2; }), 1.5 + 0.3, 0.15)
        << "the result's line after stop-all's frame and the fail's 1.5 s, a frame between each";
    std::vector<Tween::TweenRef> started = Tween::TakeStarted();
    ASSERT_EQ(started.size(), 1u) << "the shake";
    EXPECT_EQ(started[0]->Duration(), 3.0);
    const auto shake = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(started[0]);
    ASSERT_TRUE(shake && shake->IsShake());
    EXPECT_EQ(shake->Shake().strength, Vector3(30, 30, 30));
    EXPECT_EQ(shake->Shake().vibrato, 90);
    EXPECT_EQ(shake->Shake().randomness, 90.0f);
    EXPECT_TRUE(Tween::Tweens::ActiveCount() >= 1) << "the shake runs on";
    EXPECT_FALSE(w.recallButton->get_activeSelf()) << "hidden for a result line";

    // The hazard line, then its 2 s countdown.
    Until([&] { return playback->EntryLog->Count() == 3; });
    Frames(1);
    EXPECT_TRUE(w.countdownBar->get_gameObject()->get_activeSelf());
    EXPECT_NEAR(Until([&] { return !w.countdownBar->get_gameObject()->get_activeSelf(); }), 2.0, 0.25) << "drained";

    // The reward line, the HP update, then the reveals one after another.
    Frames(4);
    EXPECT_EQ(playback->EntryLog->Count(), 4);
    EXPECT_EQ(TextOf(w.hpText->get_gameObject()), "700");
    for (const char* name : {"Visor", "Credits"})
    {
        ASSERT_TRUE(WaitUntil([&] { return popup->reward && popup->reward->name.ToUTF8() == name; })) << name;
        EXPECT_EQ(popup->from, Vector3(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(popup->to, host->get_transform()->get_position());
        EXPECT_EQ(popup->holdSeconds, 1.0f);
        EXPECT_EQ(popup->subtitleKey.ToUTF8(), Protocol::VoyageScreen::kRewardCaption);
        EXPECT_EQ(popup->playParticles, std::string(name) == "Visor") << "rarity above 2";
        popup->reward = nullptr;
        popup->Skip();
    }
    // The closing countdown against the timer the reward line set.
    ASSERT_TRUE(WaitUntil([&] { return playback->CommandQueue().get_PendingCount() == 0; }));
    Frames(2);
    EXPECT_TRUE(w.countdownBar->get_gameObject()->get_activeSelf());
    EXPECT_GT(w.countdownBar->get_value(), 0.9f);
}

TEST_F(VoyageNarrativeTest, ABatchEndingInAHazardEndsWithTheBarHidden)
{
    config->voyageLogRefreshSeconds = 3;
    Play(Batch({Entry(LineItemType::Narrative), Entry(LineItemType::Hazard)}));
    playback->CommandQueue().Start();
    Frames(60);
    EXPECT_FALSE(playback->widgets.countdownBar->get_gameObject()->get_activeSelf());
    EXPECT_EQ(playback->CommandQueue().get_PendingCount(), 0u);
}

TEST_F(VoyageNarrativeTest, OpeningTheDilemmaArmsTheReturnAndAStopFromInsideDropsTheRest)
{
    voyage->dilemma->state = DilemmaState::Unresolved;
    playback->OpenDilemma = [this] {
        ++dilemmasOpened;
        playback->Stop(); // the screen leaves on the same layer
    };
    const Ref<NarrativeLog> batch = Batch({Entry(LineItemType::Dilemma), Entry(LineItemType::Narrative)});
    voyage->hp = 300;
    Play(batch);
    playback->CommandQueue().Start();
    Frames(5);
    EXPECT_EQ(dilemmasOpened, 1);
    EXPECT_EQ(playback->CommandQueue().get_PendingCount(), 0u) << "dropped";
    EXPECT_EQ(playback->EntryLog->Count(), 1);
    ASSERT_TRUE(playback->ReturnAction);

    // Coming back runs the batch's updates against what the screen last showed, once.
    queued.clear();
    playback->LastHp = 800;
    playback->RunReturnAction();
    EXPECT_EQ(queued, (Seq{"HP"}));
    EXPECT_FALSE(playback->ReturnAction);
    playback->RunReturnAction();
    EXPECT_EQ(queued.size(), 1u);

    // A playback gone before its command runs does nothing.
    const std::shared_ptr<UICommand> orphan = VoyageCommands::LineItem(playback, Entry(LineItemType::Narrative));
    playback.reset();
    EXPECT_FALSE(orphan->Execute());
    playback = VoyageNarrativePlayback::Create(host);
}

TEST_F(VoyageNarrativeTest, AThousandEntryLogQueuesBoundedWork)
{
    std::vector<Ref<NarrativeEvent>> entries;
    for (int i = 0; i < 1000; ++i)
        entries.push_back(Entry(i % 3 == 0 ? LineItemType::Other : LineItemType::Narrative));
    voyage->hp = 100000;
    EXPECT_EQ(Play(Batch(entries)).size(), 1002u);
    playback->CommandQueue().Start();
    Frames(30);
    EXPECT_LE(playback->EntryLog->Count(), 31) << "one line per frame at most";
}
} // namespace
} // namespace GameTests
