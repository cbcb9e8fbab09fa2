#pragma once
// The sector map's and space scene's parts start-up reaches, until they land: the sector map
// panel's class-wide instance with its open flag, and the space scene's root.

#include "game/core/serialize/StreamSerializer.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <string>
#include <vector>

namespace Game
{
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
    void Show();
};

// The sector map's panel type.
class SectorMapUIPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SectorMapUIPanel, UIPanel)
};

// A position on the sector map: its star system and place (an empty place: no destination), and
// the asset bundle of its map.
class Location final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Location, ScriptingObject)
public:
    ScriptRuntime::String system;
    ScriptRuntime::String place;
    ScriptRuntime::String mapFile;
    ScriptRuntime::String FindMapFile() const { return mapFile; }
    void Serialize(IStreamSerializer& stream) override;
};

// A star system of the map: its id, its map coordinates and the places in it.
class StarSystem final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StarSystem, ScriptingObject)
public:
    ScriptRuntime::String id;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<std::string> places;
};

// The captain's navigation map: the star systems it knows (the map's data fills it).
class NavMap final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(NavMap, ScriptingObject)
public:
    void Serialize(IStreamSerializer& stream) override;

    static ScriptRuntime::Ref<StarSystem> FindSystem(ScriptRuntime::String systemId);
    static void AddSystem(ScriptRuntime::String systemId);
    // A place in a system (the system made when it is unknown), and the system's coordinates.
    static void AddPlace(ScriptRuntime::String systemId, ScriptRuntime::String placeId, int32_t x, int32_t y);
    // The system that holds the place, or none.
    static ScriptRuntime::Ref<StarSystem> FindSystemOfPlace(const ScriptRuntime::String& placeId);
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
