// The navigation loader over the content-server double: the four UI bundles load in order under
// the lifted polling budget, the bar's progress counts completions unclamped, a UI bundle without
// its scene is skipped and the game is still entered.
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/game/core/assets/ContentTestSupport.h"
#include "tests/Shared/game/kit/Toasts.h"

#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/assets/NavigationLoader.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/core/player/PlayerRecords.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/social/Social.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/features/social/notification/MOTDPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/presentation/RenderingStack.h"
#include "game/presentation/SceneFader.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIPanelQueue.h"
#include "game/features/store/StoreLayout.h"
#include "game/ui/hud/HUD.h"
#include "game/platform/OutsideServices.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "tests/Shared/game/map/SectorMapRig.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Assets = Protocol::Assets;

class NavigationLoaderTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        // The first two UI bundles share a dependency, counted for each.
        WriteBundles({
            {"ui_main", {{"hud", "main"}}, {"shared"}},
            {"ui_panels", {{"panels", "many"}}, {"shared"}},
            {"ui_chat", {{"chat", "one"}}, {}},
            {"ui_overlay", {{"overlay", "two"}}, {}},
            {"shared", {{"palette", "blue"}}, {}},
        });
        // The mail panel lists the mailbox when it is entered (nothing listens on the port).
        AddTextResource(Protocol::ConfigResource::kDefault, std::string("{\"") + Protocol::ConfigKey::kEnvironmentName + "\":\"dev\",\"" +
                                                                Protocol::ConfigKey::kGameServer + "\":\"http://127.0.0.1:9\",\"" +
                                                                Protocol::ConfigKey::kRequestRecording + "\":false}");
        Game::Config::Init();
        GameTests::ClearCustomEvents();
    }
    void TearDown() override
    {
        // This world has neither the UI shader nor the canvas jobs the scene fader's image draws with.
        Game::SceneFader::DestroySelf();
        while (log->Take(0, "UI/UI-Default.shader") || log->Take(0, "Canvas geometry needs the job system"))
        {
        }
        ContentWorld::TearDown();
    }
};

TEST_F(NavigationLoaderTest, TheFourScenesLoadInOrderAndTheBudgetIsLiftedThenRestored)
{
    const Ref<ScriptRuntime::Array<Ref<SubScene>>> scenes = NavigationLoader::GetScenes();
    ASSERT_EQ(scenes->GetLength(), 4u);
    const int32_t entries[] = {36, 42, 1, 2};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ((*scenes)[i]->entries->GetLength(), size_t(entries[i]));
        EXPECT_EQ((*scenes)[i]->BundleName().ToUTF8(), std::string("ui_") + (std::vector<const char*>{"main", "panels", "chat", "overlay"}[i]));
    }

    ASSERT_TRUE(StartManager());
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    std::vector<std::string> finished;
    std::vector<float> budgets, progress;
    const AssetBundleManager::ResultEvent watch = AssetBundleManager::ResultEvent::From([&](String name, String) {
        finished.push_back(name.ToUTF8());
        budgets.push_back(AssetBundleManager::frameBudgetMilliseconds);
    });
    manager->onBundleFinished += watch;
    const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin"));
    ASSERT_TRUE(Pump([&] {
        if (const Ref<LoadingTask> task = LoadingBarPanel::FindTask(String(Assets::kUILoadTask)))
            if (progress.empty() || progress.back() != task->progress)
                progress.push_back(task->progress);
        return loader->loaded;
    }));
    manager->onBundleFinished -= watch;

    // The shared dependency finishes beside the first bundle, in either order.
    std::vector<std::string> ui;
    for (const std::string& name : finished)
        if (name != "shared")
            ui.push_back(name);
    EXPECT_EQ(ui, (std::vector<std::string>{"ui_main", "ui_panels", "ui_chat", "ui_overlay"}));
    EXPECT_EQ(finished.size(), 5u);
    for (float budget : budgets)
        EXPECT_FLOAT_EQ(budget, Assets::kLiftedFrameBudgetMilliseconds);
    EXPECT_FLOAT_EQ(AssetBundleManager::frameBudgetMilliseconds, AssetBundleManager::kDefaultFrameBudgetMilliseconds) << "restored";
    EXPECT_EQ(loader->totalFiles, 6) << "the shared bundle counted for each of its two holders";
    EXPECT_EQ(loader->loadedFiles, 5);
    // The last completion and the task's end share a frame: the bar's last value is 5/6.
    ASSERT_FALSE(progress.empty());
    for (size_t i = 0; i < progress.size(); ++i)
    {
        EXPECT_LT(progress[i], 1.0f) << "a shared dependency leaves it below 1";
        if (i > 0)
            EXPECT_GT(progress[i], progress[i - 1]);
    }
    EXPECT_FALSE(LoadingBarPanel::HasTask(String(Assets::kUILoadTask)));

    std::vector<std::string> events;
    for (const GameTests::PendingCustomEvent& sent : GameTests::PendingCustomEvents())
        events.push_back(sent.name + "/" + sent.category + "/" + sent.subcategory);
    EXPECT_EQ(events, (std::vector<std::string>{"ui_loaded/loading/ui", "map_loaded/loading/map", "ship_loaded/loading/ship"}));
    EXPECT_TRUE(log->Take(0, SpaceWorld::kShipPrefabPath)) << "the ship's load ran; the fixture has no ship prefab";
    // The fixture's UI bundles hold no scenes: each operation fails, and the game is still entered.
    for (const char* name : Assets::kUISceneNames)
        EXPECT_TRUE(log->Take(0, std::string("Scene '") + name + "'")) << name;
    log->TakeAll(0);
}

