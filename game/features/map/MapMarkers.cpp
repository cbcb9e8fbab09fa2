#include "game/features/map/MapMarkers.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/shuttles/ShuttleMarker.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/platform/Performance.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/hud/CallToAction.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/StaticBatching.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Game
{
namespace
{
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Names = SectorMapNames;

constexpr float kStarScaleBase = 0.2f;
constexpr float kStarScalePerSize = 0.1f;
constexpr float kHaloGrowthPerSize = 0.01f;
constexpr float kHaloGrowthOffset = 0.6f;
constexpr float kCloudFadeSeconds = 1.0f;
constexpr float kParticleSeconds = 2.0f;
constexpr float kHaloDelay = 0.2f;
constexpr float kHaloGrowSeconds = 0.8f;
constexpr float kHaloEndScale = 0.5f;
const ReravUveruv::Color kInactiveLabel(0.3f, 0.3f, 0.3f, 1.0f);
constexpr char kInactiveLabelProperty[] = "_Dim";
constexpr char kActiveOnlyChild[] = "ActiveGlow";
constexpr char kDecoratorMeshMarker[] = "Animated";
constexpr char kNeutralFactions[2][8] = {"neutral", "none"};
constexpr char kUndiscoveredPlaceKey[] = "map_place_undiscovered";

bool Alive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }
template <class T>
bool Alive(const Ref<T>& object)
{
    return Alive(static_cast<const ReravUveruv::Object*>(object.Get()));
}

String Upper(const String& text)
{
    std::string value = text.IsNull() ? std::string() : text.ToUTF8();
    for (char& c : value)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return String(value);
}

int32_t MapLayer()
{
    const int32_t layer = ReravUveruv::LayerMask::NameToLayer(Names::kMapLayer);
    return layer < 0 ? 0 : layer;
}

void DestroyChildren(const Ref<ReravUveruv::GameObject>& root, bool now)
{
    if (!Alive(root))
        return;
    const Ref<ReravUveruv::Transform> at = root->get_transform();
    for (int32_t i = at->get_childCount() - 1; i >= 0; --i)
    {
        const Ref<ReravUveruv::Object> child(at->GetChild(i)->get_gameObject().Get());
        if (now)
            ReravUveruv::Object::DestroyImmediate(child);
        else
        {
            at->GetChild(i)->SetParent(nullptr, false);
            ReravUveruv::Object::Destroy(child);
        }
    }
}

Ref<ReravUveruv::GameObject> Spawn(const Ref<ReravUveruv::GameObject>& prefab, const Ref<ReravUveruv::Transform>& parent, bool keepLocal)
{
    if (!Alive(prefab))
        return nullptr;
    const Ref<ReravUveruv::GameObject> made = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab);
    if (made && parent)
        made->get_transform()->SetParent(parent, !keepLocal);
    // A prefab kept inactive in the scene makes inactive copies.
    if (made)
        made->SetActive(true);
    return made;
}

// Every system of the list that the map can draw.
bool Drawable(const Ref<NavMapSystem>& system) { return system && UsableCoordinates(*system); }
}

// [SECTION] Star markers

void SectorMapStar::Setup(const Ref<ReravUveruv::Transform>& parent, int32_t layer, const Ref<NavMapSystem>& of,
                          const NavMap::ListRef<NavMapSystem>& allSystems, const Ref<ReravUveruv::Camera>& mapCamera,
                          const Ref<ReravUveruv::Transform>& routeRoot)
{
    camera = mapCamera;
    system = of;
    if (!of)
        return;
    const Ref<ReravUveruv::Transform> at = get_transform();
    at->SetParent(parent, false);
    get_gameObject()->set_name(of->name);
    at->set_localPosition(Vector3(float(of->x), float(of->y), 0.0f));
    if (label)
        label->set_text(Upper(of->name));
    appearance = of->appearance;
    decorator = of->decorator;
    faction = of->get_FactionToUse();
    size = of->size;
    active = of->active;
    get_gameObject()->set_layer(layer);
    SetActive();
    SetStarScale();
    SetDecorator();
    SetFaction();
    SetPOIInterface();
    if (!PerformanceManager::get_IsLowMemory())
        BuildRoutes(routeRoot, allSystems);
}

