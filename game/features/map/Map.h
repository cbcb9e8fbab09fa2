#pragma once
// The navigation map: systems, places, client assets and the captain's location; and the space
// scene's parts start-up reaches, until they land: the location box and the space scene's root.

#include "game/core/protocol/HudProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/map/SpaceWorld.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <string>
#include <vector>

namespace ReravUveruv::UI
{
class Button;
class Text;
}

namespace Game::Text
{
class LumitextUI;
}

namespace Game
{
class Character;
class ImageRef;
class NotificationIcon;
class ScanButtonPanel;
class VoyageBtn;
class WebSprite;

// The overlay shown while the sector map is open: close and next-call-to-action buttons with the
// position label and the unvisited badge, the voyage button, the store button and the picture of
// the captain's current ship (MapOverlay.cpp). The close and next buttons are wired by the map.
class SectorMapUIPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SectorMapUIPanel, UIPanel)
public:
    static constexpr char kVoyagesFeature[] = "voyages";
    static constexpr char kVoyagesLockedKey[] = "map_voyages_locked";
    static constexpr char kNoVoyageLook[] = "SectorMapUIPanel: no VoyageBtn on the voyage button; its state is not shown";
    static constexpr const char* kStoreLayout = Protocol::Hud::kMapStoreLayout;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, nextButton, storeButton, voyageButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> positionLabel;
    ScriptRuntime::Ref<NotificationIcon> countBadge;
    ScriptRuntime::Ref<WebSprite> shipImage;
    // The look of voyageButton; without one setting its state warns.
    ScriptRuntime::Ref<VoyageBtn> voyageBtn;
    // The picture last asked for (the current ship's or the default).
    ScriptRuntime::Ref<ImageRef> shownImage;

    int32_t get_Layer() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;
    void RefreshCallToActionNotification();
    void UpdateNextCallToActionLabel();
    // The voyage button's state (VoyageBtn::SetState; recorded "VoyageBtn.SetState(0)" without one).
    void SetVoyageButton();
    // The button now, and again once the active voyage (if any) is refreshed.
    void SetAndRefreshVoyageButton();
    // The voyage screen that fits: a finished voyage's details or summary, the active one's
    // details, else the selection.
    static void OpenDetailsPanel();
    void RemoveHandlers();

private:
    ScriptRuntime::Ref<Character> m_Captain;
    bool m_Subscribed = false;
};

class NavMapSystem;
class NavMapPlace;

// A position on the sector map (the captain's location and destination): the symbols of its star
// system and place; both are looked up on the captain's map.
class Location final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Location, ScriptingObject)
public:
    ScriptRuntime::String system;
    ScriptRuntime::String place;

    ScriptRuntime::Ref<NavMapSystem> FindSystem() const;
    ScriptRuntime::Ref<NavMapPlace> FindPlace() const;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<NavMapPlace>>> FindNeighborPlaces() const;
    // The bundle of the place's scene; none when the map lacks the place or its asset.
    ScriptRuntime::String FindMapFile() const;
    void Serialize(IStreamSerializer& stream) override;
};

class SectorMapStar;

// A star system of the map. Looked up by symbol; a null name: not yet discovered.
class NavMapSystem final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(NavMapSystem, ScriptingObject)
public:
    int32_t id = 0;
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;
    ScriptRuntime::String detail;
    int32_t x = 0;
    int32_t y = 0;
    int32_t appearance = 0;
    int32_t decorator = 0; // below 1: none
    ScriptRuntime::String faction;
    int32_t size = 0; // drawn clamped to 1..10
    bool active = false;
    // Not serialized: the sector map's marker (weak: the marker holds its system) and a dispute's
    // recolouring.
    ScriptRuntime::WeakRef<SectorMapStar> star;
    ScriptRuntime::String overrideFaction;

    ScriptRuntime::String get_FactionToUse() const { return overrideFaction.IsNull() ? faction : overrideFaction; }
    // Stores a different value and hands the marker, while it lives, the faction to use.
    void OverrideFaction(const ScriptRuntime::String& factionSymbol);
    void Serialize(IStreamSerializer& stream) override;
};

// The scene asset of a place: two name parts, and the names derived from our formats.
class NavMapClientAsset final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(NavMapClientAsset, ScriptingObject)
public:
    ScriptRuntime::String system;
    ScriptRuntime::String place;
    ScriptRuntime::String mapFile;   // the bundle of the place's scene
    ScriptRuntime::String sceneName; // the scene in it
    void Serialize(IStreamSerializer& stream) override;
};

// A point of interest in a system. An empty or null name: not yet discovered.
class NavMapPlace final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(NavMapPlace, ScriptingObject)
public:
    int32_t id = 0;
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;
    ScriptRuntime::String system;
    ScriptRuntime::Ref<NavMapClientAsset> clientAsset;
    bool visited = false; // kept for the server

    ScriptRuntime::String get_MapFile() const { return clientAsset ? clientAsset->mapFile : ScriptRuntime::String(); }
    // Its system on the captain's map, or none.
    ScriptRuntime::Ref<NavMapSystem> FindSystem() const;
    void Serialize(IStreamSerializer& stream) override;
};

