// The source entries of the where-to-get lists on the UI harness, against the loopback game server:
// a quest source whose place is unknown shows nothing; go opens the quest popup, and a quest
// elsewhere is replayed only after a successful travel (the HUD's pending action); the replay by
// quest kind; OnFollow exactly when the player is sent elsewhere; the token sources' two actions, show
// leading to the faction's store here or by travel.
#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/features/events/factions/FactionStore.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemSources.h"
#include "game/features/map/Map.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/store/CommerceConfig.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/QuestScreens.h"
#include "game/ui/widgets/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
class ItemSourceListTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        PutOnTheMap("Sol", 0, 0, "earth");
        PutOnTheMap("Vega", 5, 5, "vega_port");
        PutOnTheMap("Vega", 5, 5, "vega_moon"); // on the map without a name
        for (const char* place : {"earth", "vega_port"})
            captain->navMap->FindPlace(String(place))->name = String(place);
        captain->location = ScriptRuntime::New<Location>();
        captain->location->place = String("earth");
        hud = Screens::BuildHUD(Screens::ScreenStyle()).root->GetComponent<HUD>();
        built = Screens::BuildItemGetPanel(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeCanvas("canvas")->get_gameObject());
        popup = Screens::BuildQuestPopup(Screens::ScreenStyle(), MakeCanvas("popupCanvas")->get_gameObject()).root->GetComponent<QuestPopup>();
        const Ref<ReravUveruv::GameObject> host = MakeRect("BattleStart");
        host->AddComponent<ReravUveruv::CanvasGroup>();
        start = host->AddComponent<ShipBattleStartPanel>();
        RunFrames(1);
    }
    void TearDown() override
    {
        front = nullptr;
        store = nullptr;
        start = nullptr;
        popup = nullptr;
        hud = nullptr;
        ItemScreensWorld::TearDown();
    }
    // A quest source of the mission (state 1) at the place, its replayable quest 7, Elite.
    Ref<DisplayRec> QuestRecord(const char* place)
    {
        const Ref<QuestSource> source = ScriptRuntime::New<QuestSource>();
        source->Init();
        source->kind = ItemSource::Type::Quest;
        source->id = 7;
        source->name = String("Quest seven");
        source->place = String(place);
        source->masteryLevel = MasteryLevel::Elite;
        const Ref<DisplayRec> record = ScriptRuntime::New<DisplayRec>();
        record->source = source;
        record->mission = ScriptRuntime::New<Mission>();
        record->mission->state = 1;
        record->mission->description = String("Patrol");
        record->quest = ScriptRuntime::New<ReplayableQuest>();
        record->quest->id = 7;
        return record;
    }
    Ref<EquipQuestListItem> Entry(const Ref<DisplayRec>& record, const Ref<QuestDetailContainer>& details = nullptr)
    {
        const Ref<ItemGetPanel> panel = built.root->GetComponent<ItemGetPanel>();
        const Ref<EquipQuestListItem> entry = EquipQuestListItem::NewEntry(panel->listContainer, panel->entryPrefab);
        entry->SetSource(nullptr, record, nullptr, details);
        entry->add_OnFollow(EquipQuestListItem::Event::From([this] { ++follows; }));
        return entry;
    }
    static Ref<Quest> BattleQuest(const char* place, int32_t type = int32_t(QuestType::ShipBattle))
    {
        const Ref<Quest> quest = type == int32_t(QuestType::ShipBattle) ? Ref<Quest>(ScriptRuntime::New<ShipBattleQuest>()) : ScriptRuntime::New<Quest>();
        quest->id = 70;
        quest->type = type;
        quest->place = String(place);
        return quest;
    }

    // The server's calls of the path (the HUD asks for its offer layout besides).
    std::vector<GameServerDouble::Call> CallsTo(const std::string& path) const
    {
        std::vector<GameServerDouble::Call> calls;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path)
                calls.push_back(call);
        return calls;
    }

    // The start screen's quest and level, when it was opened ("none").
    std::string StartedAt() const
    {
        if (!start->get_Entered())
            return "none";
        return std::to_string(start->quest ? start->quest->id : 0) + " at " + std::to_string(int32_t(start->mastery));
    }
    // The server's information of token 60: it belongs to faction 2.
    static Ref<Token> TokenInfo()
    {
        const Ref<Token> info = ScriptRuntime::New<Token>();
        info->id = 60;
        info->value = 2;
        return info;
    }
    // Faction 2, at home in Vega with a store, and the faction store screen.
    Ref<Faction> TokenFaction()
    {
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->tokens = ScriptRuntime::New<ScriptRuntime::List<Ref<Token>>>();
        config->tokens->Add(TokenInfo());
        if (!config->gameConfig)
            config->gameConfig = ScriptRuntime::New<Store::Config>();
        if (!config->gameConfig->commerce)
            config->gameConfig->commerce = ScriptRuntime::New<CommerceConfig>();
        config->gameConfig->commerce->storefronts = ScriptRuntime::New<ScriptRuntime::List<Ref<StoreFronts>>>();
        front = ScriptRuntime::New<StoreFronts>();
        front->name = String(Protocol::ObjectType::kFaction);
        config->gameConfig->commerce->storefronts->Add(front);
        const Ref<Faction> faction = ScriptRuntime::New<Faction>();
        faction->id = 2;
        faction->name = String("Vega League");
        faction->homeSystem = String("Vega");
        faction->storefront = String("vega_store");
        captain->factions = ScriptRuntime::New<ScriptRuntime::List<Ref<Faction>>>();
        captain->factions->Add(faction);
        store = MakePanel<FactionStorePanel>("FactionStore");
        return faction;
    }
    // The token source of archetype 60.
    static Ref<DisplayRec> TokenRecord()
    {
        const Ref<TokenSource> token = ScriptRuntime::New<TokenSource>();
        token->kind = ItemSource::Type::Token;
        token->id = 60;
        token->name = String("Shuttle tokens");
        const Ref<DisplayRec> record = ScriptRuntime::New<DisplayRec>();
        record->source = token;
        return record;
    }
    Ref<HUD> hud;
    Ref<FactionStorePanel> store;
    Ref<StoreFronts> front;
    Ref<ShipBattleStartPanel> start;
    Ref<QuestPopup> popup;
    int follows = 0;
};

