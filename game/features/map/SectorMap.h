#pragma once
// The sector map: the known star systems on a flat plane under a camera rig the player drags and
// pinches, the markers of missions, disputes, shuttles and calls to action, and the fly-to of the
// camera. One map lives while the map scene is loaded; it registers itself as the instance on wake.
// Other features open it through SectorMapPanel::Open(), a builder ending in Show().

#include "game/features/map/Map.h"
#include "game/features/map/MapCamera.h"

#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <memory>
#include <vector>

namespace Game
{
class Character;
class Dispute;
class Mission;
class RaycastClickable;
class SectorMapStar;
class SectorMapPanelBuilder;

namespace SectorMapSettings
{
inline const ReravUveruv::Vector3 kCameraLocalPosition{0.0f, 0.75f, -15.0f};
inline constexpr float kFadeSeconds = 0.5f;
inline constexpr int32_t kFadeEase = 10; // InOutCubic
inline constexpr int32_t kMapRenderingMode = 1;
inline constexpr int32_t kMapViewMode = 2;
inline constexpr float kBoundsStartMin = 9999999.0f;
inline constexpr float kBoundsStartMax = -100000000.0f;
// Systems farther out than this from the origin are taken for bad data: no bounds, no routes.
inline constexpr float kMaxCoordinate = 1000000.0f;
inline constexpr float kFlyUnits = 1024.0f; // the distance unit of a fly-to's time and zoom-out
inline constexpr float kFlyBaseSeconds = 0.5f;
inline const ReravUveruv::Vector2 kResolutionOffset{8.0f, -5.0f};
inline constexpr float kResolutionZoom = 0.5f;
inline constexpr float kResolutionLead = 0.5f;
inline constexpr float kResolutionHold = 1.0f;
}

namespace SectorMapNames
{
inline constexpr char kStarRoot[] = "StarRoot";
inline constexpr char kDisputeCloudRoot[] = "DisputeCloudRoot";
inline constexpr char kRouteRoot[] = "RouteRoot";
inline constexpr char kActiveStarRoot[] = "ActiveStars";
inline constexpr char kInactiveStarRoot[] = "InactiveStars";
inline constexpr char kFactionGroupPrefix[] = "FactionGroup";
inline constexpr char kDecoratorTag[] = "FactionDecorator";
inline constexpr char kFactionMeshTag[] = "InactiveFaction";
inline constexpr char kMapLayer[] = "SectorMap";
inline constexpr char kUnknownPlaceProperty[] = "_Unknown";
inline constexpr char kCloudFadeProperty[] = "_Fade";
inline constexpr char kStarKind[] = "MapStar";
inline constexpr char kPlaceKind[] = "MapPlace";
inline constexpr char kNoMapError[] = "SectorMapPanel: the captain has no navigation map";
inline constexpr char kSystemMissingWarning[] = "SectorMapPanel: no system on the map for ";
inline constexpr char kPlaceSystemMissingWarning[] = "SectorMapPanel: a place names no system on the map, skipped: ";
inline constexpr char kBadCoordinatesWarning[] = "SectorMapPanel: a system's coordinates are out of range, skipped: ";
inline constexpr char kBadShuttlePointWarning[] = "SectorMapPanel: a shuttle adventure's map point is out of range, no marker: ";
}

// A new empty object of that name, a child of the parent with its local transform reset.
ScriptRuntime::Ref<ReravUveruv::GameObject> NewMapContainer(const ScriptRuntime::Ref<ReravUveruv::Transform>& parent, const char* name);

// Whether a system's or a map point's coordinates can be drawn (finite and within kMaxCoordinate).
bool UsableCoordinates(const NavMapSystem& system);
bool UsableCoordinates(float x, float y);

// The tutorial's allow-lists of stars and places on the map; a missing list allows none of them.
// An array present in the JSON, even empty, makes its list.
class MapLock final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(MapLock, ScriptingObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> unlockedStars;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> unlockedPois;
    void Serialize(IStreamSerializer& stream) override;
    // True unless the symbol is in the list (true when there is no list).
    bool StarLocked(const ScriptRuntime::String& systemSymbol) const;
    bool PoiLocked(const ScriptRuntime::String& placeSymbol) const;
};

// Scene objects shown only while the map camera is within a distance band of them.
class AlphaElement final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AlphaElement, ScriptingObject)
public:
    ScriptRuntime::String tag;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::GameObject>>> array;
};

class SectorMapPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SectorMapPanel, ReravUveruv::ViroZizuvadez)
public:
    using Builder = SectorMapPanelBuilder;
    using DestinationReachedHandler = ScriptRuntime::Delegate<void()>;
    using NodePressedHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NavMapSystem>)>;
    template <class T>
    using ListRef = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

    // Scene settings.
    ScriptRuntime::Ref<ReravUveruv::Transform> shipMarker;
    ScriptRuntime::Ref<ReravUveruv::Camera> mapCamera; // its parent's parent is the rig
    ReravUveruv::Vector2 zoomLimits{1.5f, 15.0f};
    ScriptRuntime::Ref<ReravUveruv::Canvas> MissionCanvas;
    ScriptRuntime::Ref<ReravUveruv::GameObject> shuttleMarkerPrefab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> starPrefab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> disputeInfoPrefab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> disputeCloudPrefab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> mainStoryMarkerPrefab;
    float minCTAScale = 1.0f;
    float maxCTAScale = 2.0f;
    float scalingStartCTA = 0.5f;
    float scalingEndCTA = 1.0f;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<AlphaElement>>> alphaElements;
    float railsCameraZoomLevel = 0.0f;
    float travelTimePerDistance = 0.0f;
    float zoomOutPerDistance = 0.0f;
    ScriptRuntime::Ref<ReravUveruv::GameObject> callToActionPrefab;
    ScriptRuntime::Ref<ReravUveruv::Material> placeMaterial;

    // Run-time state.
    ScriptRuntime::Ref<ReravUveruv::GameObject> starRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> disputeCloudRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> routeRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> activeStarRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> inactiveStarRoot;
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> factionGroups;
    std::vector<ScriptRuntime::String> factionSymbols;
    // Where dispute markers' 3D objects are parented (the dispute cloud root).
    ScriptRuntime::Ref<ReravUveruv::Transform> markerRoot;
    ScriptRuntime::Ref<ReravUveruv::Material> unknownPlaceMaterial;
    bool cameraTweening = false;
    ScriptRuntime::Ref<MapLock> mapLock;
    ScriptRuntime::Ref<MapCameraInputController> inputController;
    bool open = false;
    bool dragging = false;
    bool pressStartedOverUi = false;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    // Whether a system set the bounds; without one the rig is not clamped.
    bool boundsFound = false;
    DestinationReachedHandler onDestinationReached;
    NodePressedHandler onNodePressed; // declared for the scene; nothing raises it
    ScriptRuntime::Ref<Location> currentLocation;

    // The instance (none until one wakes, or after ClearInstance).
    static ScriptRuntime::Ref<SectorMapPanel> get_instance();
    static void ClearInstance();
    static ScriptRuntime::Ref<SectorMapPanelBuilder> Open();

    void Awake();
    void Start();
    void OnDestroy();
    void LateUpdate();

    bool get_open() const { return open; }
    void set_open(bool value);
    void OpenWithZoom(ReravUveruv::Vector2 to, ReravUveruv::Vector2 from, float initialShare, float toZoom, float time, float delay,
                      ScriptRuntime::Delegate<void()> onComplete);
    void InitZoom(float x, float y, float share);
    // −1 as zoom: railsCameraZoomLevel; 0 as duration: from the distance.
    void ZoomAndCenterOn(float x, float y, float zoom, float duration, float delay, ScriptRuntime::Delegate<void()> onComplete);
    void SetNode(const ScriptRuntime::Ref<Location>& location);
    void NextCallToAction();
    void UpdateCallsToAction();
    void ToggleChildren(bool active);
    // The overlay's close button closes the map and its next button steps to the next call to
    // action (wired once, on start; the overlay keeps them across its openings).
    void WireOverlay();
    void CalculateSectorBounds();
    void ScaleCallToAction();
    void ClampRig();
    void OnRaycastClick(ScriptRuntime::Ref<RaycastClickable> clickable);
    void OnDisputeCompleted(ScriptRuntime::Ref<Dispute> dispute);
    void BeginResolutionFX(ScriptRuntime::Ref<Dispute> dispute);
    ScriptRuntime::IEnumeratorRef DisputeResolutionFX(ScriptRuntime::Ref<Dispute> dispute);
    // Where the travel sequences begin; the map starts the one the destination asks for (defined
    // with the travel, MapTravel.cpp).
    void OnDestinationChanged();
    // Asks before travelling to a place (the travel confirmation; defined with the travel).
    static void ConfirmTravel(const ScriptRuntime::Ref<NavMapPlace>& place);
    // The camera rig: the map camera's parent's parent.
    ScriptRuntime::Ref<ReravUveruv::Transform> Rig() const;

    // Markers.
    void UpdateNavMap();
    void CreateAllMapMarkers();
    void UpdateMapSystemInterfaces();
    void FindAlphaElements();
    void AlphaElements();
    static ScriptRuntime::Ref<ReravUveruv::GameObject> InstantiateLabel(const ScriptRuntime::Ref<ReravUveruv::Transform>& parent,
                                                                         const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab,
                                                                         const ScriptRuntime::String& text, ReravUveruv::Vector3 position);

    // Raised when a travel ends.
    void add_DestinationReached(const DestinationReachedHandler& handler) { onDestinationReached += handler; }
    void remove_DestinationReached(const DestinationReachedHandler& handler) { onDestinationReached -= handler; }
    void RaiseDestinationReached();

    // The star markers' place markers, then all markers.
    void OnMissionsChanged();
    void FetchMainStoryMissions(ScriptRuntime::Delegate<void(std::vector<ScriptRuntime::Ref<Mission>>)> callback);

