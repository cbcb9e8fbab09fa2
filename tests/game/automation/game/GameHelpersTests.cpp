// The game helpers and assertions: the general helpers as case tables, and the game flows on
// fixture panels with one-second frames (popups and HUD panels, mission dialogues, purchases and
// rewards, the ship battle's start and abilities, feature locks, error popups, the scroll of a
// virtual list to an index).
#include "tests/Shared/game/automation/GameSideRig.h"
#include "tests/Shared/game/automation/ScriptErrors.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/pages/ConflictPages.h"
#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/items/ItemsRecords.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/TileScreens.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Names = std::vector<std::string>;
namespace Texts = Game::Protocol::AutomationGame;

class GameHelpersTest : public GameSideRig
{
protected:
    static Names Clicks()
    {
        Names clicks;
        for (const std::string& entry : EventsStarting("click:"))
            clicks.push_back(entry.substr(0, entry.find('@')));
        return clicks;
    }
    static Ref<Game::Crew> CrewWithImage(const char* path)
    {
        Ref<Game::Crew> crew = ScriptRuntime::New<Game::Crew>();
        crew->secondImage = Game::ImageRef::New(String(path));
        return crew;
    }
    static Ref<Game::Item> ItemWithImage(const char* path, int32_t quantity)
    {
        Ref<Game::Item> item = ScriptRuntime::New<Game::Item>();
        item->image = Game::ImageRef::New(String(path));
        item->quantity = quantity;
        return item;
    }
};

TEST_F(GameHelpersTest, RandomIndicesStayInTheirRangesAndTitlesNeverDrawTheListsLastCharacter)
{
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i)
    {
        EXPECT_EQ(0, help->RandomIndex(0));
        const int32_t index = help->RandomIndex(3);
        EXPECT_TRUE(index >= 0 && index <= 3) << index;
        const int32_t small = help->RandomSmallIndex();
        EXPECT_TRUE(small >= 0 && small <= 2) << small;
        seen.insert(index);
    }
    const std::string base = Texts::kBaseCharacters;
    ASSERT_EQ(36u, base.size());
    for (int i = 0; i < 200; ++i)
    {
        const std::string title = help->RandomTitleString(5, true);
        ASSERT_EQ(5u, title.size());
        for (const char c : title)
        {
            EXPECT_NE(std::string::npos, base.find(c)) << title;
            EXPECT_NE(base.back(), c) << title;
        }
    }
    EXPECT_EQ("", help->RandomTitleString(0, false));
    EXPECT_EQ("", help->RandomTitleString(-3, true));
}

TEST_F(GameHelpersTest, FillerTextAndTheAlphanumericFilter)
{
    const std::string paragraph = Texts::kLoremParagraph;
    const int32_t size = int32_t(paragraph.size());
    EXPECT_EQ(paragraph + "\n", Game::HelperFunctions::LoremIpsum(size));
    EXPECT_EQ(paragraph + "\n" + paragraph.substr(0, 1) + "\n", Game::HelperFunctions::LoremIpsum(size + 1));
    EXPECT_EQ(paragraph.substr(0, 5) + "\n", Game::HelperFunctions::LoremIpsum(5));
    EXPECT_EQ("", Game::HelperFunctions::LoremIpsum(0));
    EXPECT_EQ("", Game::HelperFunctions::LoremIpsum(-1));

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ab1-2.c #d/e", "Ab1-2.cde"},
        {"tab\there\nline", "tab\there\nline"},
        {"", ""},
        {"caf\xC3\xA9 x", "cafx"},
        {"###", ""},
    };
    for (const auto& [text, kept] : cases)
        EXPECT_EQ(kept, Game::HelperFunctions::ReturnStringAsAlphaNumericWithExceptions(text)) << text;
    EXPECT_TRUE(Game::HelperFunctions::TextContainsOrEquals("abc", "b"));
    EXPECT_TRUE(Game::HelperFunctions::TextContainsOrEquals("", ""));
    EXPECT_FALSE(Game::HelperFunctions::TextContainsOrEquals("a", "ab"));
}