void SectorMapStar::SetActive()
{
    if (!active)
    {
        if (starRenderer)
            starRenderer->set_sharedMaterial(inactiveMaterial);
        if (label)
        {
            if (const Ref<ReravUveruv::Renderer> text = label->GetComponent<ReravUveruv::Renderer>())
            {
                text->set_enabled(true);
                if (const Ref<ReravUveruv::Material> material = text->get_material())
                    material->SetFloat(String(kInactiveLabelProperty), inactiveLabelValue);
            }
            label->set_color(kInactiveLabel);
        }
        if (const Ref<ReravUveruv::Collider> collider = GetComponent<ReravUveruv::Collider>())
            collider->set_enabled(false);
    }
    else if (starRenderer)
        starRenderer->set_sharedMaterial(activeMaterial);
    if (const Ref<ReravUveruv::Transform> glow = get_transform()->Find(String(kActiveOnlyChild)))
        if (const Ref<ReravUveruv::Renderer> renderer = glow->GetComponent<ReravUveruv::Renderer>())
            renderer->set_enabled(active);
}

void SectorMapStar::SetStarScale()
{
    const float s = float(std::clamp(size, 1, 10)) * kStarScalePerSize + kStarScaleBase;
    if (starRenderer)
        starRenderer->get_transform()->set_localScale(Vector3(s, s, s));
    const float grow = std::max(0.0f, float(size) * kHaloGrowthPerSize - kHaloGrowthOffset);
    if (haloRenderer && grow > 0.0f)
    {
        const Ref<ReravUveruv::Transform> halo = haloRenderer->get_transform();
        halo->set_localScale(halo->get_localScale() + Vector3(grow, grow, grow));
    }
}

void SectorMapStar::SetDecorator()
{
    if (!decoratorMeshes || decorator < 1 || decorator >= int32_t(decoratorMeshes->GetLength()))
        return;
    const Ref<ReravUveruv::Mesh>& mesh = (*decoratorMeshes)[size_t(decorator)];
    if (mesh && mesh->get_name().ToUTF8().find(kDecoratorMeshMarker) != std::string::npos)
    {
        if (decoratorBehaviour)
            decoratorBehaviour->set_enabled(true);
        if (decoratorGO)
            decoratorGO->set_tag(String(Names::kDecoratorTag));
    }
    if (decoratorMeshFilter)
        decoratorMeshFilter->set_sharedMesh(mesh);
}

void SectorMapStar::SetFaction()
{
    Ref<FactionAsset> asset;
    for (size_t i = 0; factionAssets && i < factionAssets->GetLength(); ++i)
        if (const Ref<FactionAsset>& entry = (*factionAssets)[i]; entry && !faction.IsNull() && entry->faction == faction)
            asset = entry;
    if (!asset)
        return;
    if (active && starRenderer)
        if (const Ref<ReravUveruv::MeshFilter> filter = starRenderer->GetComponent<ReravUveruv::MeshFilter>())
            filter->set_sharedMesh(asset->starMesh);
    SetDecoratorMat(asset->decoratorMaterial);
    if (haloRenderer)
        haloRenderer->set_sharedMaterial(asset->haloMaterial);
    if (factionMeshFilter)
    {
        factionMeshFilter->set_sharedMesh(asset->factionMesh);
        if (const Ref<ReravUveruv::Renderer> renderer = factionMeshFilter->GetComponent<ReravUveruv::Renderer>())
            renderer->set_enabled(false);
    }
    const std::string symbol = faction.ToUTF8();
    if (symbol == kNeutralFactions[0] || symbol == kNeutralFactions[1])
    {
        if (haloRenderer)
            haloRenderer->set_enabled(false);
    }
    else if (!active && factionMeshFilter)
        factionMeshFilter->get_gameObject()->set_tag(String(Names::kFactionMeshTag));
}

void SectorMapStar::SetDecoratorMat(const Ref<ReravUveruv::Material>& material)
{
    if (decoratorRenderer)
        decoratorRenderer->set_sharedMaterial(material);
}

NavMap::ListRef<NavMapPlace> SectorMapStar::SystemPlaces() const
{
    const Ref<NavMap> map = NavMap::Current();
    return map ? map->GetPlacesForSystem(system) : ScriptRuntime::New<ScriptRuntime::List<Ref<NavMapPlace>>>();
}

void SectorMapStar::SetPOIInterface()
{
    const NavMap::ListRef<NavMapPlace> places = SystemPlaces();
    const int32_t count = places ? places->Count() : 0;
    const int32_t slots = poiInterfaces ? int32_t(poiInterfaces->GetLength()) : 0;
    for (int32_t k = 0; k < slots; ++k)
    {
        const Ref<MapPlaces>& marker = (*poiInterfaces)[size_t(slots - 1 - k)];
        if (!Alive(marker))
            continue;
        if (active && k < count)
            marker->Setup((*places)[k]);
        else
            marker->get_gameObject()->SetActive(false);
    }
}

