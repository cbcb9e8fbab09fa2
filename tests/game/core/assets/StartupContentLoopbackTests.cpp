// The game's own start-up content, made by the content build's own functions, over the loopback
// doubles: its first scene brings the game up and loads its login scene (the launch message fetch
// finds none), whose panel fetches the configuration, starts the bundle manager on it, signs in
// with the stored token, gets the canned player reply and the store fronts, and hands over to the
// navigation loader, which loads the four UI scene bundles and the map bundle; Play then enters the
// game. The shader bundle gives its variant collection, and the restart's reload of the first
// scene starts the game again.
#include "tests/game/core/assets/ContentTestSupport.h"
#include "tests/game/core/assets/StartupContentSupport.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/assets/NavigationLoader.h"
#include "game/core/assets/SceneLoaders.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/core/startup/GameInit.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/EventRewardPages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/ExpeditionPanel.h"
#include "game/features/fleets/FleetActivitiesModule.h"
#include "game/features/fleets/FleetEntryPanel.h"
#include "game/features/fleets/FleetViewPanel.h"
#include "game/features/fleets/SquadronPanels.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/features/fleets/SquadronFactionEventModule.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/DailyActivityPrefab.h"
#include "game/features/starbase/StarbaseScreens.h"
#include "game/features/store/DailyRewardsPanel.h"
#include "game/features/store/StoreTile.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/FusionPanel.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/StasisVault.h"
#include "game/features/crew/TrainingPopUpPanel.h"
#include "game/features/items/CraftingPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsInventoryPanel.h"
#include "game/features/missions/ConflictCrewSelect.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/arena/gauntlet/ContestPanel.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/gauntlet/GauntletOpponentsPanel.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/arena/pvp/PVPBattleStationsPanel.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpDivisionsPanel.h"
#include "game/features/arena/pvp/PvpMarker.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapTravel.h"
#include "game/features/map/SpaceWorld.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/ui/hud/HUDNotifier.h"
#include "game/ui/hud/SidePanels.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/ships/ShipBattleCrewActor.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/friends/PlayerProfilePanel.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/features/ships/ShipSelectPanel.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/platform/Performance.h"
#include "game/presentation/SpaceCamera.h"
#include "game/features/ships/ShipStatPrefab.h"
#include "game/features/social/notification/MOTDPanel.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageWidgets.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Lists.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/CaptainInfo.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/HUDNotifier.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/SettingsPanel.h"
#include "game/ui/hud/SidePanels.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/ArenaScreens.h"
#include "game/ui/screens/CadetScreens.h"
#include "game/ui/screens/ShipSelectScreen.h"
#include "game/ui/screens/GauntletScreens.h"
#include "game/ui/screens/StartupScreens.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/ui/widgets/Widgets.h"
#include "tools/content/StartupContent.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/SceneManagement.h"

#include "Kits/LensFlare/LensFlare.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::SceneManagement::SceneManager;
namespace Startup = Protocol::Startup;

constexpr int kFrameLimit = 3000; // 2 ms apart: about 6 s of transfers

class StartupContentTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        ASSERT_TRUE(content.Install(root, server->Folder(), server->BaseUrl(), game.BaseUrl(),
                                    [this](const std::string& path, const std::string& text) { AddTextResource(path, text); }));
        log->TakeAll(1); // the content's labels have no font
    }
    void TearDown() override
    {
        // This world draws no canvases: the login scene's, which has geometry, goes first.
        if (const Ref<ReravUveruv::GameObject> login = ReravUveruv::GameObject::Find(String("Login")))
            ReravUveruv::Object::Destroy(login);
        Frames(1);
        while (log->Take(0, "Canvas geometry needs the job system"))
        {
        }
        // This server answers no heartbeat: one sent every half minute after the sign-in's (which
        // the tests take) fails too when a slow build runs that long.
        while (log->Take(0, Protocol::Notification::kHeartbeatFailedLog))
        {
        }
        content.Uninstall();
        ContentWorld::TearDown();
    }
    static bool SceneLoaded(const char* name) { return StartupContent::SceneLoaded(name); }
    std::string CallsText() const
    {
        std::string text;
        for (const GameServerDouble::Call& call : game.Calls())
            text += call.method + " " + call.path + (call.accepted ? "; " : " (refused); ");
        for (const LogLine& line : log->Lines())
            text += "\n  log: " + line.message;
        return text;
    }

    GameServerDouble game;
    StartupContent content;
};

// The name of the object a loaded reference points at ("" when it is absent).
std::string NameOf(const Ref<ReravUveruv::GameObject>& object) { return object ? object->get_name().ToUTF8() : std::string(); }
template <class C>
std::string NameOf(const Ref<C>& component)
{
    return component ? NameOf(component->get_gameObject()) : std::string();
}
template <class C>
std::string ParentNameOf(const Ref<C>& component)
{
    const Ref<ReravUveruv::Transform> parent = component ? component->get_transform()->get_parent() : nullptr;
    return parent ? NameOf(parent->get_gameObject()) : std::string();
}

void ExpectNames(const std::vector<std::pair<std::string, std::string>>& loadedAndWritten, const char* what)
{
    for (const auto& [loaded, written] : loadedAndWritten)
        EXPECT_EQ(loaded, written) << what;
}

// The crew details' sub-panels and detail effects come with every reference on the written object.
void ExpectDetailsSubPanelsWired(const Ref<CrewDetailsPanel>& details)
{
    ASSERT_TRUE(details->equipPanel && details->itemGetPanel && details->craftingPanel && details->trainingPopup && details->detailEffects &&
                details->gallery);
    EXPECT_EQ(details->gallery->panel.Lock(), details) << "the gallery knows its panel";
    const Ref<CrewDetailsGallery> gallery = details->gallery;
    EXPECT_EQ(NameOf(gallery->animation), "gallery.root");
    ASSERT_TRUE(gallery->animation && gallery->nextClip && gallery->prevClip) << "the gallery's step clips";
    EXPECT_EQ(gallery->nextClip->get_name().ToUTF8(), kGalleryNextClip);
    EXPECT_EQ(gallery->prevClip->get_name().ToUTF8(), kGalleryPreviousClip);
    EXPECT_EQ(gallery->animation->GetClipCount(), 2);
    EXPECT_EQ(gallery->animation->GetClip(String(kGalleryNextClip)), gallery->nextClip) << "listed on its animation";
    EXPECT_EQ(gallery->animation->GetClip(String(kGalleryPreviousClip)), gallery->prevClip);

    const Ref<EquipItemPanel> equip = details->equipPanel;
    EXPECT_EQ(equip->craftingPanel, details->craftingPanel);
    EXPECT_EQ(equip->itemGetPanel, details->itemGetPanel);
    ExpectNames({{NameOf(equip->backButton), "back"},
                 {ParentNameOf(equip->itemDisplay), "EquipItemPanel"},
                 {NameOf(equip->levelLabel), "level"},
                 {NameOf(equip->levelWarning), "warning"},
                 {NameOf(equip->getButton), "get"},
                 {NameOf(equip->getLabel), "get.label"},
                 {NameOf(equip->equipButton), "equip"},
                 {NameOf(equip->equipLabel), "equip.label"},
                 {NameOf(equip->replicateButton), "replicate"},
                 {NameOf(equip->replicateLabel), "replicate.label"}},
                "the equip sub-panel");

    const Ref<ItemGetPanel> itemGet = details->itemGetPanel;
    ExpectNames({{NameOf(itemGet->closeButton), "close"},
                 {NameOf(itemGet->listContainer), "list"},
                 {NameOf(itemGet->entryPrefab), "entryPrefab"},
                 {ParentNameOf(itemGet->closeButton), "ItemGetPanel"}},
                "the item-get sub-panel");

    const Ref<CraftingPanel> crafting = details->craftingPanel;
    ExpectNames({{NameOf(crafting->closeButton), "close"},
                 {ParentNameOf(crafting->closeButton), "CraftingPanel"},
                 {NameOf(crafting->craftButton), "craft"},
                 {NameOf(crafting->breadcrumbContainer), "breadcrumbs"},
                 {NameOf(crafting->componentContainer), "components"},
                 {NameOf(crafting->sourcePrefab), "sourcePrefab"},
                 {NameOf(crafting->sourcesContainer), "sourcesList"},
                 {NameOf(crafting->titleText), "title"},
                 {ParentNameOf(crafting->targetDisplay), "CraftingPanel"}},
                "the crafting sub-panel");

    const Ref<TrainingPopUpPanel> training = details->trainingPopup;
    ExpectNames({{NameOf(training->closeButton), "training.close"},
                 {NameOf(training->factionMissionButton), "training.factions"},
                 {NameOf(training->honorHallSection), "training.honorSection"},
                 {NameOf(training->honorHallButton), "training.honor"},
                 {NameOf(training->container), "training.tiles"},
                 {ParentNameOf(training->tilePrefab), "Templates"},
                 {NameOf(training->progressPrefab), "holdWidget"}},
                "the training popup");

    const Ref<CrewDetailSFX> effects = details->detailEffects;
    EXPECT_EQ(effects->owner.Lock(), Ref<UIPanel>(details)) << "the effects know their panel";
    EXPECT_EQ(effects->trainingPopup, Ref<UIReactionRoot>(training));
    EXPECT_EQ(details->crewCard->detailEffects, effects);
    ExpectNames({{NameOf(effects), "effects"},
                 {NameOf(effects->overlay), "effects.overlay"},
                 {NameOf(effects->picture), "effects.picture"},
                 {NameOf(effects->dismissElement), "effects.dismissElement"},
                 {NameOf(effects->crewActor), "effects.actor"},
                 {NameOf(effects->immortalResult), "effects.immortalResult"},
                 {NameOf(effects->immortalImage), "effects.immortalImage"},
                 {NameOf(effects->immortalImageGroup), "effects.immortalImage"},
                 {NameOf(effects->immortalName), "effects.immortalName"},
                 {NameOf(effects->immortalCloseButton), "effects.immortalClose"},
                 {NameOf(effects->immortalVaultButton), "effects.immortalVault"},
                 {NameOf(effects->freezeResult), "effects.freezeResult"},
                 {NameOf(effects->freezeCloseButton), "effects.freezeClose"},
                 {NameOf(effects->freezeVaultButton), "effects.freezeVault"},
                 {NameOf(effects->freezeName), "effects.freezeName"}},
                "the detail effects");
    for (const Ref<ReravUveruv::ParticleSystem>& particles : {effects->dismissParticles, effects->immortalParticles, effects->freezeParticles})
        EXPECT_TRUE(particles) << "the effects' particles";
}

