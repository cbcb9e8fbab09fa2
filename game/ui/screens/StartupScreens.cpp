#include "game/ui/screens/StartupScreens.h"
#include "game/ui/screens/StoreScreens.h"

#include "game/ui/screens/CrewCollectionScreens.h"

#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/assets/SceneLoaders.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/core/startup/GameInit.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/platform/CrashReporter.h"
#include "game/platform/DeepLinks.h"
#include "game/platform/Feedback.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/items/ItemsPanels.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapTravel.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/presentation/AnimationDirector.h"
#include "game/presentation/MasterMixer.h"
#include "game/presentation/SunAndScan.h"

#include "Runtime/ScriptApi/Lighting.h"
#include "game/features/ships/ShipSelectPanel.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/social/Social.h"
#include "game/features/social/chat/ChatScreen.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/AccountScreens.h"
#include "game/ui/screens/ArenaScreens.h"
#include "game/ui/screens/BattleScreens.h"
#include "game/ui/screens/CadetScreens.h"
#include "game/ui/screens/ConflictCrewSelectScreen.h"
#include "game/ui/screens/ConflictScreens.h"
#include "game/ui/screens/ConsoleScreen.h"
#include "game/ui/screens/CrewCollectionScreens.h"
#include "game/ui/screens/CrewScreens.h"
#include "game/ui/screens/DailyScreens.h"
#include "game/ui/screens/EventScreens.h"
#include "game/ui/screens/FleetHubScreen.h"
#include "game/ui/screens/FleetPanelScreen.h"
#include "game/ui/screens/FriendScreens.h"
#include "game/ui/screens/GauntletScreens.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/ItemScreens.h"
#include "game/ui/screens/MailScreens.h"
#include "game/ui/screens/MOTDScreen.h"
#include "game/ui/screens/MissionScreens.h"
#include "game/ui/screens/PurchaseResultsScreen.h"
#include "game/ui/screens/ZelboWheelScreen.h"
#include "game/ui/screens/QuestScreens.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/ui/screens/ShipSelectScreen.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/ui/screens/StarbaseScreen.h"
#include "game/ui/screens/VoyageScreens.h"
#include "game/ui/screens/VipScreens.h"
#include "game/ui/screens/VoyageWidgetScreens.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/TextRendering.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

namespace Game::Screens
{
using ReravUveruv::Vector2;

namespace
{
Ref<Text::LumitextUI> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent, const ScreenStyle& style)
{
    return NewLabel(name, parent, "", style)->GetComponent<Text::LumitextUI>();
}

// A scene singleton's Awake, run as it is added here, files its object under the singletons'
// holder; the scene keeps it at its root, where its Awake in the game can keep it across loads.
void KeepAtRoot(const Ref<ReravUveruv::GameObject>& go)
{
    go->get_transform()->SetParent(nullptr, false);
}
}

