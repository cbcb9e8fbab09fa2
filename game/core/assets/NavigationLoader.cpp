#include "game/core/assets/NavigationLoader.h"

#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/config/Config.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/startup/GameInit.h"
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
#include "game/features/social/Social.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/features/social/notification/MOTDPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/presentation/Presentation.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIPanelQueue.h"
#include "game/ui/hud/HUD.h"

#include "Runtime/ScriptApi/Logging.h"
#include "game/platform/OutsideServices.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Assets = Protocol::Assets;

// [SECTION] SubScene
Ref<SubScene> SubScene::New(String name, Ref<ScriptRuntime::Array<String>> entries)
{
    const Ref<SubScene> scene = ScriptRuntime::New<SubScene>();
    scene->name = name;
    scene->entries = entries;
    return scene;
}

String SubScene::BundleName() const
{
    std::string lower = name.ToUTF8();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return String(lower);
}

// [SECTION] NavigationLoader
Ref<ScriptRuntime::Array<Ref<SubScene>>> NavigationLoader::GetScenes()
{
    constexpr size_t count = std::size(Assets::kUISceneNames);
    const Ref<ScriptRuntime::Array<Ref<SubScene>>> scenes = ScriptRuntime::NewArray<Ref<SubScene>>(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Each bundle's entries: its scene's name and a running number.
        const std::string name = Assets::kUISceneNames[i];
        const Ref<ScriptRuntime::Array<String>> entries = ScriptRuntime::NewArray<String>(size_t(Assets::kUISceneEntryCounts[i]));
        for (size_t e = 0; e < entries->GetLength(); ++e)
            (*entries)[e] = String(name + "_" + std::to_string(e + 1));
        (*scenes)[i] = SubScene::New(String(name), entries);
    }
    return scenes;
}

bool NavigationLoader::Alive() const { return ReravUveruv::Object::IsNativeObjectAlive(this); }