// The fusion panel comes with both slots (plain objects inside its data) and every reference.
void ExpectFusionPanelWired(const Ref<FusionPanel>& fusion)
{
    ASSERT_TRUE(fusion);
    for (const auto& [slot, name] : {std::pair{fusion->first, std::string("first")}, std::pair{fusion->second, std::string("second")}})
    {
        ASSERT_TRUE(slot) << name;
        ExpectNames({{ParentNameOf(slot->crewCard), name},
                     {NameOf(slot->previousButton), name + ".previous"},
                     {NameOf(slot->nextButton), name + ".next"},
                     {NameOf(slot->statusText), name + ".status"},
                     {NameOf(slot->shuttleButton), name + ".shuttle"}},
                    "a fusion slot");
    }
    EXPECT_NE(fusion->first->crewCard, fusion->second->crewCard);
    ASSERT_TRUE(fusion->fadeList && fusion->fadeList->GetLength() == 2);
    ExpectNames({{NameOf(fusion->closeButton), "close"},
                 {ParentNameOf(fusion->closeButton), "FusionPanel"},
                 {NameOf(fusion->honorStoreButton), "honorStore"},
                 {NameOf(fusion->fuseButton), "fuse"},
                 {ParentNameOf(fusion->fuseItemDisplay), "FusionPanel"},
                 {NameOf(fusion->fuseItemQuantity), "fuseItemQuantity"},
                 {NameOf(fusion->baseNameText), "baseName"},
                 {NameOf(fusion->expectedLevelText), "expectedLevel"},
                 {NameOf(fusion->secondCrewObject), "secondCrew"},
                 {NameOf(fusion->entryObject), "entry"},
                 {NameOf(fusion->honorStoreCompanion), "honorStoreCompanion"},
                 {NameOf(fusion->previewRarity), "preview"},
                 {NameOf(fusion->fuseItemRarity), "fuseItemRarity"},
                 {NameOf(fusion->entryParticles), "entryParticles"},
                 {NameOf(fusion->fusionParticles), "fusionParticles"},
                 {NameOf((*fusion->fadeList)[0]), "fade.0"},
                 {NameOf((*fusion->fadeList)[1]), "fade.1"},
                 {NameOf(fusion->resultElement), "result"}},
                "the fusion panel");
}

// The space scene the start-up assembled from the content: the player's ship (the built-in
// resources' prefab) docked at the location's one slot with the default model's hull, the space
// camera from its bundle, the location's travel anchor.
void ExpectTheSpaceSceneInPlace()
{
    ASSERT_TRUE(SpaceShip::get_exists()) << "the player ship prefab";
    const Ref<SpaceShip> ship = SpaceShip::get_instance();
    const Ref<FeatureSetup> setup = FeatureSetup::get_currentSetup();
    ASSERT_TRUE(setup);
    ASSERT_EQ(setup->slots.size(), 1u) << "the location's stored slot";
    EXPECT_EQ(ship->get_shipParent(), setup->slots[0].transform) << "docked at it";
    const Ref<SpaceShipModel> model = ship->get_model();
    ASSERT_TRUE(model) << "the default model";
    EXPECT_EQ(ship->loadedModelName.ToUTF8(), SpaceShip::kDefaultModelName);
    const Ref<ReravUveruv::MeshFilter> hull = model->GetComponentInChildren<ReravUveruv::MeshFilter>();
    ASSERT_TRUE(hull && hull->get_sharedMesh());
    EXPECT_GT(hull->get_sharedMesh()->get_vertexCount(), 0) << "a mesh of the content build's";
    ASSERT_TRUE(SpaceCamera::get_exists()) << "the space camera's bundle";
    const Ref<ReravUveruv::Camera> camera = SpaceCamera::get_instance()->get_cam();
    EXPECT_TRUE(camera && camera->get_enabled());
    EXPECT_TRUE(SpaceCamera::get_instance()->GetComponent<LODCamera>()) << "the quality levels reach its effects";
    EXPECT_TRUE(setup->postcardCamera) << "the location's postcard view, which the ship's orbit turns to";
    EXPECT_TRUE(ship->mainShot) << "the ship's orbit shot";
    ASSERT_TRUE(setup->currentAnchor) << "the travel anchor prefab";
    const Ref<TravelAnchor> anchor = setup->currentAnchor->GetComponent<TravelAnchor>();
    ASSERT_TRUE(anchor) << "its travel anchor";
    EXPECT_TRUE(anchor->mount && anchor->mount->IsChildOf(anchor->get_transform())) << "with its mount, the anchor's own child";
    // The location's animated feature beside its animation manager: the tutorial's events play its
    // clips for their seconds.
    EXPECT_TRUE(AnimationQuestMgr::get_exists()) << "the location's animation manager";
    ASSERT_EQ(setup->Prefabs().size(), 1u) << "the location's feature";
    const Ref<FeaturePrefab> feature = setup->Prefabs()[0];
    for (const LocationFeatureClip& clip : kLocationFeatureClips)
        EXPECT_FLOAT_EQ(feature->TriggerEvent(ScriptRuntime::String(clip.name), ScriptRuntime::String(FeatureClips::kFeatureDesignation)),
                        clip.seconds)
            << clip.name;
}