TEST_F(NavigationLoaderTest, ProgressIsCountedCompletionsOverCountedFilesUnclamped)
{
    const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin", nullptr, false));
    LoadingBarPanel::StartTask(String(Assets::kUILoadTask), String(Assets::kUILoadText), true, false);
    loader->totalFiles = 3;
    for (const char* name : {"a", "b", "c", "d"})
        loader->UpdateProgress(String(name), String());
    const Ref<LoadingTask> task = LoadingBarPanel::FindTask(String(Assets::kUILoadTask));
    ASSERT_TRUE(task);
    EXPECT_FLOAT_EQ(task->progress, 4.0f / 3.0f);
    EXPECT_EQ(task->displayText.ToUTF8(), "d") << "the bundle names in the dev environment";
    LoadingBarPanel::EndTask(String(Assets::kUILoadTask));
}
// With the start-up component present, the entry loads the captain's map under the map task, and
// the bar's header names the map step, then the ship step, then nothing.
TEST_F(NavigationLoaderTest, WithGameInitTheMapLoadsUnderItsTaskAndTheHeaderFollowsTheSteps)
{
    WriteBundles({
        {"ui_main", {{"hud", "main"}}, {}},
        {"ui_panels", {{"panels", "many"}}, {}},
        {"ui_chat", {{"chat", "one"}}, {}},
        {"ui_overlay", {{"overlay", "two"}}, {}},
        {"shared", {{"palette", "blue"}}, {}},
        {"sol_map", {{"sector", "alpha"}}, {"shared"}},
    });
    ASSERT_TRUE(StartManager());
    const Ref<ReravUveruv::GameObject> bar = Make("Bar");
    const Ref<LoadingBarPanel> panel = Add<LoadingBarPanel>(bar);
    // Kept inactive: this world draws no text, the label only holds what the bar is given.
    panel->headerLabel = Add<Game::Text::LumitextUI>(Make("Header", bar, false));
    const Ref<ReravUveruv::GameObject> start = Make("GameInit");
    const Ref<GameInit> game = Add<GameInit>(start);
    start->SetActive(false); // awake, so the singleton is known; its start-up is not under test here
    ASSERT_EQ(GameInit::get_instance().Get(), game.Get());
    PutOnTheMap("sol", 0, 0, "earth", "sol_map");
    const Ref<Location> location = ScriptRuntime::New<Location>();
    location->system = String("sol");
    location->place = String("earth");
    FileAccount()->character->location = location;

    SetLanguageText(Assets::kMapHeaderKey, "Entering the map");
    SetLanguageText(Assets::kShipHeaderKey, "Boarding the ship");
    const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin"));
    std::vector<std::string> headers;
    std::vector<float> mapProgress;
    std::string header;
    ASSERT_TRUE(Pump([&] {
        const std::string now = panel->headerLabel->get_text().ToUTF8();
        if (now != header)
            headers.push_back(header = now);
        if (const Ref<LoadingTask> task = LoadingBarPanel::FindTask(String(Protocol::Startup::kMapLoadTask)))
        {
            EXPECT_EQ(headers.size(), 1u) << "the map task runs under the map header";
            mapProgress.push_back(task->progress);
        }
        return loader->loaded;
    }));
    EXPECT_EQ(headers, (std::vector<std::string>{"Entering the map", "Boarding the ship", ""}));
    EXPECT_EQ(game->currentMapBundle.ToUTF8(), "sol_map");
    EXPECT_EQ(game->mapFileCount, 2) << "the map bundle and the one it needs";
    EXPECT_EQ(game->mapFilesLoaded, 2);
    ASSERT_FALSE(mapProgress.empty());
    for (float value : mapProgress)
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << value;
    EXPECT_FALSE(LoadingBarPanel::HasTask(String(Protocol::Startup::kMapLoadTask)));
    EXPECT_FLOAT_EQ(AssetBundleManager::frameBudgetMilliseconds, AssetBundleManager::kDefaultFrameBudgetMilliseconds);
    // The fixture's bundles hold no scenes: each scene operation fails once, and the game enters.
    for (const char* name : Assets::kUISceneNames)
        EXPECT_TRUE(log->Take(0, std::string("Scene '") + name + "'")) << name;
    EXPECT_TRUE(log->Take(0, "Scene 'Map'"));
    log->TakeAll(0);
}
// The battle notification's panel: a real panel type, found through UIMgr once it has woken.
TEST_F(NavigationLoaderTest, TheBattleStartPanelIsARegisteredPanelType)
{
    const Ref<ShipBattleStartPanel> panel = Add<ShipBattleStartPanel>(Make("battle"));
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->FindPanel<ShipBattleStartPanel>().Get(), panel.Get());
}
// [SECTION] The login queue
Ref<DENotification> Notice(const char* type, std::initializer_list<std::pair<const char*, const char*>> data = {})
{
    const Ref<DENotification> record = ScriptRuntime::New<DENotification>();
    record->key = String(type);
    record->extras = ScriptRuntime::New<ScriptRuntime::Dictionary<String, String>>();
    for (const auto& [key, value] : data)
        record->extras->Add(String(key), String(value));
    return record;
}