TEST_F(ItemSourceListTest, AQuestSourceWhosePlaceIsUnknownOrUnnamedShowsNoEntry)
{
    EXPECT_FALSE(Entry(QuestRecord("atlantis"))->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Entry(QuestRecord("vega_port"))->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(Entry(QuestRecord("vega_moon"))->get_gameObject()->get_activeSelf()) << "a place without a name is not known";
    const Ref<DisplayRec> withoutQuest = QuestRecord("vega_port");
    withoutQuest->quest = nullptr;
    EXPECT_FALSE(Entry(withoutQuest)->get_gameObject()->get_activeSelf()) << "no quest found: not playable";
}

TEST_F(ItemSourceListTest, AQuestSourceLightsTheStarsOfItsQuestAtItsMasteryLevel)
{
    // The replayable quest's progress per level: Normal 0 of 3, Elite 2 of 3, Epic 3 of 3.
    const auto questOf = [] {
        const Ref<ReplayableQuest> quest = ScriptRuntime::New<ReplayableQuest>();
        quest->id = 7;
        quest->mastery = ScriptRuntime::New<ScriptRuntime::List<Ref<QuestMastery>>>();
        for (const int32_t done : {0, 2, 3})
        {
            const Ref<QuestMastery> level = ScriptRuntime::New<QuestMastery>();
            level->progress = ScriptRuntime::New<Completion>();
            level->progress->done = done;
            level->progress->total = 3;
            quest->mastery->Add(level);
        }
        return quest;
    };
    struct Case
    {
        MasteryLevel level;
        bool withQuest;
        std::vector<bool> lit;
    };
    const Case cases[] = {
        {MasteryLevel::Normal, true, {false, false, false}},
        {MasteryLevel::Elite, true, {true, true, false}},
        {MasteryLevel::Epic, true, {true, true, true}},
        {MasteryLevel::Epic, false, {false, false, false}},
    };
    for (const Case& c : cases)
    {
        const Ref<DisplayRec> record = QuestRecord("earth");
        ReravUveruv::As<QuestSource>(record->source.Get())->masteryLevel = c.level;
        record->quest = c.withQuest ? questOf() : nullptr;
        const Ref<EquipQuestListItem> entry = Entry(record);
        ASSERT_TRUE(entry->stars);
        ASSERT_EQ(entry->stars->GetLength(), 3u);
        std::vector<bool> lit;
        for (size_t i = 0; i < entry->stars->GetLength(); ++i)
            lit.push_back((*entry->stars)[i]->on);
        EXPECT_EQ(lit, c.lit) << int32_t(c.level) << (c.withQuest ? "" : " without its quest");
        EXPECT_TRUE(entry->starsGroup->get_activeSelf());
    }

    // The replicate entry shows no stars.
    const Ref<ItemGetPanel> panel = built.root->GetComponent<ItemGetPanel>();
    const Ref<EquipQuestListItem> replicate = EquipQuestListItem::NewEntry(panel->listContainer, panel->entryPrefab);
    replicate->SetReplicateSource(nullptr, nullptr);
    EXPECT_FALSE(replicate->starsGroup->get_activeSelf());
}

TEST_F(ItemSourceListTest, ADisputeSourceNamesItsHistorysEpisodeAndHidesOnceTheDisputeIsFinished)
{
    SetLanguageText(Protocol::SourceList::kEpisodeText, "Episode {0}");
    SetLanguageText(Protocol::SourceList::kLockedText, "Locked");
    struct Case
    {
        int32_t disputeId;    // -1: not a dispute's source
        int32_t missionState;
        bool history;         // the captain's history of dispute 4
        int32_t episode;
        bool completed;
        bool shown;
        const char* extra;
        bool hint;
    };
    const Case cases[] = {
        {4, 1, true, 3, false, true, "Episode 3", false},
        {4, 1, true, -1, false, true, "Patrol", false},
        {4, 1, false, 0, false, true, "Patrol", false},
        {4, 0, true, 3, true, false, "", false},
        {4, 0, true, 3, false, true, "Locked", true},
        {-1, 1, true, 3, false, true, "Patrol", false},
        {-1, 0, true, 3, true, true, "Locked", true},
    };
    for (const Case& c : cases)
    {
        captain->disputeHistories = ScriptRuntime::New<ScriptRuntime::List<Ref<History>>>();
        if (c.history)
        {
            const Ref<History> history = ScriptRuntime::New<History>();
            history->id = 4;
            history->episode = c.episode;
            history->completed = c.completed;
            captain->disputeHistories->Add(history);
        }
        const Ref<DisplayRec> record = QuestRecord("earth");
        ReravUveruv::As<QuestSource>(record->source.Get())->disputeId = c.disputeId;
        record->mission->state = c.missionState;
        const Ref<EquipQuestListItem> entry = Entry(record);
        const std::string what = std::to_string(c.disputeId) + "/" + std::to_string(c.missionState) + "/" + std::to_string(c.episode) +
                                 (c.completed ? " finished" : "");
        EXPECT_EQ(entry->get_gameObject()->get_activeSelf(), c.shown) << what;
        EXPECT_EQ(entry->isDispute, c.disputeId != -1) << what;
        if (!c.shown)
            continue;
        EXPECT_EQ(entry->extraLabel->get_text().ToUTF8(), c.extra) << what;
        EXPECT_EQ(entry->showHint, c.hint) << what;
    }
}

TEST_F(ItemSourceListTest, AQuestElsewhereIsReplayedOnlyAfterASuccessfulTravel)
{
    const Ref<EquipQuestListItem> entry = Entry(QuestRecord("vega_port"));
    entry->button->get_onClick()->Invoke(); // go
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->quest->id, 7) << "the quest popup at the source's mastery";
    EXPECT_EQ(popup->masteryLevel, MasteryLevel::Elite);
    EXPECT_EQ(follows, 0) << "the popup itself sends the player nowhere";

    // A failing travel: the standard error, nothing started.
    server.Route("GET", Protocol::MissionRequest::kNavigatePath, {{500, "", {}}});
    popup->onSelected(BattleQuest("vega_port"));
    EXPECT_EQ(follows, 1);
    ASSERT_TRUE(Await([&] { return CallsTo(Protocol::MissionRequest::kNavigatePath).size() == 1; }));
    RunFrames(30);
    EXPECT_TRUE(hud->pendingAction == nullptr) << "no replay waits for an arrival";
    EXPECT_EQ(StartedAt(), "none");

    // A successful one: the replay waits for the arrival.
    server.Route("GET", Protocol::MissionRequest::kNavigatePath, {{200, GameServerDouble::PlainReply(""), {}}});
    popup->onSelected(BattleQuest("vega_port"));
    ASSERT_TRUE(Await([&] { return hud->pendingAction != nullptr; }));
    hud->pendingAction.Invoke();
    EXPECT_EQ(StartedAt(), "70 at 1");
}

