// The conflict crew selection on the UI harness as its builder makes it, over the conflict
// screen's prepared tree and against the loopback game server: the stars and the wrapping
// difficulty with its lock, the cost by quest kind and boost, the start button's conditions and
// the warning, one slot per crew member, the suggested traits, the reachable tint, the held-back
// refresh, the tooltip of a tapped node, the expedition bonus, the start request with its
// failure, and a mission that is over.
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/missions/ConflictScreenTestSupport.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ConflictCrewSelect.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ConflictCrewSelectScreen.h"
#include "game/ui/screens/StandardPanels.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Path = Protocol::MissionRequest;
constexpr const char* kToken = "crew-select-token";

// Stage 0: 1 (row 1). Stage 1: 2 (row 0, locked to the brave, beyond anyone, a pilot's trait
// bonus and an unclaimed critical reward) and 3 (row 2). Levels cost 8, 12 and 16; level 2 waits
// for level 1 to be completed; level 0 holds jackpots for challenges 1 (claimed) and 3.
constexpr char kQuest[] = R"({"type":"Conflict","id":30,"symbol":"c30","name":"Away team","description":"Down to the planet",)"
    R"("suggested_traits":["brave","pilot"],"stages":[{"column":0,"text":"a"},{"column":1,"text":"b"}],"starting_challenge":1,)"
    R"("challenges":[)"
    R"({"id":1,"column":0,"row":1,"skill":"Leadership","difficulty":10,"name":"Hail","child_ids":[2,3],"difficulty_by_mastery":[10,20,30]},)"
    R"({"id":2,"column":1,"row":0,"skill":"Research","difficulty":900,"name":"Scan","difficulty_by_mastery":[900,900,900],)"
    R"("locks":[{"trait":"brave"}],"trait_bonuses":[{"trait":"pilot","bonus_by_mastery":[1,2,3]}],)"
    R"("critical_reward":{"threshold":5,"rewards":[{"quantity":2}]}},)"
    R"({"id":3,"column":1,"row":2,"skill":"Leadership","difficulty":12,"name":"Talk","difficulty_by_mastery":[12,12,12]}],)"
    R"("mastery_levels":[{"id":0,"energy_cost":8,"progress":{"progress":34,"goal":100},)"
    R"("jackpots":[{"id":1,"claimed":true},{"id":3,"claimed":false}]},{"id":1,"energy_cost":12},{"id":2,"energy_cost":16,"flag":true}],)"
    R"("cadet":false,"mission_id":9})";
constexpr char kLeader[] = R"({"Leadership":{"core":100,"range_min":90,"range_max":110}})";

class CountingContext final : public QuestContext
{
    KORVO_SCRIPT_CLASS(CountingContext, QuestContext)
public:
    void OnCancel() override { ++cancelled; }
    int cancelled = 0;
};

void RegisterCountingContext(ScriptRuntime::ImageBuilder& image) { image.Class<CountingContext>("", "CrewSelectCountingContext"); }