// A faction symbol of the map's vocabulary; nothing fills or reads the list.
class NavMapFaction final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(NavMapFaction, ScriptingObject)
public:
    ScriptRuntime::String symbol;
    void Serialize(IStreamSerializer& stream) override;
};

// A connection between two zones of the map's vocabulary; nothing makes or reads one.
class ZoneConnection final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ZoneConnection, ScriptingObject)
public:
    int32_t fromZone = 0;
    int32_t toZone = 0;
    ScriptRuntime::String name;
    void Serialize(IStreamSerializer& stream) override;
};

// The captain's navigation map: places and systems, read in that order; the change events are
// raised after both lists loaded (places first), each only when its list was in the payload.
// Look-ups compare symbols ordinally and the first in list order wins.
class NavMap final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(NavMap, ScriptingObject)
public:
    using System = NavMapSystem;
    using Place = NavMapPlace;
    using ClientAsset = NavMapClientAsset;
    using Faction = NavMapFaction;
    template <class T>
    using ListRef = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;
    using Handler = ScriptRuntime::Delegate<void()>;

    ListRef<Place> places;
    ListRef<System> systems;
    ListRef<Faction> factions;
    Handler OnPlacesChanged;
    Handler OnSystemsChanged;

    void Init();
    ScriptRuntime::String GetObjectTypeName() const;
    void Serialize(IStreamSerializer& stream) override;

    ScriptRuntime::Ref<System> FindSystem(const ScriptRuntime::String& symbol) const;
    ScriptRuntime::Ref<Place> FindPlace(const ScriptRuntime::String& symbol) const;
    ListRef<Place> GetPlacesForSystem(const ScriptRuntime::Ref<System>& system) const;
    ListRef<Place> GetPlacesForSystem(const ScriptRuntime::String& systemSymbol) const;
    ListRef<System> GetKnownSystems() const;

    // The signed-in captain's map, or none.
    static ScriptRuntime::Ref<NavMap> Current();
    // The system of a place on the captain's map, or none.
    static ScriptRuntime::Ref<System> FindSystemOfPlace(const ScriptRuntime::String& placeSymbol);

    void add_OnPlacesChanged(const Handler& handler) { OnPlacesChanged += handler; }
    void remove_OnPlacesChanged(const Handler& handler) { OnPlacesChanged -= handler; }
    void add_OnSystemsChanged(const Handler& handler) { OnSystemsChanged += handler; }
    void remove_OnSystemsChanged(const Handler& handler) { OnSystemsChanged -= handler; }
};

// The HUD's location box in the space scene: the current place's name, the planets and scan
// views, and the shuttle button with its completed-shuttles badge and the return timer of the
// next shuttle, ticked by the notification service every second (LocationInfo.cpp).
class LocationInfoPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LocationInfoPanel, ReravUveruv::ViroZizuvadez)
public:
    static constexpr char kScanFeature[] = "scan";
    static constexpr char kShuttlesFeature[] = "shuttles";
    static constexpr char kScanLockedKey[] = "location_scan_locked";
    static constexpr char kShuttlesLockedKey[] = "location_shuttles_locked";
    static constexpr char kTravellingKey[] = "location_travelling";
    static constexpr char kShuttleEventName[] = "shuttle_bay";
    static constexpr char kShuttleEventCategory[] = "location_info";

    ScriptRuntime::Ref<ReravUveruv::UI::Button> planetsButton, scanButton, shuttleButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> scanContent, planetsList, planetsContent, scanView, shuttleTimer;
    ScriptRuntime::Ref<Text::LumitextUI> placeName, shuttleTimerText;
    ScriptRuntime::Ref<ScanButtonPanel> scanButtons;
    ScriptRuntime::Ref<NotificationIcon> shuttleBadge;
    // The whole box, which the HUD shows in both of its modes.
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> visibilityGroup;

    void Setup();
    void CleanUp();
    void OnDestroy();
    void OnLocationChanged();
    void ShowUndiscovered();
    void ShowPlanets();
    void ShowScan();
    void HideScan();
    void OnTravelBegin();
    void OnDestinationReached() { OnLocationChanged(); }
    void RefreshShuttlesNotifications();
    void UpdateShuttleTimer();
    bool get_TimerRunning() const { return m_TimerRunning; }

private:
    void HideScanHighlight();
    void Subscribe(bool on);
    ScriptRuntime::Ref<Character> m_Captain; // the one subscribed to
    bool m_Subscribed = false;
    bool m_TimerRunning = false;
};

void RegisterLocationInfoClasses(ScriptRuntime::ImageBuilder& image);
void RegisterMapClasses(ScriptRuntime::ImageBuilder& image);
// The overlay, after the buttons, texts, badges, pictures and voyage button it holds.
void RegisterMapOverlayClasses(ScriptRuntime::ImageBuilder& image);
}