TEST_F(StartupContentTest, TheLoginScenesPanelSignsInWithTheStoredTokenAndLoadsTheMap)
{
    // The road's replies: the configuration names the content double's folder, the player comes
    // from the canned reply, and the store fronts wait until the captain is placed on the map.
    game.Route("GET", "/config",
               {GameServerDouble::Reply{200, R"({"action":"create","config":{"id":1,"asset_host":")" + server->BaseUrl() +
                                                     R"(/","asset_path":"test","cache_clean_id":0}})",
                                        {}}},
               true);
    StartupContent::CannedPlayerReply(game);
    ASSERT_TRUE(AccessToken::SaveInstance(AccessToken::TokenInstance)) << "the stored token of an earlier run";
    AccessToken::TokenInstance = nullptr;
    GameServerDouble::Reply store{200, R"({"action":"data","store":[]})", {}};
    store.hold = true;
    game.Route("GET", Startup::SignIn::kStoreFrontPath, {store});
    // The tutorial definitions: none.
    game.Route("GET", Protocol::TutorialPath::kFetch, {GameServerDouble::Reply{200, R"({"action":"data","tutorials":[]})", {}}});
    // The account service (the same server here) knows the token's user: a reply with every member
    // the client reads (one missing fails the user's load with an error popup over the panel).
    game.Content("/users", {GameServerDouble::Reply{200, R"({"id":42,"email":"","username":"guest-42","text1":"","text2":""})", {}}});
    int started = 0;
    Account::OnPlayerStart() += ScriptRuntime::Delegate<void()>::From([&started] { ++started; });

    SceneManager::LoadScene(String(Screens::kFirstScene));
    ASSERT_TRUE(Pump([] { return GameInit::get_exists() && SceneLoaded(Screens::kLoginScene); }, kFrameLimit));
    const Ref<GameInit> first = GameInit::get_instance();
    EXPECT_TRUE(GameInit::get_isFullGame()) << "Start ran";
    ASSERT_TRUE(Pump([] { return !ReravUveruv::Object::FindObjectOfType<LoadLoginScene>(); }, kFrameLimit)) << "the loader went";
    const Ref<AutoSignInPanel> panel = ReravUveruv::Object::FindObjectOfType<AutoSignInPanel>();
    ASSERT_TRUE(panel) << "the login scene's panel";
    EXPECT_EQ(panel->get_gameObject()->get_name().ToUTF8(), "Login");
    for (bool wired : {bool(panel->playButton), bool(panel->introSourceA), bool(panel->introSourceB), bool(panel->backdropGroup),
                       bool(panel->logoGroup1), bool(panel->logoGroup2), bool(panel->titleGroup), bool(panel->playerIdLabel)})
        EXPECT_TRUE(wired) << "every field of the panel comes wired from the scene";
    const Ref<ReravUveruv::GameObject> object = panel->get_gameObject();

    // The cloud wait (this machine's provider has nothing to load), the configuration and the bundle manager come before the player request.
    ASSERT_TRUE(Pump([&] { return game.Held() == 1; }, kFrameLimit)) << "the store fronts asked for; calls: " << CallsText();
    ASSERT_TRUE(Account::get_Captain());
    EXPECT_EQ(Account::get_Captain()->displayName.ToUTF8(), "Jan") << "the reply filled the captain";
    EXPECT_TRUE(AssetBundleManager::get_instance()->get_isReady());
    EXPECT_EQ(AssetBundleManager::get_instance()->GetBaseDownloadURL().ToUTF8().rfind(server->BaseUrl(), 0), 0u);
    StartupContent::PlaceCaptainOnTheMap();
    game.Release();

    ASSERT_TRUE(Pump([&] { return panel->get_loadingComplete(); }, kFrameLimit));
    const Ref<NavigationLoader> loader = panel->navigationLoader;
    ASSERT_TRUE(loader);
    for (const char* scene : Protocol::Assets::kUISceneNames)
        EXPECT_TRUE(SceneLoaded(scene)) << scene;
    EXPECT_TRUE(SceneLoaded(Startup::kMapSceneName));
    // The UI scenes' panels, wired from their scenes: the HUD entered on its layer, the others
    // registered for the HUD and the menu to open.
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    const Ref<HUD> hud = ui->FindPanel<HUD>();
    ASSERT_TRUE(hud);
    EXPECT_EQ(ui->PanelOnLayer(HUD::kLayer).Get(), hud.Get());
    ASSERT_TRUE(hud->topHudBar && hud->notifier && hud->menuNotification && hud->locationInfo);
    for (bool wired : {bool(hud->systemModeGroup), bool(hud->btnSectorMap), bool(hud->specialOfferContent), bool(hud->topHudBar->creditsText),
                       bool(hud->notifier->notifierPrefab), bool(hud->menuNotification->countText), bool(hud->locationInfo->visibilityGroup),
                       bool(hud->locationInfo->placeName), bool(hud->locationInfo->shuttleButton), bool(hud->locationInfo->shuttleBadge)})
        EXPECT_TRUE(wired) << "every field of the HUD comes wired from the scene";
    // The mission dialogue keeps its widgets: the narrative, the continue and confirm buttons and
    // the option buttons.
    const Ref<MissionResponsePanel> dialogue = ui->FindPanel<MissionResponsePanel>();
    ASSERT_TRUE(dialogue && dialogue->elements);
    EXPECT_TRUE(dialogue->elements->bodyText && dialogue->elements->continueButton && dialogue->elements->confirmButton &&
                dialogue->elements->optionButtons && dialogue->elements->optionButtons->GetLength() > 0)
        << "the mission dialogue comes wired from the scene";
    // The battle start screen's stations: a tile a station with its button, and the crew picker.
    const Ref<ShipBattleStartPanel> start = ui->FindPanel<ShipBattleStartPanel>();
    ASSERT_TRUE(start && start->battleStations && start->battleStations->slots && start->battleStations->picker);
    ASSERT_EQ(start->battleStations->slots->GetLength(), size_t(BattleStationsDisplay::kSlotCount));
    for (const Ref<BattleStationSlotDisplay>& slot : *start->battleStations->slots)
        EXPECT_TRUE(slot && slot->button && slot->actionDisplay) << "every station tile comes wired";
    EXPECT_TRUE(start->battleStations->picker->closeButton);
    // The conflict's crew selection: its slots with their cards and the picker, and the start button.
    const Ref<ConflictCrewSelectPanel> crewSelect = ui->FindPanel<ConflictCrewSelectPanel>();
    ASSERT_TRUE(crewSelect && crewSelect->ui && crewSelect->ui->SlotCount() > 0 && crewSelect->ui->startButton && crewSelect->tooltip);
    for (size_t i = 0; i < crewSelect->ui->SlotCount(); ++i)
        EXPECT_TRUE(crewSelect->ui->Slot(i) && crewSelect->ui->Slot(i)->slotButton && crewSelect->ui->Slot(i)->picker) << "crew slot " << i;
    for (const char* panelClass : {"MenuPanel", "TopMenuPanel", "ConfirmationPopupPanel", "ErrorPanel", "DailyActivityPanel", "CrewDetailsPanel",
                                   "ChatPanel", "StoreFront", "FleetHubPanel", "SpecialOfferPanel", "ShipSelectPanel", "MailPanel", "FriendPanel",
                                   "SettingsPanel", "CreditsPanel", "CinematicBarsPanel", "DailyRewardsPanel", "PlayerInspectorPanel",
                                   "StarbaseMainPanel", "StarbaseDonationPanel", "FleetPanel", "ImmortalizePopup"})
        EXPECT_TRUE(ui->FindPanelByName(panelClass)) << panelClass;
    const Ref<ConfirmationPopupPanel> confirmation = ui->FindPanel<ConfirmationPopupPanel>();
    ASSERT_TRUE(confirmation);
    for (const Ref<PopupConfirm>& layout : {confirmation->bigLayout, confirmation->standardLayout})
        EXPECT_TRUE(layout && layout->root && layout->confirmButton && layout->cancelButton && layout->confirmLabel && layout->cancelLabel)
            << "the confirmation's layouts keep their buttons and labels";
    EXPECT_TRUE(confirmation->titleText && confirmation->messageText) << "the confirmation keeps its title and message labels";
    const Ref<PurchasePopupPanel> spending = ui->FindPanel<PurchasePopupPanel>();
    ASSERT_TRUE(spending);
    EXPECT_TRUE(spending->confirmButton && spending->confirmButton->label && spending->confirmButton->costLabel && spending->cancelButton &&
                spending->messageText && spending->defaultGroup && spending->exchangeGroup && spending->footerGroup && spending->storeGroup &&
                spending->storeInsert && spending->storeInsert->content && spending->insertCellWidth > 0)
        << "the spending confirmation comes wired from the scene";
    // The starbase keeps its rooms list with the row template, its slots and buffs, the donation its row.
    const Ref<StarbaseMainPanel> starbase = ui->FindPanel<StarbaseMainPanel>();
    const Ref<StarbaseDonationPanel> donation = ui->FindPanel<StarbaseDonationPanel>();
    ASSERT_TRUE(starbase && donation);
    EXPECT_TRUE(starbase->roomsList && starbase->roomsList->cellPrefab && starbase->itemSlots && starbase->itemSlots->GetLength() == 3 &&
                starbase->buffTemplate && starbase->countdownText && starbase->donationCountText && starbase->closeButton)
        << "the starbase comes wired from the scene";
    EXPECT_TRUE(donation->rowTemplate) << "the donation keeps its cost row";
    // The daily activities and the calendar keep their parts; their templates lie outside the panels.
    const Ref<DailyActivityPanel> daily = ui->FindPanel<DailyActivityPanel>();
    const Ref<DailyRewardsPanel> calendar = ui->FindPanel<DailyRewardsPanel>();
    ASSERT_TRUE(daily && daily->entryTemplate && calendar && calendar->entryTemplate && calendar->featuredItem);
    EXPECT_TRUE(daily->closeButton && daily->listContainer && daily->refreshTimerText && daily->emptyNotice && daily->dailyTab &&
                daily->achievementTab && daily->entryTemplate->statusText && daily->entryTemplate->descriptionText &&
                daily->entryTemplate->actionButton && daily->entryTemplate->buttonText && daily->entryTemplate->progressBar &&
                daily->entryTemplate->rewardDisplay && daily->entryTemplate->claimedMark && daily->entryTemplate->claimedCheck)
        << "the daily activities come wired from the scene";
    EXPECT_TRUE(calendar->closeButton && calendar->listContainer && calendar->claimButton && calendar->statusText && calendar->vipLevelText &&
                calendar->entryTemplate->rewardDisplay && calendar->entryTemplate->claimedObject && calendar->entryTemplate->claimableObject &&
                calendar->entryTemplate->vipSection && calendar->entryTemplate->vipLevelText && calendar->featuredItem->rewardDisplay)
        << "the calendar comes wired from the scene";
    EXPECT_FALSE(daily->entryTemplate->get_transform()->IsChildOf(daily->get_transform()));
    EXPECT_FALSE(calendar->entryTemplate->get_transform()->IsChildOf(calendar->get_transform()));
    // The spending confirmation's store insert holds its tiles.
    ASSERT_TRUE(spending->storeInsert->itemPrefabs);
    EXPECT_EQ(spending->storeInsert->itemPrefabs->GetLength(), 2u);
    for (const Ref<StoreContentPrefab>& tile : *spending->storeInsert->itemPrefabs)
        EXPECT_TRUE(tile && tile->titleLabel) << "a tile of the spending confirmation's insert";
    const Ref<FleetHubPanel> fleetHub = ui->FindPanel<FleetHubPanel>();
    EXPECT_TRUE(fleetHub && fleetHub->closeBtn) << "the fleet hub's close button";
    // The hub's join view, fleet view and popups, each reference kept through the written scene.
    ASSERT_TRUE(fleetHub);
    EXPECT_TRUE(fleetHub->fleetHubIntroContainer && fleetHub->promoPage && fleetHub->listPage && fleetHub->browseBtn && fleetHub->searchInput &&
                fleetHub->searchBtn && fleetHub->listContainer && fleetHub->fleetNameInput && fleetHub->nameStatusText && fleetHub->createBtn &&
                fleetHub->createEnrollmentFlipper && fleetHub->createEnrollmentFlipper->rightButton && fleetHub->createEnrollmentFlipper->valueLabel)
        << "the fleet hub's join view comes wired from the scene";
    const Ref<FleetHubSearchableList> fleetList = fleetHub->searchableList;
    EXPECT_TRUE(fleetList && fleetList->searchGrp && fleetList->listGrp && fleetList->createGrp && fleetList->searchGrpBtn && fleetList->createGrpBtn &&
                fleetList->listGrpBtn && fleetList->tabGrpBtn && fleetList->fleetRowPrefab &&
                fleetList->fleetRowPrefab->joinButton && fleetList->fleetRowPrefab->joinLabel && fleetList->playerRowPrefab)
        << "the fleet list and its row templates come wired from the scene";
    EXPECT_TRUE(fleetHub->fleetHubActivityContainer && fleetHub->fleetName && fleetHub->motdLabel && fleetHub->motdEditBtn && fleetHub->leaveBtn &&
                fleetHub->leaveLabel && fleetHub->manageBtn && fleetHub->memberModule && fleetHub->memberModule->rowTemplate &&
                fleetHub->memberModule->memberCountText && fleetHub->memberModule->listParent)
        << "the fleet view comes wired from the scene";
    EXPECT_TRUE(fleetHub->motdPopup && fleetHub->motdInput && fleetHub->motdSubmitBtn && fleetHub->fleetInviteMemberPopup && fleetHub->inviteInput &&
                fleetHub->inviteStatusText && fleetHub->inviteConfirmBtn && fleetHub->inviteCloseBtn && fleetHub->fleetManagePopup &&
                fleetHub->manageInviteBtn && fleetHub->manageApplyBtn && fleetHub->manageCloseBtn && fleetHub->manageEnrollmentFlipper)
        << "the fleet hub's popups come wired from the scene";
    // The player's fleet screen keeps its three views, their rows and the fleet view's tools.
    const Ref<FleetPanel> fleetScreen = ui->FindPanel<FleetPanel>();
    EXPECT_TRUE(fleetScreen && fleetScreen->titleText && fleetScreen->subtitleText && fleetScreen->joinTab && fleetScreen->createTab &&
                fleetScreen->closeButton && fleetScreen->joinView && fleetScreen->joinView->rowTemplate && fleetScreen->joinView->listParent &&
                fleetScreen->joinView->searchField && fleetScreen->createView && fleetScreen->createView->nameField &&
                fleetScreen->createView->createButton && fleetScreen->fleetView && fleetScreen->fleetView->memberRowTemplate &&
                fleetScreen->fleetView->memberListParent && fleetScreen->fleetView->motdEditor && fleetScreen->fleetView->motdCancelButton &&
                fleetScreen->fleetView->fleetApplyButton && fleetScreen->fleetView->inviteConfirmButton && fleetScreen->fleetView->inviteResultGroup &&
                fleetScreen->squadronCreatePanel && fleetScreen->fleetView->squadronViewPanel &&
                fleetScreen->fleetView->squadronViewPanel->squadronTemplate && fleetScreen->fleetView->squadronViewPanel->memberTemplate &&
                fleetScreen->fleetView->squadronViewPanel->inviteTemplate && fleetScreen->fleetView->squadronObjectA)
        << "the fleet screen comes wired from the scene";
    // The activities module beside the members, its row templates with their milestones.
    const Ref<FleetActivitiesModule> fleetActivities = fleetHub->ActivitiesModule();
    EXPECT_TRUE(fleetActivities && fleetActivities->fleetActivityRoot && fleetActivities->activitiesView && fleetActivities->contributionsView &&
                fleetActivities->activitiesTab && fleetActivities->contributionsTab && fleetActivities->claimAllBtn && fleetActivities->badge &&
                fleetActivities->rewardsPopup && fleetActivities->preview3 && fleetActivities->waitOverlay && fleetActivities->dailyTimerTxt &&
                fleetActivities->memberListPrefab && fleetActivities->activityPrefab && fleetActivities->activityPrefab->milestone3 &&
                fleetActivities->activityPrefab->milestone3->markerGroup && fleetActivities->activityPrefab->barRect)
        << "the fleet activities come wired from the scene";
    // The mail entry's template lies outside the panel, so that a find of entries under the panel
    // meets the listed ones only; the entry's title lies on its open button.
    const Ref<MailPanel> mail = ui->FindPanel<MailPanel>();
    ASSERT_TRUE(mail && mail->itemTemplate && mail->itemTemplate->openButton && mail->itemTemplate->titleText && mail->listContainer);
    EXPECT_FALSE(mail->itemTemplate->get_transform()->IsChildOf(mail->get_transform()));
    EXPECT_TRUE(mail->itemTemplate->titleText->get_transform()->IsChildOf(mail->itemTemplate->openButton->get_transform()));
    // The ship selection's card and details card, with their pips; the friends' row templates; the
    // inspector's bridge crew cards. Each template lies outside its panel.
    const Ref<ShipSelectPanel> ships = ui->FindPanel<ShipSelectPanel>();
    ASSERT_TRUE(ships && ships->content && ships->listView && ships->detailsView && ships->closeButton && ships->detailsCloseButton &&
                ships->detailsItem && ships->previewPrefab);
    for (const Ref<ShipPreviewItem>& card : {ships->previewPrefab, ships->detailsItem})
        EXPECT_TRUE(card->shipName && card->levelText && card->maxLevelBadge && card->rarity && card->shipImage && card->detailsButton &&
                    card->actionButton && card->actionLabel && card->schematicGroup && card->schematicSlider && card->schematicCount &&
                    card->currentBadge && card->ownedBadge && card->notOwnedBadge && card->shieldsStat && card->hullStat && card->attackPips &&
                    card->accuracyPips && card->evasionPips && card->attackPips->pips->GetLength() == size_t(ShipStatPrefab::kPipCount) &&
                    (*card->attackPips->pips)[ShipStatPrefab::kPipCount - 1])
            << "the ship cards come wired from the scene";
    EXPECT_TRUE(ships->detailsItem->advancedStatsText && ships->detailsItem->attackStat && ships->detailsItem->actionDisplays &&
                ships->detailsItem->actionDisplays->GetLength() == size_t(Screens::kShipCardActionTiles));
    EXPECT_FALSE(ships->previewPrefab->get_transform()->IsChildOf(ships->get_transform()));
    const Ref<FriendPanel> friends = ui->FindPanel<FriendPanel>();
    ASSERT_TRUE(friends && friends->closeButton && friends->menuButton && friends->addFriendButton && friends->removeFriendsButton &&
                friends->countText && friends->friendsList && friends->requestsSection && friends->requestsList && friends->addFriendPopup &&
                friends->friendInput && friends->sendButton && friends->popupCloseButton && friends->resultText && friends->resultGroup &&
                friends->friendRowPrefab && friends->requestRowPrefab)
        << "the friends screen comes wired from the scene";
    EXPECT_TRUE(friends->friendRowPrefab->nameText && friends->friendRowPrefab->statusText && friends->friendRowPrefab->inspectButton &&
                friends->friendRowPrefab->removeGroup && friends->friendRowPrefab->removeButton && friends->requestRowPrefab->avatar &&
                friends->requestRowPrefab->avatar->inspectButton && friends->requestRowPrefab->acceptButton);
    EXPECT_FALSE(friends->friendRowPrefab->get_transform()->IsChildOf(friends->get_transform()));
    const Ref<PlayerInspectorPanel> inspector = ui->FindPanel<PlayerInspectorPanel>();
    ASSERT_TRUE(inspector && inspector->closeButton && inspector->friendButton && inspector->blockButton && inspector->muteButton &&
                inspector->privateMessageButton && inspector->fleetInviteButton && inspector->captainAvatar && inspector->captainNameText &&
                inspector->onlineText && inspector->shipImage && inspector->fleetOptionsGroup && inspector->removeFromFleetButton &&
                inspector->bridgeCrewSection && inspector->crewCards)
        << "the inspector comes wired from the scene";
    ASSERT_EQ(inspector->crewCards->GetLength(), size_t(Protocol::PlayerInspector::kBridgeCrewSlots));
    for (const Ref<InspectorCrewCard>& slot : *inspector->crewCards)
        EXPECT_TRUE(slot && slot->card && slot->card->cardGraphics && slot->itemDisplay && slot->rarityDisplay && slot->portrait && slot->levelText);
    const Ref<FleetSquadModule> squads = fleetHub->squadModule;
    const Ref<FleetSquadModuleManage> ownSquad = fleetHub->squadManageModule;
    EXPECT_TRUE(squads && squads->newSquadButton && squads->squadCreatePopup && squads->nameInput && squads->checkNameButton && squads->createButton &&
                squads->typeRightButton && squads->listParent && squads->rowTemplate && squads->rowTemplate->joinButton && ownSquad &&
                ownSquad->nameText && ownSquad->manageButton && ownSquad->leaveOrDisbandButton && ownSquad->squadManagePopup && ownSquad->inviteButton &&
                ownSquad->memberParent && ownSquad->memberTemplate && ownSquad->memberTemplate->expandMarker && ownSquad->squadInviteMemberPopup &&
                ownSquad->inviteTemplate && ownSquad->inviteTemplate->inviteButton && ownSquad->closeInviteButton)
        << "the fleet hub's squadron modules come wired from the scene";
    EXPECT_TRUE(first->GetComponent<TolvariCommands>()) << "the admin command set on the persistent object";
    const Ref<CrewDetailsPanel> crewDetails = ui->FindPanel<CrewDetailsPanel>();
    ASSERT_TRUE(crewDetails);
    EXPECT_TRUE(crewDetails->picker && crewDetails->crewCard && crewDetails->gallery && crewDetails->gallery->nextButton &&
                crewDetails->secondViewFlavor)
        << "the crew details come wired from the scene";
    const Ref<StasisVaultPanel> vault = ui->FindPanel<StasisVaultPanel>();
    ASSERT_TRUE(vault);
    EXPECT_TRUE(vault->details && vault->list && vault->closeButton && vault->progressLabel && vault->details->reviveButton &&
                vault->details->card && vault->details->closeButton)
        << "the vault comes wired from the scene";
    // The menu's equipment: the inventory with its list and its close button.
    const Ref<ItemsInventoryPanel> inventory = ui->FindPanel<ItemsInventoryPanel>();
    ASSERT_TRUE(inventory);
    EXPECT_TRUE(inventory->elements.list && inventory->elements.closeButton && inventory->elements.countLabel && inventory->elements.typeDropdown)
        << "the items inventory comes wired from the scene";
    ExpectDetailsSubPanelsWired(crewDetails);
    ExpectFusionPanelWired(ui->FindPanel<FusionPanel>());
    for (const char* panelClass : {"VoyageSelectPanel", "VoyageDilemmaPanel", "VoyageSummaryPanel", "VoyageInfoPanel"})
        EXPECT_TRUE(ui->FindPanelByName(panelClass)) << panelClass;
    const Ref<VoyageDetailsPanel> voyageDetails = ui->FindPanel<VoyageDetailsPanel>();
    ASSERT_TRUE(voyageDetails);
    EXPECT_TRUE(voyageDetails->LogList && voyageDetails->HpBar && voyageDetails->RecallButton && voyageDetails->PurchaseButton &&
                voyageDetails->VoyageInfo && voyageDetails->CrewCardPrefab && voyageDetails->ShakeTarget)
        << "the running-voyage screen comes wired from the scene";
    const Ref<SectorMapUIPanel> overlay = ui->FindPanel<SectorMapUIPanel>();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->voyageButton && overlay->voyageBtn && overlay->voyageBtn->hpSlider) << "the map overlay's voyage button";
    EXPECT_TRUE(SectorMapPanel::get_instance()) << "the sector map the HUD opens";
    // The cadet challenges and the arena's screens the HUD's markers open, from the panels scene;
    // a ticket counter's tap asks the spending confirmation for its currency's exchange.
    EXPECT_TRUE(hud->cadetChallengesMarker && hud->cadetChallengesMarker->markerButton && hud->arenaMarker && hud->arenaMarker->button);
    EXPECT_TRUE(hud->gauntletMarker && hud->gauntletMarker->button && hud->gauntletMarker->badge && hud->gauntletMarker->marker)
        << "the gauntlet marker comes wired from the scene";
    const Ref<CadetChallengePanel> cadet = ui->FindPanel<CadetChallengePanel>();
    ASSERT_TRUE(cadet);
    ASSERT_TRUE(cadet->btnClose && cadet->engageButton && cadet->todayChallenge && cadet->todayChallenge->nameText && cadet->scheduleEntries &&
                cadet->topBar && cadet->topBar->ticketsButton && cadet->topBar->ticketsButton->balanceText)
        << "the cadet challenges come wired from the scene";
    EXPECT_EQ(cadet->scheduleEntries->Count(), Screens::kCadetScheduleEntries);
    EXPECT_EQ(cadet->topBar->ticketsButton->currency, int32_t(Currency::CadetTickets));
    cadet->topBar->ticketsButton->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->Invoke();
    EXPECT_EQ(spending->exchange, Currency::CadetTickets);
    spending->Close();
    // The tutorial's first battle: the HUD's quest template keeps its button (the mission dialogue's
    // widgets are checked above), the cinematic bars open at normal speed.
    ASSERT_TRUE(hud->notifier && hud->notifier->notifierPrefab);
    EXPECT_TRUE(hud->notifier->notifierPrefab->button) << "the quest notifier's press";
    const Ref<CinematicBarsPanel> bars = ui->FindPanel<CinematicBarsPanel>();
    ASSERT_TRUE(bars && bars->fastForwardButton && bars->fastForwardButton->SpeedLabel);
    EXPECT_EQ(bars->fastForwardButton->SpeedLabel->get_text().ToUTF8(), Protocol::VoyageScreen::kNormalSpeedLabel);
    const Ref<PvpDivisionsPanel> divisions = ui->FindPanel<PvpDivisionsPanel>();
    const Ref<PVPMatchPanel> match = ui->FindPanel<PVPMatchPanel>();
    const Ref<PVPBattleStationsPanel> stations = ui->FindPanel<PVPBattleStationsPanel>();
    ASSERT_TRUE(divisions && match && stations);
    ASSERT_TRUE(divisions->closeButton && divisions->mainEventScreen && divisions->rankingPage && divisions->items)
        << "the divisions come wired from the scene";
    ASSERT_EQ(divisions->items->Count(), Screens::kArenaDivisionItems);
    EXPECT_TRUE((*divisions->items)[0] && (*divisions->items)[0]->opponentsButton && (*divisions->items)[0]->nameText);
    const Ref<TopHudBar> matchBar = ReravUveruv::As<TopHudBar>(match->topBar.Get());
    ASSERT_TRUE(matchBar && matchBar->ticketsButton && match->battleStationsButton && match->closeButton && match->opponentsRoot)
        << "the match comes wired from the scene";
    EXPECT_EQ(matchBar->ticketsButton->currency, int32_t(Currency::MatchTickets));
    ASSERT_TRUE(match->opponentItems && match->fightButtons);
    EXPECT_EQ(match->EntryCount(), Screens::kArenaOpponentChoices);
    EXPECT_EQ(match->fightButtons->Count(), Screens::kArenaOpponentChoices);
    EXPECT_TRUE((*match->fightButtons)[0] && (*match->fightButtons)[0]->button);
    const Ref<PvpOpponentItem> opponent = (*match->opponentItems)[0];
    EXPECT_TRUE(opponent && opponent->portraitImage && opponent->captainNameText && opponent->levelText && opponent->shipNameText && opponent->rankText)
        << "the opponent cards' portrait and texts";
    const PVPShipInfo& ship = match->shipInfo;
    EXPECT_TRUE(ship.shipImage && ship.shipNameText && ship.levelText && ship.rankText && ship.rarityDisplay && ship.infoButton)
        << "the saved ship's group";
    EXPECT_TRUE(match->waitingPrefab && match->waitingPrefab->label && match->waitingPrefab->bars) << "the waiting spinner";
    ASSERT_TRUE(stations->closeButton && stations->engageButton && stations->display && stations->display->picker)
        << "the battle stations come wired from the scene";
    EXPECT_EQ(PVPBattleStationsDisplay::SizeOf(stations->display->stationTiles), Screens::kArenaStationSlots);
    EXPECT_EQ(PVPBattleStationsDisplay::SizeOf(stations->display->stationButtons), Screens::kArenaStationSlots);
    EXPECT_EQ(PVPBattleStationsDisplay::SizeOf(stations->display->actionTiles), Screens::kArenaShipActions);
    // The gauntlet's screens with their slots, rows and views; the points view's continue keeps its call.
    const Ref<GauntletPanel> gauntlet = ui->FindPanel<GauntletPanel>();
    const Ref<GauntletOpponentsPanel> opponents = ui->FindPanel<GauntletOpponentsPanel>();
    const Ref<ContestPanel> contest = ui->FindPanel<ContestPanel>();
    ASSERT_TRUE(gauntlet && opponents && contest);
    ASSERT_EQ(ScriptLists::SizeOf(gauntlet->slots), GauntletPanel::kSlotCount) << "the gauntlet comes wired from the scene";
    for (const GauntletPanel::CrewSlot& slot : *gauntlet->slots)
        EXPECT_TRUE(slot.button && slot.card && slot.crewView && ScriptLists::SizeOf(slot.traitTexts) == 2);
    EXPECT_TRUE(gauntlet->leaderboardList && gauntlet->leaderboardList->cellPrefab && gauntlet->rewardDisplay &&
                gauntlet->rewardDisplay->claimButton && gauntlet->infoState && ScriptLists::SizeOf(gauntlet->infoState->rewardItems) == 2 &&
                gauntlet->skillCount && ScriptLists::SizeOf(gauntlet->skillCount->countTexts) == 6 && gauntlet->opponentsButton);
    EXPECT_EQ(ScriptLists::SizeOf(gauntlet->traitTexts), 2);
    ASSERT_EQ(ScriptLists::SizeOf(opponents->rows), Screens::kGauntletOpponentRows) << "the opponents come wired from the scene";
    for (const Ref<GauntletOpponentPrefab>& row : *opponents->rows)
        EXPECT_TRUE(row && row->button && ScriptLists::SizeOf(row->skillDisplays) == 2);
    ASSERT_EQ(ScriptLists::SizeOf(contest->crewRows), 5) << "the contest comes wired from the scene";
    EXPECT_TRUE(ScriptLists::At(contest->opponent.skills, 0) && ScriptLists::SizeOf(contest->player.rollTexts) == ContestPanel::kSlots &&
                contest->engageButton && contest->claimButton && contest->pointsView);
    const Ref<ReravUveruv::GameObject> trophies = contest->pointsView->get_transform()->Find(String(Screens::GauntletScreenNames::kTrophiesContinue))->get_gameObject();
    EXPECT_EQ(trophies->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->GetPersistentEventCount(), 1);
    // The reward reveal of the contest's claim and the rank rewards' boxes shows in the scene's popup.
    const Ref<SpecialRewardPopup> reveal = ui->FindPanel<SpecialRewardPopup>();
    ASSERT_TRUE(reveal) << "the special reward popup comes with the scene";
    EXPECT_TRUE(reveal->titleText && reveal->quantityText && reveal->image);
    // The picker's sort list loads empty; it takes the sort modes as the picker opens.
    const Ref<ReravUveruv::UI::Dropdown> sort = stations->display->picker->sortDropdown;
    ASSERT_TRUE(sort && sort->get_options());
    const auto modes = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::String>>();
    for (const char* mode : {"level", "rarity", "name", "skill", "power"})
        modes->Add(ScriptRuntime::String(mode));
    sort->AddOptions(modes);
    EXPECT_EQ(sort->get_options()->Count(), 5);
    // A crew picker's card template lies outside its panel: a find of cards under the panel meets shown cards only.
    for (const auto& [panel, picker] : {std::pair<Ref<UIPanel>, Ref<SelectCrewPanel>>{stations, stations->display->picker},
                                        std::pair<Ref<UIPanel>, Ref<SelectCrewPanel>>{crewDetails, crewDetails->picker}})
    {
        ASSERT_TRUE(picker && picker->list && picker->list->cellPrefab) << panel->get_name().ToUTF8();
        EXPECT_FALSE(picker->list->cellPrefab->get_transform()->IsChildOf(panel->get_transform())) << panel->get_name().ToUTF8();
        EXPECT_FALSE(picker->list->cellPrefab->get_activeInHierarchy()) << panel->get_name().ToUTF8();
    }
    stations->Start();
    EXPECT_EQ(static_cast<UIPanel&>(*stations).backButton.Get(), stations->closeButton.Get()) << "the back key leaves as the close button does";
    EXPECT_TRUE(SpaceWorld::get_instance()) << "the map scene's world root";
    ExpectTheSpaceSceneInPlace();
    // This server has no real-time routes (the road's has): the subscriber details fail once, with no
    // retry, and the heartbeat sent at sign-in fails; neither stops the road.
    EXPECT_TRUE(log->Take(0, Protocol::Notification::kDetailsFailedLog));
    EXPECT_TRUE(log->Take(0, Protocol::Notification::kHeartbeatFailedLog));
    EXPECT_EQ(first->currentMapBundle.ToUTF8(), kStartupMapBundle);
    EXPECT_GE(loader->loadedFiles, loader->totalFiles) << "every file counted (the shader warm-up's bundle may finish meanwhile)";
    Frames(3);
    EXPECT_TRUE(ReravUveruv::Object::IsNativeObjectAlive(object.Get())) << "the intro audio plays until Play";
    EXPECT_EQ(0, started);
    EXPECT_FALSE(UIMgr::get_Instance()->PanelOnLayer(ErrorPanel::kLayer)) << "no popup over the panel";
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(panel->playButton->IsInteractable()) << "Play shows once loading is complete";

    // Play: the game is entered (the panel goes, the player's start is raised).
    panel->playButton->Press();
    ASSERT_TRUE(Pump([&] { return started == 1; }, kFrameLimit)) << CallsText();
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(object.Get())) << "the panel went with its object";
    EXPECT_TRUE(log->Take(3, "AutoSignIn: game entered"));
    Frames(3);
    EXPECT_EQ(1, started) << "entered once";

    // The HUD holds the captain in its top bar, current from the start, and the mini chat; the
    // overlay's toast popup shows a toast.
    const Ref<PlayerInfoContainer> captainInfo = hud->GetComponentInChildren<PlayerInfoContainer>();
    ASSERT_TRUE(captainInfo && captainInfo->nameText && captainInfo->levelText && captainInfo->xpSlider && captainInfo->characterButton &&
                captainInfo->vipButton && captainInfo->avatarDisplay)
        << "the captain widget comes wired from the scene";
    EXPECT_TRUE(captainInfo->get_transform()->IsChildOf(hud->topHudBar->charPanelWidget->get_transform())) << "in the top bar's slot";
    EXPECT_EQ(captainInfo->nameText->get_text().ToUTF8(), "Jan");
    EXPECT_EQ(captainInfo->levelText->get_text().ToUTF8(), std::to_string(Account::get_Captain()->level));
    const Ref<SocialHUD> miniChat = hud->GetComponentInChildren<SocialHUD>();
    ASSERT_TRUE(miniChat && miniChat->expandButton) << "the mini chat comes wired from the scene";
    miniChat->expandButton->Press();
    EXPECT_TRUE(miniChat->miniChatOpen);
    const Ref<NotificationPopupPanel> toasts = ui->FindPanel<NotificationPopupPanel>();
    ASSERT_TRUE(toasts && toasts->titleText && toasts->button && toasts->fadeGroup) << "the toast popup comes wired from the scene";
    NotificationPopupPanel::Build()->Title(String("Reward arrived"))->Show();
    Frames(3);
    EXPECT_EQ(ui->PanelOnLayer(NotificationPopupPanel::kLayer).Get(), toasts.Get());
    EXPECT_EQ(toasts->titleText->get_text().ToUTF8(), "Reward arrived");
    toasts->button->Press();
    Frames(3);
    EXPECT_FALSE(toasts->get_Entered()) << "a tap on the last toast closes the popup";
    // The loaded confirmation shows what it is asked, and a tap on its confirm closes it.
    const Ref<ConfirmationPopupPanel> question = ui->FindPanel<ConfirmationPopupPanel>();
    ASSERT_TRUE(question && question->titleText && question->messageText && question->standardLayout && question->standardLayout->confirmLabel);
    ConfirmationPopupPanel::Build()->Title(String("Leave?"))->Message(String("The fleet waits."))->ConfirmText(String("Go"))->Show();
    Frames(1);
    EXPECT_TRUE(question->get_Entered());
    EXPECT_EQ(question->titleText->get_text().ToUTF8(), "Leave?");
    EXPECT_EQ(question->messageText->get_text().ToUTF8(), "The fleet waits.");
    EXPECT_EQ(question->standardLayout->confirmLabel->get_text().ToUTF8(), "Go");
    question->standardLayout->confirmButton->Press();
    Frames(3);
    EXPECT_FALSE(question->get_Entered());
    // The panels scene holds the registration screen the settings open, wired, on the first
    // scene's event system alone.
    const Ref<UpdateAccountPanel> registration = ui->FindPanel<UpdateAccountPanel>();
    ASSERT_TRUE(registration && registration->emailInput && registration->passwordInput && registration->submitButton &&
                registration->closeButton)
        << "the registration screen comes wired from the panels scene";
    EXPECT_EQ(ReravUveruv::Object::FindObjectsOfType<ReravUveruv::EventSystems::EventSystem>()->GetLength(), 1u);
    // The first scene holds the console window the admin commands open, its controller enabled by
    // the guest's admin right.
    const Ref<TolvariCommands> commands = ReravUveruv::Object::FindObjectOfType<TolvariCommands>();
    ASSERT_TRUE(commands && commands->consoleUI && commands->consoleController) << "the console comes wired from the first scene";
    EXPECT_EQ(NameOf(commands->consoleUI), Protocol::Admin::kConsoleObjectName);
    EXPECT_EQ(commands->consoleController->consoleUI, commands->consoleUI);
    EXPECT_TRUE(commands->consoleUI->outputText && commands->consoleUI->inputField && commands->consoleUI->submitButton);
    EXPECT_FALSE(commands->consoleUI->get_isConsoleOpen());
    // The panels scene holds the message of the day's panel, wired.
    const Ref<MOTDPanel> motd = ui->FindPanel<MOTDPanel>();
    ASSERT_TRUE(motd && motd->closeButton && motd->titleText && motd->bodyText && motd->bannerImage && motd->bannerButton)
        << "the message of the day's panel comes wired from the scene";
    // The panels scene holds the event screens, each with its header: the events panel with its
    // pages, footer and squadron module, the intro and the expedition panel.
    const Ref<EventsPanel> events = ui->FindPanel<EventsPanel>();
    EXPECT_TRUE(events && events->get_Header() && events->mainEventScreen && events->scrollContent && events->rankingButton &&
                events->rewardsButton && events->continueButton && events->thresholdProgress && events->leaderboardPage && events->rewardsPage &&
                events->modules && events->modules->GetLength() == 1)
        << "the events panel comes wired from the scene";
    const Ref<SquadronFactionEventModule> squadron =
        events && events->modules && events->modules->GetLength() == 1 ? ReravUveruv::As<SquadronFactionEventModule>((*events->modules)[0].Get()) : nullptr;
    EXPECT_TRUE(squadron && squadron->noSquadSection && squadron->inSquadSection && squadron->joinButton && squadron->changeCrewButton &&
                squadron->crewCard && squadron->bonusText && squadron->crewPicker && squadron->memberTitleText)
        << "its squadron module comes wired";
    const Ref<ImmortalizePopup> immortalize = ui->FindPanel<ImmortalizePopup>();
    EXPECT_TRUE(immortalize && immortalize->animation && immortalize->goToVaultButton && immortalize->closeButton &&
                immortalize->GetComponent<ImmortalizeDisplay>())
        << "the immortal moment's popup comes wired from the scene";
    // Its ranking and rewards pages keep their tabs and lists with their row templates.
    const Ref<EventLeaderboardPage> ranking = events ? events->leaderboardPage : nullptr;
    const Ref<EventRewardsPage> rewards = events ? events->rewardsPage : nullptr;
    EXPECT_TRUE(ranking && ranking->soloTab && ranking->squadronTab && ranking->yourRankButton && ranking->background && ranking->list &&
                ranking->list->cellPrefab && ranking->list->cellPrefab->GetComponent<EventRankListitem>())
        << "the ranking page comes wired";
    EXPECT_TRUE(rewards && rewards->soloRankTab && rewards->squadronRankTab && rewards->soloThresholdTab && rewards->goalThresholdTab &&
                rewards->rankList && rewards->rankList->cellPrefab && rewards->rankList->cellPrefab->GetComponent<EventRankedRewardsPrefab>() &&
                rewards->thresholdList && rewards->thresholdList->cellPrefab &&
                rewards->thresholdList->cellPrefab->GetComponent<EventThresholdListItem>())
        << "the rewards page comes wired";
    const Ref<EventsIntroPanel> intro = ui->FindPanel<EventsIntroPanel>();
    EXPECT_TRUE(intro && intro->get_Header() && intro->splashGroup && intro->descriptionText && intro->introText && intro->firstRewardName &&
                intro->firstRewardRarity && intro->secondRewardName && intro->rewardsPage && intro->storeRoot && intro->factionWinnerButton)
        << "the intro comes wired from the scene";
    const Ref<ExpeditionPanel> expedition = ui->FindPanel<ExpeditionPanel>();
    EXPECT_TRUE(expedition && expedition->get_Header() && expedition->beginButton && expedition->panelText && expedition->image)
        << "the expedition panel comes wired from the scene";

    // The running game's menu opens the settings (layer 9), and the settings the credits.
    ASSERT_TRUE(hud->btnMenu);
    hud->btnMenu->Press();
    Frames(3);
    const Ref<MenuPanel> menu = ui->FindPanel<MenuPanel>();
    ASSERT_TRUE(menu && menu->get_Entered()) << "the HUD's menu button opens the menu";
    menu->btnSettings->Press();
    Frames(3);
    const Ref<SettingsPanel> settings = ui->FindPanel<SettingsPanel>();
    ASSERT_TRUE(settings && settings->get_Entered()) << "the menu's settings button finds the scene's panel";
    EXPECT_EQ(ui->PanelOnLayer(SettingsPanel::kLayer).Get(), settings.Get());
    EXPECT_FALSE(menu->get_Entered());
    ASSERT_TRUE(settings->volumeSlider && settings->languageToggles && settings->languageToggles->GetLength() == SettingsPanel::kLanguageCount);
    settings->creditsButton->Press();
    Frames(3);
    const Ref<CreditsPanel> credits = ui->FindPanel<CreditsPanel>();
    ASSERT_TRUE(credits && credits->get_Entered()) << "the settings open the credits";
    EXPECT_EQ(ui->PanelOnLayer(9).Get(), credits.Get());
    EXPECT_FALSE(settings->get_Entered());
    credits->closeButton->Press();
    Frames(3);
    EXPECT_FALSE(credits->get_Entered());
    EXPECT_FALSE(ui->get_IsUILocked());

    std::vector<std::string> calls;
    for (const GameServerDouble::Call& call : game.Calls())
        calls.push_back(call.method + " " + call.path);
    const std::vector<std::string> road = {"GET /config", std::string("GET /") + Protocol::ObjectType::kAccount,
                                           std::string("GET ") + Startup::SignIn::kStoreFrontPath};
    ASSERT_GE(calls.size(), road.size());
    EXPECT_EQ(road, std::vector<std::string>(calls.begin(), calls.begin() + road.size()));

    // The shader bundle holds the variant collection the start-up warms up.
    const Ref<AssetBundleLoadAssetOperation> shaders = AssetBundleManager::get_instance()->LoadAssetAsync(
        String(Protocol::Assets::kShaderBundle), String(Protocol::Assets::kShaderVariantCollection));
    ASSERT_TRUE(shaders);
    ASSERT_TRUE(Pump([&] { return shaders->IsDone(); }, kFrameLimit));
    EXPECT_TRUE(ReravUveruv::As<ReravUveruv::ShaderVariantCollection>(shaders->GetAsset().Get()));
    // It brought the effects' own shaders and the lens-flare kit's, which the game finds by name.
    for (const char* name : {Protocol::Presentation::Fog::kShader, Protocol::Presentation::LensDirt::kShader,
                             Protocol::Presentation::Bloom::kScreenBlendShader, LensFlare::kShader})
    {
        const Ref<ReravUveruv::Shader> shader = ReravUveruv::Shader::Find(String(name));
        EXPECT_TRUE(shader && shader->get_isSupported()) << name;
    }

    // The event icons' atlas holds a sprite of every name the HUD button and the reward thresholds ask for.
    namespace EventKeys = Protocol::EventScreen;
    const Ref<AssetBundleLoadAssetOperation> icons =
        AssetBundleManager::get_instance()->LoadAssetAsync(String(EventKeys::kHudIconBundle), String(EventKeys::kHudIconBundle));
    ASSERT_TRUE(icons);
    ASSERT_TRUE(Pump([&] { return icons->IsDone(); }, kFrameLimit));
    const Ref<SpriteAtlasInfo> atlas = ReravUveruv::As<SpriteAtlasInfo>(icons->GetAsset().Get());
    ASSERT_TRUE(atlas);
    for (const char* name : {EventKeys::kHudIconNames[0], EventKeys::kHudIconNames[1], EventKeys::kHudIconNames[2],
                             EventKeys::kStatusClaimedImage, EventKeys::kStatusCompleteImage})
    {
        const Ref<ReravUveruv::Sprite> sprite = atlas->Find(String(name));
        ASSERT_TRUE(sprite && sprite->get_texture()) << name;
        EXPECT_GT(sprite->get_rect().width(), 0.0f) << name;
    }
    AssetBundleManager::get_instance()->UnloadAssetBundle(String(EventKeys::kHudIconBundle));

    // The restart reloads the first scene: a new start-up component starts again with fresh fields.
    EXPECT_TRUE(first->connected) << "the cloud load let it connect";
    GameInit::ForceRestart(true);
    ASSERT_TRUE(Pump([&] { return GameInit::get_exists() && GameInit::get_instance().Get() != first.Get(); }, kFrameLimit));
    const Ref<GameInit> again = GameInit::get_instance();
    EXPECT_FALSE(again->connected);
    EXPECT_TRUE(again->currentMapBundle.IsEmpty());
    ASSERT_TRUE(Pump([] { return SceneLoaded(Screens::kLoginScene); }, kFrameLimit)) << "its Start runs and loads the login scene again";
    EXPECT_TRUE(log->Take(0, "CrashReporting: already started")) << "the second Start of this process";
    // Nothing the start-up asked for was missing from the content.
    for (const LogLine& line : log->Lines())
        for (const char* missing : {"doesn't exist in the AssetBundleManifest", "is missing", "holds no", "did not load from",
                                    "The ship model", "no texture", "no sprite", "No slot", "no ship slot", "shader set"})
            EXPECT_EQ(line.message.find(missing), std::string::npos) << line.message;
    // The fixture's manifest lists no variants.
    log->Take(0, "UI/UI-Default.shader");
    log->Take(0, "the manifest has no variant bundles");
    log->TakeAll(1);
}
} // namespace
} // namespace GameTests