class ConflictCrewSelectTest : public ConflictWidgetsTest
{
protected:
    void SetUp() override
    {
        ConflictWidgetsTest::SetUp();
        static const bool s_Registered = (ScriptRuntime::RegisterImage("GameConflictCrewSelectTests.dll", &RegisterCountingContext), true);
        (void)s_Registered;
        prefs = std::make_unique<GamePrefs>();
        server.SetToken(kToken);
        config = std::make_unique<GameServerConfig>(server.BaseUrl());
        AccessToken::TokenInstance = AccessToken::New(String(kToken));
        PurchasePopupPanel::PayabilityCheck() = [](const Ref<Cost>&) { return true; };
        AddUnlockFeature(Protocol::MissionText::kMasteryFeature1, 3);
        AddUnlockFeature(Protocol::MissionText::kMasteryFeature2, 10);

        const Ref<Account> account = FileAccount();
        account->character = New<Character>();
        account->character->Init();
        captain = account->character;
        captain->level = 20;
        captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        for (const auto& [id, symbol, skills, traits] : {std::tuple{11, "rhee", kLeader, R"(["brave"])"}, std::tuple{12, "dace", kLeader, R"(["pilot"])"},
                                                         std::tuple{13, "ensign", "{}", "[]"}, std::tuple{14, "tavin", kLeader, "[]"}})
        {
            const Ref<OwnedCrew> crew = New<OwnedCrew>();
            Load(*crew, "{\"id\":" + std::to_string(id) + ",\"symbol\":\"" + symbol + "\",\"name\":\"" + symbol + "\",\"skills\":" + skills +
                            ",\"traits\":" + traits + "}");
            captain->crew->Add(crew);
        }
        UILibraryTests::RecordingLogHandler::Entries().clear(); // crew loaded outside a response

        conflict = MakePanel<ConflictPanel>("Conflict");
        lockIcon = Sprite();
        tree = MakeTree(4);
        conflict->nodeField = tree;
        Screens::ScreenStyle style;
        canvas = MakeCanvas("canvas")->get_gameObject();
        for (Screens::BuiltScreen part :
             {Screens::BuildConflictCrewSelectPanel(style, Screens::TileRefs::Full), Screens::BuildConfirmationPopup(style), Screens::BuildErrorPanel(style)})
        {
            part.root->get_transform()->SetParent(canvas->get_transform(), false);
            built.push_back(part);
        }
        panel = built[0].root->GetComponent<ConflictCrewSelectPanel>();
        context = New<CountingContext>();
        quest = New<ConflictQuest>();
        Load(*quest, kQuest);
        RunFrames(1);
    }
    void TearDown() override
    {
        PurchasePopupPanel::PayabilityCheck() = nullptr;
        panel = nullptr;
        conflict = nullptr;
        tree = nullptr;
        lockIcon = nullptr;
        quest = nullptr;
        context = nullptr;
        built.clear();
        canvas = nullptr;
        captain = nullptr;
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects(); // while the job queue still serves the canvases
        config.reset();
        prefs.reset();
        ConflictWidgetsTest::TearDown();
    }
    static void Load(ISerializable& record, const std::string& json)
    {
        LoadStream stream(Json::Read(json), 0);
        record.Serialize(stream);
    }
    void Open(std::optional<std::vector<int32_t>> crew = std::vector<int32_t>{11, 12, 14}, MasteryLevel level = MasteryLevel(0))
    {
        ConflictCrewSelectPanel::Open(quest, context, level, std::move(crew));
        RunFrames(2);
        ASSERT_TRUE(panel->get_Entered());
    }
    Ref<ConflictCrewSlot> Slot(size_t i) const { return panel->ui->Slot(i); }
    std::vector<int32_t> SelectedIds() const
    {
        std::vector<int32_t> ids;
        for (const Ref<Crew>& crew : panel->selectedCrew)
            ids.push_back(crew ? crew->id : 0);
        return ids;
    }
    bool StartInteractable() const { return panel->ui->startButton->button->get_interactable(); }
    bool WarningShown() const { return panel->ui->requirementsWarning->get_activeSelf(); }
    bool Shown(const Ref<GameObject>& object) const { return object->get_activeSelf(); }
    template <class T>
    bool Entered() const
    {
        const Ref<T> shown = UIMgr::get_Instance()->FindPanel<T>();
        return shown && shown->get_Entered();
    }
    Color IconColour(int32_t challengeId) const
    {
        const ColorRGBAf& c = static_cast<::SpriteRenderer*>(tree->FindNodeById(challengeId)->iconRenderer->GetCachedPtr())->GetColor();
        return Color(c.r, c.g, c.b, c.a);
    }
    size_t CallsTo(const char* path) const
    {
        size_t n = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            n += call.path == path ? 1 : 0;
        return n;
    }
    std::string Param(const char* name) const
    {
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == Path::kStartConflictPath)
                for (const auto& [key, value] : call.query)
                    if (key == name)
                        return value;
        return "";
    }

    GameServerDouble server;
    std::unique_ptr<GamePrefs> prefs;
    std::unique_ptr<GameServerConfig> config;
    Ref<Character> captain;
    Ref<ConflictPanel> conflict;
    Ref<ChallengeNodeField3d> tree;
    Ref<GameObject> canvas;
    std::vector<Screens::BuiltScreen> built;
    Ref<ConflictCrewSelectPanel> panel;
    Ref<CountingContext> context;
    Ref<ConflictQuest> quest;
};

// [SECTION] Difficulty and cost

