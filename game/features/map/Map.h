#pragma once
// The navigation map: systems, places, client assets and the captain's location; and the sector
// map's and space scene's parts start-up reaches, until they land: the sector map panel's
// class-wide instance with its open flag, the star marker's faction, and the space scene's root.

#include "game/core/serialize/StreamSerializer.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <string>
#include <vector>

namespace Game
{
// The floating debris field of the space scene; the most recently woken one is the instance.
class FlotsamDescriptor final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FlotsamDescriptor, ReravUveruv::ViroZizuvadez)
public:
    static inline ScriptRuntime::Ref<FlotsamDescriptor> instance;
    void Awake();
};

class Location;

class SectorMapPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SectorMapPanel, ReravUveruv::ViroZizuvadez)
public:
    bool open = false;
    bool get_open() const { return open; }
    // The instance (none until one wakes, or after ClearInstance).
    static ScriptRuntime::Ref<SectorMapPanel> get_instance();
    static void ClearInstance();
    void Awake();
    // Where map markers' 3D objects are parented (none until the map builds it).
    ScriptRuntime::Ref<ReravUveruv::Transform> markerRoot;
    // The player's ship on the map, and the map camera (its parent's parent is the rig).
    ScriptRuntime::Ref<ReravUveruv::Component> shipMarker;
    ScriptRuntime::Ref<ReravUveruv::Camera> mapCamera;
    // The location the map believes the ship is at.
    ScriptRuntime::Ref<Location> currentLocation;
    // Opens or closes the map (recorded, "SectorMapPanel.set_open(true)", until the map lands).
    void set_open(bool value);
    // Raised when the ship arrives at its destination.
    using DestinationReachedHandler = ScriptRuntime::Delegate<void()>;
    DestinationReachedHandler DestinationReached;
    void add_DestinationReached(const DestinationReachedHandler& handler) { DestinationReached += handler; }
    void remove_DestinationReached(const DestinationReachedHandler& handler) { DestinationReached -= handler; }
    void RaiseDestinationReached();
    // The builder that opens the map (recorded until the map lands).
    static ScriptRuntime::Ref<class SectorMapOpener> Open();
};

// Opens the sector map, optionally moved to a point over a time; each step is recorded.
class SectorMapOpener final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SectorMapOpener, ScriptingObject)
public:
    ScriptRuntime::Ref<SectorMapOpener> ToPoint(float x, float y);
    ScriptRuntime::Ref<SectorMapOpener> Time(float seconds);
    // Runs once the map has arrived (in this stand-in: at Show).
    ScriptRuntime::Ref<SectorMapOpener> OnComplete(ScriptRuntime::Delegate<void()> action);
    void Show();

private:
    ScriptRuntime::Delegate<void()> onComplete;
};

// The sector map's panel type.
class SectorMapUIPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SectorMapUIPanel, UIPanel)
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
    // Not serialized: the sector map's marker (not owned) and a dispute's recolouring.
    ScriptRuntime::Ref<SectorMapStar> star;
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

// Places a marker on the sector map: the last position and placement values it was given (the
// map's projection lands with the map markers).
class SectorMapBillboard final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SectorMapBillboard, ReravUveruv::ViroZizuvadez)
public:
    ReravUveruv::Vector2 position;
    float a = 0.0f;
    float b = 0.0f;
    void UpdatePosition(ReravUveruv::Vector2 at, float first, float second)
    {
        position = at;
        a = first;
        b = second;
    }
};

// The sector map's star marker: the faction it shows (the marker's look lands with the map).
class SectorMapStar final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SectorMapStar, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::String faction;
    int32_t setFactionCalls = 0;
    void SetFaction() { ++setFactionCalls; }
};

// The HUD's location widget: the place the captain is at, its scan view and its visibility
// (Setup, arrivals and hiding the scan are recorded until the map lands).
class LocationInfoPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LocationInfoPanel, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> visibilityGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> scanView;
    void Setup();
    void OnDestinationReached();
    void HideScan();
};

// The space scene's root; it must be in a scene.
class SpaceWorld final : public SingletonViroZizuvadez<SpaceWorld, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(SpaceWorld, ReravUveruv::ViroZizuvadez)
public:
    // Loads the player's ship into the space scene (recorded, one frame, until the ships land).
    static ScriptRuntime::IEnumeratorRef LoadShipAsync(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host);
};

void RegisterMapClasses(ScriptRuntime::ImageBuilder& image);
}