TEST_F(ItemSourceListTest, WithTheDetailViewAnEntryShowsItsSourceThereAndTheViewsButtonActs)
{
    const Ref<ItemGetPanel> panel = built.root->GetComponent<ItemGetPanel>();
    const Ref<QuestDetailContainer> details = panel->detailContainer;
    ASSERT_TRUE(details);
    EXPECT_FALSE(details->get_gameObject()->get_activeSelf()) << "hidden until an entry is chosen";
    const Ref<EquipQuestListItem> entry = Entry(QuestRecord("vega_port"), details);
    entry->button->get_onClick()->Invoke();
    EXPECT_TRUE(details->get_gameObject()->get_activeSelf());
    EXPECT_EQ(details->nameText->get_text(), String("Quest seven"));
    EXPECT_FALSE(popup->get_Entered()) << "the action waits for the view's button";
    RunFrames(1);
    details->goButton->get_onClick()->Invoke();
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->quest->id, 7);
    panel->Cleanup();
    EXPECT_FALSE(details->get_gameObject()->get_activeSelf()) << "leaving the list hides the view";
}

TEST_F(ItemSourceListTest, TheReplayFollowsTheQuestKindHereAtOnce)
{
    const Ref<EquipQuestListItem> entry = Entry(QuestRecord("earth"));
    entry->TravelToAndReplayQuest(BattleQuest("earth"), MasteryLevel::Epic);
    EXPECT_EQ(StartedAt(), "70 at 2") << "here: no travel";
    start->Close();
    RunFrames(1);
    entry->TravelToAndReplayQuest(BattleQuest("earth", int32_t(QuestType::Narrative)), MasteryLevel::Normal);
    EXPECT_EQ(StartedAt(), "none") << "other kinds start nothing";
    EXPECT_TRUE(CallsTo(Protocol::MissionRequest::kNavigatePath).empty());
}