TEST_F(ConflictCrewSelectTest, StarsLightByThirdsOfTheCompletion)
{
    struct Case
    {
        int32_t done;
        bool stars[3];
    };
    for (const Case& c : {Case{34, {true, false, false}}, Case{67, {true, true, false}}, Case{33, {false, false, false}},
                          Case{66, {true, false, false}}, Case{99, {true, true, false}}, Case{100, {true, true, true}}})
    {
        (*quest->masteryLevels)[0]->progress->done = c.done;
        Open();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(panel->ui->starImages[i]->get_color(), c.stars[i] ? panel->ui->starOnColor : panel->ui->starOffColor)
                << c.done << " % star " << i + 1;
        panel->Close();
        RunFrames(1);
    }
}

TEST_F(ConflictCrewSelectTest, TheDifficultyWrapsAndALockedLevelShowsItsMessageAndDisablesStart)
{
    captain->level = 5; // level 2 unlocks at 10
    Open();
    EXPECT_TRUE(StartInteractable());
    EXPECT_TRUE(Shown(panel->ui->completionGroup)) << "level 0 has jackpots";
    EXPECT_EQ(TextOf(built[0].Find("jackpotsClaimed")), "1");
    EXPECT_EQ(TextOf(built[0].Find("jackpotsTotal")), "/2");
    Click(built[0].Find("previous"));
    EXPECT_EQ(panel->mastery, MasteryLevel(2)) << "0 - 1 wraps to the last level";
    EXPECT_TRUE(Shown(panel->ui->lockedGroup));
    EXPECT_FALSE(Shown(panel->ui->completionGroup));
    EXPECT_EQ(TextOf(built[0].Find("lockedMessage")), MasteryUtils::LevelLockedMessage(MasteryLevel(2)).ToUTF8());
    EXPECT_FALSE(StartInteractable());
    EXPECT_FALSE(WarningShown()) << "the crew is fine; only the level is locked";
    captain->level = 20;
    panel->OnDifficultyChange(0);
    EXPECT_EQ(TextOf(built[0].Find("lockedMessage")), MasteryUtils::CompletionLockMessage(MasteryLevel(2)).ToUTF8())
        << "then the server's completion lock";
    EXPECT_FALSE(StartInteractable());
    Click(built[0].Find("next"));
    EXPECT_EQ(panel->mastery, MasteryLevel(0)) << "2 + 1 wraps to the first";
    Click(built[0].Find("next"));
    EXPECT_EQ(panel->mastery, MasteryLevel(1));
    EXPECT_FALSE(Shown(panel->ui->lockedGroup));
    EXPECT_FALSE(Shown(panel->ui->completionGroup)) << "level 1 has no jackpots";
    EXPECT_TRUE(StartInteractable());
    EXPECT_EQ(TextOf(built[0].Find("levelName")), MasteryUtils::ToLocalizedName(MasteryLevel(1)).ToUTF8());
}

TEST_F(ConflictCrewSelectTest, ACadetQuestCostsOneTicketAndAStandardOneTheDiscountedEnergy)
{
    captain->stimPack = New<StimPack>();
    captain->stimPack->percent = 25;
    struct Case
    {
        bool cadet, boosted;
        int32_t level;
        int32_t amount, currency;
        const char* from;
        const char* to;
    };
    const Case cases[] = {{true, false, 0, 1, 4, "1", "1"},     {true, true, 1, 1, 4, "1", "1"},  {true, false, 2, 1, 4, "1", "1"},
                          {false, false, 0, 8, 3, "8", "8"},    {false, false, 1, 12, 3, "12", "12"},
                          {false, true, 0, 6, 3, "8", "6"},     {false, true, 1, 9, 3, "12", "9"}};
    for (const Case& c : cases)
    {
        quest->cadet = c.cadet;
        captain->stimPack->expiresAt = c.boosted ? Timestamp::FromOffset(3600) : Timestamp::FromOffset(-10);
        Open(std::vector<int32_t>{11, 12, 14}, MasteryLevel(c.level));
        const Ref<Cost> cost = panel->ExpectedCost();
        EXPECT_EQ(cost->amount, c.amount) << c.cadet << c.boosted << c.level;
        EXPECT_EQ(panel->ExpectedCost()->currency, c.currency);
        const Ref<BuyButton> start = panel->ui->startButton;
        EXPECT_EQ(start->get_Animated(), c.boosted && !c.cadet);
        EXPECT_EQ(start->ShownPrices().first.ToUTF8(), c.from);
        EXPECT_EQ(start->ShownPrices().second.ToUTF8(), c.to);
        RunFrames(70); // the animated price has settled
        EXPECT_EQ(TextOf(built[0].Find("start.amount")), c.to);
        panel->Close();
        RunFrames(1);
    }
}