void SectorMapStar::BuildRoutes(const Ref<ReravUveruv::Transform>& routeRoot, const NavMap::ListRef<NavMapSystem>& allSystems)
{
    if (!active || !system || !allSystems)
        return;
    routes.clear();
    if (!Drawable(system))
        return;
    const Vector3 here = get_transform()->get_localPosition();
    for (int32_t i = 0; i < allSystems->Count(); ++i)
    {
        const Ref<NavMapSystem>& other = (*allSystems)[i];
        if (!other || !other->active || other.Get() == system.Get() || !Drawable(other))
            continue;
        const Vector3 there(float(other->x), float(other->y), 0.0f);
        const Vector3 direction = there - here;
        if (Vector3::Distance(there, here) >= kRouteReach)
            continue;
        if (!routePrefabs || routePrefabs->GetLength() == 0)
            continue;
        const Ref<ReravUveruv::GameObject>& prefab =
            (*routePrefabs)[size_t(ReravUveruv::Random::Range(0, int32_t(routePrefabs->GetLength())))];
        if (!Alive(prefab))
            continue;
        const Ref<ReravUveruv::GameObject> piece = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab);
        const Ref<ReravUveruv::Transform> at = piece->get_transform();
        at->SetParent(routeRoot, false);
        at->set_localPosition((here + there) * 0.5f);
        at->set_localRotation(ReravUveruv::Quaternion::FromToRotation(Vector3(0, 1, 0), direction));
        const Vector3 own = at->get_localScale();
        at->set_localScale(Vector3(kRouteWidth, direction.magnitude() * kRouteLengthScale, own.z));
        piece->set_layer(get_gameObject()->get_layer());
        routes.push_back(piece);
    }
}

void SectorMapStar::Update()
{
    if (!Alive(camera))
        return;
    const bool near =
        Vector3::Distance(camera->get_transform()->get_position(), get_transform()->get_position()) < kRouteShowDistance;
    for (const Ref<ReravUveruv::GameObject>& route : routes)
        if (Alive(route))
            route->SetActive(near);
}

void SectorMapStar::OnDestroy()
{
    if (system && system->star.Lock().Get() == this)
        system->star = nullptr;
    system = nullptr;
    camera = nullptr;
    routes.clear();
}

void SectorMapStar::DisputeFXSetup()
{
    if (haloRenderer)
        haloRenderer->get_transform()->set_localScale(Vector3::zero());
    if (factionMeshFilter)
        if (const Ref<ReravUveruv::Renderer> renderer = factionMeshFilter->GetComponent<ReravUveruv::Renderer>())
            renderer->set_enabled(false);
    if (decoratorGO)
        decoratorGO->SetActive(false);
    if (system)
        faction = system->get_FactionToUse();
    SetFaction();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SectorMapStar::DisputeFX()
{
    const Ref<SectorMapStar> self(this);
    DisputeFXSetup();
    if (Alive(resolutionParticle))
    {
        const Ref<ReravUveruv::GameObject> particle = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(resolutionParticle);
        particle->get_transform()->SetParent(get_transform(), false);
        particle->get_transform()->set_localPosition(Vector3::zero());
        particle->get_transform()->set_localRotation(ReravUveruv::Quaternion::identity());
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(particle.Get()), kParticleSeconds);
    }
    if (haloRenderer)
        haloRenderer->set_enabled(true);
    co_yield ReravUveruv::WaitForSeconds::Create(kHaloDelay);
    if (!Alive(self))
        co_return;
    if (factionMeshFilter)
        if (const Ref<ReravUveruv::Renderer> renderer = factionMeshFilter->GetComponent<ReravUveruv::Renderer>())
            renderer->set_enabled(true);
    if (decoratorGO)
        decoratorGO->SetActive(true);
    float elapsed = 0.0f;
    while (elapsed < kHaloGrowSeconds)
    {
        elapsed += ReravUveruv::Time::get_smoothDeltaTime();
        const float s = std::min(elapsed / kHaloGrowSeconds, 1.0f) * kHaloEndScale;
        if (Alive(haloRenderer))
            haloRenderer->get_transform()->set_localScale(Vector3(s, s, s));
        co_yield nullptr;
        if (!Alive(self))
            co_return;
    }
    if (Alive(haloRenderer))
        haloRenderer->get_transform()->set_localScale(Vector3(kHaloEndScale, kHaloEndScale, kHaloEndScale));
}

