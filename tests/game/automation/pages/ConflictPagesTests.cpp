// The conflict and dispute page objects on fixture panels of the real classes, one-second frames:
// the card choice as a table and on the conflict panel, the skill reads, the crew picker's list,
// the picker scroll's checks and the whole dispute (slots, rounds, rewards).
#include "tests/Shared/game/automation/PageSideRig.h"
#include "tests/Shared/game/automation/ScriptErrors.h"

#include "game/automation/pages/ConflictPages.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/missions/ChallengeResultCard.h"
#include "game/features/missions/ConflictButton.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/store/BuyButton.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ConflictCrewSelectScreen.h"
#include "game/ui/screens/QuestScreens.h"
#include "game/ui/screens/TileScreens.h"

#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Names = std::vector<std::string>;
using Game::ConflictCrewSelectPanelTestObject;
using Game::ConflictPanelTestObject;
using Game::DisputePanelTestObject;
using Game::Skill;
using GameTests::Raised;
namespace ConflictNames = Game::ConflictPageNames;
namespace SharedNames = Game::PageNames;
namespace PageTexts = Game::ConflictPageTexts;

// On a click: shows one object and hides another (either may be null).
class ClickSwitch final : public ReravUveruv::EventSystems::UIBehaviour, public ReravUveruv::EventSystems::IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(ClickSwitch, ReravUveruv::EventSystems::UIBehaviour)
public:
    GameObjectRef show, hide;
    void OnPointerClick(ReravUveruv::EventSystems::PointerEventData*) override
    {
        if (show)
            show->SetActive(true);
        if (hide)
            hide->SetActive(false);
    }
};
void RegisterConflictPageTestClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ClickSwitch>("ConflictPageTests", "ClickSwitch").Implements<ReravUveruv::EventSystems::IPointerClickHandler>();
}

class ConflictPagesTest : public PageSideRig
{
protected:
    void SetUp() override
    {
        PageSideRig::SetUp();
        if (!ScriptRuntime::FindImage("ConflictPageTests.dll"))
            ScriptRuntime::RegisterImage("ConflictPageTests.dll", &RegisterConflictPageTestClasses);
    }
    void TearDown() override
    {
        // The conflict screen never woke, so its lists are let go here rather than on its destroy.
        if (const Ref<Game::ConflictPanel> panel = Game::UIMgr::FindRegistered<Game::ConflictPanel>())
        {
            panel->crewCards.clear();
            panel->challengeButtons.clear();
        }
        roll = nullptr;
        PageSideRig::TearDown();
    }
    // A skill widget named for the finds under the parent, showing the value.
    void SkillWidget(const GameObjectRef& parent, Skill skill, const char* value)
    {
        const GameObjectRef object = Rect(ConflictNames::kSkillDisplay, parent);
        const Ref<Game::SkillDisplay> display = object->AddComponent<Game::SkillDisplay>();
        display->skill = skill;
        display->valueText = RichLabel("value", object, value)->GetComponent<Game::Text::LumitextUI>();
    }
    // A crew card (a button with a click recorder) named "CrewCard.<crew>" showing the crew name.
    Ref<Game::CrewCard> Card(const std::string& crew, const GameObjectRef& parent)
    {
        const GameObjectRef object = Button((std::string(SharedNames::kCrewCard) + "." + crew).c_str(), parent);
        const Ref<Game::CrewCard> card = object->AddComponent<Game::CrewCard>();
        card->nameText = RichLabel("name", object, crew.c_str())->GetComponent<Game::Text::LumitextUI>();
        return card;
    }
    static Ref<Game::Challenge> NewChallenge(Skill skill, int32_t difficulty)
    {
        Ref<Game::Challenge> challenge = ScriptRuntime::New<Game::Challenge>();
        challenge->skill = skill;
        challenge->difficulty = difficulty;
        return challenge;
    }
    static Ref<Game::OwnedCrew> Member(const char* name)
    {
        Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
        crew->Init();
        crew->symbol = crew->name = crew->shortName = String(name);
        return crew;
    }

