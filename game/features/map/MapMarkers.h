#pragma once
// What the sector map draws: a star marker per known system with its faction look, decorator,
// routes to near systems and the markers of its places; and the 2D markers of the overlay canvas,
// which follow their map points through SectorMapBillboard.

#include "game/features/map/Map.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Transform.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <vector>

namespace ReravUveruv
{
class Mesh;
}

namespace Game
{
class MapPlaces;

class FactionAsset final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FactionAsset, ScriptingObject)
public:
    ScriptRuntime::String faction;
    ScriptRuntime::Ref<ReravUveruv::Material> decoratorMaterial;
    ScriptRuntime::Ref<ReravUveruv::Material> haloMaterial;
    ScriptRuntime::Ref<ReravUveruv::Mesh> factionMesh;
    ScriptRuntime::Ref<ReravUveruv::Mesh> starMesh;
};

// A system's star on the map; a tap on it flies the camera there.
class SectorMapStar final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SectorMapStar, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kRouteReach = 75.0f;     // systems strictly closer get a route
    static constexpr float kRouteShowDistance = 100.0f; // routes show while the camera is nearer
    static constexpr float kRouteWidth = 2.0f;
    static constexpr float kRouteLengthScale = 0.027f;

    ScriptRuntime::Ref<ReravUveruv::TextMesh> label;
    ScriptRuntime::Ref<ReravUveruv::MeshFilter> factionMeshFilter;
    template <class T>
    using ArrayOf = ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<T>>>;

    ArrayOf<ReravUveruv::GameObject> routePrefabs;
    ArrayOf<MapPlaces> poiInterfaces;
    float inactiveLabelValue = 100.0f;
    ScriptRuntime::Ref<ReravUveruv::Renderer> haloRenderer;
    ArrayOf<FactionAsset> factionAssets;
    ArrayOf<ReravUveruv::Mesh> decoratorMeshes;
    ScriptRuntime::Ref<ReravUveruv::GameObject> resolutionParticle;
    ScriptRuntime::Ref<ReravUveruv::Renderer> starRenderer;
    ScriptRuntime::Ref<ReravUveruv::Material> activeMaterial;
    ScriptRuntime::Ref<ReravUveruv::Material> inactiveMaterial;
    ScriptRuntime::Ref<ReravUveruv::GameObject> decoratorGO;
    ScriptRuntime::Ref<ReravUveruv::MeshFilter> decoratorMeshFilter;
    ScriptRuntime::Ref<ReravUveruv::Renderer> decoratorRenderer;
    ScriptRuntime::Ref<ReravUveruv::Behaviour> decoratorBehaviour;

    // Copied from the system in Setup.
    int32_t appearance = 0;
    int32_t decorator = 0;
    ScriptRuntime::String faction;
    int32_t size = 0;
    bool active = false;
    ScriptRuntime::Ref<NavMapSystem> system;
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> routes;

    void Setup(const ScriptRuntime::Ref<ReravUveruv::Transform>& parent, int32_t layer, const ScriptRuntime::Ref<NavMapSystem>& of,
               const NavMap::ListRef<NavMapSystem>& allSystems, const ScriptRuntime::Ref<ReravUveruv::Camera>& mapCamera,
               const ScriptRuntime::Ref<ReravUveruv::Transform>& routeRoot);
    void SetActive();
    void SetStarScale();
    void SetDecorator();
    void SetFaction();
    void SetDecoratorMat(const ScriptRuntime::Ref<ReravUveruv::Material>& material);
    void SetPOIInterface();
    void BuildRoutes(const ScriptRuntime::Ref<ReravUveruv::Transform>& routeRoot, const NavMap::ListRef<NavMapSystem>& allSystems);
    NavMap::ListRef<NavMapPlace> SystemPlaces() const;
    void Update();
    // Lets go of the system (which points back at its star) and the routes.
    void OnDestroy();
    ScriptRuntime::IEnumeratorRef DisputeFX();
    void DisputeFXSetup();
    static ScriptRuntime::Ref<ReravUveruv::GameObject> LoadAsset(const ScriptRuntime::String& resourcePath,
                                                                 const ScriptRuntime::Ref<ReravUveruv::Transform>& parent);
};

// The marker of one place of a system: its name, the count of quests there and a pulse.
class MapPlaces final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MapPlaces, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::TextMesh> nameLabel;
    ScriptRuntime::Ref<ReravUveruv::TextMesh> questCountLabel; // may be absent
    ScriptRuntime::Ref<ReravUveruv::GameObject> questBadge;
    ScriptRuntime::Ref<ReravUveruv::Behaviour> pulse; // enabled while it pulses
    ScriptRuntime::Ref<NavMapPlace> place;
    ScriptRuntime::Ref<ReravUveruv::GameObject> discoveredObject;
    ScriptRuntime::Ref<ReravUveruv::GameObject> undiscoveredObject;

    void Start();
    void OnDestroy() { place = nullptr; }
    void Setup(const ScriptRuntime::Ref<NavMapPlace>& shown);
    // At the captain's place: closes the map; elsewhere asks before travelling there.
    void Click();
};

// Places a 2D marker of the overlay over its map point.
class SectorMapBillboard final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SectorMapBillboard, ReravUveruv::ViroZizuvadez)
public:
    ReravUveruv::Vector2 worldPosition;
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> rect;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> parentRect;

    void UpdatePosition(float x, float y, const ScriptRuntime::Ref<ReravUveruv::Camera>& mapCamera);
    // The dispute markers' form: the point and the map's two placement values, kept as given.
    void UpdatePosition(ReravUveruv::Vector2 at, float first, float second)
    {
        worldPosition = at;
        a = first;
        b = second;
    }
    float a = 0.0f;
    float b = 0.0f;
    void Start();
    void LateUpdate();
};

class ActionSprites final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ActionSprites, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::Sprite> inactiveSprite;
    ScriptRuntime::Ref<ReravUveruv::Sprite> activeSprite;
};

// The marker of a call to action; a press flies the map to it.
class MapCallToActionPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MapCallToActionPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<SectorMapBillboard> billboard;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> icon;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ReravUveruv::Color inactiveColor;
    ReravUveruv::Color activeColor;
    ScriptRuntime::Ref<ActionSprites> sprites;
    float flyTime = 1.0f;

    void Start();
    void Init(float x, float y, int32_t state, const ScriptRuntime::Ref<ReravUveruv::Camera>& mapCamera);
    int32_t get_state() const { return m_State; }
    void set_state(int32_t value);
    void OnAction();

private:
    int32_t m_State = 0;
};

void RegisterMapMarkerClasses(ScriptRuntime::ImageBuilder& image);
}