Ref<ReravUveruv::GameObject> SectorMapStar::LoadAsset(const String& resourcePath, const Ref<ReravUveruv::Transform>& parent)
{
    const Ref<ReravUveruv::GameObject> asset = ReravUveruv::Resources::Load<ReravUveruv::GameObject>(resourcePath);
    if (!asset || !parent)
        return nullptr;
    const Ref<ReravUveruv::GameObject> made = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(asset);
    const Ref<ReravUveruv::Transform> at = made->get_transform();
    at->set_position(parent->get_position());
    at->SetParent(parent, true);
    at->set_localScale(Vector3(1, 1, 1));
    return made;
}

// [SECTION] Place markers

void MapPlaces::Start()
{
    if (PerformanceManager::get_IsLowMemory() && questCountLabel)
    {
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(questCountLabel->get_gameObject().Get()));
        questCountLabel = nullptr;
    }
}

void MapPlaces::Setup(const Ref<NavMapPlace>& shown)
{
    get_gameObject()->SetActive(true);
    const bool undiscovered = !shown || shown->name.IsNull() || shown->name.ToUTF8().empty();
    if (nameLabel)
        nameLabel->set_text(undiscovered ? LanguageManager::Get(String(kUndiscoveredPlaceKey)) : Upper(shown->name));
    const Ref<Character> captain = Account::get_Captain();
    const int32_t count = captain && shown ? captain->GetQuestsForPOI(shown->symbol, true)->Count() : 0;
    if (questBadge)
        questBadge->SetActive(count > 0);
    if (Alive(questCountLabel))
    {
        questCountLabel->get_gameObject()->SetActive(count > 0);
        questCountLabel->set_text(String(std::to_string(count)));
    }
    place = shown;
    if (pulse)
        pulse->set_enabled(count >= 1);
    const Ref<SectorMapPanel> map = SectorMapPanel::get_instance();
    if (discoveredObject && undiscoveredObject && map)
    {
        const Ref<ReravUveruv::Material> material = undiscovered ? map->unknownPlaceMaterial : map->placeMaterial;
        for (const Ref<ReravUveruv::GameObject>& part : {discoveredObject, undiscoveredObject})
            if (const Ref<ReravUveruv::Renderer> renderer = part->GetComponent<ReravUveruv::Renderer>())
                renderer->set_sharedMaterial(material);
    }
}

void MapPlaces::Click()
{
    const Ref<Character> captain = Account::get_Captain();
    const bool here = captain && captain->location && place && !place->symbol.IsNull() && captain->location->place == place->symbol;
    if (here)
    {
        if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
            map->set_open(false);
        return;
    }
    SectorMapPanel::ConfirmTravel(place);
}

// [SECTION] 2D markers

void SectorMapBillboard::UpdatePosition(float x, float y, const Ref<ReravUveruv::Camera>& mapCamera)
{
    worldPosition = Vector2(x, y);
    camera = mapCamera;
}

void SectorMapBillboard::Start()
{
    rect = ReravUveruv::As<ReravUveruv::RectTransform>(get_transform().Get());
    if (const Ref<ReravUveruv::Transform> parent = get_transform()->get_parent())
        parentRect = ReravUveruv::As<ReravUveruv::RectTransform>(parent.Get());
}

void SectorMapBillboard::LateUpdate()
{
    if (!Alive(camera) || !rect || !parentRect)
        return;
    const Vector2 screen = ReravUveruv::RectTransformUtility::WorldToScreenPoint(camera, Vector3(worldPosition.x, worldPosition.y, 0.0f));
    const float width = float(camera->get_pixelWidth());
    const float height = float(camera->get_pixelHeight());
    if (width <= 0.0f || height <= 0.0f)
        return;
    const ReravUveruv::Rect parent = parentRect->get_rect();
    rect->set_anchoredPosition(Vector2(screen.x / width * parent.width(), screen.y / height * parent.height()));
}

void MapCallToActionPrefab::Start()
{
    if (!button)
        return;
    const ScriptRuntime::WeakRef<MapCallToActionPrefab> weak(this);
    button->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<MapCallToActionPrefab> marker = weak.Lock(); marker && Alive(marker.Get()))
            marker->OnAction();
    }));
}

void MapCallToActionPrefab::Init(float x, float y, int32_t state, const Ref<ReravUveruv::Camera>& mapCamera)
{
    if (billboard)
        billboard->UpdatePosition(x, y, mapCamera);
    set_state(state);
}