    // The conflict screen: three cards showing Engineering values, one challenge (Engineering,
    // difficulty 10), a roll view that a challenge click shows and its own click hides.
    Ref<Game::ConflictPanel> ConflictScreen(const std::vector<const char*>& values)
    {
        const Ref<Game::ConflictPanel> panel = FieldPanel<Game::ConflictPanel>("ConflictPanel");
        for (size_t i = 0; i < values.size(); ++i)
        {
            const Ref<Game::CrewCard> card = Card("Card" + std::to_string(i), canvas);
            SkillWidget(card->get_gameObject(), Skill::Research, "99");
            SkillWidget(card->get_gameObject(), Skill::Engineering, values[i]);
            panel->crewCards.push_back(card);
        }
        roll = Rect("Roll");
        roll->SetActive(false);
        const GameObjectRef challengeObject = Rect("Challenge0Host");
        const Ref<Game::ConflictButton> challenge = challengeObject->AddComponent<Game::ConflictButton>();
        const GameObjectRef challengeButton = Button("Challenge0", canvas);
        challengeButton->AddComponent<ClickSwitch>()->show = roll;
        challenge->button = challengeButton->GetComponent<ReravUveruv::UI::Button>();
        challenge->challenge = NewChallenge(Skill::Engineering, 10);
        panel->challengeButtons.push_back(challenge);
        panel->challengeResult = roll->AddComponent<Game::ConflictChallengeResult>();
        return panel;
    }
    // The roll view's button, set once the view's own start-up has run (so only the test's
    // switch answers its clicks).
    void WireRoll(const Ref<Game::ConflictPanel>& panel)
    {
        roll->SetActive(true);
        Seconds(1);
        roll->SetActive(false);
        const GameObjectRef rollButton = Button("RollButton", roll);
        rollButton->AddComponent<ClickSwitch>()->hide = roll;
        panel->challengeResult->cardButton = rollButton->GetComponent<ReravUveruv::UI::Button>();
    }

    // The crew selection: three slot buttons, the fixture crew cards (one per name, before the
    // picker), the crew picker listing the roster, and the start button.
    Ref<Game::ConflictCrewSelectPanel> CrewSelect(const std::vector<const char*>& roster, const std::vector<const char*>& cards)
    {
        const GameObjectRef object = Rect("ConflictCrewSelectPanel");
        const Ref<Game::ConflictCrewSelectPanel> panel = object->AddComponent<Game::ConflictCrewSelectPanel>();
        Seconds(1); // its start-up runs with nothing to wire
        for (int i = 0; i < 3; ++i)
            Button(("slot." + std::to_string(i) + ConflictNames::kCrewSlot).c_str(), object);
        for (const char* name : cards)
            Card(name, object);
        const Game::Screens::BuiltScreen picker = Game::Screens::BuildCrewPicker({}, Game::Screens::TileRefs::Bare, object);
        std::vector<Ref<Game::Crew>> crew;
        for (const char* name : roster)
            crew.push_back(Member(name));
        picker.root->GetComponent<Game::SelectCrewPanel>()->SetExtraCrew(crew);
        const GameObjectRef start = Button("Energize", canvas);
        panel->ui = ScriptRuntime::New<Game::ConflictCrewSelectUI>();
        panel->ui->startButton = start->AddComponent<Game::BuyButton>();
        panel->ui->startButton->button = start->GetComponent<ReravUveruv::UI::Button>();
        panel->ui->startButton->costLabel = RichLabel("amount", start, "6")->GetComponent<Game::Text::LumitextUI>();
        return panel;
    }

    GameObjectRef roll;
};

TEST_F(ConflictPagesTest, TheCardChoiceTakesTheFirstAboveTheDifficultyElseTheFirstHighest)
{
    struct Case
    {
        int32_t difficulty;
        std::vector<std::vector<std::pair<Skill, int32_t>>> cards;
        int32_t chosen;
    };
    const auto E = [](int32_t v) { return std::vector<std::pair<Skill, int32_t>>{{Skill::Research, 50}, {Skill::Engineering, v}}; };
    const std::vector<Case> cases = {
        {10, {E(8), E(12), E(15)}, 1},                                            // the first above, not the highest
        {10, {E(4), E(9), E(9)}, 1},                                              // a tie keeps the earlier card
        {10, {{{Skill::Research, 80}}, {{Skill::Healing, 30}}}, 0},               // nobody has the skill
        {10, {}, 0},                                                              // no cards
        {10, {E(10), E(10), E(11)}, 2},                                           // equal is not above
        {10, {E(0), E(0)}, 0},                                                    // every value 0
        {10, {{{Skill::Engineering, 3}, {Skill::Engineering, 20}}, E(5)}, 1},     // a card's first pair counts
        {-1, {{{Skill::Research, 5}}, E(0)}, 1},                                  // 0 beats a negative difficulty
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        std::vector<Game::CrewCardConflictPanel> records;
        for (size_t i = 0; i < cases[c].cards.size(); ++i)
            records.push_back({nullptr, int32_t(i), cases[c].cards[i]});
        EXPECT_EQ(cases[c].chosen, ConflictPanelTestObject::ChooseCard(records, Skill::Engineering, cases[c].difficulty)) << "case " << c;
    }
}