private:
    void BuildMarkers(const std::vector<ScriptRuntime::Ref<Mission>>& mainStory);
    void MakeDisputeCloud(ReravUveruv::Vector3 at);
    void Subscribe(bool on);
    ScriptRuntime::Ref<SectorMapPanel> Self() { return ScriptRuntime::Ref<SectorMapPanel>(this); }
    bool m_Subscribed = false;
    ScriptRuntime::Ref<NavMap> m_SubscribedMap;
    ScriptRuntime::Ref<Character> m_SubscribedCaptain;
    ScriptRuntime::Delegate<void(ScriptRuntime::Ref<RaycastClickable>)> m_ClickHandler;
    ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Dispute>)> m_DisputeHandler;
};

// Opens the sector map, optionally from a point and zoom, flying to a point over a time.
class SectorMapPanelBuilder final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SectorMapPanelBuilder, ScriptingObject)
public:
    ReravUveruv::Vector2 fromPoint;
    ReravUveruv::Vector2 toPoint;
    float initialZoom = 0.5f; // zoomed-out share
    float toZoom = -1.0f;     // absolute; −1 the rails zoom
    float time = 1.0f;
    float delay = 0.5f;
    ScriptRuntime::Delegate<void()> onComplete;

    ScriptRuntime::Ref<SectorMapPanelBuilder> FromPoint(float x, float y);
    ScriptRuntime::Ref<SectorMapPanelBuilder> FromCenter();
    ScriptRuntime::Ref<SectorMapPanelBuilder> ToPoint(float x, float y);
    ScriptRuntime::Ref<SectorMapPanelBuilder> InitialZoom(float share);
    ScriptRuntime::Ref<SectorMapPanelBuilder> ToZoom(float share);
    ScriptRuntime::Ref<SectorMapPanelBuilder> Time(float seconds);
    ScriptRuntime::Ref<SectorMapPanelBuilder> Delay(float seconds);
    ScriptRuntime::Ref<SectorMapPanelBuilder> OnComplete(ScriptRuntime::Delegate<void()> action);
    void Show();

private:
    ScriptRuntime::Ref<SectorMapPanelBuilder> Self() { return ScriptRuntime::Ref<SectorMapPanelBuilder>(this); }
};

void RegisterSectorMapClasses(ScriptRuntime::ImageBuilder& image);
}