void MapCallToActionPrefab::set_state(int32_t value)
{
    if (value == m_State)
        return;
    m_State = value;
    if (value != 0 && value != 1)
        return;
    const bool on = value == 1;
    if (button)
        if (const Ref<ReravUveruv::UI::Image> image = ReravUveruv::As<ReravUveruv::UI::Image>(button->get_targetGraphic().Get()))
            image->set_color(on ? activeColor : inactiveColor);
    if (icon && sprites)
        icon->set_sprite(on ? sprites->activeSprite : sprites->inactiveSprite);
}

void MapCallToActionPrefab::OnAction()
{
    if (!billboard)
        return;
    SectorMapPanel::Open()->ToPoint(billboard->worldPosition.x, billboard->worldPosition.y)->Time(flyTime)->Delay(0.0f)->Show();
}

// [SECTION] The map's building of its markers

void SectorMapPanel::UpdateNavMap()
{
    factionSymbols.clear();
    for (const Ref<ReravUveruv::GameObject>& group : factionGroups)
        if (Alive(group))
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(group.Get()));
    factionGroups.clear();
    for (Ref<ReravUveruv::GameObject>* root : {&routeRoot, &activeStarRoot, &inactiveStarRoot})
        if (Alive(*root))
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(root->Get()));
    routeRoot = NewMapContainer(get_transform(), Names::kRouteRoot);
    activeStarRoot = NewMapContainer(get_transform(), Names::kActiveStarRoot);
    inactiveStarRoot = NewMapContainer(get_transform(), Names::kInactiveStarRoot);
    if (const Ref<CallToActionManager> calls = CallToActionManager::get_instance())
        calls->ResetCurrentIndex();
    DestroyChildren(starRoot, false);

    const Ref<NavMap> map = NavMap::Current();
    const NavMap::ListRef<NavMapSystem> known = map ? map->GetKnownSystems() : nullptr;
    const int32_t layer = MapLayer();
    for (int32_t i = 0; known && Alive(starPrefab) && i < known->Count(); ++i)
    {
        const Ref<NavMapSystem>& system = (*known)[i];
        if (!system)
            continue;
        const Ref<ReravUveruv::GameObject> made = Spawn(starPrefab, starRoot->get_transform(), true);
        const Ref<SectorMapStar> star = made->GetComponent<SectorMapStar>();
        if (!star)
        {
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(made.Get()));
            continue;
        }
        system->star = star;
        star->Setup(starRoot->get_transform(), layer, system, known, mapCamera, routeRoot->get_transform());
        if (star->starRenderer)
            star->starRenderer->get_transform()->SetParent((star->active ? activeStarRoot : inactiveStarRoot)->get_transform(), true);

        const auto group = std::find(factionSymbols.begin(), factionSymbols.end(), star->faction);
        const bool tagged = star->decoratorGO && star->decoratorGO->get_tag() == String(Names::kDecoratorTag);
        if (group == factionSymbols.end())
        {
            factionSymbols.push_back(star->faction);
            const std::string name = std::string(Names::kFactionGroupPrefix) + std::to_string(factionSymbols.size());
            factionGroups.push_back(NewMapContainer(get_transform(), name.c_str()));
            if (tagged)
                star->decoratorGO->get_transform()->SetParent(factionGroups.back()->get_transform(), true);
        }
        else if (tagged)
            star->decoratorGO->get_transform()->SetParent(factionGroups[size_t(group - factionSymbols.begin())]->get_transform(), true);
    }
    // A place draws with its star; one whose system is not on the map has none.
    for (int32_t i = 0; map && map->places && i < map->places->Count(); ++i)
        if (const Ref<NavMapPlace>& place = (*map->places)[i]; place && !map->FindSystem(place->system))
            ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(
                String(std::string(Names::kPlaceSystemMissingWarning) + (place->symbol.IsNull() ? "" : place->symbol.ToUTF8())).Get()));
    ReravUveruv::StaticBatchingUtility::Combine(routeRoot);
    FindAlphaElements();
    CreateAllMapMarkers();
}

void SectorMapPanel::UpdateMapSystemInterfaces()
{
    const Ref<NavMap> map = NavMap::Current();
    const NavMap::ListRef<NavMapSystem> known = map ? map->GetKnownSystems() : nullptr;
    for (int32_t i = 0; known && i < known->Count(); ++i)
        if (const Ref<NavMapSystem>& system = (*known)[i])
            if (const Ref<SectorMapStar> star = system->star.Lock(); Alive(star))
                star->SetPOIInterface();
}