TEST_F(ConflictPagesTest, TheConflictPanelsCardsSkillsAndChallengeAreReadAsShown)
{
    const Ref<Game::ConflictPanel> panel = ConflictScreen({"8", "12", "15"});
    panel->crewCards.insert(panel->crewCards.begin() + 1, nullptr);
    const std::vector<GameObjectRef> cards = ConflictPanelTestObject::get_cards_crew();
    ASSERT_EQ(3u, cards.size()); // the null entry is left out
    EXPECT_EQ("CrewCard.Card1", cards[1]->get_name().ToUTF8());
    EXPECT_EQ((std::vector<std::pair<Skill, int32_t>>{{Skill::Research, 99}, {Skill::Engineering, 12}}),
              ConflictPanelTestObject::skillsForCrewCard(cards[1]));
    EXPECT_EQ(1, ConflictPanelTestObject::Step_FindBestCharacterToUse());
    EXPECT_EQ(Skill::Engineering, ConflictPanelTestObject::current_skill(0));
    EXPECT_EQ(10, ConflictPanelTestObject::current_difficulty(0));
    EXPECT_EQ("System.IndexOutOfRangeException", Raised([] { ConflictPanelTestObject::current_skill(1); }));
    EXPECT_EQ("System.IndexOutOfRangeException", Raised([] { ConflictPanelTestObject::current_difficulty(-1); }));
    EXPECT_EQ(1u, ConflictPanelTestObject::get_buttons_conflict().size());
    EXPECT_EQ(roll.Get(), ConflictPanelTestObject::get_obj_conflictRollArea().Get());
    EXPECT_FALSE(ConflictPanelTestObject::get_button_challengeResult());
    EXPECT_EQ("System.NullReferenceException", Raised([] { ConflictPanelTestObject::get_string_result(); }));
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ConflictPagesTest, SkillValuesOfAnyTextRaiseTheFormatErrorAndAWidgetWithoutItsComponentTheNullError)
{
    for (const std::string& text : std::vector<std::string>{"", " ", "12a", "\xC3\xA9", "1.5", "++3", "99999999999", std::string(300, '9')})
    {
        const GameObjectRef card = Rect("Card");
        SkillWidget(card, Skill::Healing, text.c_str());
        const std::string raised = Raised([&] { ConflictPanelTestObject::skillsForCrewCard(card); });
        EXPECT_TRUE(raised == "System.FormatException" || raised == "System.OverflowException") << text << " " << raised;
    }
    const GameObjectRef signs = Rect("Signs");
    SkillWidget(signs, Skill::Healing, " -7 ");
    SkillWidget(signs, Skill::Defense, "+3");
    EXPECT_EQ((std::vector<std::pair<Skill, int32_t>>{{Skill::Healing, -7}, {Skill::Defense, 3}}), ConflictPanelTestObject::skillsForCrewCard(signs));
    const GameObjectRef bare = Rect("Bare");
    Rect(ConflictNames::kSkillDisplay, bare);
    EXPECT_EQ("System.NullReferenceException", Raised([&] { ConflictPanelTestObject::skillsForCrewCard(bare); }));
    EXPECT_TRUE(ConflictPanelTestObject::skillsForCrewCard(Rect("Empty")).empty());
}

TEST_F(ConflictPagesTest, WithoutPanelsFieldReadsRaiseFindsRecordAndTheInstanceIsKeptOnce)
{
    EXPECT_EQ("System.NullReferenceException", Raised([] { ConflictPanelTestObject::get_cards_crew(); }));
    EXPECT_EQ("System.NullReferenceException", Raised([] { ConflictCrewSelectPanelTestObject::get_button_energize(); }));
    EXPECT_EQ("System.NullReferenceException", Raised([] { DisputePanelTestObject::get_string_storyQuestText(); }));
    EXPECT_TRUE(Failures().empty());
    EXPECT_TRUE(ConflictCrewSelectPanelTestObject::get_items_crewSlots().empty());
    EXPECT_TRUE(ConflictCrewSelectPanelTestObject::get_crew_all().empty());
    EXPECT_TRUE(DisputePanelTestObject::get_button_disputeFaction().empty());
    EXPECT_EQ(4u, Failures().size()) << ::testing::PrintToString(Failures()); // the picker find and its own failure

    const Ref<DisputePanelTestObject> steps = DisputePanelTestObject::get_steps();
    EXPECT_EQ(steps.Get(), DisputePanelTestObject::get_steps().Get());
    EXPECT_EQ(1u, host->GetComponents(ReravUveruv::SystemTypeOf<DisputePanelTestObject>())->GetLength());
    EXPECT_NE(static_cast<ReravUveruv::Component*>(steps.Get()),
              static_cast<ReravUveruv::Component*>(ConflictPanelTestObject::get_steps().Get()));
}

