#include "game/GameClasses.h"
#include "game/automation/AutomationMaster.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/Flotsam.h"
#include "game/features/map/Planets.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipBattleStartPanel.h"

#include "game/core/account/OAuth2Client.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/debug/console/ConsoleWindow.h"
#include "game/debug/displays/DebugOverlays.h"
#include "game/debug/displays/HierarchyDebugger.h"
#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/account/panels/SupportPanels.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/AssetConfig.h"
#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/assets/NavigationLoader.h"
#include "game/core/assets/SceneLoaders.h"
#include "game/core/assets/SceneLoadTracker.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/crew/CrewSlot.h"
#include "game/features/crew/CrewXpSlider.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/FusionPanel.h"
#include "game/features/crew/StasisVault.h"
#include "game/features/crew/TraitMarker.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/EquipmentSlotPrefab.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemSlotControl.h"
#include "game/features/items/results/ResultsClasses.h"
#include "game/features/items/ItemsPanels.h"
#include "game/features/items/SelectItemPanel.h"
#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/BattleBars.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/features/ships/ShipBattleAttackText.h"
#include "game/features/ships/ShipBattleUnitDisplay.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/BattleSceneHelpers.h"
#include "game/features/ships/BossBattleSimulation.h"
#include "game/features/ships/ShipSchematics.h"
#include "game/features/ships/ShipSelectPanel.h"
#include "game/features/ships/ShipStatPrefab.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/features/ships/SpaceShipRoom.h"
#include "game/features/map/MapTravel.h"
#include "game/features/map/Nebula.h"
#include "game/features/map/TexturedPlanet.h"
#include "game/features/map/Procedural.h"
#include "game/features/map/Scanning.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/features/ships/WeaponEffects.h"
#include "game/features/store/AdBadge.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StorePortal.h"
#include "game/features/store/ZelboWheel.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebCache.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/PlatformService.h"
#include "game/core/net/SystemStatus.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/core/startup/GameInit.h"
#include "game/core/startup/GlobalGameTimer.h"
#include "game/core/startup/TolvariReachability.h"
#include "game/platform/PlatformServices.h"
#include "game/ui/framework/AddMultiplePopupPanel.h"
#include "game/ui/framework/FrameworkClasses.h"
#include "game/ui/framework/TextWidgets.h"
#include "game/ui/framework/UIFollow3dObject.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/hud/CaptainInfo.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/HUDNotifier.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/SettingsPanel.h"
#include "game/ui/hud/SidePanels.h"
#include "game/ui/hud/StyledComboBox.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/UtilClasses.h"
#include "game/core/player/PlayerRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventModule.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttleMarker.h"
#include "game/features/events/GatherScreen.h"
#include "game/features/events/factions/FactionStore.h"
#include "game/features/events/factions/FactionWidgets.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipBattleCrewActor.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/features/starbase/StarbaseScreens.h"
#include "game/features/starbase/WaitForNetMessage.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTile.h"
#include "game/features/store/SteamIAP.h"
#include "game/features/store/VipPanel.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageDilemmaPanel.h"
#include "game/features/voyages/VoyagePanel.h"
#include "game/features/voyages/VoyageSelectPanel.h"
#include "game/features/voyages/VoyageSummaryPanel.h"
#include "game/features/voyages/VoyagesRecords.h"
#include "game/features/voyages/VoyageWidgets.h"
#include "game/features/voyages/VoyageInfoPanel.h"
#include "game/features/crew/SelectionFeaturedIcon.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/RankBracketDescription.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/arena/gauntlet/ContestPanel.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/gauntlet/GauntletOpponentsPanel.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/arena/pvp/PVPBattleStationsPanel.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpMarker.h"
#include "game/features/arena/pvp/PvpDivisionsPanel.h"
#include "game/features/arena/pvp/PvpLeaderboard.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/fleets/FleetActivitiesModule.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMemberActivityModule.h"
#include "game/features/fleets/SquadronFactionEventModule.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetSettingsModule.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/fleets/FleetEntryPanel.h"
#include "game/features/fleets/FleetListMembersPrefab.h"
#include "game/features/fleets/FleetViewPanel.h"
#include "game/features/fleets/SquadronPanels.h"
#include "game/features/fleets/SquadronPopups.h"
#include "game/text/assets/TextAssetClasses.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/events/EventMessages.h"
#include "game/features/map/Map.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/missions/QuestLine.h"
#include "game/features/missions/ConflictCrewSelect.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/social/Social.h"
#include "game/features/social/chat/ChatPanel.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/friends/PlayerProfilePanel.h"
#include "game/features/social/mail/MailPanel.h"
#include "game/features/social/notification/MOTDPanel.h"
#include "game/platform/Feedback.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/Analytics.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/DiscGame.h"
#include "game/presentation/PauseCamera.h"
#include "game/presentation/SceneBehaviours.h"
#include "game/presentation/SpaceCamera.h"
#include "game/presentation/Torpedo.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/text/world/Lumitext.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/EventModules.h"
#include "game/features/events/EventResultPanels.h"
#include "game/features/events/EventRewardPages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/ExpeditionPanel.h"