BuiltScreen BuildFirstScene(const ScreenStyle& style)
{
    BuiltScreen screen;
    // The restart destroys this object, so the reloaded scene's start-up component takes over.
    screen.root = ReravUveruv::GameObject::New(ScriptRuntime::String(Protocol::Startup::kPersistentObjectName));
    screen.root->AddComponent<GameInit>();
    KeepAtRoot(screen.root);
    const Ref<TolvariCommands> commands = screen.root->AddComponent<TolvariCommands>();
    // The console window lives with the admin commands that open it.
    const BuiltScreen console = BuildConsoleWindow(style);
    console.root->get_transform()->SetParent(screen.root->get_transform(), false);
    commands->consoleUI = console.root->GetComponent<ConsoleUI>();
    const Ref<ReravUveruv::GameObject> loader = ReravUveruv::GameObject::New(ScriptRuntime::String("LoadLoginScene"));
    loader->AddComponent<LoadLoginScene>();
    // The outside services' receivers: deep links by this object's name, the crash reporter's log
    // hook, the feedback glue.
    const Ref<ReravUveruv::GameObject> deepLinks = ReravUveruv::GameObject::New(ScriptRuntime::String(kDeepLinksObjectName));
    deepLinks->AddComponent<KorvoDeeplinks>();
    const Ref<ReravUveruv::GameObject> crashHook = ReravUveruv::GameObject::New(ScriptRuntime::String("CrashlyticsInit"));
    crashHook->AddComponent<CrashlyticsInit>();
    const Ref<ReravUveruv::GameObject> feedback = ReravUveruv::GameObject::New(ScriptRuntime::String("ApptentiveTolvari"));
    feedback->AddComponent<ApptentiveTolvari>();
    // The game's mixer, there before any sound routes into it; the content gives it its asset.
    const Ref<ReravUveruv::GameObject> mixer = ReravUveruv::GameObject::New(ScriptRuntime::String(kMasterMixerObject));
    mixer->AddComponent<MasterMixer>();
    KeepAtRoot(mixer);

    const Ref<ReravUveruv::GameObject> canvas = NewCanvas("Loading", ReravUveruv::RenderMode::ScreenSpaceOverlay, 100);
    const Ref<ReravUveruv::GameObject> bar = NewPanel("LoadingBar", canvas);
    Place(bar, Vector2(0.5f, 0.0f), Vector2(0, 60), Vector2(300, 80));
    const Ref<LoadingBarPanel> panel = bar->AddComponent<LoadingBarPanel>();
    panel->barGroup = AddCanvasGroup(bar);
    UIExtensions::SetVisible(panel->barGroup, false); // hidden until a task starts
    const Ref<ReravUveruv::GameObject> progress = NewPanel("Progress", bar);
    panel->progressGroup = AddCanvasGroup(progress);
    panel->progressSlider = progress->AddComponent<ReravUveruv::UI::Slider>();
    panel->taskLabel = Label("Task", bar, style);
    panel->errorLabel = Label("Error", bar, style);
    panel->headerLabel = Label("Header", bar, style);

    const Ref<ReravUveruv::GameObject> wait = NewPanel("Wait", canvas);
    const Ref<ReravUveruv::GameObject> prefabObject = NewPanel("Prefab", wait);
    const Ref<LoadingServerPrefab> prefab = prefabObject->AddComponent<LoadingServerPrefab>();
    prefab->label = Label("Label", prefabObject, style);
    prefab->bars = ScriptRuntime::NewArray<Ref<ReravUveruv::UI::Graphic>>(size_t(kWaitOverlayBars));
    for (size_t i = 0; i < size_t(kWaitOverlayBars); ++i)
    {
        const Ref<ReravUveruv::GameObject> step = NewPanel("Bar", prefabObject);
        Place(step, Vector2(0.5f, 0.5f), Vector2(-50.0f + 20.0f * float(i), 0), Vector2(12, 30));
        (*prefab->bars)[i] = step->AddComponent<ReravUveruv::UI::Image>();
    }
    wait->AddComponent<LoadingServerPanel>()->prefab = prefab;

    screen.named = {{"LoadLoginScene", loader}, {"Loading", canvas},        {"LoadingBar", bar},
                    {"Wait", wait},             {"EventSystem", NewEventSystem()}, {kDeepLinksObjectName, deepLinks},
                    {"CrashlyticsInit", crashHook}, {"ApptentiveTolvari", feedback},
                    {kMasterMixerObject, mixer}};
    screen.named[Protocol::Admin::kConsoleObjectName] = console.root;
    for (const auto& [name, go] : console.named)
        screen.named[std::string(Protocol::Admin::kConsoleObjectName) + "/" + name] = go;
    return screen;
}