TEST_F(ConflictPagesTest, TheDisputePanelKeepsItsLastQuestButtonsAndFindsFactionButtons)
{
    const Ref<Game::DisputePanel> panel = FieldPanel<Game::DisputePanel>("DisputePanel");
    panel->missionDescription = RichLabel("mission.description", canvas, "Stop the raid")->GetComponent<Game::Text::LumitextUI>();
    EXPECT_EQ("Stop the raid", DisputePanelTestObject::get_string_storyQuestText().ToUTF8());
    EXPECT_FALSE(DisputePanelTestObject::get_buttons_quest().has_value());
    const GameObjectRef line = Rect("line", panel->get_gameObject());
    Button(ConflictNames::kQuestButton, Rect("nodeTemplate(Clone)", line));
    Button(ConflictNames::kQuestButton, Rect("nodeTemplate(Clone)", line));
    Button("resolve.0.button", Rect("resolve.0", panel->get_gameObject()));
    Button("faction.0.mission", panel->get_gameObject());
    const std::optional<std::vector<GameObjectRef>> quests = DisputePanelTestObject::get_buttons_quest();
    ASSERT_TRUE(quests.has_value());
    EXPECT_EQ(2u, quests->size());
    // The resolution item and its button; the row's shuttle button is none of them.
    EXPECT_EQ(2u, DisputePanelTestObject::get_button_disputeFaction().size());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ConflictPagesTest, TheCrewListIsThePickersOwnListSoCrewAddedLaterShow)
{
    const Ref<Game::ConflictCrewSelectPanel> panel = CrewSelect({"Rhee", "Tavin"}, {});
    const std::vector<Ref<Game::Crew>>& crew = ConflictCrewSelectPanelTestObject::get_crew_all();
    ASSERT_EQ(2u, crew.size());
    const Ref<Game::SelectCrewPanel> picker = Game::Driver::FindIn(panel, Game::By::Name, String(SharedNames::kCrewPicker), false)->GetComponent<Game::SelectCrewPanel>();
    picker->SetExtraCrew({Member("Rhee"), Member("Tavin"), Member("Oriel")});
    EXPECT_EQ(3u, crew.size());
    EXPECT_EQ(&picker->get_AllCrew(), &ConflictCrewSelectPanelTestObject::get_crew_all());
    EXPECT_EQ(3u, ConflictCrewSelectPanelTestObject::get_items_crewSlots().size());
    EXPECT_EQ("6", ConflictCrewSelectPanelTestObject::get_string_kaironCost().ToUTF8());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ConflictPagesTest, ThePickerScrollChecks31TimesForCardsThenRecordsTheTimeOutAndGoesOn)
{
    const GameObjectRef object = Rect("ConflictCrewSelectPanel");
    object->AddComponent<Game::ConflictCrewSelectPanel>();
    const Ref<DisputePanelTestObject> steps = DisputePanelTestObject::get_steps();
    // 30 pauses between the 31 checks, then the picker's failure and the closing pause.
    const int seconds = Run(steps->ScrollToIndex(0));
    EXPECT_TRUE(seconds == 31 || seconds == 32) << seconds;
    EXPECT_EQ((Names{PageTexts::kCrewCardsTimeout, PageTexts::kPickerMissing}), Failures());

    Start(steps->ScrollToIndex(0));
    Seconds(5);
    Card("Late", object); // cards show up: the wait ends at its next check
    EXPECT_LE(Finish(), 7);
    EXPECT_EQ(3u, Failures().size()); // still no picker
}