void NavigationLoader::Start()
{
    UIMgr::SetUILocked(false);
    StartCoroutine_Auto(Load());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef NavigationLoader::Load() { co_yield StartCoroutine_Auto(LoadUIFromBundle()); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef NavigationLoader::LoadUIFromBundle()
{
    const float savedBudget = AssetBundleManager::frameBudgetMilliseconds;
    AssetBundleManager::frameBudgetMilliseconds = Assets::kLiftedFrameBudgetMilliseconds;
    const String task(Assets::kUILoadTask);
    LoadingBarPanel::StartTask(task, String(Assets::kUILoadText), true, true);

    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    const Ref<ScriptRuntime::Array<Ref<SubScene>>> scenes = GetScenes();
    loadedFiles = 0;
    totalFiles = 0;
    for (size_t i = 0; manager && i < scenes->GetLength(); ++i)
        totalFiles += manager->FileCount((*scenes)[i]->BundleName());

    const ScriptRuntime::WeakRef<NavigationLoader> self(this);
    const AssetBundleManager::ResultEvent progress = AssetBundleManager::ResultEvent::From([self](String name, String error) {
        if (const Ref<NavigationLoader> loader = self.Lock(); loader && ReravUveruv::Object::IsNativeObjectAlive(loader.Get()))
            loader->UpdateProgress(name, error);
    });
    if (manager)
        manager->onBundleFinished += progress;
    bool alive = true;
    for (size_t i = 0; manager && alive && i < scenes->GetLength(); ++i)
    {
        const Ref<SubScene> scene = (*scenes)[i];
        // A failing bundle's operation reports done too: the load goes on with the next one.
        const Ref<AssetBundleLoadOperation> operation = manager->LoadLevelAsync(scene->BundleName(), scene->name, true);
        while (operation && !operation->IsDone())
        {
            co_yield nullptr;
            if (!(alive = Alive()))
                break;
        }
    }
    if (manager)
        manager->onBundleFinished -= progress;
    LoadingBarPanel::EndTask(task);
    if (!alive)
    {
        AssetBundleManager::frameBudgetMilliseconds = savedBudget;
        co_return;
    }
    CustomEvent(this, String(Assets::kUILoadedEvent))
        .Category(String(Assets::kLoadEventCategory))
        .Subcategory(String(Assets::kUILoadedSubcategory))
        .Send();
    // The script runtime frees released objects at each frame's safe point: the step below starts
    // in the next frame, after that collection.
    co_yield nullptr;
    if (!Alive())
    {
        AssetBundleManager::frameBudgetMilliseconds = savedBudget;
        co_return;
    }

    co_yield StartCoroutine_Auto(EnterGame());
    if (!Alive())
    {
        AssetBundleManager::frameBudgetMilliseconds = savedBudget;
        co_return;
    }
    loaded = true;
    AssetBundleManager::frameBudgetMilliseconds = savedBudget;
}

void NavigationLoader::UpdateProgress(String name, String)
{
    ++loadedFiles;
    const bool showNames = Config::GetString(String(Protocol::ConfigKey::kEnvironmentName)).ToUTF8() == Assets::kBundleNamesEnvironment;
    const String text = showNames ? name : LanguageManager::Get(String(Assets::kUILoadText));
    const String task(Assets::kUILoadTask);
    // Not clamped: completions not counted can take it past 1, a shared dependency keep it below.
    LoadingBarPanel::SetTaskProgress(task, totalFiles != 0 ? float(loadedFiles) / float(totalFiles) : float(loadedFiles));
    LoadingBarPanel::SetTaskDisplay(task, text, false);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef NavigationLoader::EnterGame()
{
    LoadingBarPanel::SetHeader(LanguageManager::Get(String(Assets::kMapHeaderKey)));
    const float savedBudget = AssetBundleManager::frameBudgetMilliseconds;
    AssetBundleManager::frameBudgetMilliseconds = Assets::kLiftedFrameBudgetMilliseconds;

    const Ref<Character> captain = Account::get_Captain();
    const Ref<Location> location = captain ? captain->location : nullptr;
    if (const Ref<GameInit> game = GameInit::get_instance())
        co_yield StartCoroutine_Auto(game->LoadScene(location, true));
    if (!Alive())
    {
        AssetBundleManager::frameBudgetMilliseconds = savedBudget;
        co_return;
    }
    CustomEvent(this, String(Assets::kMapLoadedEvent))
        .Category(String(Assets::kLoadEventCategory))
        .Subcategory(String(Assets::kMapLoadedSubcategory))
        .Send();
    LoadingBarPanel::SetHeader(LanguageManager::Get(String(Assets::kShipHeaderKey)));
    co_yield StartCoroutine_Auto(SpaceWorld::LoadShipAsync(Ref<ReravUveruv::ViroZizuvadez>(this)));
    if (!Alive())
    {
        AssetBundleManager::frameBudgetMilliseconds = savedBudget;
        co_return;
    }
    CustomEvent(this, String(Assets::kShipLoadedEvent))
        .Category(String(Assets::kLoadEventCategory))
        .Subcategory(String(Assets::kShipLoadedSubcategory))
        .Send();
    AssetBundleManager::frameBudgetMilliseconds = savedBudget;
    LoadingBarPanel::SetHeader(String(""));
}

// [SECTION] The login queue
void NavigationLoader::Awake() { loginQueue = UIPanelQueue::New(); }

void NavigationLoader::OnLoadingComplete(NotificationList notifications)
{
    const ReravUveruv::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    SceneFader::DrawColor(black, 1.0f);
    SceneFader::FadeIn(Assets::kLoginFadeInSeconds, black, Assets::kLoginFadeEasing, {});
    if (!loginQueue)
        loginQueue = UIPanelQueue::New();
    BuildLoginQueue(notifications);
    loginQueue->Start();
}

void NavigationLoader::BuildLoginQueue(NotificationList notifications)
{
    if (!loginQueue)
        loginQueue = UIPanelQueue::New();
    const Ref<Account> account = Account::get_Instance();
    if (account && account->motd && !account->motd->body.IsNull())
        loginQueue->Enqueue(ScriptRuntime::ClassOf<MOTDPanel>());

    const Ref<Character> captain = Account::get_Captain();
    if (captain && captain->openPacks && captain->openPacks->Count() > 0)
        loginQueue->Enqueue([] { return OpenPacksOpener(); });
    if (captain && captain->stimpackNotice)
        loginQueue->Enqueue([] { return StimpackNotificationOpener(); });

    const Ref<GameEvent> event = captain ? captain->GetCurrentEvent() : nullptr;
    if (account && account->CanParticipateInEvents() && event && !event->HasEnded() && event->get_VictoryPoints() == 0)
        loginQueue->Enqueue([event] { return EventsIntroPanel::Open(event); });

    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (const Ref<HUD> hud = manager ? manager->FindPanel<HUD>() : nullptr;
        hud && account && account->environment && account->environment->forceOfferPopupAtLogin)
    {
        const ScriptRuntime::WeakRef<HUD> weak(hud.Get());
        loginQueue->Enqueue([weak]() -> Ref<UIPanel> {
            if (const Ref<HUD> alive = weak.Lock(); alive && ReravUveruv::Object::IsNativeObjectAlive(alive.Get()))
                return alive->ForceSpecialOfferPopupIfActive();
            return nullptr;
        });
    }

    if (captain && captain->conflictProgress)
    {
        const Ref<ConflictProgress> conflict = captain->conflictProgress;
        const Ref<Quest> quest = captain->FindQuestById(conflict->id);
        loginQueue->Enqueue([conflict, quest] { return ConflictPanel::Open(conflict, MissionQuestContext::ForQuest(quest)); });
        return; // launching notifications are not looked at
    }
    ProcessNotificationPanelOpeners(notifications);
}

namespace
{
bool HasPrefix(const Ref<DENotification>& notification, const char* prefix)
{
    return notification && !notification->key.IsNull() && notification->key.ToUTF8().rfind(prefix, 0) == 0;
}

// The whole text as a finite 32-bit float.
bool ReadFloat(const Ref<DENotification>& notification, const char* key, float& value)
{
    String text;
    if (!notification->extras || !notification->extras->TryGetValue(String(key), text) || text.IsNull())
        return false;
    const std::string raw = text.ToUTF8();
    char* end = nullptr;
    const float parsed = std::strtof(raw.c_str(), &end);
    if (raw.empty() || end != raw.c_str() + raw.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}
}

void NavigationLoader::ProcessNotificationPanelOpeners(NotificationList notifications)
{
    if (!notifications || notifications->Count() == 0 || !loginQueue)
        return;
    const auto first = [&](std::initializer_list<const char*> prefixes) -> Ref<DENotification> {
        for (int32_t i = 0; i < notifications->Count(); ++i)
            for (const char* prefix : prefixes)
                if (HasPrefix((*notifications)[i], prefix))
                    return (*notifications)[i];
        return nullptr;
    };
    if (const Ref<DENotification> shuttle = first({Assets::kShuttlePrefix}))
        loginQueue->Enqueue([shuttle] { return ShuttlePanelOpener(shuttle); });
    else if (first({Assets::kMailPrefix}))
        loginQueue->Enqueue(ScriptRuntime::ClassOf<MailPanel>());
    else if (first({Assets::kBattlePrefix, Assets::kPvpBattlePrefix}))
        loginQueue->Enqueue(ScriptRuntime::ClassOf<ShipBattleStartPanel>());
    else if (first({Assets::kDailyPrefix}))
        loginQueue->Enqueue(ScriptRuntime::ClassOf<DailyActivityPanel>());
}

Ref<UIPanel> NavigationLoader::ShuttlePanelOpener(Ref<DENotification> notification)
{
    float x = 0.0f, y = 0.0f;
    const Ref<SectorMapPanel::Builder> opener = SectorMapPanel::Open();
    if (notification && ReadFloat(notification, Assets::kPointXKey, x) && ReadFloat(notification, Assets::kPointYKey, y))
        opener->ToPoint(x, y)->Time(Assets::kShuttleMoveSeconds);
    else
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(Assets::kShuttleWithoutPoint).Get()));
    opener->Show();
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    return manager ? manager->FindPanel(ScriptRuntime::ClassOf<SectorMapUIPanel>()) : nullptr;
}

Ref<UIPanel> NavigationLoader::OpenPacksOpener()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<PurchaseResultsPanel> panel = manager ? manager->FindPanel<PurchaseResultsPanel>() : nullptr;
    if (!panel)
        return nullptr;
    const Ref<Character> captain = Account::get_Captain();
    panel->rewards = ScriptRuntime::New<ScriptRuntime::List<Ref<RewardWrapper>>>();
    for (int32_t i = 0; captain && captain->openPacks && i < captain->openPacks->Count(); ++i)
        panel->rewards->Add(OpenPack::MakeRewardWrapper((*captain->openPacks)[i]));
    panel->closeAction = [] {
        if (const Ref<UIMgr> ui = UIMgr::get_Instance())
            ui->ClosePanel<PurchaseResultsPanel>();
    };
    panel->purchaseButtonsEnabled = false;
    return manager->GotoPanel<PurchaseResultsPanel>();
}

Ref<UIPanel> NavigationLoader::StimpackNotificationOpener()
{
    NotificationPopupPanel::Build()->Title(LanguageManager::Get(String(Assets::kStimpackNoticeKey)))->Show();
    return nullptr;
}

void RegisterNavigationLoaderClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SubScene>("", "SubScene").Field("entries", &SubScene::entries).Field("name", &SubScene::name);
    image.Class<NavigationLoader>("", "NavigationLoader")
        .Messages()
        .Field("loaded", &NavigationLoader::loaded)
        .Field("loginQueue", &NavigationLoader::loginQueue)
        .Field("loadedFiles", &NavigationLoader::loadedFiles)
        .Field("totalFiles", &NavigationLoader::totalFiles);
}
}