TEST_F(ItemSourceListTest, ATokenSourceOffersGoWithTokensAndShowWithout)
{
    const Ref<Faction> faction = TokenFaction();
    captain->location->system = String("Vega");
    const Ref<EquipQuestListItem> show = Entry(TokenRecord());
    EXPECT_TRUE(show->showHint);
    show->button->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_EQ(follows, 1);
    EXPECT_TRUE(store->get_Entered()) << "at the faction's home its store opens";
    EXPECT_EQ(store->faction, faction);
    EXPECT_EQ(front->layout, String("vega_store"));
    store->Close();
    RunFrames(1);

    Hold(60, 3);
    const Ref<Item> smallest = Hold(60, 1);
    smallest->type = ItemType::ShuttleToken;
    const Ref<EquipQuestListItem> go = Entry(TokenRecord());
    EXPECT_FALSE(go->showHint);
    server.Route("POST", "/shuttle/redeem_token", {{200, GameServerDouble::PlainReply(""), {}}});
    go->button->get_onClick()->Invoke();
    ASSERT_TRUE(Await([&] { return !CallsTo("/shuttle/redeem_token").empty(); }));
    bool smallestSent = false;
    const std::vector<GameServerDouble::Call> redeemed = CallsTo("/shuttle/redeem_token");
    for (const auto& [key, value] : redeemed.back().form)
        smallestSent |= value == std::to_string(smallest->id);
    EXPECT_TRUE(smallestSent) << "the smallest stack is redeemed";
}

TEST_F(ItemSourceListTest, AwayFromTheTokensFactionShowAsksToTravelThereAndHighlightsItsStoreOnArrival)
{
    TokenFaction();
    const Ref<TravelConfirmationPopup> travel = MakePanel<TravelConfirmationPopup>("Travel");
    travel->engageButton = MakeRect("Engage")->AddComponent<ReravUveruv::UI::Button>();
    travel->cancelButton = MakeRect("Cancel")->AddComponent<ReravUveruv::UI::Button>();
    const Ref<ReravUveruv::GameObject> pulse = MakeRect("Pulse");
    hud->factionStoreBtn->shopHighlight = pulse->AddComponent<UIPulse>();
    pulse->SetActive(false);
    server.Route("GET", Protocol::MissionRequest::kNavigatePath, {{200, GameServerDouble::PlainReply(""), {}}});
    RunFrames(1);
    const Ref<EquipQuestListItem> show = Entry(TokenRecord());

    show->ShowTokenSource();
    RunFrames(1);
    ASSERT_TRUE(travel->get_Entered());
    ASSERT_TRUE(travel->destination);
    EXPECT_EQ(travel->destination->symbol, String("vega_port")) << "the faction's home place";
    travel->OnCancelButton();
    EXPECT_EQ(follows, 0) << "declined: the player stays";
    EXPECT_TRUE(hud->pendingAction == nullptr);

    show->ShowTokenSource();
    RunFrames(1);
    ASSERT_TRUE(travel->get_Entered());
    travel->OnEngageButton();
    EXPECT_EQ(follows, 1);
    EXPECT_FALSE(store->get_Entered()) << "the store waits for the player";
    ASSERT_TRUE(hud->pendingAction != nullptr);
    hud->pendingAction.Invoke();
    EXPECT_TRUE(pulse->get_activeSelf()) << "on arrival the faction store button is highlighted";
    ASSERT_TRUE(Await([&] { return CallsTo(Protocol::MissionRequest::kNavigatePath).size() == 1; }));

    // A token without the server's information does nothing; one naming a faction the captain
    // lacks warns.
    ConfigFromServer::get_Instance()->tokens->Clear();
    show->ShowTokenSource();
    captain->factions->Clear();
    ConfigFromServer::get_Instance()->tokens->Add(TokenInfo());
    show->ShowTokenSource();
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "names faction 2"));
    RunFrames(1);
    EXPECT_FALSE(travel->get_Entered());
    EXPECT_FALSE(store->get_Entered());
    EXPECT_EQ(follows, 1);
}
} // namespace
} // namespace GameTests