NotificationList Notices(std::initializer_list<Ref<DENotification>> records)
{
    const NotificationList list = ScriptRuntime::New<ScriptRuntime::List<Ref<DENotification>>>();
    for (const Ref<DENotification>& record : records)
        list->Add(record);
    return list;
}

TEST_F(NavigationLoaderTest, OneLaunchingNotificationKindIsQueuedByPriority)
{
    Add<MailPanel>(Make("mail"));
    Add<ShipBattleStartPanel>(Make("battle"));
    Add<DailyActivityPanel>(Make("daily"));
    struct Case
    {
        std::vector<const char*> types;
        const char* opened; // the panel the queue entered, or none
    };
    const Case cases[] = {
        {{"mail_new", "daily_reset"}, "MailPanel"},
        {{"daily_reset", "pvp_ready", "mail_new"}, "MailPanel"},
        {{"daily_reset", "pvp_ready"}, "ShipBattleStartPanel"},
        {{"battle_start"}, "ShipBattleStartPanel"},
        {{"daily_reset"}, "DailyActivityPanel"},
        {{"chat_message", "xmail"}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases)
    {
        const NotificationList list = ScriptRuntime::New<ScriptRuntime::List<Ref<DENotification>>>();
        for (const char* type : c.types)
            list->Add(Notice(type));
        const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin", nullptr, false));
        loader->BuildLoginQueue(list);
        EXPECT_EQ(loader->loginQueue->get_Count(), c.opened ? 1 : 0) << (c.types.empty() ? "none" : c.types[0]);
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(loader->get_gameObject().Get()));
    }

    // Started, the queue enters the chosen panel (the loader's own load is not looked at here).
    const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin", nullptr, false));
    loader->OnLoadingComplete(Notices({Notice("daily_reset"), Notice("mail_new")}));
    EXPECT_TRUE(UIMgr::get_Instance()->FindPanel<MailPanel>()->get_Entered());
    EXPECT_FALSE(UIMgr::get_Instance()->FindPanel<DailyActivityPanel>()->get_Entered());
    // The first scene shows from under black over 1.3 s.
    const Ref<SceneFader> fader = SceneFader::get_instance();
    EXPECT_TRUE(fader->canvas->get_enabled());
    EXPECT_EQ(fader->image->get_color(), ReravUveruv::Color(0, 0, 0, 1));
    EXPECT_EQ(fader->canvasGroup->get_alpha(), 1.0f);
    loop->Frames(30); // 0.6 s
    EXPECT_GT(fader->canvasGroup->get_alpha(), 0.0f);
    EXPECT_LT(fader->canvasGroup->get_alpha(), 1.0f);
    EXPECT_TRUE(fader->canvas->get_enabled());
    loop->Frames(36); // 1.32 s
    EXPECT_EQ(fader->canvasGroup->get_alpha(), 0.0f);
    EXPECT_FALSE(fader->canvas->get_enabled());
}

