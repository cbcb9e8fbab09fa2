// ArenaTests on fixture panels of the game's classes, one-second frames: its attributes (the
// stations test a masterless dependency test), the level gate of its set-up, the stations filled
// with crew not yet seated, the battle-stations wait, the ticket purchase's check and wait, and
// the choice of the opponent to fight.
#include "tests/Shared/BuildInfo.h"
#include "tests/Shared/game/automation/SuiteRig.h"
#include "tests/Shared/game/automation/SuiteAttributes.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/pages/ArenaPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/automation/suites/ArenaTests.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/ui/framework/Popups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Game::ArenaTests;
using Names = std::vector<std::string>;
namespace ArenaNames = Game::ArenaPageNames;
namespace ArenaTexts = Game::ArenaTestsTexts;

// On a click: shows the object.
class ShowOnClick final : public ReravUveruv::EventSystems::UIBehaviour, public ReravUveruv::EventSystems::IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(ShowOnClick, ReravUveruv::EventSystems::UIBehaviour)
public:
    GameObjectRef shown;
    void OnPointerClick(ReravUveruv::EventSystems::PointerEventData*) override
    {
        if (shown)
            shown->SetActive(true);
    }
};
// On a click: its index is noted (the opponents' buy buttons share one name).
class NoteOnClick final : public ReravUveruv::EventSystems::UIBehaviour, public ReravUveruv::EventSystems::IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(NoteOnClick, ReravUveruv::EventSystems::UIBehaviour)
public:
    int index = 0;
    static std::vector<int>& Noted()
    {
        static std::vector<int> s_Noted;
        return s_Noted;
    }
    void OnPointerClick(ReravUveruv::EventSystems::PointerEventData*) override { Noted().push_back(index); }
};
void RegisterArenaSuiteTestClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShowOnClick>("ArenaSuiteTests", "ShowOnClick").Implements<ReravUveruv::EventSystems::IPointerClickHandler>();
    image.Class<NoteOnClick>("ArenaSuiteTests", "NoteOnClick").Implements<ReravUveruv::EventSystems::IPointerClickHandler>();
}

class ArenaSuiteTest : public SuiteRig
{
protected:
    void SetUp() override
    {
        SuiteRig::SetUp();
        if (!ScriptRuntime::FindImage("ArenaSuiteTests.dll"))
            ScriptRuntime::RegisterImage("ArenaSuiteTests.dll", &RegisterArenaSuiteTestClasses);
        suite = Suite<ArenaTests>();
        Captain(15);
    }
    void TearDown() override
    {
        suite = nullptr;
        match = nullptr;
        SuiteRig::TearDown();
    }
    // The divisions with the commander division's item, and the match panel with its battle
    // stations button and ticket counter.
    void ArenaPanels(const char* tickets = "0")
    {
        const Ref<Game::PvpDivisionsPanel> divisions = ShownPanel<Game::PvpDivisionsPanel>("PvpDivisionsPanel");
        Button((std::string(ArenaNames::kDivisionItem) + ".commander").c_str(), divisions->get_gameObject())->AddComponent<Game::PvpDivisionItem>();
        match = ShownPanel<Game::PVPMatchPanel>("PVPMatchPanel");
        match->battleStationsButton = ButtonUnder("BattleStations", match->get_gameObject());
        match->topBar = TicketCounter(tickets, Game::Currency::MatchTickets);
    }
    // The battle stations with the slots and crew cards; a card's click shows its seated marker.
    Ref<Game::PVPBattleStationsPanel> Stations(int slots, const Names& crew)
    {
        const Ref<Game::PVPBattleStationsPanel> stations = ShownPanel<Game::PVPBattleStationsPanel>("PVPBattleStationsPanel");
        static_cast<Game::UIPanel&>(*stations).backButton = ButtonUnder("StationsClose", stations->get_gameObject());
        for (int i = 0; i < slots; ++i)
            Button((std::string(ArenaNames::kShipCrewSlot) + "." + std::to_string(i)).c_str(), stations->get_gameObject());
        for (const std::string& member : crew)
        {
            const GameObjectRef card = Button(("CrewCard." + member).c_str(), stations->get_gameObject());
            const GameObjectRef marker = Rect(ArenaNames::kStationedMarker, card);
            marker->SetActive(false);
            card->AddComponent<ShowOnClick>()->shown = marker;
        }
        const Ref<Game::ConfirmationPopupPanel> popup = FieldPanel<Game::ConfirmationPopupPanel>("ConfirmationPopupPanel");
        popup->standardLayout = ScriptRuntime::New<Game::PopupConfirm>();
        popup->standardLayout->confirmButton = UIButton("SaveConfirm");
        return stations;
    }
    // The opponents: each an opponent choice holding a buy button, the given ones not usable.
    std::vector<GameObjectRef> Opponents(int count, const std::set<int>& unusable = {})
    {
        std::vector<GameObjectRef> buys;
        for (int i = 0; i < count; ++i)
        {
            const GameObjectRef choice = Rect((std::string(ArenaNames::kOpponentChoice) + "." + std::to_string(i)).c_str(), match->get_gameObject());
            buys.push_back(Button(Game::StorePageNames::kPlainBuy, choice));
            buys.back()->AddComponent<NoteOnClick>()->index = i;
            if (unusable.count(i))
                buys.back()->SetActive(false);
        }
        return buys;
    }
    // A battle that has ended: its ability passes click nothing and the rewards continue.
    void EndedBattle()
    {
        const Ref<Game::RewardsPanel> rewards = FieldPanel<Game::RewardsPanel>("RewardsPanel");
        rewards->confirmButton = UIButton("RewardsContinue");
        pages->rewardsContinue = rewards->confirmButton;
        pages->actions = {PanelButton("Ability")};
    }
    Ref<ArenaTests> suite;
    Ref<Game::PVPMatchPanel> match;
};