TEST_F(ConflictPagesTest, ThePickerScrollMovesTheListToTheIndex)
{
    CrewSelect({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, {"A"});
    Seconds(1);
    const GameObjectRef list = Game::Driver::FindIn(ConflictCrewSelectPanelTestObject::get_primary(), Game::By::Name, String(ConflictNames::kScrollView), true);
    const Ref<ReravUveruv::UI::ScrollRect> scroll = list->GetComponent<ReravUveruv::UI::ScrollRect>();
    const Ref<Game::AbstractVirtualList> rows = list->GetComponent<Game::AbstractVirtualList>();
    EXPECT_LE(Run(DisputePanelTestObject::get_steps()->ScrollToIndex(8)), 2);
    EXPECT_EQ(rows->GetCenteredScrollPosition(8).y, scroll->get_content()->get_anchoredPosition().y);
    EXPECT_NE(rows->GetCenteredScrollPosition(0).y, rows->GetCenteredScrollPosition(8).y);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(ConflictPagesTest, ADisputeFillsRequestedThenRandomCrewAndPlaysAtMostFiveRounds)
{
    CrewSelect({"Rhee", "Tavin", "Brenn"}, {"Rhee", "Tavin", "Brenn"});
    const Ref<Game::ConflictPanel> conflict = ConflictScreen({"8", "12", "15"});
    WireRoll(conflict);
    const Ref<Game::RewardsPanel> rewards = FieldPanel<Game::RewardsPanel>("RewardsPanel");
    rewards->confirmButton = UIButton("RewardsContinue");
    EventLog().clear();

    const std::vector<Game::CrewRequest> requests = {{"crew_1", {"Tavin", "first officer"}}, {"crew_2", {"Rhee", "captain"}}};
    Start(DisputePanelTestObject::get_steps()->RunDispute(requests));
    EXPECT_GT(Finish(300), 0);
    const Names clicks = Clicks();
    ASSERT_GE(clicks.size(), 7u) << ::testing::PrintToString(clicks);
    EXPECT_EQ((Names{"click:slot.0.slot", "click:CrewCard.Tavin", "click:slot.1.slot", "click:CrewCard.Rhee", "click:slot.2.slot",
                     "click:CrewCard.Brenn", "click:Energize"}),
              Names(clicks.begin(), clicks.begin() + 7));
    // The cards stay shown: five rounds of the card above the difficulty, the challenge and the roll.
    Names rounds;
    for (int i = 0; i < 5; ++i)
        rounds.insert(rounds.end(), {"click:CrewCard.Card1", "click:Challenge0", "click:RollButton"});
    rounds.push_back("click:RewardsContinue");
    EXPECT_EQ(rounds, Names(clicks.begin() + 7, clicks.end()));
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(ConflictPagesTest, ARoundsEndWhenTheCardsGoAndARequestedCrewMemberOutsideTheRosterEndsTheDispute)
{
    CrewSelect({"Rhee", "Tavin", "Brenn"}, {"Rhee", "Tavin", "Brenn"});
    const Ref<Game::ConflictPanel> conflict = ConflictScreen({"8"});
    WireRoll(conflict);
    // The roll's click hides the only card too: one round.
    const Ref<Game::RewardsPanel> rewards = FieldPanel<Game::RewardsPanel>("RewardsPanel");
    rewards->confirmButton = UIButton("RewardsContinue");
    const GameObjectRef card = conflict->crewCards[0]->get_gameObject();
    conflict->challengeResult->cardButton->get_gameObject()->AddComponent<ClickSwitch>()->hide = card;
    EventLog().clear();
    Start(DisputePanelTestObject::get_steps()->RunDispute({{"crew_1", {"Rhee", ""}}, {"crew_2", {"Tavin", ""}}}));
    EXPECT_GT(Finish(300), 0);
    EXPECT_EQ(1u, EventsStarting("click:Challenge0").size()) << ::testing::PrintToString(Clicks());
    EXPECT_EQ(1u, EventsStarting("click:RewardsContinue").size());
    EXPECT_EQ(3u, EventsStarting("click:slot.").size());

    EventLog().clear();
    Start(DisputePanelTestObject::get_steps()->RunDispute({{"crew_9", {"Dace", ""}}}));
    EXPECT_GT(Finish(120), 0);
    EXPECT_EQ((Names{"click:slot.0.slot"}), Clicks()); // the missing card's read ended it
}

TEST_F(ConflictPagesTest, RandomSlotsTakeCrewNoSlotTookYetAndNeverACardWithoutAName)
{
    // The unnamed card comes first; the two random slots must take Tavin and Brenn, one each.
    CrewSelect({"Rhee", "Tavin", "Brenn"}, {"", "Rhee", "Tavin", "Brenn"});
    const Ref<Game::RewardsPanel> rewards = FieldPanel<Game::RewardsPanel>("RewardsPanel");
    rewards->confirmButton = UIButton("RewardsContinue");
    for (int run = 0; run < 4; ++run) // the picks are random: a repeat shows within a few runs
    {
        EventLog().clear();
        Start(DisputePanelTestObject::get_steps()->RunDispute({{"crew_1", {"Rhee", ""}}}));
        EXPECT_GT(Finish(120), 0);
        const Names clicks = Clicks();
        ASSERT_GE(clicks.size(), 6u) << ::testing::PrintToString(clicks);
        EXPECT_EQ((Names{"click:slot.0.slot", "click:CrewCard.Rhee", "click:slot.1.slot"}), Names(clicks.begin(), clicks.begin() + 3));
        EXPECT_EQ("click:slot.2.slot", clicks[4]);
        Names randomCards{clicks[3], clicks[5]};
        std::sort(randomCards.begin(), randomCards.end());
        EXPECT_EQ((Names{"click:CrewCard.Brenn", "click:CrewCard.Tavin"}), randomCards) << ::testing::PrintToString(clicks);
    }
}

TEST_F(ConflictPagesTest, TheNamesMatchTheBuiltCrewSelectionAndDisputePanels)
{
    const Game::Screens::BuiltScreen selection = Game::Screens::BuildConflictCrewSelectPanel({}, Game::Screens::TileRefs::Full);
    selection.root->get_transform()->SetParent(canvas->get_transform(), false);
    const Game::Screens::BuiltScreen dispute = Game::Screens::BuildDisputePanel({}, canvas);
    Seconds(1);
    const std::vector<GameObjectRef> slots = ConflictCrewSelectPanelTestObject::get_items_crewSlots();
    ASSERT_EQ(3u, slots.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(selection.Find("slot." + std::to_string(i) + ".slot").Get(), slots[size_t(i)].Get());
    // The crew cards are the picker's (here its cell template alone): the slots' own cards are
    // named for their slots, so a selection's first crew card is the picker's first.
    const std::vector<Ref<Game::CrewCard>> cards = ConflictCrewSelectPanelTestObject::get_crewCards_all();
    ASSERT_EQ(1u, cards.size());
    ASSERT_TRUE(cards[0]);
    for (int i = 0; i < 3; ++i)
    {
        const GameObjectRef slotCard = selection.Find("slot." + std::to_string(i) + ".card");
        ASSERT_TRUE(slotCard && slotCard->GetComponent<Game::CrewCard>());
        EXPECT_NE(slotCard.Get(), cards[0]->get_gameObject().Get());
    }
    EXPECT_TRUE(ConflictCrewSelectPanelTestObject::get_crew_all().empty());
    EXPECT_EQ(ConflictCrewSelectPanelTestObject::get_primary()->backButton.Get(), ConflictCrewSelectPanelTestObject::get_button_close().Get());
    EXPECT_TRUE(ConflictCrewSelectPanelTestObject::get_button_energize());

    // The factions' resolution items, each followed by its button and label; a click on the first
    // reaches its button, not a row's shuttle button.
    const std::vector<GameObjectRef> factions = DisputePanelTestObject::get_button_disputeFaction();
    ASSERT_EQ(9u, factions.size());
    EXPECT_EQ(dispute.Find("resolve.0").Get(), factions[0].Get());
    EXPECT_EQ(dispute.Find("resolve.0.button").Get(), Game::Driver::TryReturnFirstClickableObject(factions[0]).Get());
    EXPECT_EQ(dispute.Find("mission.description").Get(), DisputePanelTestObject::get_gui_storyQuestText()->get_gameObject().Get());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(ConflictPagesTest, CrewCardObjectsWithoutTheirComponentAreListedAsNull)
{
    const GameObjectRef object = Rect("ConflictCrewSelectPanel");
    object->AddComponent<Game::ConflictCrewSelectPanel>();
    Seconds(1);
    Card("Rhee", object);
    Rect("CrewCardFrame", object);
    const std::vector<Ref<Game::CrewCard>> cards = ConflictCrewSelectPanelTestObject::get_crewCards_all();
    ASSERT_EQ(2u, cards.size());
    EXPECT_TRUE(cards[0]);
    EXPECT_FALSE(cards[1]);
}
}
}