void SectorMapPanel::FetchMainStoryMissions(ScriptRuntime::Delegate<void(std::vector<Ref<Mission>>)> callback)
{
    const Ref<Character> captain = Account::get_Captain();
    std::vector<int32_t> ids;
    if (captain && captain->missions)
        for (int32_t i = 0; i < captain->missions->Count(); ++i)
            if (const Ref<Mission>& mission = (*captain->missions)[i]; mission && mission->mainStory)
                ids.push_back(mission->id);
    if (!captain)
    {
        if (callback)
            callback({});
        return;
    }
    captain->FindOrFetchMissions(std::move(ids), Character::MissionsCallback::From([callback](Ref<ScriptRuntime::Array<Ref<Mission>>> found) {
        std::vector<Ref<Mission>> missions;
        for (int32_t i = 0; found && i < int32_t(found->GetLength()); ++i)
            missions.push_back((*found)[i]);
        if (callback)
            callback(std::move(missions));
    }));
}

void SectorMapPanel::CreateAllMapMarkers()
{
    const ScriptRuntime::WeakRef<SectorMapPanel> weak(this);
    FetchMainStoryMissions(ScriptRuntime::Delegate<void(std::vector<Ref<Mission>>)>::From([weak](std::vector<Ref<Mission>> missions) {
        if (const Ref<SectorMapPanel> map = weak.Lock(); map && Alive(map.Get()))
            map->BuildMarkers(missions);
    }));
}

void SectorMapPanel::BuildMarkers(const std::vector<Ref<Mission>>& mainStory)
{
    const Ref<ReravUveruv::GameObject> canvasObject = MissionCanvas ? MissionCanvas->get_gameObject() : nullptr;
    const Ref<ReravUveruv::Transform> canvas = canvasObject ? canvasObject->get_transform() : nullptr;
    DestroyChildren(canvasObject, true);
    const Ref<Character> captain = Account::get_Captain();
    const Ref<NavMap> map = NavMap::Current();

    // Shuttles.
    for (int32_t i = 0; captain && captain->shuttleAdventures && i < captain->shuttleAdventures->Count(); ++i)
    {
        const Ref<ShuttleAdventure>& adventure = (*captain->shuttleAdventures)[i];
        if (!adventure)
            continue;
        if (!UsableCoordinates(adventure->x, adventure->y))
        {
            ReravUveruv::Debug::LogWarning(
                Ref<ScriptingObject>(String(std::string(SectorMapNames::kBadShuttlePointWarning) + std::to_string(adventure->id)).Get()));
            continue;
        }
        for (int32_t j = 0; adventure->shuttles && j < adventure->shuttles->Count(); ++j)
            if (const Ref<ReravUveruv::GameObject> marker = Spawn(shuttleMarkerPrefab, canvas, true))
            {
                if (const Ref<SectorMapBillboard> billboard = marker->GetComponent<SectorMapBillboard>())
                    billboard->UpdatePosition(adventure->x, adventure->y, mapCamera);
                if (const Ref<ShuttleStatusMarker> status = marker->GetComponentInChildren<ShuttleStatusMarker>(true))
                {
                    status->Set((*adventure->shuttles)[j]);
                    status->get_gameObject()->SetActive(true);
                }
                marker->SetActive(true);
            }
    }

    // Disputes, their clouds and the finished ones.
    DestroyChildren(disputeCloudRoot, true);
    const ScriptRuntime::Ref<ScriptRuntime::List<Ref<Dispute>>> disputes = captain ? captain->GetKnownDisputes() : nullptr;
    for (int32_t i = 0; disputes && i < disputes->Count(); ++i)
    {
        const Ref<Dispute>& dispute = (*disputes)[i];
        if (!dispute)
            continue;
        for (int32_t j = 0; map && dispute->systems && j < dispute->systems->Count(); ++j)
            if (const Ref<NavMapSystem> system = map->FindSystem((*dispute->systems)[j]); system && UsableCoordinates(*system))
                MakeDisputeCloud(Vector3(float(system->x), float(system->y), 0.0f));
        if (const Ref<ReravUveruv::GameObject> marker = Spawn(disputeInfoPrefab, canvas, true))
            if (const Ref<DisputeInfoPrefab> info = marker->GetComponent<DisputeInfoPrefab>())
            {
                if (!info->billboard)
                    info->billboard = marker->GetComponent<SectorMapBillboard>();
                info->Init(dispute, 0.0f, 0.0f);
                if (info->billboard)
                    info->billboard->camera = mapCamera;
            }
    }
    for (int32_t i = 0; captain && captain->disputeHistories && i < captain->disputeHistories->Count(); ++i)
    {
        const Ref<History>& history = (*captain->disputeHistories)[i];
        if (!history || !history->completed || history->hidden)
            continue;
        if (const Ref<ReravUveruv::GameObject> marker = Spawn(disputeInfoPrefab, canvas, true))
            if (const Ref<DisputeInfoPrefab> info = marker->GetComponent<DisputeInfoPrefab>())
            {
                if (!info->billboard)
                    info->billboard = marker->GetComponent<SectorMapBillboard>();
                info->Init(history, 0.0f, 0.0f);
                if (info->billboard)
                    info->billboard->camera = mapCamera;
            }
    }

    // Main story missions.
    for (const Ref<Mission>& mission : mainStory)
    {
        if (!mission || mission->disputeId != 0 || mission->title.IsNull() || !mission->get_IsStandard() ||
            (mission->state == int32_t(MissionState::Complete) && mission->hidden))
            continue;
        const Ref<ReravUveruv::GameObject> marker = Spawn(mainStoryMarkerPrefab, canvas, true);
        if (!marker)
            continue;
        const Ref<MainStoryMissionInfoPrefab> info = marker->GetComponent<MainStoryMissionInfoPrefab>();
        const Ref<SectorMapBillboard> billboard = info && info->billboard ? info->billboard : marker->GetComponent<SectorMapBillboard>();
        if (info)
        {
            info->billboard = billboard;
            info->Init(mission, 0.0f, 0.0f);
        }
        else if (billboard)
            billboard->UpdatePosition(mission->mapPosition, 0.0f, 0.0f);
        if (billboard)
            billboard->camera = mapCamera;
    }

    // Calls to action.
    const Ref<CallToActionManager> calls = CallToActionManager::get_instance();
    if (!calls)
        return;
    calls->SetSortedCallsToAction();
    for (const Ref<NavMapCallToAction>& call : calls->sortedCalls)
    {
        if (!call || call->externalType == NavMapCallToAction::ExternalType::Dispute)
            continue;
        const Ref<ReravUveruv::GameObject> marker = Spawn(callToActionPrefab, canvas, true);
        if (!marker)
            continue;
        marker->get_transform()->set_localPosition(Vector3::zero());
        if (const Ref<MapCallToActionPrefab> action = marker->GetComponent<MapCallToActionPrefab>())
            action->Init(call->position.x, call->position.y, call->active ? 1 : 0, mapCamera);
    }
}