TEST_F(ArenaSuiteTest, TheStationsTestIsAMasterlessDependencyTestOfOrderOne)
{
    const GameTests::Texts both = {"\"Arena\"", "\"SMOKETEST\""};
    EXPECT_EQ(GameTests::ClassAttributeTexts<ArenaTests>(), GameTests::Texts{"AutomationClass"}) << "no DependencyClass: no master";
    EXPECT_EQ(GameTests::MethodAttributeTexts<ArenaTests>(),
              (GameTests::MethodTexts{{"SetUp", {"SetUp"}},
                                      {"Arena_CommanderDivision_ShipAndCrew_CanSet", {"\"Arena\"", "\"SMOKETEST\"", "DependencyTest(1)"}},
                                      {"Arena_AdditionalTickets_CanPurchase", both},
                                      {"Arena_CommanderDivision_Battle_CanComplete", both}}));
    EXPECT_EQ(GameTests::DeclaredTests<ArenaTests>(),
              (Names{"Arena_CommanderDivision_ShipAndCrew_CanSet", "Arena_AdditionalTickets_CanPurchase", "Arena_CommanderDivision_Battle_CanComplete"}));
}

TEST_F(ArenaSuiteTest, TheArenaCategorySelectsTheThreeTests)
{
    Game::AutomationState().launchType = Game::LaunchType::SingleCategory;
    Game::AutomationState().AllMethodsInFramework = {};
    Names keys;
    for (const Game::TestEntry& entry : Game::AutomationMaster::GetAllMethodsToRun("arena"))
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (Names{"ArenaTests|Arena_AdditionalTickets_CanPurchase", "ArenaTests|Arena_CommanderDivision_Battle_CanComplete",
                           "ArenaTests|Arena_CommanderDivision_ShipAndCrew_CanSet"}));
    Game::AutomationState().AllMethodsInFramework = {};
}

TEST_F(ArenaSuiteTest, OnlyACaptainAboveLevelNineOpensTheArena)
{
    CheckLevelGate([this] { return suite->SetUp(); }, [this] { return suite->Arena_CommanderDivision_ShipAndCrew_CanSet(); }, "click:ArenaMarker");
}

TEST_F(ArenaSuiteTest, EverySlotTakesACrewMemberNotYetSeatedThenTheChangesAreSaved)
{
    ArenaPanels();
    Stations(3, {"Ara", "Bex", "Cyl"});
    EventLog().clear();
    Run(suite->Arena_CommanderDivision_ShipAndCrew_CanSet());
    const Names clicks = Clicks();
    ASSERT_EQ(clicks.size(), 10u) << ::testing::PrintToString(clicks);
    EXPECT_EQ(Names(clicks.begin(), clicks.begin() + 2), (Names{"click:DivisionItem.commander", "click:BattleStations"}));
    std::set<std::string> seated;
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(clicks[size_t(2 + 2 * slot)], "click:StationSlot." + std::to_string(slot));
        EXPECT_EQ(clicks[size_t(3 + 2 * slot)].rfind("click:CrewCard.", 0), 0u);
        seated.insert(clicks[size_t(3 + 2 * slot)]);
    }
    EXPECT_EQ(seated.size(), 3u) << "no crew member seated twice";
    EXPECT_EQ(Names(clicks.end() - 2, clicks.end()), (Names{"click:StationsClose", "click:SaveConfirm"}));
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(ArenaSuiteTest, TheBattleStationsWaitGivesUpAfterSixteenPauses)
{
    // Seconds from the commander click's pointer event until the battle stations button is
    // clicked, or its click fails.
    const auto untilStations = [this](bool usable) {
        Drop<Game::PVPMatchPanel>();
        Drop<Game::PvpDivisionsPanel>();
        Drop<Game::PVPBattleStationsPanel>();
        ArenaPanels();
        match->battleStationsButton->get_gameObject()->SetActive(usable);
        Stations(0, {});
        const size_t before = FreshTest();
        EventLog().clear();
        Seconds(5); // an earlier failure's screenshot grace has passed
        Start(suite->Arena_CommanderDivision_ShipAndCrew_CanSet());
        while (EventsStarting("click:DivisionItem.commander").empty())
            Seconds(1);
        int seconds = 0;
        for (; seconds < 90 && EventsStarting("click:BattleStations").empty() && Failures().size() == before; ++seconds)
            Seconds(1);
        Finish();
        return seconds;
    };
    // The same for a plain click of the driver with the suite's time-out: how much longer a click
    // takes to fail than to land.
    const auto untilClick = [this](bool usable) {
        const GameObjectRef target = Button("Plain", canvas);
        target->SetActive(usable);
        const size_t before = FreshTest();
        EventLog().clear();
        Seconds(5);
        Start(driver->Click(target, String("Clicking the plain button"), ArenaTexts::kClickTimeout));
        int seconds = 0;
        for (; seconds < 90 && EventsStarting("click:Plain").empty() && Failures().size() == before; ++seconds)
            Seconds(1);
        Finish();
        target->SetActive(false);
        return seconds;
    };
    const int clicked = untilStations(true);
    EXPECT_EQ(EventsStarting("click:BattleStations").size(), 1u);
    const int failed = untilStations(false);
    ASSERT_FALSE(Failures().empty());
    EXPECT_NE(Failures().back().find("battle stations"), std::string::npos) << Failures().back();
    const int clickTimeOut = untilClick(false) - untilClick(true);
    EXPECT_GE(clickTimeOut, int(ArenaTexts::kClickTimeout));
    EXPECT_EQ(failed - clicked, 16 + clickTimeOut) << "16 pauses, then the click's own time-out";
}