TEST_F(NavigationLoaderTest, AShuttleNotificationMovesTheSectorMapToItsPointOrOpensItWhereItIs)
{
    const Ref<SectorMapUIPanel> panel = Add<SectorMapUIPanel>(Make("sector map"));
    const GameTests::SectorMapRig rig = GameTests::SectorMapRig::Make();
    rig.map->Start(); // the scene's start, without a frame
    const auto flownTo = [&] {
        Tween::Tweens::KillAll(true);
        const ReravUveruv::Vector3 at = rig.RigPosition();
        return ReravUveruv::Vector2(at.x, at.y);
    };
    EXPECT_EQ(NavigationLoader::ShuttlePanelOpener(Notice("shuttle_done", {{"x", "12.5"}, {"y", "-3"}})).Get(), panel.Get());
    EXPECT_TRUE(rig.map->get_open());
    EXPECT_EQ(flownTo(), ReravUveruv::Vector2(12.5f, -3));
    const Ref<DENotification> bad[] = {Notice("shuttle_done", {{"x", "1"}}), Notice("shuttle_done", {{"x", "1"}, {"y", "north"}}),
                                           Notice("shuttle_done", {{"x", "nan"}, {"y", "2"}}), Notice("shuttle_done", {{"x", ""}, {"y", "2"}})};
    for (const Ref<DENotification>& record : bad)
    {
        NavigationLoader::ShuttlePanelOpener(record);
        EXPECT_EQ(flownTo(), ReravUveruv::Vector2(0, 0)) << "to the builder's default point";
        EXPECT_TRUE(log->Take(2, Protocol::Assets::kShuttleWithoutPoint));
    }

    // A shuttle notification outranks every other kind.
    const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin", nullptr, false));
    loader->OnLoadingComplete(Notices({Notice("mail_new"), Notice("shuttle_done", {{"x", "4"}, {"y", "5"}})}));
    EXPECT_EQ(SceneFader::get_instance()->canvasGroup->get_alpha(), 1.0f) << "the scene starts covered";
    EXPECT_EQ(flownTo(), ReravUveruv::Vector2(4, 5));
}

// The account-driven entries, on the registry's account and captain: what the queue enters, in order
// ("toast:<title>" for a notice, "stack:<mode>" for a new top rendering mode, the names of the panels
// entered, each left again so the queue goes on).
class LoginQueueTest : public NavigationLoaderTest
{
protected:
    void SetUp() override
    {
        NavigationLoaderTest::SetUp();
        account = FileAccount();
        captain = account->character;
        ASSERT_TRUE(account && captain && account->environment);
        panels = {Add<MOTDPanel>(Make("motd")), Add<PurchaseResultsPanel>(Make("results")), Add<EventsIntroPanel>(Make("intro")),
                  Add<ConflictPanel>(Make("conflict")), Add<MailPanel>(Make("mail")), Add<DailyActivityPanel>(Make("daily"))};
    }

    struct Player
    {
        const char* motd = nullptr; // the message's text, or none
        int packs = 0;
        bool stimpack = false;
        bool eventsAllowed = true;
        bool event = false, eventEnded = false;
        int32_t victoryPoints = 0;
        bool offerAtLogin = false;
        bool conflict = false;
        int32_t conflictQuest = 7; // the captain has quests 3 and 7
    };