void SectorMapPanel::MakeDisputeCloud(Vector3 at)
{
    if (!Alive(disputeCloudPrefab) || !disputeCloudRoot)
        return;
    const Ref<ReravUveruv::GameObject> cloud = Spawn(disputeCloudPrefab, disputeCloudRoot->get_transform(), true);
    cloud->get_transform()->set_localPosition(at);
    cloud->set_layer(MapLayer());
    const Ref<ReravUveruv::Renderer> renderer = cloud->GetComponentInChildren<ReravUveruv::Renderer>();
    const Ref<ReravUveruv::Material> material = renderer ? renderer->get_material() : nullptr;
    if (!material)
        return;
    material->SetFloat(String(Names::kCloudFadeProperty), 0.0f);
    Tween::Tweens::MaterialFloat(material, Names::kCloudFadeProperty, 1.0f, kCloudFadeSeconds);
}

void SectorMapPanel::FindAlphaElements()
{
    for (int32_t i = 0; alphaElements && i < int32_t(alphaElements->GetLength()); ++i)
        if (const Ref<AlphaElement>& element = (*alphaElements)[i])
            element->array = element->tag.IsNull() ? nullptr : ReravUveruv::GameObject::FindGameObjectsWithTag(element->tag);
}

void SectorMapPanel::AlphaElements()
{
    if (!Alive(mapCamera))
        return;
    const Vector3 eye = mapCamera->get_transform()->get_position();
    for (int32_t i = 0; alphaElements && i < int32_t(alphaElements->GetLength()); ++i)
    {
        const Ref<AlphaElement>& element = (*alphaElements)[i];
        if (!element)
            continue;
        if (!element->array)
        {
            FindAlphaElements();
            continue;
        }
        for (int32_t j = 0; j < int32_t(element->array->GetLength()); ++j)
        {
            const Ref<ReravUveruv::GameObject>& object = (*element->array)[j];
            if (!Alive(object))
                continue;
            const float distance = Vector3::Distance(eye, object->get_transform()->get_position());
            if (const Ref<ReravUveruv::Renderer> renderer = object->GetComponent<ReravUveruv::Renderer>())
                renderer->set_enabled(element->minDistance <= distance && distance <= element->maxDistance);
        }
    }
}

