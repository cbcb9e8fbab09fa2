// The gather screen on the UI harness, against the loopback game server: its two modes, the phase
// check, rows that keep their places, the refresh's confirmation, completing a row (also when
// nothing could be sent), the demand slots' colours and where a tap on a demand leads.
#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/game/features/items/ItemsTestSupport.h"
#include "tests/Shared/game/kit/GameEventKit.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/GatherScreenProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventRewardPages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/GatherAdventures.h"
#include "game/features/events/GatherScreen.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemDebug.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/items/ExpertCraftingPanel.h"
#include "game/features/store/PurchasePopup.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"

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
using ScriptRuntime::New;
using ScriptRuntime::String;
namespace Path = Protocol::Startup;

void LoadJson(ISerializable& record, const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    ASSERT_TRUE(error.empty()) << error << " in " << json;
    JsonSerializable::Deserialize(&record, value, 0);
}

std::string Adventure(int32_t id, bool special = false, const std::string& demands = "[]")
{
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"a" + std::to_string(id) + "\",\"special\":" + (special ? "true" : "false") +
           ",\"demands\":" + demands + "}";
}

class GatherScreenTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
        captain->factions = New<ScriptRuntime::List<Ref<Faction>>>();
        MakePanel<ErrorPanel>("Error");
        panel = MakePanel<GatherQuestPanel>("Gather");
        panel->factionItemsGroup = MakeRect("factions", panel->get_gameObject());
        panel->gatherAdventuresGroup = MakeRect("adventures", panel->get_gameObject());
        for (int i = 0; i < 2; ++i)
            panel->factionItems.push_back(MakeRect("faction", panel->factionItemsGroup)->AddComponent<GatherFactionItem>());
        RunFrames(1);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        Tween::Tweens::KillAll();
        panel = nullptr;
        event = nullptr;
        ItemScreensWorld::TearDown();
    }
    // Event 40 in its phase 0 with the goals and one pool (id 7) of the adventures for goal 0.
    Ref<GameEvent> MakeEvent(int32_t goals, const std::string& adventures, int32_t refreshCost = 0)
    {
        event = New<GameEvent>();
        event->id = 4;
        const Ref<Phase> phase = AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + 600.0f));
        phase->goals = New<GoalList>();
        for (int32_t g = 0; g < goals; ++g)
        {
            const Ref<PhaseGoal> goal = New<PhaseGoal>();
            goal->id = g;
            goal->factionId = g == 0 && goals == 1 ? -1 : 10 + g;
            phase->goals->Add(goal);
        }
        LoadJson(*event, R"({"content":{"content_type":"GatherKind","refresh_cost":{"currency":1,"amount":)" + std::to_string(refreshCost) +
                             R"(},"gather_pools":[{"id":7,"goal":0,"adventures":)" + adventures + "}]}}");
        event->instanceId = 40;
        event->openedPhaseIndex = 0;
        captain->events->Clear();
        captain->events->Add(event);
        return event;
    }
    Ref<AdventurePool> Pool() const { return (*ReravUveruv::As<GatherEventContent>(event->content.Get())->pools)[0]; }
    void OpenWith(int32_t poolId)
    {
        const Ref<GatherPanelContext> context = New<GatherPanelContext>();
        context->eventId = 40;
        context->poolId = poolId;
        GatherQuestPanel::Open(context);
        RunFrames(1);
    }
    void Replace(const std::string& adventures)
    {
        Pool()->adventures = nullptr; // a new answer's list, not a refill
        LoadJson(*Pool(), R"({"id":7,"goal":0,"adventures":)" + adventures + "}");
        Pool()->SetGameEvent(event);
    }
    Ref<GatherQuestSlot> MakeSlot(const Ref<GatherAdventure>& adventure, int32_t archetypeId)
    {
        const Ref<GameObject> host = MakeRect("slot");
        const Ref<GatherQuestSlot> slot = host->AddComponent<GatherQuestSlot>();
        slot->itemDisplay = MakeRect("tile", host)->AddComponent<ItemDisplay>();
        slot->statusImg = MakeRect("status", host)->AddComponent<ReravUveruv::UI::Image>();
        slot->missingIndicator = MakeRect("missing", host);
        slot->inventoryAmount = MakeRect("owned", host)->AddComponent<Text::LumitextUI>();
        slot->neededAmount = MakeRect("needed", host)->AddComponent<Text::LumitextUI>();
        const Ref<SpecialistCraftPanelContext> craft = New<SpecialistCraftPanelContext>();
        craft->demandIndex = 0;
        const Ref<EquipmentArchetype> archetype = New<EquipmentArchetype>();
        archetype->id = archetypeId;
        craft->path.push_back(archetype);
        slot->Set(craft, adventure, archetype);
        return slot;
    }

    Ref<GatherQuestPanel> panel;
    Ref<GameEvent> event;
};