// The panel's back button is its close button, which leaves the selection.
TEST_F(ConflictCrewSelectTest, TheCloseButtonIsThePanelsBackButton)
{
    Open();
    ASSERT_TRUE(panel->ui->closeButton);
    EXPECT_EQ(panel->backButton.Get(), panel->ui->closeButton.Get());
    panel->backButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_FALSE(panel->get_Entered());
}

TEST_F(ConflictCrewSelectTest, ASetPriceIsNotOverwrittenByAStillRunningAnimation)
{
    Open();
    const Ref<BuyButton> start = panel->ui->startButton;
    start->SetAnimated(String("Go"), String("12"), String("9"), nullptr);
    const Ref<Cost> ticket = New<Cost>();
    ticket->amount = 1;
    ticket->currency = 4;
    start->Set(String("Go"), ticket);
    RunFrames(70);
    EXPECT_EQ(TextOf(built[0].Find("start.amount")), "1");
    EXPECT_FALSE(start->get_Animated());
}

// [SECTION] Slots and requirements

TEST_F(ConflictCrewSelectTest, StartNeedsEveryCrewMemberPresentIdleAndMeetingTheRequirement)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> crew;
        int busy;
        const char* requirement;
        bool ok;
    };
    const Case cases[] = {{"all set", {11, 12, 14}, 0, nullptr, true},
                          {"an empty slot", {11, 12}, 0, nullptr, false},
                          {"a busy crew member", {11, 12, 14}, 12, nullptr, false},
                          {"two lack the required trait", {11, 12, 14}, 0, R"({"traits":["brave"]})", false},
                          {"all within the required rarity", {11, 12, 14}, 0, R"({"min_rarity":0,"max_rarity":5})", true}};
    for (const Case& c : cases)
    {
        for (int32_t i = 0; i < captain->crew->Count(); ++i)
            (*captain->crew)[i]->activeLocation.status = (*captain->crew)[i]->id == c.busy ? CrewActiveStatus(2) : CrewActiveStatus::Idle;
        quest->crewRequirement = nullptr;
        if (c.requirement)
        {
            quest->crewRequirement = New<CrewRequirement>();
            Load(*quest->crewRequirement, c.requirement);
        }
        Open(c.crew);
        EXPECT_EQ(StartInteractable(), c.ok) << c.what;
        EXPECT_EQ(WarningShown(), !c.ok) << c.what;
        panel->Close();
        RunFrames(1);
    }
}

TEST_F(ConflictCrewSelectTest, ACrewMemberHoldsOneSlotAndPlacingItElsewhereEmptiesTheOldOne)
{
    Open();
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{11, 12, 14}));
    Slot(2)->SetCrew(captain->FindCrew(11));
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{0, 12, 11}));
    EXPECT_FALSE(Slot(0)->get_Crew());
    EXPECT_EQ(Slot(0)->emptyGroup->get_alpha(), 1.0f);
    EXPECT_FALSE(Shown(Slot(0)->unequipRoot));
    EXPECT_FALSE(StartInteractable());
    EXPECT_TRUE(WarningShown());
    Click(built[0].Find("slot.1.unequip"));
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{0, 0, 11}));
}

TEST_F(ConflictCrewSelectTest, PresetCrewTheCaptainDoesNotHoldLeavesItsSlotEmpty)
{
    Open(std::vector<int32_t>{11, 99});
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{11, 0, 0}));
    panel->Close();
    RunFrames(1);
    quest->defaultCrewIds = New<ScriptRuntime::List<int32_t>>();
    quest->defaultCrewIds->Add(14);
    Open(std::nullopt);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{14, 0, 0})) << "without a preset, the quest's default crew";
}