    void Give(const Player& player)
    {
        account->motd = nullptr;
        if (player.motd)
        {
            account->motd = ScriptRuntime::New<MOTD>();
            account->motd->title = String("News");
            account->motd->body = String(player.motd);
        }
        else if (player.packs < 0) // a message of the day without its text
            account->motd = ScriptRuntime::New<MOTD>();
        captain->openPacks = ScriptRuntime::New<ScriptRuntime::List<Ref<OpenPack>>>();
        for (int i = 0; i < player.packs; ++i)
        {
            const Ref<OpenPack> pack = ScriptRuntime::New<OpenPack>();
            pack->key = String("pack" + std::to_string(i + 1));
            captain->openPacks->Add(pack);
        }
        captain->stimpackNotice = player.stimpack;
        account->npeComplete = player.eventsAllowed; // the events gate is open at every level here
        captain->events = nullptr;
        if (player.event)
        {
            const Ref<GameEvent> event = ScriptRuntime::New<GameEvent>();
            event->id = 5;
            // An end that has passed, or one an hour ahead.
            GameTests::SetOnlyPhaseEnd(*event, player.eventEnded ? Game::Timestamp(0.5f) : Game::Timestamp::FromOffset(3600.0f));
            event->victoryPoints = player.victoryPoints;
            captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<GameEvent>>>();
            captain->events->Add(event);
        }
        account->environment->forceOfferPopupAtLogin = player.offerAtLogin;
        captain->conflictProgress = nullptr;
        captain->freestandingQuests = ScriptRuntime::New<ScriptRuntime::List<Ref<Quest>>>();
        if (player.conflict)
        {
            captain->conflictProgress = ScriptRuntime::New<ConflictProgress>();
            captain->conflictProgress->id = player.conflictQuest;
            const Ref<Challenge> start = ScriptRuntime::New<Challenge>(); // the screen offers it
            start->id = 1;
            captain->conflictProgress->challenges->Add(start);
            captain->conflictProgress->startingChallengeId = 1;
            for (int32_t id : {3, 7})
            {
                const Ref<Quest> quest = ScriptRuntime::New<Quest>();
                quest->id = id;
                captain->freestandingQuests->Add(quest);
            }
        }
    }

    std::vector<std::string> RunQueue(const Ref<NavigationLoader>& loader)
    {
        std::vector<std::string> order;
        size_t toasts = NotificationPopupPanel::QueuedToasts().size();
        int32_t mode = RenderingStack::Modes().back();
        const auto news = [&] {
            for (; toasts < NotificationPopupPanel::QueuedToasts().size(); ++toasts)
                order.push_back("toast:" + NotificationPopupPanel::QueuedToasts()[toasts].ToUTF8());
            if (RenderingStack::Modes().back() != mode)
                order.push_back("stack:" + std::to_string(mode = RenderingStack::Modes().back()));
        };
        loader->loginQueue->Start();
        for (int guard = 0; guard < 20; ++guard)
        {
            news();
            const auto open = std::find_if(panels.begin(), panels.end(), [](const Ref<UIPanel>& panel) { return panel->get_Entered(); });
            if (open == panels.end())
                break;
            std::string shown = (*open)->get_gameObject()->get_name().ToUTF8();
            // The intro with the event it was opened on.
            if (const Ref<EventsIntroPanel> intro = ReravUveruv::As<EventsIntroPanel>(open->Get()))
                shown += "(" + (intro->gameEvent ? std::to_string(intro->gameEvent->id) : std::string("none")) + ")";
            order.push_back(shown);
            (*open)->Exit();
        }
        return order;
    }

    void TearDown() override
    {
        account = nullptr;
        captain = nullptr;
        panels.clear();
        NavigationLoaderTest::TearDown();
    }

    Ref<Account> account;
    Ref<Character> captain;
    std::vector<Ref<UIPanel>> panels;
};