// [SECTION] Modes
TEST_F(GatherScreenTest, TheFactionChoiceOffersAsManyGoalsAsItHasItemsAndAGoalWithoutAPoolChangesNothing)
{
    MakeEvent(3, "[]");
    OpenWith(0);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_TRUE(panel->factionItemsGroup->get_activeSelf());
    EXPECT_FALSE(panel->gatherAdventuresGroup->get_activeSelf());
    EXPECT_TRUE(panel->factionItems[0]->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(panel->factionItems[1]->get_gameObject()->get_activeSelf()) << "two items for three goals";

    for (int i = 0; i < 2; ++i)
        panel->factionItems.push_back(MakeRect("faction", panel->factionItemsGroup)->AddComponent<GatherFactionItem>());
    MakeEvent(2, "[]");
    panel->SetEvent(event);
    panel->UpdateContent();
    EXPECT_TRUE(panel->factionItems[1]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->factionItems[2]->get_gameObject()->get_activeSelf()) << "four items for two goals: two hidden";
    EXPECT_FALSE(panel->factionItems[3]->get_gameObject()->get_activeSelf());

    GatherQuestPanel::OpenGoalPool((*event->CurrentPhase()->goals)[1]); // no pool names goal 1
    EXPECT_EQ(panel->context->poolId, 0);
    EXPECT_TRUE(panel->factionItemsGroup->get_activeSelf());
    GatherQuestPanel::OpenGoalPool((*event->CurrentPhase()->goals)[0]);
    EXPECT_EQ(panel->context->poolId, 7);
    EXPECT_TRUE(panel->gatherAdventuresGroup->get_activeSelf());
    EXPECT_FALSE(panel->factionItemsGroup->get_activeSelf());

    panel->OnBack();
    EXPECT_EQ(panel->context->poolId, 0) << "back to the choice";
    EXPECT_TRUE(panel->factionItemsGroup->get_activeSelf());
    panel->Close();
}

TEST_F(GatherScreenTest, APhaseThatIsOverOrChangedShowsThePhaseEndedPopupThenCloses)
{
    MakeEvent(1, "[]");
    OpenWith(7);
    ASSERT_TRUE(panel->get_Entered());
    event->openedPhaseIndex = 1;
    captain->EventsChanged();
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(error->get_Entered());
    EXPECT_TRUE(panel->get_Entered()) << "until the popup is dismissed";
    error->Confirm();
    RunFrames(1);
    EXPECT_FALSE(panel->get_Entered());
}

// [SECTION] Header and footer
TEST_F(GatherScreenTest, TheHeaderNamesTheChosenFactionOffersRefreshWithAPoolAndItsButtonsCloseAndGoBack)
{
    const Ref<GameObject> root = panel->get_gameObject();
    const Ref<EventsPanelHeader> header = root->AddComponent<EventsPanelHeader>();
    header->closeButton = MakeButton("close", root);
    header->backButton = MakeButton("back", root);
    header->titleText = MakeLabel("title", root);
    header->refreshButton = MakeButton("refresh", root);
    panel->thresholdProgress = MakeRect("footer", root)->AddComponent<EventThresholdRewardsProgress>();
    RunFrames(1);
    panel->Start(); // wired again with the header given
    const Ref<Faction> blue = New<Faction>();
    blue->id = 10;
    blue->name = String("Blue Wing");
    captain->factions->Add(blue);
    MakeEvent(2, "[]");
    event->name = String("Nebula Harvest");
    const auto title = [&] { return header->titleText->get_text().ToUTF8(); };
    const auto refreshShown = [&] { return header->refreshButton->get_gameObject()->get_activeSelf(); };

    OpenWith(0);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(title(), "Nebula Harvest") << "the faction choice shows the event's name";
    EXPECT_FALSE(refreshShown()) << "no pool chosen";
    EXPECT_EQ(panel->thresholdProgress->gameEvent, event) << "the footer follows the event";
    EXPECT_EQ(panel->thresholdProgress->hostPanel.Lock(), Ref<UIPanel>(panel));

    GatherQuestPanel::OpenGoalPool((*event->CurrentPhase()->goals)[0]);
    EXPECT_EQ(title(), "Blue Wing") << "the chosen goal's faction";
    ASSERT_TRUE(refreshShown());
    Popup();
    header->refreshButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_TRUE(popup->get_Entered()) << "the header's refresh asks first (free)";
    popup->Close();
    RunFrames(1);

    header->backButton->get_onClick()->Invoke();
    EXPECT_EQ(panel->context->poolId, 0) << "back: to the faction choice";
    EXPECT_EQ(title(), "Nebula Harvest");
    EXPECT_FALSE(refreshShown());
    EXPECT_TRUE(panel->get_Entered());

    // The footer opens the claimed rewards with a way back here.
    const Ref<GatherPanelContext> shownContext = panel->context;
    const auto resume = panel->Resumer();
    header->closeButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_FALSE(panel->get_Entered()) << "close closes the screen";
    EXPECT_FALSE(panel->thresholdProgress->gameEvent) << "the footer is detached on exit";
    EXPECT_EQ(header->get_TickSubscriptions(), 0) << "the header cleaned up";
    panel->context = nullptr;
    resume();
    RunFrames(1);
    EXPECT_TRUE(panel->get_Entered()) << "the resumer reopens the screen";
    EXPECT_EQ(panel->context, shownContext);
    EXPECT_EQ(title(), "Nebula Harvest");
    panel->Close();
    RunFrames(1);
}

// [SECTION] Rows
TEST_F(GatherScreenTest, RowsKeepTheirPlacesAndTheLastSpecialLeads)
{
    MakeEvent(1, "[" + Adventure(1) + "," + Adventure(2) + "," + Adventure(3) + "]");
    OpenWith(7);
    EXPECT_EQ(panel->sortOrder, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(panel->get_Count(), 3);
    Replace("[" + Adventure(1) + "," + Adventure(4) + "," + Adventure(3) + "]");
    panel->BuildAdventureSortOrder();
    EXPECT_EQ(panel->sortOrder, (std::vector<int32_t>{1, 4, 3})) << "the replacement takes the row it freed";

    panel->sortOrder.clear();
    Replace("[" + Adventure(1) + "," + Adventure(2) + "," + Adventure(3, true) + "]");
    panel->BuildAdventureSortOrder();
    EXPECT_EQ(panel->sortOrder, (std::vector<int32_t>{3, 1, 2}));

    panel->sortOrder.clear();
    Replace("[" + Adventure(1, true) + "," + Adventure(2) + "," + Adventure(3, true) + "]");
    panel->BuildAdventureSortOrder();
    EXPECT_EQ(panel->sortOrder.front(), 3) << "of two specials the later one";

    // A row asks for the adventure of its position.
    const Ref<GatherQuestItem> row = MakeRect("row")->AddComponent<GatherQuestItem>();
    panel->SetItem(row->get_gameObject(), 0);
    ASSERT_TRUE(row->adventure);
    EXPECT_EQ(row->adventure->id, 3);
    panel->Close();
}

TEST_F(GatherScreenTest, CompletingShrinksTheRowAndAnUnsentCompletionUnlocksAndRestoresIt)
{
    MakeEvent(1, "[" + Adventure(1, false, R"([{"archetype_id":5,"count":2}])") + "]");
    Hold(5, 2);
    OpenWith(7);
    const Ref<GameObject> host = MakeRect("row");
    const Ref<GatherQuestItem> row = host->AddComponent<GatherQuestItem>();
    row->animated = MakeRect("scaled", host)->get_transform();
    row->Set((*Pool()->adventures)[0], panel->context);
    RunFrames(1);

    GameServerDouble::Reply held{200, GameServerDouble::PlainReply(""), {}};
    held.hold = true;
    server.Route("POST", Path::kGatherCompletePath, {held});
    row->CompleteAdventure();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    RunFrames(30); // 0.5 s
    EXPECT_NEAR(row->animated->get_localScale().x, GatherQuestItem::kShrunkScale, 1e-3f);
    ASSERT_TRUE(Await([&] { return server.Held() == 1; }));
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked()) << "locked while the answer is out";
    server.Release();
    ASSERT_TRUE(Await([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    RunFrames(61); // 1 s
    EXPECT_NEAR(row->animated->get_localScale().x, 1.0f, 1e-3f) << "grown back";

    // The demands no longer met: nothing is sent, the UI unlocks and the row stands again.
    captain->items->Clear();
    row->CompleteAdventure();
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_FLOAT_EQ(row->animated->get_localScale().x, 1.0f);
    RunFrames(30);
    EXPECT_FLOAT_EQ(row->animated->get_localScale().x, 1.0f);
    int completions = 0;
    for (const GameServerDouble::Call& call : server.Calls())
        completions += call.path == Path::kGatherCompletePath;
    EXPECT_EQ(completions, 1);
    panel->Close();
}

TEST_F(GatherScreenTest, ARowShowsItsFirstDemandsAndIgnoresAFetchForAnAdventureItNoLongerShows)
{
    Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)"
          R"({"id":5,"symbol":"a5","name":"A5","type":"Component","rarity":0},{"id":6,"symbol":"a6","name":"A6","type":"Component","rarity":0},)"
          R"({"id":7,"symbol":"a7","name":"A7","type":"Component","rarity":0}]}})");
    MakeEvent(1, "[" + Adventure(1, false, R"([{"archetype_id":5,"count":1},{"archetype_id":6,"count":1},{"archetype_id":7,"count":1}])") + "," +
                     Adventure(2, false, R"([{"archetype_id":8,"count":1}])") + "]");
    Hold(5, 1);
    Hold(6, 1);
    OpenWith(7);
    const Ref<GameObject> host = MakeRect("row");
    const Ref<GatherQuestItem> row = host->AddComponent<GatherQuestItem>();
    row->completeBtn = MakeRect("complete", host)->AddComponent<ReravUveruv::UI::Image>()->get_gameObject()->AddComponent<ReravUveruv::UI::Button>();
    for (int i = 0; i < 2; ++i)
        row->slots.push_back(MakeRect("slot", host)->AddComponent<GatherQuestSlot>());
    RunFrames(1);
    const Ref<GatherAdventure> first = (*Pool()->adventures)[0], second = (*Pool()->adventures)[1];
    row->Set(first, panel->context);
    ASSERT_TRUE(row->slots[0]->demand && row->slots[1]->demand) << "the cached archetypes answer at once";
    EXPECT_EQ(row->slots[0]->demand->archetypeId, 5);
    EXPECT_EQ(row->slots[1]->demand->archetypeId, 6) << "two slots show the first two of three demands";
    EXPECT_FALSE(row->completeBtn->get_gameObject()->get_activeSelf()) << "the third demand is unmet";
    Hold(7, 1);
    captain->ItemCountChanged();
    EXPECT_TRUE(row->completeBtn->get_gameObject()->get_activeSelf()) << "the button follows all demands";

    // Archetype 8 is fetched; the row shows the first adventure again before the answer.
    GameServerDouble::Reply held{200, GameServerDouble::PlainReply(""), {}};
    held.hold = true;
    server.Route("GET", Protocol::ItemRequest::kDescriptionPath, {held});
    row->Set(second, panel->context);
    ASSERT_TRUE(Await([&] { return server.Held() == 1; }));
    row->Set(first, panel->context);
    server.Release();
    RunFrames(10);
    ASSERT_TRUE(Await([&] { return server.Held() == 0; }));
    RunFrames(10);
    EXPECT_EQ(row->slots[0]->adventure, first) << "the late answer for the second adventure is ignored";
    EXPECT_EQ(row->slots[0]->demand->archetypeId, 5);
    panel->Close();
}

// [SECTION] Refresh
TEST_F(GatherScreenTest, AFreeRefreshAsksForPlainConfirmationAndAPaidOneGoesThroughThePurchase)
{
    SetLanguageText(Protocol::GatherScreen::kPaidRefreshMessageKey, "Refresh for a price?");
    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    MakeEvent(1, "[]", 0);
    OpenWith(7);
    EXPECT_TRUE(panel->get_RefreshAvailable());
    Popup();
    panel->OnRefreshPressed();
    RunFrames(1);
    EXPECT_TRUE(popup->get_Entered()) << "cost 0: plain confirmation";
    EXPECT_FALSE(purchase->get_Entered());
    server.Route("POST", Path::kGatherRefreshPath, {{200, GameServerDouble::PlainReply(""), {}}});
    popup->Confirm();
    ASSERT_TRUE(Await([&] { return !FormOf(Path::kGatherRefreshPath).empty() && !UIMgr::get_Instance()->get_IsUILocked(); }));
    EXPECT_EQ(FormOf(Path::kGatherRefreshPath),
              (std::vector<std::pair<std::string, std::string>>{{Path::kEventInstanceKey, "40"}, {Path::kEventPhaseKey, "0"}, {Path::kGatherPoolKey, "7"}}));

    MakeEvent(1, "[]", 25);
    panel->SetEvent(event);
    panel->OnRefreshPressed();
    RunFrames(1);
    EXPECT_TRUE(purchase->get_Entered()) << "a positive cost: the purchase popup";
    purchase->Close();
    panel->context->poolId = 0;
    EXPECT_FALSE(panel->get_RefreshAvailable()) << "no pool chosen";
    panel->Close();
}

// [SECTION] Demand slots
TEST_F(GatherScreenTest, SlotColoursFollowWhatIsOwnedAndWhatCanBeCrafted)
{
    LoadServerConfig(RecipeTreeJson({{5, {{9, 1}}}}));
    MakeEvent(1, "[" + Adventure(1, false, R"([{"archetype_id":5,"count":3}])") + "," + Adventure(2, false, R"([{"archetype_id":6,"count":3}])") + "]");
    const Ref<GatherAdventure> craftable = (*Pool()->adventures)[0], plain = (*Pool()->adventures)[1];
    Hold(9, 10); // enough ingredients for the missing 5s
    Hold(5, 1);
    const Ref<GatherQuestSlot> slot = MakeSlot(craftable, 5);
    EXPECT_EQ(slot->inventoryAmount->get_text().ToUTF8(), "1");
    EXPECT_EQ(slot->neededAmount->get_text().ToUTF8(), "/3");
    EXPECT_TRUE(slot->missingIndicator->get_activeSelf());
    EXPECT_EQ(slot->statusImg->get_color(), GatherQuestSlot::Craftable());
    EXPECT_EQ(slot->inventoryAmount->get_color(), GatherQuestSlot::Craftable());
    EXPECT_EQ(GatherQuestSlot::Craftable(), ReravUveruv::Color(236 / 255.0f, 165 / 255.0f, 11 / 255.0f, 1.0f));

    const Ref<GatherQuestSlot> other = MakeSlot(plain, 6);
    EXPECT_EQ(other->statusImg->get_color(), GatherQuestSlot::UncraftableIcon());
    EXPECT_EQ(other->neededAmount->get_color(), GatherQuestSlot::UncraftableText());
    EXPECT_EQ(GatherQuestSlot::UncraftableIcon(), ReravUveruv::Color(90 / 255.0f, 170 / 255.0f, 1.0f, 1.0f));
    EXPECT_EQ(GatherQuestSlot::UncraftableText(), ReravUveruv::Color(208 / 255.0f, 68 / 255.0f, 68 / 255.0f, 1.0f));

    Hold(6, 3);
    other->UpdateCounts();
    EXPECT_FALSE(other->missingIndicator->get_activeSelf());
    EXPECT_EQ(other->inventoryAmount->get_color(), GatherQuestSlot::Met());
    EXPECT_EQ(GatherQuestSlot::Met(), ReravUveruv::Color(123 / 255.0f, 213 / 255.0f, 0.0f, 1.0f));
}

TEST_F(GatherScreenTest, ADemandTapRoutesByOwnedCraftableSpecialAndTheGrantMode)
{
    LoadServerConfig(RecipeTreeJson({{5, {{9, 1}}}}));
    MakeEvent(1, "[" + Adventure(1, false, R"([{"archetype_id":5,"count":3}])") + "," + Adventure(2, false, R"([{"archetype_id":6,"count":3}])") +
                     "," + Adventure(3, true, R"([{"archetype_id":6,"count":3}])") + "]");
    OpenWith(7);
    const Ref<GameObject> crafting = MakeRect("crafting", panel->get_gameObject());
    crafting->AddComponent<ReravUveruv::CanvasGroup>();
    panel->craftingPanel = crafting->AddComponent<SpecialistCraftingPanel>();
    const Ref<GameObject> sources = MakeRect("sources", panel->get_gameObject());
    sources->AddComponent<ReravUveruv::CanvasGroup>();
    panel->itemGetPanel = sources->AddComponent<ItemGetPanel>();
    panel->itemGetPanel->listContainer = MakeRect("list", sources)->get_transform();
    panel->subPanelWrapper = MakeRect("wrapper", panel->get_gameObject());
    RunFrames(1);
    panel->Start(); // wires the sub-panels given after the panel first ran
    Popup();
    const struct
    {
        const char* name;
        int32_t adventure, archetype, owned, mode;
        const char* expected; // "info", "craft", "sources", "grant", "ask"
    } cases[] = {
        {"covered", 0, 5, 3, 0, "info"},
        {"craftable", 0, 5, 0, 0, "craft"},
        {"ordinary, not craftable", 1, 6, 0, 0, "sources"},
        {"special, mode 2", 2, 6, 0, 2, "grant"},
        {"special, mode 1", 2, 6, 0, 1, "ask"},
        {"special, another mode", 2, 6, 0, 0, "info"},
    };
    namespace Api = Protocol::AdminApi;
    server.Route("GET", Api::kGiveItemPath, {{200, GameServerDouble::PlainReply(""), {}}});
    const auto grants = [this] {
        size_t count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == Api::kGiveItemPath;
        return count;
    };
    for (const auto& c : cases)
    {
        captain->items->Clear();
        if (c.owned)
            Hold(c.archetype, c.owned);
        captain->itemDebugMode = c.mode;
        const size_t grantsBefore = grants();
        panel->EnableSubPanel(nullptr);
        const Ref<GatherQuestSlot> slot = MakeSlot((*Pool()->adventures)[c.adventure], c.archetype);
        slot->OnTapped();
        RunFrames(1);
        const bool popupShown = popup->get_Entered();
        const bool granted = std::string(c.expected) == "grant" ? Await([&] { return grants() > grantsBefore; })
                                                                : grants() > grantsBefore;
        const std::string what = granted                                  ? "grant"
                                 : panel->craftingPanel->get_Entered()    ? "craft"
                                 : panel->itemGetPanel->get_Entered()     ? "sources"
                                 : popupShown                             ? (c.mode == 1 ? "ask" : "info")
                                                                          : "nothing";
        EXPECT_EQ(what, c.expected) << c.name;
        EXPECT_EQ(panel->subPanelWrapper->get_activeSelf(), what == "craft" || what == "sources") << c.name;
        if (what == "sources")
        {
            panel->OnEscapePressed();
            EXPECT_FALSE(panel->itemGetPanel->get_Entered()) << "escape closes the item sources";
            EXPECT_FALSE(panel->subPanelWrapper->get_activeSelf());
            EXPECT_TRUE(panel->get_Entered());
        }
        if (popupShown && std::string(c.expected) == "ask")
        {
            const size_t asked = grants();
            popup->Confirm();
            EXPECT_TRUE(Await([&] { return grants() > asked; })) << "confirming grants";
        }
        if (popup->get_Entered())
            popup->Close();
        RunFrames(1);
    }

    // Leaving the crafting through a source ends in the context's Resume: the gather screen of its
    // context again, with this crafting reopened on that context.
    const Ref<GatherPanelContext> gather = panel->context;
    const Ref<SpecialistCraftPanelContext> craft = New<SpecialistCraftPanelContext>();
    craft->gatherContext = gather;
    const Ref<EquipmentArchetype> demanded = New<EquipmentArchetype>();
    demanded->id = 5;
    craft->path.push_back(demanded);
    panel->Close();
    RunFrames(1);
    ASSERT_FALSE(panel->get_Entered());
    craft->Resume();
    RunFrames(1);
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->context.Get(), gather.Get());
    EXPECT_TRUE(panel->craftingPanel->get_Entered());
    EXPECT_EQ(panel->craftingPanel->get_Target().Get(), demanded.Get()) << "opened on this context";
    EXPECT_TRUE(panel->subPanelWrapper->get_activeSelf());
    panel->Close();
}
}
}