Ref<ReravUveruv::GameObject> SectorMapPanel::InstantiateLabel(const Ref<ReravUveruv::Transform>& parent, const Ref<ReravUveruv::GameObject>& prefab,
                                                              const String& text, Vector3 position)
{
    if (!Alive(prefab))
        return nullptr;
    const Ref<ReravUveruv::GameObject> made = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab);
    made->get_transform()->set_position(position);
    if (const Ref<ReravUveruv::TextMesh> label = made->GetComponentInChildren<ReravUveruv::TextMesh>())
    {
        label->set_text(Upper(text));
        label->set_anchor(ReravUveruv::TextAnchor::MiddleCenter);
        label->set_alignment(ReravUveruv::TextAlignment::Center);
    }
    made->get_transform()->SetParent(parent, true);
    made->set_layer(MapLayer());
    return made;
}

void RegisterMapMarkerClasses(ScriptRuntime::ImageBuilder& image)
{
    // The scene references are fields, so prefab copies and written scenes keep them.
    image.Class<FactionAsset>("", "FactionAsset")
        .Field("faction", &FactionAsset::faction)
        .Field("decoratorMaterial", &FactionAsset::decoratorMaterial)
        .Field("haloMaterial", &FactionAsset::haloMaterial)
        .Field("factionMesh", &FactionAsset::factionMesh)
        .Field("starMesh", &FactionAsset::starMesh);
    image.Class<MapPlaces>("", "MapPlaces")
        .Messages()
        .Field("nameLabel", &MapPlaces::nameLabel)
        .Field("questCountLabel", &MapPlaces::questCountLabel)
        .Field("questBadge", &MapPlaces::questBadge)
        .Field("pulse", &MapPlaces::pulse)
        .Field("discoveredObject", &MapPlaces::discoveredObject)
        .Field("undiscoveredObject", &MapPlaces::undiscoveredObject);
    image.Class<SectorMapStar>("", "SectorMapStar")
        .Messages()
        .Field("faction", &SectorMapStar::faction)
        .Field("label", &SectorMapStar::label)
        .Field("factionMeshFilter", &SectorMapStar::factionMeshFilter)
        .Field("routePrefabs", &SectorMapStar::routePrefabs)
        .Field("poiInterfaces", &SectorMapStar::poiInterfaces)
        .Field("inactiveLabelValue", &SectorMapStar::inactiveLabelValue)
        .Field("haloRenderer", &SectorMapStar::haloRenderer)
        .Field("factionAssets", &SectorMapStar::factionAssets)
        .Field("decoratorMeshes", &SectorMapStar::decoratorMeshes)
        .Field("resolutionParticle", &SectorMapStar::resolutionParticle)
        .Field("starRenderer", &SectorMapStar::starRenderer)
        .Field("activeMaterial", &SectorMapStar::activeMaterial)
        .Field("inactiveMaterial", &SectorMapStar::inactiveMaterial)
        .Field("decoratorGO", &SectorMapStar::decoratorGO)
        .Field("decoratorMeshFilter", &SectorMapStar::decoratorMeshFilter)
        .Field("decoratorRenderer", &SectorMapStar::decoratorRenderer)
        .Field("decoratorBehaviour", &SectorMapStar::decoratorBehaviour);
    image.Class<SectorMapBillboard>("", "SectorMapBillboard").Messages().Field("worldPosition", &SectorMapBillboard::worldPosition);
    image.Class<ActionSprites>("", "ActionSprites")
        .Field("inactiveSprite", &ActionSprites::inactiveSprite)
        .Field("activeSprite", &ActionSprites::activeSprite);
    image.Class<MapCallToActionPrefab>("", "MapCallToActionPrefab")
        .Messages()
        .Field("billboard", &MapCallToActionPrefab::billboard)
        .Field("icon", &MapCallToActionPrefab::icon)
        .Field("button", &MapCallToActionPrefab::button)
        .Field("inactiveColor", &MapCallToActionPrefab::inactiveColor)
        .Field("activeColor", &MapCallToActionPrefab::activeColor)
        .Field("sprites", &MapCallToActionPrefab::sprites)
        .Field("flyTime", &MapCallToActionPrefab::flyTime);
}
}