#include "Kits/Purchases/Purchases.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"
#include "Kits/WebView/WebView.h"

namespace Game
{
namespace
{
void RegisterImage(ScriptRuntime::ImageBuilder& image)
{
    RegisterSerializeClasses(image);
    RegisterUtilClasses(image);
    RegisterConsoleClasses(image);
    RegisterConsoleWindowClasses(image);
    RegisterDebugDisplayClasses(image);
    RegisterUIFrameworkClasses(image);
    RegisterLocalisationClasses(image);
    RegisterUIFollowClasses(image);
    LensFlare::RegisterLensFlareClasses(image); // before the presentation's flare fields
    RegisterPresentationClasses(image);
    RegisterPauseCameraClasses(image);
    RegisterSpaceCameraClasses(image);
    RegisterWidgetClasses(image);
    RegisterNetClasses(image);
    RegisterPlatformServiceClasses(image);
    RegisterSystemStatusClasses(image);
    RegisterAccountClasses(image);
    RegisterPlatformUserClasses(image);
    RegisterAssetClasses(image);
    RegisterAssetOperationClasses(image);
    RegisterAssetBundleManagerClasses(image);
    RegisterPlatformClasses(image);
    RegisterOutsideServiceClasses(image);
    RegisterAnalyticsClasses(image);
    RegisterTutorialClasses(image);
    RegisterMapClasses(image);
    RegisterSocialClasses(image);
    RegisterMissionsPanelClasses(image);
    RegisterItemsPanelClasses(image);
    RegisterEventModuleClasses(image);
    RegisterStorePanelClasses(image); // after the event module base
    RegisterStoreLayoutClasses(image);
    RegisterAdBadgeClasses(image);
    RegisterEventMessagesClasses(image);
    RegisterCrewClasses(image); // before the account, whose crew-avatar list it holds
    RegisterStoreClasses(image);
    RegisterMissionsClasses(image);
    RegisterEventsClasses(image);
    RegisterFactionsClasses(image);
    RegisterShuttlesClasses(image);
    RegisterItemsClasses(image);
    RegisterShuttleResponseClasses(image); // after the rewards response it extends
    RegisterShipsClasses(image);
    RegisterShipSchematicClasses(image); // after the ship records its list holds
    RegisterShipBattleClasses(image);
    RegisterStarbaseClasses(image);
    RegisterWaitForNetMessageClasses(image);
    RegisterFriendClasses(image);  // after the crew avatars its entries hold
    RegisterMailboxClasses(image); // after the rewards its messages hold
    RegisterVoyagesClasses(image);
    RegisterPvpClasses(image); // before the divisions that hold its setups and tiers
    RegisterArenaClasses(image);
    RegisterRankBracketDescription(image); // after the rewards it holds
    RegisterRankReward(image);
    RegisterGauntletClasses(image); // after the costs, rewards, crew avatars and leaderboard rows it holds
    RegisterFleetsClasses(image);
    RegisterPlayerClasses(image); // after the records the account and its captain hold
    RegisterFeedbackClasses(image); // after the game events it listens to
    RegisterConfigClasses(image);
    RegisterWebCacheClasses(image);
    RegisterWebSpriteClasses(image);
    RegisterArenaWidgetClasses(image); // after the web sprite its opponent cards hold
    RegisterStartupClasses(image);
    RegisterAdminClasses(image); // after the console window it holds
    RegisterReachabilityClasses(image);
    Text::RegisterTextClasses(image);
    Tween::RegisterTweenClasses(image);
    WebView::RegisterWebViewClasses(image);
    Purchases::RegisterPurchasesClasses(image);
    Text::RegisterCanvasTextClasses(image);
    Text::RegisterWorldTextClasses(image);
    RegisterDebugOverlayClasses(image); // after the canvas texts the overlay holds
    RegisterBuyButtonClasses(image); // after the texts and web sprites it holds
    RegisterBoostClasses(image);     // after the texts its timer shows
    RegisterAutomationClasses(image);
    RegisterNotificationPopupFields(); // after the title label and the icon's web sprite
    RegisterGameInitFields();          // after the canvas text of the environment overlay
    RegisterConfirmationPopupFields(); // after the labels it holds
    RegisterQuestDetailClasses(image); // after the pictures, texts and pulses; before the HUD's notifier list
    RegisterQuestLineClasses(image);   // after the stars its nodes hold
    RegisterDisputePanelClasses(image);
    RegisterMailPanelClasses(image); // after the texts it holds
    RegisterMOTDPanelClasses(image); // after the texts and the web sprite it holds
    RegisterShipBattleCrewActorClasses(image); // after the texts its label is
    RegisterWeaponEffectClasses(image);
    RegisterTorpedoClasses(image); // after the projectile it derives from
    RegisterPresentationSceneClasses(image);
    RegisterDiscGameClasses(image);
    RegisterBattleSceneHelperClasses(image);
    RegisterShipStateClasses(image);
    RegisterBossBattleSimulationClasses(image);
    RegisterSpaceShipModelClasses(image);
    RegisterSpaceShipRoomClasses(image);
    RegisterSpaceShipClasses(image);
    RegisterMapTravelClasses(image);
    RegisterScanningClasses(image);
    RegisterTravelConfirmationClasses(image);
    RegisterFeatureSetupClasses(image); // after the ship model its ships are
    RegisterProceduralClasses(image);
    RegisterNebulaClasses(image);
    RegisterPlanetClasses(image); // after the helpers their records hold
    RegisterTexturedPlanetClasses(image);
    RegisterFlotsamClasses(image);
    // After the rich text label and the web sprite their fields hold.
    RegisterAccountPanelClasses(image);
    RegisterBalanceButtonClasses(image);
    RegisterFastForwardButtonClasses(image);
    RegisterVoyageBtnClasses(image);
    RegisterSidePanelClasses(image); // after the button it carries
    RegisterSettingsPanelClasses(image);
    RegisterCallToActionClasses(image);
    RegisterHUDNotifierClasses(image);
    RegisterMenuPanelClasses(image); // after the balance buttons' feature display
    RegisterTopHudBarClasses(image); // after the balance buttons it carries
    RegisterCadetClasses(image);     // after the top bar, the web sprite and the badge they hold; before the HUD
    RegisterMissionResponseClasses(image); // after the rich text, web sprite, reward strip and faction item its widgets hold
    RegisterPvpMarkerClasses(image); // after the badge it holds; before the HUD
    RegisterGauntletMarkerClasses(image); // after the badge it holds; before the HUD
    RegisterCaptainInfoClasses(image); // after the avatar display and the rich text label it holds
    RegisterEventHUDButtonClasses(image); // after the web sprite it holds; before the HUD, which holds it
    RegisterFactionStoreButtonClasses(image); // after the web sprites and pulses it holds
    RegisterLocationInfoClasses(image); // after the texts, badges and scan buttons it holds; before the HUD
    RegisterHUDClasses(image);       // after the records its handlers take (the boss fight)
    RegisterMapOverlayClasses(image); // after the badge, the web sprite and the voyage button it holds
    RegisterLayoutInsertClasses(image);
    RegisterPurchasePopupClasses(image); // after the buy button and the layout insert it holds
    RegisterProgressWidgetClasses(image);
    RegisterItemDisplayClasses(image);   // after the widgets, texts and pictures it holds
    RegisterStoreTileFields();           // after the item card, the lists, buy buttons and badges it holds
    RegisterZelboWheelClasses(image); // after the tiles and the buy buttons it holds
    RegisterDailyActivityScreenClasses(image); // after the item card, the texts and the top bar its screens hold
    RegisterSkillDisplayClasses(image);
    RegisterSelectionFeaturedIconClasses(image);
    RegisterEquipmentSlotPrefabClasses(image); // after the item tile it holds
    RegisterShipBattleWidgetClasses(image);    // after the skill display a tile holds
    RegisterActionPreviewClasses(image);       // after the tiles it holds
    RegisterShipStatPrefabClasses(image);
    RegisterShipSelectClasses(image);          // after the stat labels and tiles its cards hold
    RegisterBattleBarClasses(image);           // after the pulse a bar holds
    RegisterAttackTextClasses(image);
    RegisterBattleUnitDisplayClasses(image);   // after the bars, stat labels and status icons
    RegisterShipBattleActionButtonClasses(image);
    RegisterCrewPanelClasses(image);           // after the pictures, texts and crew actor the detail effects hold
    RegisterCrewCardClasses(image);            // after the tiles and slots it holds
    RegisterCrewXpSliderClasses(image);
    RegisterCrewCardXLClasses(image);          // after the bar, the slots and the action info it holds
    RegisterSelectCrewPanelClasses(image);     // after the card its rows hold
    RegisterCrewSlotClasses(image);            // after the card and the picker it holds
    RegisterStasisVaultClasses(image);         // after the card its cells hold
    RegisterTraitMarkerClasses(image);
    RegisterFusionPanelClasses(image);
    RegisterBattleStationsClasses(image);      // after the picker and the tiles it holds
    RegisterBattleShotControllerClasses(image);
    RegisterBattleShotManagerClasses(image);
    RegisterShipBattlePanelClasses(image);     // after the battle widgets it holds
    RegisterShipBattleStartPanelClasses(image); // after the stations, stats and buy button it holds
    RegisterExpeditionWidgetClasses(image);     // after the texts and cards they hold
    RegisterConflictCrewSelectClasses(image);   // after the card, picker, buy button, top bar and the start screen's sprites
    RegisterSelectItemPanelClasses(image);     // after the tile its cells hold
    RegisterItemSlotControlClasses(image);     // after the tile and the picker it holds
    RegisterResultScreenClasses(image);        // after the tiles, cards and bars they show
    RegisterItemScreenClasses(image);          // after the records, tiles and crew slot they hold
    RegisterStarbaseScreenClasses(image);      // after the item tiles, buy button and panels they use
    RegisterCrewDetailsPanelClasses(image);    // after the picker, the large card and the sub-panels it holds
    RegisterVoyageSelectPanelClasses(image);   // after the picker, the card, the skill displays and the flipper
    RegisterVoyageSummaryPanelClasses(image);  // after the reward row and the virtual lists
    RegisterQuantityPopupClasses(image); // after the item tile it shows
    RegisterTextWidgetClasses(image);
    RegisterVoyagePanelClasses(image); // after the typewriter it holds
    RegisterVoyageWidgetClasses(image); // after the skill displays, texts and typewriter they hold
    RegisterVoyageInfoPanelClasses(image);
    RegisterVoyageDetailsPanelClasses(image); // after the voyage widgets, buy button, crew card and lists it holds
    RegisterVoyageDilemmaPanelClasses(image);
    RegisterComboBoxClasses(image);
    RegisterFleetHubListClasses(image); // after the avatar display, the texts and the buttons its rows hold
    RegisterFleetActivitiesClasses(image); // after the badge, the web sprite, the tabs and the slider its rows hold
    RegisterSquadronPanelClasses(image);
    RegisterFleetListMembersClasses(image); // after the avatar display and the texts its rows hold
    RegisterFleetViewPanelClasses(image);    // after the member row and the squadron panels it holds
    RegisterFleetEntryPanelClasses(image);   // after the fleet view it holds
    RegisterFleetMemberModuleClasses(image); // after the avatar display, the web sprite and the hub list
    RegisterFleetSquadModuleClasses(image);  // after the member rows they hold
    RegisterSquadronPopupClasses(image);
    RegisterFleetMemberActivityClasses(image);
    RegisterFleetSettingsModuleClasses(image); // after the flipper and the web sprite
    RegisterFleetHubClasses(image); // after the flipper, the top bar, the list and the modules it holds
    RegisterSquadronEventClasses(image); // after the event module, the crew card and the picker it holds
    RegisterStorePortalClasses(image);
    RegisterPurchaseResultsClasses(image); // after the tiles, buy button, top bar, fast-forward button and texts it holds
    RegisterGauntletPanelClasses(image);   // after the picker, the item displays and the avatar display
    RegisterContestPanelClasses(image);    // after the crew card, the skill displays and the loot box effect it holds
    RegisterGauntletOpponentsPanelClasses(image);
    RegisterPVPBattleStationsPanelClasses(image); // after the picker, the action tiles and the battle stats
    RegisterPvpLeaderboardClasses(image);
    RegisterPvpDivisionsPanelClasses(image); // after the item display and the ranking page it holds
    ErrorPanel::SetAccountLanguageSource([] {
        const ScriptRuntime::Ref<Account> account = Account::get_Instance();
        return account ? account->language : ScriptRuntime::String();
    });
    PurchasePopupPanel::PayabilityCheck() = [](const ScriptRuntime::Ref<Cost>& cost) {
        const ScriptRuntime::Ref<Account> account = Account::get_Instance();
        return account && account->CanPay(cost);
    };
    ErrorPanel::SetSupportTicketOpener([](const ScriptRuntime::String& error) {
        const ScriptRuntime::Ref<SupportTicketPanel> panel = UIMgr::get_Instance()->GotoPanel<SupportTicketPanel>();
        if (!panel)
            return;
        panel->SetErrorText(error);
        panel->SetBodyText(LanguageManager::Get(ScriptRuntime::String(Protocol::Ui::kSupportBodyKey)));
        panel->SetSubjectText(LanguageManager::Get(ScriptRuntime::String(Protocol::Ui::kSupportSubjectKey)));
    });
    RegisterLoadingBarClasses(image);
    RegisterLoadingServerClasses(image);
    RegisterPVPMatchPanelClasses(image); // after the buy button, opponent cards and loading indicator it holds
    RegisterChatPanelClasses(image); // after the badges and the loading indicator it holds
    RegisterFriendPanelClasses(image); // after the avatar display and the web sprite its rows hold
    RegisterPlayerInspectorClasses(image); // after the avatar display, the crew card, the item tile and the pips it holds
    RegisterSceneLoaderClasses(image);
    RegisterSceneLoadTrackerClasses(image);
    RegisterNavigationLoaderClasses(image);
    RegisterAutoSignInClasses(image);
    RegisterSteamIAPClasses(image);
    RegisterVipPanelClasses(image); // after the texts, sliders and buttons it holds
    RegisterStorePanelFields();     // after the inserts, bars, badges, texts and sliders they hold
    RegisterEventGoalProgressClasses(image); // after the ticker, slider and item tile a goal display holds
    RegisterEventResultPanelClasses(image);  // after the reward list, web sprite and item tile they hold
    RegisterEventRewardPageClasses(image);   // after the lists, sliders and toggles they hold
    RegisterEventLeaderboardClasses(image);
    RegisterEventModuleKindClasses(image);   // after the goal poller and the rarity display
    RegisterEventsPanelClasses(image);       // after the pages, footer, modules and the store insert
    RegisterGatherScreenClasses(image);      // after the crafting and item-source panels, tiles, pollers and footer
    RegisterExpeditionPanelClasses(image);   // after the buy button it holds
    RegisterShuttlePanelClasses(image); // after the crew slot, the item slot and the buy button it holds
    RegisterShuttleBayClasses(image);
    RegisterShuttleMarkerClasses(image);
    RegisterFactionWidgetClasses(image); // after the buy button, item tiles and goal poller they hold
    RegisterFactionStoreClasses(image);
    RegisterTutorialGuidanceClasses(image); // after the texts, web sprite, pulse and image reference they hold
    RegisterQuestPopupFields();    // after the warp buttons, reward strip and stars it holds
    RegisterDisputeWidgetFields(); // after the texts, web sprites, sliders and badges they hold
    RegisterDisputePanelFields();  // after the rows, item tiles, timer and quest line it holds
    RegisterConflictPanelFields(); // after the crew cards, item tiles, displays and node field they hold
}

// The server object types, in registration order.
void RegisterServerObjectTypes()
{
    NetMsg::RegisterObjectType<Account>();
    NetMsg::RegisterObjectType<Character>();
    NetMsg::RegisterObjectType<OwnedCrew>();
    NetMsg::RegisterObjectType<DailyActivity>();
    NetMsg::RegisterObjectType<Dispute>();
    NetMsg::RegisterObjectType<History>();
    NetMsg::RegisterObjectType<Faction>();
    NetMsg::RegisterObjectType<GameEvent>();
    NetMsg::RegisterObjectType<Phase>();
    NetMsg::RegisterObjectType<Item>();
    NetMsg::RegisterObjectType<ItemArchetypeCache>();
    NetMsg::RegisterObjectType<Mission>();
    NetMsg::RegisterObjectType<Quest>();
    NetMsg::RegisterObjectType<Ship>();
    NetMsg::RegisterObjectType<Shuttle>();
    NetMsg::RegisterObjectType<ShuttleAdventure>();
    NetMsg::RegisterObjectType<ConfigFromServer>();
    NetMsg::RegisterObjectType<Starbase>();
    NetMsg::RegisterObjectType<StarbaseRoomData>();
    NetMsg::RegisterObjectType<Voyage>();
    NetMsg::RegisterObjectType<VoyageDescription>();
    NetMsg::RegisterObjectType<Division>();
}
}

void RegisterGameClasses()
{
    if (!ScriptRuntime::FindImage(kGameImageName))
        ScriptRuntime::RegisterImage(kGameImageName, &RegisterImage);
    NetMsg::SetObjectTypeRegistrar(&RegisterServerObjectTypes);
}
}