TEST_F(GameHelpersTest, ParentLookUpsNeverReturnTheObjectForItsOwnName)
{
    const GameObjectRef outer = Rect("Same");
    const GameObjectRef middle = Rect("Middle", outer);
    const GameObjectRef inner = Rect("Same", middle);
    EXPECT_EQ(outer.Get(), Game::HelperFunctions::GetDirectParentWithMatchingName(inner, "Same").Get());
    EXPECT_FALSE(Game::HelperFunctions::GetDirectParentWithMatchingName(outer, "Same"));
    EXPECT_FALSE(Game::HelperFunctions::GetDirectParentWithMatchingName(nullptr, "Same"));
    const GameObjectRef button = Button("Press", canvas);
    const GameObjectRef label = Rect("Icon", button);
    EXPECT_EQ(button.Get(), Game::HelperFunctions::RetrieveFirstParentThatHasButtonScript(label).Get());
    EXPECT_EQ(button.Get(), Game::HelperFunctions::RetrieveFirstParentThatHasButtonScript(button).Get());
    EXPECT_FALSE(Game::HelperFunctions::RetrieveFirstParentThatHasButtonScript(inner));
    EXPECT_FALSE(Game::HelperFunctions::IsObjectVisibleByCameraUsingMeshRenderer(inner));
    EXPECT_EQ(1u, Failures().size());
}

TEST_F(GameHelpersTest, PurchasesAndRewardsCompareCrewIgnoringCaseAndItemsByCase)
{
    Run(help->VerifyPurchasesOrRewards({}, {}));
    EXPECT_TRUE(Clicks().empty());

    pages->hudCrew = PanelButton("HudCrew");
    pages->crewPanel = PanelButton("CrewPanel");
    Rect("CrewScrollView", pages->crewPanel->get_gameObject());
    pages->crewClose = PanelButton("CrewClose");
    pages->crew = {CrewWithImage("portraits\\rhee_captain_b"), CrewWithImage("portraits/tavin_b"), CrewWithImage("")};
    pages->hudMenu = PanelButton("HudMenu");
    pages->menuEquipment = PanelButton("Equipment");
    pages->inventoryClose = PanelButton("InventoryClose");
    pages->items = {ItemWithImage("items/Pulser_Mk2", 3), ItemWithImage("items/Medkit", 1)};
    Run(help->VerifyPurchasesOrRewards({"RHEE", "Brenn", ""},
                                       {{"Pulser", 2}, {"pulser", 1}, {"Medkit", 4}, {Texts::kExcludedItemName, 9}, {"", 1}}));
    EXPECT_EQ((Names{"click:HudCrew", "click:CrewClose", "click:HudMenu", "click:Equipment", "click:InventoryClose"}), Clicks());
    // The fixture's list area is no scroll view (the driver's failure); then Brenn is missing,
    // "pulser" matches no item name's case, and the medkits are too few.
    ASSERT_EQ(4u, Failures().size()) << ::testing::PrintToString(Failures());
    EXPECT_NE(std::string::npos, Failures()[1].find("Brenn"));
    EXPECT_NE(std::string::npos, Failures()[2].find("pulser"));
    EXPECT_NE(std::string::npos, Failures()[3].find("Medkit"));
}

TEST_F(GameHelpersTest, ServerNamesOfAnyTextCompareAsData)
{
    pages->hudCrew = PanelButton("HudCrew");
    pages->crewPanel = PanelButton("CrewPanel");
    pages->crew = {CrewWithImage("p/\xC3\x91" "ame_B"), CrewWithImage(std::string(5000, '/').c_str())};
    const std::string longName(100000, 'Q');
    Run(help->VerifyPurchasesOrRewards({"\xC3\x91" "ame", longName, "\xC3\xB1" "ame_b"}, {}));
    // Only ASCII letters fold: the name as stored matches, its lower-case non-ASCII form does not,
    // and the long name is missing.
    std::vector<std::string> crewFailures;
    for (const std::string& failure : Failures())
        if (failure.find("crew member") != std::string::npos)
            crewFailures.push_back(failure);
    EXPECT_EQ(2u, crewFailures.size()) << ::testing::PrintToString(Failures());
}

TEST_F(GameHelpersTest, TheBattleStartFillsTheEmptySlotsWithTheChosenCrewAndEngages)
{
    const GameObjectRef taken = Rect("TakenView");
    pages->slots = {{PanelButton("Slot0"), Rect("Empty0")}, {PanelButton("Slot1"), taken}, {PanelButton("Slot2"), Rect("Empty2")}};
    pages->slots[0].assignedCrew->SetActive(false);
    pages->slots[2].assignedCrew->SetActive(false);
    pages->crewChoices = {PanelButton("Crew0"), PanelButton("Crew1"), PanelButton("Crew2")};
    pages->closeCrewChoice = PanelButton("CloseChoice");
    pages->engage = PanelButton("Engage");
    Run(help->LaunchShipBattle({2, 0}), 200);
    EXPECT_EQ((Names{"click:Slot0", "click:Crew2", "click:CloseChoice", "click:Slot2", "click:Crew0", "click:CloseChoice", "click:Engage"}),
              Clicks());
    EXPECT_EQ(2u, EventsStarting("down:Slot").size());
    EXPECT_TRUE(Failures().empty());

    EventLog().clear();
    Run(help->LaunchShipBattle(), 200);
    const Names random = Clicks();
    ASSERT_EQ(7u, random.size());
    EXPECT_NE(random[1], random[4]); // a used crew button is not chosen again

    EventLog().clear();
    Start(help->LaunchShipBattle({5}));
    Finish(200);
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(EventsStarting("click:Engage").empty()); // the index error ended the flow
}