TEST_F(LoginQueueTest, AccountDrivenEntriesComeInOrderAndAConflictEndsTheQueue)
{
    SetLanguageText(Assets::kStimpackNoticeKey, "Stimpack ready");
    const std::string toast = "toast:Stimpack ready";
    struct Case
    {
        const char* what;
        Player player;
        std::vector<const char*> notifications;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"all, with a conflict",
         {.motd = "Servers restart at noon", .packs = 2, .stimpack = true, .event = true, .offerAtLogin = true, .conflict = true},
         {"mail_new"},
         {"motd", "results", toast, "intro(5)", "stack:2", "conflict", "stack:0"}},
        {"all, without a conflict", {.motd = "Hello", .packs = 1, .stimpack = true, .event = true}, {"daily_reset", "mail_new"},
         {"motd", "results", toast, "intro(5)", "mail"}},
        {"a conflict whose quest the captain lacks", {.conflict = true, .conflictQuest = 9}, {"mail_new"},
         {"stack:2", "conflict", "stack:0"}},
        {"nothing: only the notification", {}, {"daily_reset"}, {"daily"}},
        {"an empty list: only the account's entries", {.stimpack = true}, {}, {toast}},
        {"a message of the day without its text, no packs", {.packs = -1}, {}, {}},
        {"an event with victory points", {.event = true, .victoryPoints = 3}, {}, {}},
        {"an event that has ended", {.event = true, .eventEnded = true}, {}, {}},
        {"events not allowed", {.eventsAllowed = false, .event = true}, {}, {}},
        {"the offer flag without a HUD", {.offerAtLogin = true}, {}, {}},
    };
    for (const Case& c : cases)
    {
        Give(c.player);
        const NotificationList list = ScriptRuntime::New<ScriptRuntime::List<Ref<DENotification>>>();
        for (const char* type : c.notifications)
            list->Add(Notice(type));
        const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin", nullptr, false));
        loader->BuildLoginQueue(list);
        EXPECT_EQ(RunQueue(loader), c.expected) << c.what;
        TakeToastsWithoutPopup(*log); // the stimpack toast: this world registers no popup
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(loader->get_gameObject().Get()));
    }

    // The packs opener fills the results panel in list order, without purchase buttons, closing it.
    Give({.packs = 3});
    const Ref<PurchaseResultsPanel> results = UIMgr::get_Instance()->FindPanel<PurchaseResultsPanel>();
    EXPECT_EQ(NavigationLoader::OpenPacksOpener().Get(), results.Get());
    ASSERT_TRUE(results->rewards);
    ASSERT_EQ(results->rewards->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*results->rewards)[i]->pack.Get(), (*captain->openPacks)[i].Get());
    EXPECT_FALSE(results->purchaseButtonsEnabled);
    EXPECT_TRUE(results->get_Entered());
    ASSERT_TRUE(results->closeAction);
    results->closeAction();
    EXPECT_FALSE(results->get_Entered());
}

TEST_F(LoginQueueTest, TheSpecialOfferAtLoginNeedsARegisteredHUDAndTheFlag)
{
    const Ref<HUD> hud = Add<HUD>(Make("hud"));
    // A featured offer is active: the HUD follows its tile's link.
    hud->specialOfferContent = Add<StoreContentPrefab>(Make("tile"));
    hud->specialOfferContent->linkTarget = String(Protocol::StoreTile::kSpecialOfferTarget);
    hud->specialOfferContent->linkParameter = String("offer_page");
    const Ref<SpecialOfferPanel> special = Add<SpecialOfferPanel>(Make("special"));
    hud->featuredOfferIsActive = true;
    for (const bool flag : {false, true})
    {
        Give({.offerAtLogin = flag});
        const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin", nullptr, false));
        loader->BuildLoginQueue(Notices({}));
        EXPECT_EQ(RunQueue(loader), std::vector<std::string>{});
        EXPECT_EQ(special->get_Entered(), flag) << "the tile's link opens the special offer";
        special->Exit();
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(loader->get_gameObject().Get()));
    }
    // A HUD gone before the entry's turn is not called.
    const Ref<NavigationLoader> loader = Add<NavigationLoader>(Make("signin", nullptr, false));
    loader->BuildLoginQueue(Notices({}));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(hud->get_gameObject().Get()));
    EXPECT_EQ(RunQueue(loader), std::vector<std::string>{});
}
}
}