TEST_F(ArenaSuiteTest, APurchaseMustAddTenTicketsAndChangeTheCountWithinSixteenPauses)
{
    CheckTicketPurchases({{"12", {}},
                          {"8", {"Buying arena tickets adds 10: the count went from 2 to 8."}},
                          {"2", {ArenaTexts::kTicketsTimeout, "Buying arena tickets adds 10: the count went from 2 to 2."}}},
                         [this](const char* after) {
                             Drop<Game::PVPMatchPanel>();
                             Drop<Game::PvpDivisionsPanel>();
                             Drop<Game::PurchasePopupPanel>();
                             ArenaPanels("2");
                             PurchasePopup(ReravUveruv::As<Game::TopHudBar>(match->topBar.Get())->ticketsButton->balanceText, after);
                         },
                         [this] { return suite->Arena_AdditionalTickets_CanPurchase(); },
                         {"click:DivisionItem.commander", "click:Tickets", "click:Confirm"});
}

TEST_F(ArenaSuiteTest, ThreeOpponentsGiveARandomOneFewerTheFirstUsable)
{
    struct Case
    {
        int count;
        std::set<int> unusable;
        std::set<int> fought; // empty: the click fails
    };
    for (const Case& c : std::vector<Case>{{1, {}, {0}}, {2, {}, {0}}, {2, {0}, {1}}, {2, {0, 1}, {}}, {3, {}, {0, 1, 2}}})
    {
        std::set<int> seen;
        // Three opponents are drawn from at random: a few runs see more than one (24 runs; 12 under
        // AddressSanitizer, where all alike is still a chance of 1 in 177 147).
        const int runs = c.count == 3 ? (korvotest::UnderAddressSanitizer() ? 12 : 24) : 1;
        for (int run = 0; run < runs; ++run)
        {
            Drop<Game::PVPMatchPanel>();
            Drop<Game::PvpDivisionsPanel>();
            Drop<Game::RewardsPanel>();
            ArenaPanels();
            const std::vector<GameObjectRef> buys = Opponents(c.count, c.unusable);
            EndedBattle();
            const size_t before = FreshTest();
            EventLog().clear();
            NoteOnClick::Noted().clear();
            Run(suite->Arena_CommanderDivision_Battle_CanComplete());
            const Names failures(Failures().begin() + before, Failures().end());
            if (c.fought.empty())
            {
                EXPECT_TRUE(EventsStarting("click:BuyButton").empty());
                ASSERT_FALSE(failures.empty());
                EXPECT_NE(failures[0].find("opponent"), std::string::npos) << failures[0];
            }
            else
            {
                ASSERT_EQ(NoteOnClick::Noted().size(), 1u) << c.count;
                EXPECT_TRUE(c.fought.count(NoteOnClick::Noted()[0])) << c.count << ": fought " << NoteOnClick::Noted()[0];
                seen.insert(NoteOnClick::Noted()[0]);
                EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
            }
            EXPECT_EQ(Clicks().back(), "click:RewardsContinue");
        }
        if (c.count == 3)
            EXPECT_GT(seen.size(), 1u) << "a random pick among three";
    }
}
} // namespace
} // namespace DriverTests