TEST_F(ConflictCrewSelectTest, ASuggestedTraitIsColouredExactlyWhenASelectedCrewMemberHasIt)
{
    panel->ui->traitHighlightColor = Color(1, 0.5f, 0, 1);
    Open(std::vector<int32_t>{14});
    EXPECT_EQ(TextOf(built[0].Find("traits")), "brave, pilot");
    Slot(1)->SetCrew(captain->FindCrew(12));
    EXPECT_EQ(TextOf(built[0].Find("traits")), "brave, <color=#FF8000FF>pilot</color>");
    Slot(2)->SetCrew(captain->FindCrew(11));
    EXPECT_EQ(TextOf(built[0].Find("traits")), "<color=#FF8000FF>brave</color>, <color=#FF8000FF>pilot</color>");
    Slot(1)->SetCrew(nullptr);
    EXPECT_EQ(TextOf(built[0].Find("traits")), "<color=#FF8000FF>brave</color>, pilot");
}

TEST_F(ConflictCrewSelectTest, ANodeIsTintedReachableWhenSomeSelectedCrewMemberMightBeatIt)
{
    Open(std::vector<int32_t>{13});
    for (int32_t id : {1, 2, 3})
        EXPECT_EQ(IconColour(id), panel->ui->unreachableColor) << "the ensign has no skill: challenge " << id;
    Slot(1)->SetCrew(captain->FindCrew(14));
    EXPECT_EQ(IconColour(1), panel->ui->reachableColor);
    EXPECT_EQ(IconColour(3), panel->ui->reachableColor);
    EXPECT_EQ(IconColour(2), panel->ui->unreachableColor) << "beyond anyone";
    EXPECT_TRUE(tree->FindNodeById(3)->rewardStar.starRenderer->get_enabled()) << "its jackpot is unclaimed";
}

TEST_F(ConflictCrewSelectTest, WhileNotListeningASlotChangeRefreshesNothing)
{
    Open(std::vector<int32_t>{14});
    panel->listening = false;
    Slot(1)->SetCrew(captain->FindCrew(12));
    EXPECT_EQ(TextOf(built[0].Find("traits")), "brave, pilot");
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{14, 12, 0})) << "the selection itself follows";
    panel->listening = true;
    panel->crewReady = false;
    Slot(2)->SetCrew(captain->FindCrew(11));
    EXPECT_FALSE(StartInteractable()) << "no requirement check before the slots are ready";
    EXPECT_TRUE(WarningShown());
}

TEST_F(ConflictCrewSelectTest, ASlotsPickerListsOnlyCrewMeetingTheRequirementFollowsTheTappedSkillAndEscapeClosesItFirst)
{
    quest->crewRequirement = New<CrewRequirement>();
    Load(*quest->crewRequirement, R"({"traits":["brave"]})");
    Open(std::vector<int32_t>{});
    const Ref<SelectCrewPanel> picker = Slot(0)->picker;
    Click(built[0].Find("slot.0.slot"));
    RunFrames(2);
    ASSERT_TRUE(picker->get_Entered());
    ASSERT_EQ(picker->get_AllCrew().size(), 1u);
    EXPECT_EQ(picker->get_AllCrew()[0]->id, 11) << "only the brave";
    EXPECT_FLOAT_EQ(Slot(0)->EvaluateSkill(captain->FindCrew(11), Skill::Leadership), 100.0f);
    Click(tree->FindNodeById(2)->nodeButton->get_gameObject());
    EXPECT_EQ(picker->get_CurrentSkill(), Skill::Research) << "the tapped challenge's skill";
    UIMgr::get_Instance()->OnEscapeKeyPressed();
    EXPECT_FALSE(picker->get_Entered());
    EXPECT_TRUE(panel->get_Entered()) << "the picker closed first";
}

// [SECTION] Tooltip and bonus

TEST_F(ConflictCrewSelectTest, ATappedNodeFillsTheTooltipAndASecondTapReturnsToTheDefaultView)
{
    Open();
    const Ref<NodeTooltip> tooltip = panel->tooltip;
    EXPECT_TRUE(Shown(tooltip->defaultView));
    Click(tree->FindNodeById(2)->nodeButton->get_gameObject());
    EXPECT_EQ(TextOf(built[0].Find("tooltip.title")), "Scan");
    EXPECT_FALSE(Shown(tooltip->defaultView));
    EXPECT_TRUE(Shown(tooltip->skillGroup));
    EXPECT_TRUE(Shown(tooltip->locksGroup));
    EXPECT_TRUE(Shown(tooltip->traitsGroup));
    EXPECT_EQ(TextOf(built[0].Find("tooltip.traitsText")), "pilot");
    EXPECT_TRUE(Shown(tooltip->rewardsGroup)) << "its critical reward is unclaimed";
    Click(tree->FindNodeById(3)->nodeButton->get_gameObject());
    EXPECT_EQ(TextOf(built[0].Find("tooltip.title")), "Talk");
    EXPECT_FALSE(Shown(tooltip->locksGroup));
    EXPECT_FALSE(Shown(tooltip->traitsGroup));
    EXPECT_FALSE(Shown(tooltip->rewardsGroup));
    Click(tree->FindNodeById(3)->nodeButton->get_gameObject());
    EXPECT_TRUE(Shown(tooltip->defaultView));
    EXPECT_FALSE(Shown(tooltip->skillGroup));
    panel->Close();
    RunFrames(1);
    EXPECT_FALSE(tree->nodeTapsEnabled) << "taps act only while the screen is entered";
}