TEST_F(GameHelpersTest, AbilitiesAreTriedFromTheLastButtonAndABattleThatEndedLeavesPassesWithoutClicks)
{
    pages->rewardsContinue = PanelButton("RewardsContinue");
    pages->rewardsContinue->get_gameObject()->SetActive(false);
    pages->actions = {PanelButton("Ability0"), PanelButton("Ability1")};
    Start(help->ShipBattleActivateAbilities());
    while (EventsStarting("click:Ability0").empty() && !Finished())
        Seconds(1);
    EXPECT_EQ((Names{"click:Ability1", "click:Ability0"}), Clicks());
    EXPECT_EQ(1u, EventsStarting("down:Ability1").size());
    pages->rewardsContinue->get_gameObject()->SetActive(true);
    EXPECT_GE(Finish(), 10);
    EXPECT_EQ(2u, Clicks().size());
    EXPECT_TRUE(Failures().empty());

    EventLog().clear();
    // The opening, every pass 1 s with no clicks, and the frame it yields at the end.
    EXPECT_EQ(10 + 10 + 1, Run(help->ShipBattleActivateAbilities()));
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(GameHelpersTest, AMissingRewardsButtonRaisesInTheAbilitiesCoroutineAlone)
{
    pages->actions = {PanelButton("Ability0")};
    Start(help->ShipBattleActivateAbilities());
    EXPECT_LE(Finish(), 11); // the null-reference error ends it at its first check
    EXPECT_TRUE(Clicks().empty());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(GameHelpersTest, WithoutAbilityButtonsTheBattleFailsOnceAndTheHelperEnds)
{
    // 10 s, then 16 one-second waits until the counter (2 a wait) passes 30.
    EXPECT_EQ(26, Run(help->ShipBattleActivateAbilities()));
    ASSERT_EQ(1u, Failures().size());
    EXPECT_EQ(Texts::kNoActionButtons, Failures()[0]);
}

TEST_F(GameHelpersTest, MissionDialoguesAreClickedThroughWhileTheyShow)
{
    pages->tooltipRoot = Rect("TooltipRoot");
    pages->tooltipContinue = PanelButton("TooltipContinue", pages->tooltipRoot);
    pages->missionContent = Rect("MissionContent");
    pages->missionContinue = PanelButton("MissionContinue", pages->missionContent);
    pages->missionOptions = {PanelButton("Option", pages->missionContent)};
    Start(help->ClickThroughMissionDialogues());
    for (int second = 0; second < 60 && !Finished(); ++second)
    {
        Seconds(1);
        if (!EventsStarting("click:TooltipContinue").empty())
            pages->tooltipRoot->SetActive(false);
        if (!EventsStarting("click:Option").empty())
            pages->missionContent->SetActive(false);
    }
    EXPECT_TRUE(Finished());
    EXPECT_EQ((Names{"click:TooltipContinue", "click:MissionContinue", "click:Option"}), Clicks());
}

TEST_F(GameHelpersTest, PopupsAndHudPanelsCloseByNameWhenShown)
{
    EXPECT_EQ(0, Run(help->CloseAnyOpenHUDPanels()));
    Button(Texts::kPopupCloseName, Rect("First"));
    Button(Texts::kPopupCloseName, Rect("Second"))->SetActive(false);
    pages->popup = PanelButton("Popup");
    pages->popupSmallConfirm = PanelButton("Small");
    pages->popupBigConfirm = PanelButton("Big");
    Run(help->DismissOpenPopups());
    EXPECT_EQ((Names{std::string("click:") + Texts::kPopupCloseName, "click:Small", "click:Big"}), Clicks());
}

TEST_F(GameHelpersTest, AFeatureIsLockedWhileItsMarkersParentShows)
{
    const GameObjectRef feature = Rect("Feature");
    const GameObjectRef holder = Rect("Holder", feature);
    const GameObjectRef marker = Rect("LockIconSmall", holder);
    EXPECT_TRUE(Game::GameHelperFunctions::IsFeatureLocked(feature));
    holder->SetActive(false);
    EXPECT_FALSE(Game::GameHelperFunctions::IsFeatureLocked(feature));

    holder->SetActive(true);
    marker->AddComponent<Game::FeatureUnlockDisplay>(); // the HUD's lock display
    Game::GameAssert::HudFeatureIsLocked(feature, "locked");
    EXPECT_TRUE(Failures().empty());
    marker->SetActive(false);
    Game::GameAssert::HudFeatureIsLocked(feature, "still locked");
    EXPECT_EQ((Names{"still locked"}), Failures());
    // A feature without children: the find over an empty list is the driver's failure.
    EXPECT_FALSE(Game::GameHelperFunctions::IsFeatureLocked(Rect("Plain")));
    EXPECT_EQ(2u, Failures().size());
}

TEST_F(GameHelpersTest, AnErrorPanelIsReportedAndAPopupOnlyWhenTitledAsAnError)
{
    Game::AutomationRunState& state = Game::AutomationState();
    context->IsInitialized = false; // as before any test runs
    pages->popup = PanelButton("Popup");
    pages->popupTitle = String("Reward");
    pages->popupText = String("You won");
    pages->errorPanel = PanelButton("ErrorPanel"); // there, closed
    Game::GameAssert::CheckNoErrorPopups();
    EXPECT_FALSE(state.ErrorPopupDetected) << "a confirmation beside the closed error panel";

    pages->popupTitle = String(Texts::kErrorTitle);
    pages->popupText = String("Server said no");
    Game::GameAssert::CheckNoErrorPopups();
    EXPECT_TRUE(state.ErrorPopupDetected);
    EXPECT_TRUE(state.TryContinueAfterError);
    EXPECT_TRUE(state.UnexpectedErrorOccurredDuringCurrentSession);
    EXPECT_NE(std::string::npos, state.ErrorPopupMessage.find("Server said no"));
    EXPECT_EQ(1u, Failures().size()) << "a popup before any test fails as such";

    state.ErrorPopupDetected = false;
    pages->popup = nullptr;
    pages->errorPanel = PanelButton("ErrorPanel");
    pages->errorClose = PanelButton("ErrorClose");
    pages->errorMessage = String("Lost connection");
    context->TestInitialize(nullptr);
    Game::GameAssert::CheckNoErrorPopups();
    EXPECT_NE(std::string::npos, state.ErrorPopupMessage.find("Lost connection"));
    EXPECT_EQ(1u, Failures().size());
}

TEST_F(GameHelpersTest, ScrollToIndexCentresTheRowAndRaisesWithoutAVirtualListOrScrollView)
{
    const Game::Screens::BuiltScreen picker = Game::Screens::BuildCrewPicker({}, Game::Screens::TileRefs::Bare, Rect("Panel"));
    Game::SelectCrewPanel::CrewList crew;
    for (int i = 0; i < 12; ++i)
    {
        Ref<Game::OwnedCrew> member = ScriptRuntime::New<Game::OwnedCrew>();
        member->Init();
        member->symbol = member->name = member->shortName = String(("Crew" + std::to_string(i)).c_str());
        crew.push_back(member);
    }
    picker.root->GetComponent<Game::SelectCrewPanel>()->SetExtraCrew(crew);
    Seconds(1);
    const GameObjectRef list = Game::Driver::FindIn(picker.root, Game::By::Name, String(Game::ConflictPageNames::kScrollView), true);
    ASSERT_TRUE(list);
    const Ref<Game::AbstractVirtualList> rows = list->GetComponent<Game::AbstractVirtualList>();
    const Ref<ReravUveruv::UI::ScrollRect> scroll = list->GetComponent<ReravUveruv::UI::ScrollRect>();
    ASSERT_TRUE(rows && scroll && scroll->get_content());
    const ComponentRef rowsComponent(rows.Get());
    ASSERT_NE(rows->GetCenteredScrollPosition(0).y, rows->GetCenteredScrollPosition(8).y) << "the fixture list scrolls";
    for (const int32_t index : {8, 0, 5, 11})
    {
        Game::GameHelperFunctions::ScrollToIndex(rowsComponent, list, index);
        EXPECT_EQ(rows->GetCenteredScrollPosition(index).y, scroll->get_content()->get_anchoredPosition().y) << index;
    }

    // Without a virtual list, a scroll view or its content: the null-reference error, nothing moved.
    const float kept = scroll->get_content()->get_anchoredPosition().y;
    const struct
    {
        const char* what;
        ComponentRef list;
        GameObjectRef object;
    } cases[] = {
        {"no list", nullptr, list},
        {"a scroll view as the list", ComponentRef(scroll.Get()), list},
        {"no object", rowsComponent, nullptr},
        {"an object without a scroll view", rowsComponent, Rect("Plain")},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ("System.NullReferenceException", GameTests::Raised([&] { Game::GameHelperFunctions::ScrollToIndex(c.list, c.object, 0); }))
            << c.what;
        EXPECT_EQ(kept, scroll->get_content()->get_anchoredPosition().y) << c.what;
    }
}
}
}