BuiltScreen BuildLoginScene(const ScreenStyle& style)
{
    BuiltScreen screen;
    screen.root = NewCanvas("Login", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    const Ref<ReravUveruv::GameObject> backdrop = NewPanel("Backdrop", screen.root);
    backdrop->AddComponent<ReravUveruv::CanvasRenderer>();
    backdrop->AddComponent<ReravUveruv::UI::Image>()->set_color(ReravUveruv::Color(0.05f, 0.07f, 0.12f, 1));
    const Ref<ReravUveruv::GameObject> logo1 = NewLabel("Logo1", screen.root, "Korvo", style);
    const Ref<ReravUveruv::GameObject> logo2 = NewLabel("Logo2", screen.root, "Tolvari", style);
    Place(logo1, Vector2(0.5f, 0.5f), Vector2(0, 30), Vector2(240, 40));
    Place(logo2, Vector2(0.5f, 0.5f), Vector2(0, -30), Vector2(240, 40));
    const Ref<ReravUveruv::GameObject> title = NewLabel("Title", screen.root, "Korvo", style);
    Place(title, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(240, 40));
    const Ref<ReravUveruv::GameObject> play = NewButton("Play", screen.root, "Play", ReravUveruv::Color(0.2f, 0.5f, 0.9f, 1), style);
    Place(play, Vector2(0.5f, 0.0f), Vector2(0, 160), Vector2(160, 40));
    const Ref<ReravUveruv::GameObject> playerId = NewLabel("PlayerId", screen.root, "", style);
    Place(playerId, Vector2(0.5f, 0.0f), Vector2(0, 20), Vector2(240, 20));
    for (const Ref<ReravUveruv::GameObject>& label : {logo1, logo2, title, playerId})
        label->GetComponent<Text::LumitextUI>()->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    const Ref<ReravUveruv::GameObject> introA = ReravUveruv::GameObject::New(ScriptRuntime::String("IntroA"));
    const Ref<ReravUveruv::GameObject> introB = ReravUveruv::GameObject::New(ScriptRuntime::String("IntroB"));
    introA->get_transform()->SetParent(screen.root->get_transform(), false);
    introB->get_transform()->SetParent(screen.root->get_transform(), false);

    // The logos fade in from nothing; the title shows once the intro is over.
    const Ref<ReravUveruv::CanvasGroup> logoGroup1 = AddCanvasGroup(logo1), logoGroup2 = AddCanvasGroup(logo2);
    logoGroup1->set_alpha(0.0f);
    logoGroup2->set_alpha(0.0f);
    AddCanvasGroup(play);
    const Ref<AutoSignInPanel> panel = screen.root->AddComponent<AutoSignInPanel>();
    panel->backdropGroup = AddCanvasGroup(backdrop);
    panel->logoGroup1 = logoGroup1;
    panel->logoGroup2 = logoGroup2;
    panel->titleGroup = AddCanvasGroup(title);
    panel->playButton = play->GetComponent<ReravUveruv::UI::Button>();
    panel->playerIdLabel = playerId->GetComponent<Text::LumitextUI>();
    panel->introSourceA = introA->AddComponent<ReravUveruv::AudioSource>();
    panel->introSourceB = introB->AddComponent<ReravUveruv::AudioSource>();
    screen.named = {{"Backdrop", backdrop}, {"Logo1", logo1}, {"Logo2", logo2}, {"Title", title},
                    {"Play", play},         {"PlayerId", playerId}, {"IntroA", introA}, {"IntroB", introB}};
    return screen;
}

namespace
{
// The registration screen the settings open, in the panels' scene: it uses the scene's event system.
BuiltScreen BuildPanelsRegistration(const ScreenStyle& style)
{
    BuiltScreen part = BuildUpdateAccountScreen(style, false);
    part.root->set_name(ScriptRuntime::String("UpdateAccount"));
    return part;
}

} // namespace

// The fleet hub the HUD's fleets button opens: its content (FleetHubScreen.h) and its close
// button in the top right corner.
BuiltScreen BuildPanelsFleetHub(const ScreenStyle& style)
{
    BuiltScreen part;
    const Ref<FleetHubPanel> hub = NewStandInPanel<FleetHubPanel>("FleetHub");
    part.root = hub->get_gameObject();
    const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(part.root->get_transform().Get());
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    const Ref<ReravUveruv::GameObject> close = NewButton("Close", part.root, "X", ReravUveruv::Color(0.6f, 0.2f, 0.2f, 1), style);
    Place(close, Vector2(1, 1), Vector2(-12, -36), Vector2(16, 16));
    hub->closeBtn = close->GetComponent<ReravUveruv::UI::Button>();
    NameHudPanelClose(hub->closeBtn);
    const Ref<ReravUveruv::GameObject> templates = NewPanel("FleetHubTemplates", part.root);
    templates->SetActive(false);
    BuildFleetHubContent(hub, templates, style);
    part.named = {{"Close", close}, {"templates", templates}};
    return part;
}

namespace
{
// Every crew picker's cell template moves to the scene's root, so a find of cards under a panel
// meets the shown cards only.
void KeepPickerTemplatesOutside(const BuiltScreen& screen)
{
    const Ref<ReravUveruv::Transform> top = screen.root->get_transform();
    const auto pickers = screen.root->GetComponentsInChildren<SelectCrewPanel>(true);
    for (size_t i = 0; pickers && i < pickers->GetLength(); ++i)
    {
        const Ref<AbstractVirtualList> list = (*pickers)[i]->list;
        const Ref<ReravUveruv::Transform> templates = list && list->cellPrefab ? list->cellPrefab->get_transform()->get_parent() : nullptr;
        if (templates && templates != top)
            templates->SetParent(top, false);
    }
}
} // namespace

// The sector map's 3D side: the map leaves the canvas for the world's plane, on its camera rig
// (rig > pivot > camera), with the ship marker among its children and the star prefab (a star and a
// halo renderer, a label, a collider, a faction mesh, two place slots and one route piece) waiting
// inactive outside it. The content build gives the renderers their meshes and materials.
static void BuildSectorMapWorld(const Ref<SectorMapPanel>& map, BuiltScreen& screen)
{
    using ReravUveruv::GameObject;
    const auto child = [](const Ref<GameObject>& parent, const char* name) {
        const Ref<GameObject> part = GameObject::New(ScriptRuntime::String(name));
        part->get_transform()->SetParent(parent->get_transform(), false);
        return part;
    };
    map->get_transform()->SetParent(nullptr, false);
    // Out of the scene's canvas, the markers' canvas is a root canvas of its own, its markers taking
    // taps through its own raycaster.
    if (map->MissionCanvas)
    {
        map->MissionCanvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        map->MissionCanvas->get_gameObject()->AddComponent<ReravUveruv::UI::GraphicRaycaster>();
    }
    const Ref<GameObject> rig = GameObject::New(ScriptRuntime::String("MapRig"));
    const Ref<GameObject> eye = child(child(rig, "MapPivot"), "MapCamera");
    map->mapCamera = eye->AddComponent<ReravUveruv::Camera>();
    map->mapCamera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    map->mapCamera->set_backgroundColor(ReravUveruv::Color(0.02f, 0.03f, 0.08f, 1));
    eye->get_transform()->set_localPosition(SectorMapSettings::kCameraLocalPosition);
    map->shipMarker = child(map->get_gameObject(), "ShipMarker")->get_transform();
    child(map->shipMarker->get_gameObject(), "Marker")->AddComponent<ReravUveruv::MeshFilter>()->get_gameObject()->AddComponent<ReravUveruv::MeshRenderer>();

    const Ref<GameObject> star = GameObject::New(ScriptRuntime::String("StarPrefab"));
    star->SetActive(false);
    const Ref<SectorMapStar> marker = star->AddComponent<SectorMapStar>();
    const auto shaped = [&](const Ref<GameObject>& parent, const char* name) {
        const Ref<GameObject> part = child(parent, name);
        part->AddComponent<ReravUveruv::MeshFilter>();
        return part->AddComponent<ReravUveruv::MeshRenderer>();
    };
    marker->starRenderer = shaped(star, "Star");
    marker->haloRenderer = shaped(star, "Halo");
    marker->haloRenderer->set_enabled(false);
    marker->factionMeshFilter = shaped(star, "Faction")->get_gameObject()->GetComponent<ReravUveruv::MeshFilter>();
    const Ref<GameObject> label = child(star, "Label");
    label->AddComponent<ReravUveruv::MeshRenderer>();
    marker->label = label->AddComponent<ReravUveruv::TextMesh>();
    star->AddComponent<ReravUveruv::BoxCollider>();
    marker->poiInterfaces = ScriptRuntime::NewArray<Ref<MapPlaces>>(2);
    for (size_t i = 0; i < 2; ++i)
        (*marker->poiInterfaces)[i] = child(star, "Place")->AddComponent<MapPlaces>();
    const Ref<GameObject> route = child(star, "Route");
    route->SetActive(false);
    route->AddComponent<ReravUveruv::MeshFilter>();
    route->AddComponent<ReravUveruv::MeshRenderer>();
    route->get_transform()->set_localScale(ReravUveruv::Vector3(1, 1, 0.1f));
    marker->routePrefabs = ScriptRuntime::NewArray<Ref<GameObject>>(1);
    (*marker->routePrefabs)[0] = route;
    map->starPrefab = star;
    screen.named["SectorMap"] = map->get_gameObject();
    screen.named["MapRig"] = rig;
    screen.named["StarPrefab"] = star;
}

BuiltScreen BuildUIScene(const char* sceneName, const ScreenStyle& style)
{
    BuiltScreen screen;
    screen.root = NewCanvas(sceneName, ReravUveruv::RenderMode::ScreenSpaceOverlay);
    const auto add = [&](const BuiltScreen& part) {
        part.root->get_transform()->SetParent(screen.root->get_transform(), false);
        for (const auto& [name, go] : part.named)
            screen.named[part.root->get_name().ToUTF8() + "/" + name] = go;
        screen.named[part.root->get_name().ToUTF8()] = part.root;
    };
    const auto standIn = [&](const Ref<UIPanel>& panel) {
        BuiltScreen part;
        part.root = panel->get_gameObject();
        add(part);
    };
    const std::string name = sceneName;
    namespace Assets = Protocol::Assets;
    if (name == Assets::kUISceneNames[0])
    {
        add(BuildHUD(style));
        add(BuildTopMenuPanel());
        BuiltScreen map;
        map.root = NewPanel("SectorMap", screen.root);
        const Ref<SectorMapPanel> mapPanel = map.root->AddComponent<SectorMapPanel>();
        map.root->AddComponent<MapTravel>();
        // The markers' canvas is a child of the map, shown with it; the marker prefabs wait in an
        // inactive holder after the map, so a search of the scene meets the live markers first.
        const Ref<ReravUveruv::GameObject> markers = NewPanel("MissionCanvas", map.root);
        mapPanel->MissionCanvas = markers->AddComponent<ReravUveruv::Canvas>();
        map.named["MissionCanvas"] = markers;
        add(map);
        BuildSectorMapWorld(mapPanel, screen);
        BuiltScreen prefabs;
        prefabs.root = NewPanel("SectorMapPrefabs", screen.root);
        prefabs.root->SetActive(false);
        const BuiltScreen disputeMarker = BuildDisputeMarker(style, prefabs.root);
        mapPanel->disputeInfoPrefab = disputeMarker.root;
        prefabs.named["DisputeInfo"] = disputeMarker.root;
        add(prefabs);
        // The map left the canvas for the scene's root; its prefabs follow it there, a root after the
        // map's ("SectorMapPrefabs" after "SectorMap").
        prefabs.root->get_transform()->SetParent(nullptr, false);
        // The overlay's voyage button opens the voyage screens of the panels' scene.
        const Ref<SectorMapUIPanel> overlay = NewStandInPanel<SectorMapUIPanel>("SectorMapUI");
        const Ref<ReravUveruv::RectTransform> overlayRect = ReravUveruv::As<ReravUveruv::RectTransform>(overlay->get_transform().Get());
        overlayRect->set_anchorMin(Vector2(0, 0));
        overlayRect->set_anchorMax(Vector2(1, 1));
        overlayRect->set_sizeDelta(Vector2(0, 0));
        const BuiltScreen voyageButton = BuildVoyageButton(style, overlay->get_gameObject());
        Place(voyageButton.root, Vector2(0, 0), Vector2(40, 26), Vector2(72, 40));
        overlay->voyageButton = voyageButton.root->GetComponent<ReravUveruv::UI::Button>();
        overlay->voyageBtn = voyageButton.root->GetComponent<VoyageBtn>();
        // Its close, next and time-portal (store) buttons, each a tutorial target.
        const struct
        {
            Ref<ReravUveruv::UI::Button> SectorMapUIPanel::*field;
            const char* name;
            const char* label;
            const char* tutorialId;
            Vector2 anchor, offset;
        } buttons[] = {{&SectorMapUIPanel::closeButton, "CloseButton", "System", "close", Vector2(0, 1), Vector2(30, -16)},
                       {&SectorMapUIPanel::nextButton, "NextButton", "Next", "next", Vector2(1, 0), Vector2(-40, 26)},
                       {&SectorMapUIPanel::storeButton, "TimePortalButton", "Time Portal", "timePortal", Vector2(1, 1), Vector2(-40, -16)}};
        for (const auto& part : buttons)
        {
            const Ref<ReravUveruv::GameObject> button = NewButton(part.name, overlay->get_gameObject(), part.label, ReravUveruv::Color(0.2f, 0.3f, 0.5f, 1), style);
            Place(button, part.anchor, part.offset, Vector2(72, 24));
            // Added while inactive, so it registers under its id once shown.
            button->SetActive(false);
            button->AddComponent<TutorialID>()->id = ScriptRuntime::String(part.tutorialId);
            button->SetActive(true);
            overlay.Get()->*part.field = button->GetComponent<ReravUveruv::UI::Button>();
            screen.named[std::string("SectorMapUI/") + part.name] = button;
        }
        standIn(overlay);
        for (const auto& [key, go] : voyageButton.named)
            screen.named["SectorMapUI/VoyageButton/" + key] = go;
        screen.named["SectorMapUI/VoyageButton"] = voyageButton.root;
    }
    else if (name == Assets::kUISceneNames[1])
    {
        add(BuildMenuPanel(style));
        add(BuildSettingsPanel(style));
        add(BuildCreditsPanel(style));
        add(BuildCinematicBarsPanel(style));
        add(BuildShipBattleStartPanel(style, TileRefs::Full));
        add(BuildShipBattlePanel(style, TileRefs::Full));
        add(BuildRewardsPanel(style, TileRefs::Full));
        add(BuildLevelUpPanel(style, TileRefs::Full)); // shown by the rewards after a level-up
        add(BuildDisputeResolutionPopup(style)); // shown by the map for a resolved dispute
        add(BuildDisputePanel(style));            // opened from the map's dispute markers
        add(BuildQuestPopup(style));              // a quest of the dispute's line
        add(BuildConflictCrewSelectPanel(style, TileRefs::Full)); // a conflict quest's crew before it starts
        add(BuildConflictPanel(style, TileRefs::Full));
        add(BuildMissionResponsePanel(style));
        add(BuildTutorialTooltipPanel(style));
        for (const BuiltScreen& daily : {BuildDailyActivityPanel(style), BuildDailyRewardsPanel(style)})
        {
            add(daily);
            // Its templates too, so that a find of entries under it meets the listed ones only.
            daily.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        }
        add(BuildCrewDetailsPanel(style, TileRefs::Full));
        add(BuildStoreFront(style));
        add(BuildCurrencyStorePanel(style));
        const BuiltScreen consumables = BuildConsumableStorePanel(style);
        add(consumables);
        // Its row templates sit outside the panel, so that a find of rows under it meets the shown ones only.
        consumables.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        add(BuildHonorStorePanel(style));
        const BuiltScreen fleetHub = BuildPanelsFleetHub(style);
        add(fleetHub);
        // Its row templates too, so that a find of rows under it meets the shown ones only.
        fleetHub.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        const BuiltScreen fleetScreen = BuildFleetPanel(style);
        add(fleetScreen);
        // Its row templates too, so that a find of rows under it meets the shown ones only.
        fleetScreen.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        add(BuildSpecialOfferPanel(style));
        add(BuildPurchaseResultsPanel(style));
        const BuiltScreen wheel = BuildZelboWheelPanel(style);
        add(wheel);
        // Its tile templates too, so that a find of tiles under it meets the shown ones only.
        wheel.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        const BuiltScreen ships = BuildShipSelectPanel(style);
        add(ships);
        // Its card template too, so that a find of cards under it meets the listed ones only.
        ships.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        const BuiltScreen mail = BuildMailPanel(style);
        add(mail);
        // Its entry template too, so that a find of entries under it meets the listed ones only.
        mail.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        add(BuildMOTDPanel(style));
        add(BuildVipPanel(style));
        for (const BuiltScreen& starbase : {BuildStarbaseMainPanel(style), BuildStarbaseDonationPanel(style)})
        {
            add(starbase);
            // Its row templates too, so that a find of rows under it meets the shown ones only.
            starbase.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        }
        const BuiltScreen friends = BuildFriendPanel(style);
        add(friends);
        // Its row templates too, so that a find of rows under it meets the listed ones only.
        friends.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        add(BuildPlayerInspectorPanel(style)); // opened from the friends' rows
        add(BuildItemsInventoryPanel(style, TileRefs::Full)); // the menu's equipment
        add(BuildStasisVaultPanel(style, TileRefs::Full));
        add(BuildImmortalizePopup(style)); // over the vault's screens
        add(BuildFusionPanel(style, TileRefs::Full));
        add(BuildVoyageSelectPanel(style));
        add(BuildVoyageDetailsPanel(style));
        add(BuildVoyageDilemmaPanel(style));
        add(BuildVoyageSummaryPanel(style));
        add(BuildVoyageInfoPanel(style, TileRefs::Full));
        add(BuildCadetChallengePanel(style));
        add(BuildPvpDivisionsPanel(style));
        add(BuildPVPMatchPanel(style));
        add(BuildPVPBattleStationsPanel(style));
        for (const BuiltScreen& part : BuildGauntletScreens(style))
            add(part);
        add(BuildSpecialRewardPopup(style, TileRefs::Full)); // the reveal of a contest's and a gauntlet's rewards
        for (const BuiltScreen& events : {BuildEventsIntroPanel(style), BuildEventsPanel(style)})
        {
            add(events);
            // Its list rows' templates too, so that a find of rows under it meets the listed ones only.
            events.named.at("templates")->get_transform()->SetParent(screen.root->get_transform(), false);
        }
        add(BuildExpeditionPanel(style));
        add(BuildPanelsRegistration(style));
    }
    else if (name == Assets::kUISceneNames[2])
        add(BuildChatPanel(style));
    else if (name == Assets::kUISceneNames[3])
    {
        add(BuildNotificationPopup(style)); // under the popups that ask
        add(BuildPurchasePopupPanel(style)); // under the answers it may open
        add(BuildConfirmationPopup(style));
        add(BuildErrorPanel(style));
    }
    KeepPickerTemplatesOutside(screen);
    return screen;
}

BuiltScreen BuildMapScene()
{
    BuiltScreen screen;
    screen.root = ReravUveruv::GameObject::New(ScriptRuntime::String("World"));
    screen.root->AddComponent<SpaceWorld>();
    // The scene's player of quest and tutorial animations in the location's features.
    screen.root->AddComponent<AnimationQuestMgr>();
    // The location's dressing: its feature setup, where the ship takes its place after a travel.
    // The space camera is the space camera bundle's, which the space world loads.
    const Ref<ReravUveruv::GameObject> location = ReravUveruv::GameObject::New(ScriptRuntime::String("Location"));
    location->get_transform()->SetParent(screen.root->get_transform(), false);
    const Ref<FeatureSetup> setup = location->AddComponent<FeatureSetup>();
    // One slot that takes a ship of any size, where the player's ship docks.
    const Ref<ReravUveruv::GameObject> slot = ReravUveruv::GameObject::New(ScriptRuntime::String("Slot"));
    slot->get_transform()->SetParent(location->get_transform(), false);
    setup->storedSlots = ScriptRuntime::NewArray<FeatureSetup::StoredSlot>(1);
    (*setup->storedSlots)[0] = FeatureSetup::StoredSlot{slot->get_transform(), int32_t(SlotType::Large)};
    // The postcard view: the ship's orbit looks towards it, so the camera sees the ship from above,
    // behind and to the left.
    const Ref<ReravUveruv::GameObject> postcard = ReravUveruv::GameObject::New(ScriptRuntime::String("Postcard"));
    postcard->get_transform()->SetParent(location->get_transform(), false);
    postcard->get_transform()->set_localPosition(ReravUveruv::Vector3(4, -3, 8));
    setup->postcardCamera = postcard->get_transform();
    // The location's animated feature: its director plays the feature clips that quests and the
    // tutorial trigger (the content gives it its clips).
    const Ref<ReravUveruv::GameObject> feature = ReravUveruv::GameObject::New(ScriptRuntime::String("Feature"));
    feature->get_transform()->SetParent(location->get_transform(), false);
    const Ref<FeaturePrefab> prefab = feature->AddComponent<FeaturePrefab>();
    prefab->director = feature->AddComponent<AnimationAssistantDirector>();
    prefab->director->anim = feature->AddComponent<ReravUveruv::Animation>();
    // The location's sun: a directional light high to the side, and a dim blue ambient.
    const Ref<ReravUveruv::GameObject> sun = ReravUveruv::GameObject::New(ScriptRuntime::String("Sun"));
    sun->get_transform()->SetParent(screen.root->get_transform(), false);
    sun->get_transform()->set_position(ReravUveruv::Vector3(300, 400, -300));
    sun->get_transform()->set_rotation(ReravUveruv::Quaternion::LookRotation(ReravUveruv::Vector3(-300, -400, 300))); // towards the slot
    if (const Ref<ReravUveruv::Light> light = sun->AddComponent<ReravUveruv::Light>()) // none in a world without lighting
    {
        light->set_type(ReravUveruv::LightType::Directional);
        light->set_intensity(1.0f);
        const Ref<SunLight> sunLight = sun->AddComponent<SunLight>();
        sunLight->mLight = light;
        sunLight->ambientColor = ReravUveruv::Color(0.18f, 0.2f, 0.26f, 1);
    }
    screen.named = {{"Location", location}, {"Feature", feature}};
    return screen;
}
} // namespace Game::Screens