TEST_F(ConflictCrewSelectTest, ASpecialExpeditionCrewMemberShowsTheBonusAndShowingItWhilePlayingHidesIt)
{
    Open();
    const Ref<ConflictCrewSlot> slot = Slot(0);
    slot->expedition = New<ExpeditionContent>();
    slot->expedition->specialCrew = ScriptRuntime::NewArray<String>(1);
    (*slot->expedition->specialCrew)[0] = String("rhee");
    slot->SetCrew(captain->FindCrew(14));
    EXPECT_EQ(slot->bonusGroup->get_alpha(), 0.0f);
    slot->SetCrew(captain->FindCrew(11));
    EXPECT_EQ(slot->bonusGroup->get_alpha(), 1.0f);
    EXPECT_TRUE(slot->bonusParticles->get_isPlaying());
    slot->ShowBonus();
    EXPECT_EQ(slot->bonusGroup->get_alpha(), 0.0f) << "shown while its particles play: hidden";
}

TEST_F(ConflictCrewSelectTest, TheExpeditionCardDecoratorShowsTheCardsCrewMembersDebuffsAfterItsDelay)
{
    const Ref<GameObject> host = MakeRect("Decorated", canvas);
    const Ref<CrewCard> card = host->AddComponent<CrewCard>();
    const Ref<ExpeditionCrewCardDecorator> decorator = host->AddComponent<ExpeditionCrewCardDecorator>();
    const Ref<GameObject> icon = MakeRect("Debuffs", host);
    decorator->debuffIcon = icon->AddComponent<ReravUveruv::UI::Image>();
    decorator->debuffCounter = Label("DebuffCount", icon);
    decorator->specialMarker = MakeRect("Special", host);
    const Ref<ExpeditionContent> content = New<ExpeditionContent>();
    content->debuffPerStack = 0.25f;
    content->crewDebuffs = New<ScriptRuntime::List<Ref<CrewDebuff>>>();
    const Ref<CrewDebuff> debuff = New<CrewDebuff>();
    debuff->crewId = 11;
    debuff->stacks = 2;
    content->crewDebuffs->Add(debuff);
    card->set_crew(captain->FindCrew(12));
    decorator->Init(content, card);
    EXPECT_FALSE(icon->get_activeSelf()) << "no debuffs";
    EXPECT_FALSE(decorator->specialMarker->get_activeSelf());

    // Setting another crew member on the card applies the static look again.
    card->set_crew(captain->FindCrew(11));
    EXPECT_TRUE(icon->get_activeSelf());
    EXPECT_TRUE(captain->FindCrew(11)->tired) << "marked tired";
    EXPECT_FLOAT_EQ(decorator->debuffCounter->get_color().a, 1.0f);
    EXPECT_EQ(decorator->debuffCounter->get_text().ToUTF8(), "2");
    const Ref<Crew> crew = card->get_crew();
    const Ref<SkillValue> leadership = New<SkillValue>();
    leadership->core = 301;
    if (!crew->skills)
        crew->skills = New<Crew::SkillDictionary>();
    crew->skills->set_Item(SkillUtil::ToString(Skill::Leadership), leadership);
    for (const auto& [stacks, shown, counterAlpha] : std::vector<std::tuple<int32_t, int32_t, float>>{{1, 225, 0.0f}, {2, 150, 1.0f}, {5, 0, 1.0f}, {-3, 301, 0.0f}})
    {
        debuff->stacks = stacks;
        decorator->ApplyStatic();
        EXPECT_FLOAT_EQ(decorator->debuffCounter->get_color().a, counterAlpha) << stacks;
        EXPECT_EQ(decorator->GetModifiedSkill(crew, Skill::Leadership), shown) << stacks << ": 301 at 0.25 a stack, the tired mark not counted";
    }
    EXPECT_EQ(decorator->GetModifiedSkill(nullptr, Skill::Leadership), 0);

    debuff->stacks = 2;
    decorator->ApplyStatic();
    decorator->UpdateDebuffs(0.5f);
    RunFrames(40);
    ASSERT_TRUE(decorator->sequence) << "the icon dims and comes back";
    decorator->Init(nullptr, card);
    EXPECT_FALSE(icon->get_activeSelf()) << "outside an expedition";
    EXPECT_FALSE(captain->FindCrew(11)->tired);
}

// [SECTION] Starting

TEST_F(ConflictCrewSelectTest, StartPaysLocksTheUIAndSendsTheQuestCrewAndMasteryThenOpensTheConflict)
{
    captain->conflictProgress = New<ConflictProgress>();
    captain->conflictProgress->id = 77;
    server.Route("GET", Path::kStartConflictPath, {{200, GameServerDouble::PlainReply(""), {}, 0, true}});
    Open(std::vector<int32_t>{11, 12, 14}, MasteryLevel(1));
    Click(built[0].Find("start"));
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked()) << "locked while the request is in flight";
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    EXPECT_EQ(Param(Path::kIdParam), "30");
    EXPECT_EQ(Param(Path::kCrewParam), "11,12,14");
    EXPECT_EQ(Param(Path::kMasteryParam), "1");
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    ASSERT_TRUE(conflict->get_Entered()) << "the conflict screen opens on the started conflict";
    EXPECT_EQ(conflict->progress, captain->conflictProgress);
    EXPECT_EQ(conflict->questContext, Ref<QuestContext>(context)) << "with the context it was given";
}

TEST_F(ConflictCrewSelectTest, AFailedStartShowsTheErrorUnlockedAndKeepsTheSelection)
{
    server.Route("GET", Path::kStartConflictPath, {{500, R"({"error":"no"})", {}}});
    Open();
    Click(built[0].Find("start"));
    ASSERT_TRUE(WaitUntil([&] { return Entered<ErrorPanel>(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{11, 12, 14}));
    EXPECT_FALSE(conflict->get_Entered());
}

TEST_F(ConflictCrewSelectTest, AnIncompleteCrewGetsTheRequirementsPopupAndNoRequest)
{
    Open(std::vector<int32_t>{11});
    panel->OnStartMission();
    RunFrames(2);
    ASSERT_TRUE(Entered<ConfirmationPopupPanel>());
    const Ref<ConfirmationPopupPanel> popup = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
    EXPECT_EQ(popup->shown->title.ToUTF8(), ConflictCrewSelectTexts::kRequirementsTitle);
    EXPECT_EQ(popup->shown->message.ToUTF8(), ConflictCrewSelectTexts::kRequirementsMessage);
    EXPECT_TRUE(panel->get_Entered());
    RunFrames(5);
    EXPECT_EQ(CallsTo(Path::kStartConflictPath), 0u);
}

TEST_F(ConflictCrewSelectTest, AMissionThatIsOverClosesTheScreenWithAPopup)
{
    quest->cadet = true; // and the captain has no cadet schedule
    Open();
    Click(built[0].Find("start"));
    RunFrames(2);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(context->cancelled, 1);
    EXPECT_TRUE(Entered<ConfirmationPopupPanel>());
    EXPECT_EQ(CallsTo(Path::kStartConflictPath), 0u);
}

TEST_F(ConflictCrewSelectTest, AnExpiredExpeditionTimerClosesTheScreenOnceItsPopupIsDismissed)
{
    const Ref<Mission> mission = New<Mission>();
    mission->Init();
    mission->id = 9;
    mission->missionType = int32_t(MissionType::Expedition);
    mission->eventId = 5;
    const Ref<GameEvent> event = New<GameEvent>();
    event->id = 5;
    GameTests::SetOnlyPhaseEnd(*event, Timestamp::FromOffset(1.5));
    event->content = New<ExpeditionContent>();
    ReravUveruv::As<ExpeditionContent>(event->content.Get())->attemptEnd = Timestamp::FromOffset(60); // the phase ends first
    captain->missions = New<ScriptRuntime::List<Ref<Mission>>>();
    captain->missions->Add(mission);
    captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
    captain->events->Add(event);
    Open();
    EXPECT_TRUE(panel->ui->expeditionTimer->get_Running());
    EXPECT_TRUE(Shown(built[0].Find("expeditionTimer")));
    EXPECT_FALSE(TextOf(built[0].Find("expeditionTimer.text")).empty());
    RunFrames(150);
    ASSERT_TRUE(Entered<ErrorPanel>());
    EXPECT_TRUE(panel->get_Entered()) << "until the popup is dismissed";
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    Click(error->firstButton->get_gameObject());
    RunFrames(2);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(context->cancelled, 1);
}

TEST_F(ConflictCrewSelectTest, AMissionsConflictOpensTheScreenWithTheMissionsContextSoItsEndGoesOn)
{
    captain->conflictProgress = nullptr;
    const Ref<Mission> mission = New<Mission>();
    mission->Init();
    mission->id = 9;
    quest->mission = mission;
    EXPECT_TRUE(quest->OpenUI(MasteryLevel(0)));
    RunFrames(2);
    ASSERT_TRUE(panel->get_Entered());
    const Ref<MissionQuestContext> context(ReravUveruv::As<MissionQuestContext>(panel->questContext.Get()));
    ASSERT_TRUE(context) << "not the context that does nothing: the conflict's rewards go on with the mission";
    EXPECT_EQ(context->quest.Get(), quest.Get());
}

TEST_F(ConflictCrewSelectTest, AnExpeditionsConflictReplaysThroughTheExpeditionContext)
{
    const Ref<QuestContext> plain = MissionQuestContext::ForQuest(Ref<Quest>(quest.Get()));
    EXPECT_TRUE(ReravUveruv::As<MissionQuestContext>(plain.Get())) << "no expedition mission";
    const Ref<Mission> mission = New<Mission>();
    mission->Init();
    mission->id = 9;
    mission->missionType = int32_t(MissionType::Expedition);
    captain->missions = New<ScriptRuntime::List<Ref<Mission>>>();
    captain->missions->Add(mission);
    ASSERT_EQ(quest->FindMission().Get(), mission.Get());
    const Ref<QuestContext> context = MissionQuestContext::ForQuest(Ref<Quest>(quest.Get()));
    const Ref<ExpeditionReplayContext> replay(ReravUveruv::As<ExpeditionReplayContext>(context.Get()));
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->mission.Get(), mission.Get());
    replay->OnCancel(); // does nothing
    replay->Resume();   // the mission goes on: without a current quest, to where it is played
    RunFrames(1);
}

// Opened from its mission's flow, the crew selection and the conflict go on with the mission once
// the rewards are confirmed; a context given is kept.
TEST_F(ConflictCrewSelectTest, AConflictQuestOpensTheScreenUnderItsMissionsContextOrTheOneGiven)
{
    captain->conflictProgress = nullptr;
    ASSERT_TRUE(quest->OpenUI(MasteryLevel(0)));
    RunFrames(2);
    ASSERT_TRUE(panel->get_Entered());
    const Ref<MissionQuestContext> mission(ReravUveruv::As<MissionQuestContext>(panel->questContext.Get()));
    ASSERT_TRUE(mission) << "not the context that does nothing";
    EXPECT_EQ(mission->quest.Get(), quest.Get());
    Click(built[0].Find("close"));
    RunFrames(2);
    ASSERT_FALSE(panel->get_Entered());

    ASSERT_TRUE(quest->OpenUI(context, MasteryLevel(0)));
    RunFrames(2);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->questContext.Get(), context.Get());
}

TEST_F(ConflictCrewSelectTest, AConflictQuestOpensTheScreenAtItsMasteryWithTheTreeShown)
{
    captain->conflictProgress = nullptr;
    EXPECT_TRUE(quest->OpenUI(MasteryLevel(1)));
    RunFrames(2);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->get_Layer(), 6);
    EXPECT_EQ(panel->quest, quest);
    EXPECT_EQ(panel->mastery, MasteryLevel(1));
    EXPECT_TRUE(tree->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(built[0].Find("title")), "Away team");
    EXPECT_EQ(TextOf(built[0].Find("description")), "Down to the planet");
    Click(built[0].Find("close"));
    RunFrames(2);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(tree->get_gameObject()->get_activeSelf());
}
}
}
