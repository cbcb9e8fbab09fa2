#include "game/features/map/FeatureSetup.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/player/Account.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
bool Alive(const ReravUveruv::Object* object) { return IsLiveObject(object); }

void LogLine(int level, const std::string& text)
{
    const Ref<ScriptingObject> message(String(text.c_str()).Get());
    if (level == 0)
        ReravUveruv::Debug::LogError(message);
    else if (level == 1)
        ReravUveruv::Debug::LogWarning(message);
    else
        ReravUveruv::Debug::Log(message);
}

struct FeatureStatics
{
    Ref<FeatureSetup> currentSetup;
    std::vector<std::shared_ptr<OtherShip>> visibleShips;
};
FeatureStatics& Statics()
{
    static FeatureStatics statics;
    return statics;
}
[[maybe_unused]] const bool s_StaticsReset = (ScriptRuntime::RegisterResetHook("FeatureSetup", [] { Statics() = FeatureStatics(); }), true);

// The player ship's model, when it shows one.
Ref<SpaceShipModel> PlayerModel()
{
    if (!SpaceShip::get_exists())
        return nullptr;
    const Ref<GameObject> model = SpaceShip::get_instance()->model;
    return Alive(model.Get()) ? model->GetComponent<SpaceShipModel>() : nullptr;
}

float PlayShipClip(const Ref<SpaceShipModel>& model, const char* clip)
{
    if (!Alive(model.Get()) || !Alive(model->animAD.Get()))
        return 0;
    return model->animAD->PlayClip(String(FeatureClips::kShipDesignation), String(clip), 1.0f, FeatureClips::kClampForever);
}

constexpr const char* kNoSlotErrors[] = {"No slot for a small ship at this location", "No slot for a medium ship at this location",
                                         "No slot for a large ship at this location"};
}

// [SECTION] Feature prefabs

void FeaturePrefab::Start() { director = get_gameObject()->GetComponentInChildren<AnimationAssistantDirector>(); }

float FeaturePrefab::TriggerEvent(const String& eventName, const String& designation)
{
    if (!Alive(director.Get()))
        return 0;
    for (const TimeOverride& entry : timeOverrides)
        if (entry.eventName == eventName)
            return entry.time;
    return director->PlayClip(designation, eventName, 1.0f, FeatureClips::kClampForever);
}

void FeaturePrefab::SetLayerRecursive(const Ref<Transform>& transform, int32_t layer)
{
    if (!Alive(transform.Get()))
        return;
    transform->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursive(transform->GetChild(i), layer);
}

// [SECTION] The setup and its slots

Ref<FeatureSetup> FeatureSetup::get_currentSetup()
{
    const Ref<FeatureSetup>& setup = Statics().currentSetup;
    return Alive(setup.Get()) ? setup : nullptr;
}

void FeatureSetup::set_currentSetup(const Ref<FeatureSetup>& setup) { Statics().currentSetup = setup; }

std::vector<std::shared_ptr<OtherShip>>& FeatureSetup::visibleShips() { return Statics().visibleShips; }

void FeatureSetup::OnEnable()
{
    if (slots.empty() && storedSlots)
        for (const StoredSlot& stored : *storedSlots)
            slots.push_back(Slot{stored.transform, SlotType(stored.type)});
    set_currentSetup(Ref<FeatureSetup>(this));
}

void FeatureSetup::Start()
{
    if (!Alive(shipsRoot.Get()))
    {
        const Ref<GameObject> root = GameObject::New(String(kShipsRootName));
        root->get_transform()->SetParent(get_transform(), false);
        shipsRoot = root->get_transform();
    }
    LoadAnchor();
}

void FeatureSetup::LoadAnchor()
{
    if (!Alive(currentAnchor.Get()))
    {
        const Ref<GameObject> prefab = ReravUveruv::Resources::Load<GameObject>(String(kTravelAnchorResource));
        if (Alive(prefab.Get()))
        {
            currentAnchor = ReravUveruv::Object::Instantiate<GameObject>(prefab);
            anchorTrans = currentAnchor->get_transform();
        }
        else
            LogLine(1, "The travel anchor prefab is missing");
    }
    GetFirstShipParent(true);
}

Ref<Transform> FeatureSetup::GetFirstShipParent(bool setAnchor)
{
    const Ref<SpaceShipModel> model = PlayerModel();
    if (!model)
    {
        const Ref<Transform> slot = ShipOfType(SlotType::Large, setAnchor);
        AlignTravelAnchor(slot);
        return slot;
    }
    std::vector<SlotType> order;
    switch (model->sizeClass)
    {
    case 0:
        order = {SlotType::Small, SlotType::Medium, SlotType::Large};
        break;
    case 1:
        order = {SlotType::Medium, SlotType::Large};
        break;
    case 2:
        order = {SlotType::Large};
        break;
    default:
        return nullptr;
    }
    for (SlotType type : order)
        if (const Ref<Transform> slot = ShipOfType(type, setAnchor))
        {
            if (setAnchor)
                AlignTravelAnchor(slot);
            return slot;
        }
    LogLine(0, kNoSlotErrors[model->sizeClass]);
    return nullptr;
}

Ref<Transform> FeatureSetup::ShipOfType(SlotType type, bool remember)
{
    for (const Slot& slot : slots)
        if (slot.type == type)
        {
            if (remember)
                currentSlot = slot;
            return Alive(slot.transform.Get()) ? slot.transform : nullptr;
        }
    return nullptr;
}

void FeatureSetup::AlignTravelAnchor(const Ref<Transform>& parent)
{
    if (!Alive(currentAnchor.Get()))
    {
        const Ref<GameObject> prefab = ReravUveruv::Resources::Load<GameObject>(String(kTravelAnchorResource));
        if (Alive(prefab.Get()))
        {
            currentAnchor = ReravUveruv::Object::Instantiate<GameObject>(prefab);
            anchorTrans = currentAnchor->get_transform();
        }
    }
    if (!Alive(anchorTrans.Get()))
        return;
    anchorTrans->SetParent(nullptr);
    anchorTrans->SetParent(Alive(parent.Get()) ? parent : nullptr);
    anchorTrans->set_localPosition(Vector3(0, 0, 0));
    anchorTrans->set_localRotation(ReravUveruv::Quaternion::identity());
}

std::vector<Ref<Transform>> FeatureSetup::GetShipParents() const
{
    std::vector<Ref<Transform>> parents;
    for (const Slot& slot : slots)
        if (slot.type == SlotType::Medium || slot.type == SlotType::Small || slot.type == SlotType::Large)
            parents.push_back(slot.transform);
    return parents;
}

int32_t FeatureSetup::CountFriendSlots() const
{
    return int32_t(std::count_if(slots.begin(), slots.end(), [](const Slot& slot) { return slot.type == SlotType::Friend; }));
}

std::vector<FeatureSetup::Slot> FeatureSetup::FindEmptyFriendSlots() const
{
    std::vector<Slot> empty;
    for (const Slot& slot : slots)
        if (slot.type == SlotType::Friend && Alive(slot.transform.Get()) && !slot.transform->get_gameObject()->GetComponentInChildren<SpaceShipModel>())
            empty.push_back(slot);
    return empty;
}

void FeatureSetup::Clear()
{
    if (Alive(shipsRoot.Get()))
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(shipsRoot->get_gameObject().Get()));
    shipsRoot = nullptr;
    for (const Slot& slot : slots)
        if (Alive(slot.transform.Get()))
        {
            TransformExtensions::ClearChildren(slot.transform);
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(slot.transform->get_gameObject().Get()));
        }
    slots.clear();
}

const std::vector<Ref<FeaturePrefab>>& FeatureSetup::Prefabs()
{
    if (!myPrefabs)
    {
        myPrefabs.emplace();
        const auto found = get_gameObject()->GetComponentsInChildren<FeaturePrefab>(true);
        for (size_t i = 0; found && i < found->GetLength(); ++i)
            myPrefabs->push_back((*found)[i]);
    }
    return *myPrefabs;
}

void FeatureSetup::TriggerFeatureAnimation(const Ref<ReravUveruv::AnimationEvent>& animationEvent)
{
    if (!animationEvent)
        return;
    const int32_t index = animationEvent->get_intParameter();
    if (index < 0 || size_t(index) >= slots.size())
    {
        LogLine(1, "A feature animation names slot " + std::to_string(index) + " of " + std::to_string(slots.size()));
        return;
    }
    const Ref<Transform> slot = slots[size_t(index)].transform;
    if (!Alive(slot.Get()))
        return;
    if (const Ref<FeaturePrefab> feature = slot->get_gameObject()->GetComponentInChildren<FeaturePrefab>(); Alive(feature.Get()))
        feature->TriggerEvent(animationEvent->get_stringParameter(), String(FeatureClips::kFeatureDesignation));
}

// [SECTION] Other players' ships

void FeatureSetup::UpdateFriends()
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->npeComplete)
        return;
    const Ref<LocationInfoList> list = account->locationChannels;
    auto& visible = visibleShips();
    for (size_t i = 0; i < visible.size();)
    {
        const std::shared_ptr<OtherShip> ship = visible[i];
        if (list && ship->info && list->FindShipByID(ship->info->idLow, ship->info->idHigh))
        {
            ++i;
            continue;
        }
        if (Alive(ship->shipObject.Get()))
            if (const Ref<SpaceShipModel> model = ship->shipObject->GetComponent<SpaceShipModel>(); Alive(model.Get()))
                model->StartCoroutine(ExitShip(ship->shipObject));
        visible.erase(visible.begin() + std::ptrdiff_t(i));
    }
    for (int32_t i = 0; list && i < list->Count(); ++i)
    {
        const Ref<LocationInfo> entry = (*list->ships)[i];
        if (entry && !FindShipByID(entry->idLow, entry->idHigh))
            visible.push_back(std::make_shared<OtherShip>(OtherShip{entry, nullptr}));
    }
    if (SpaceShip::get_exists())
        if (const Ref<FeatureSetup> setup = get_currentSetup())
            setup->InitAvailableFriends(true);
}

void FeatureSetup::AddVisibleShip(const Ref<LocationInfo>& info)
{
    const Ref<FeatureSetup> setup = get_currentSetup();
    if (!setup || !info)
        return;
    if (int32_t(visibleShips().size()) >= setup->CountFriendSlots())
        return;
    visibleShips().push_back(std::make_shared<OtherShip>(OtherShip{info, nullptr}));
    if (SpaceShip::get_exists())
        setup->InitAvailableFriends(true);
}

void FeatureSetup::RemoveVisibleShip(const Ref<LocationInfo>& info)
{
    if (!info)
        return;
    auto& visible = visibleShips();
    const auto found = std::find_if(visible.begin(), visible.end(), [&](const std::shared_ptr<OtherShip>& ship) {
        return ship->info && ship->info->SameShip(info->idLow, info->idHigh);
    });
    if (found == visible.end())
        return;
    const std::shared_ptr<OtherShip> ship = *found;
    visible.erase(found);
    if (Alive(ship->shipObject.Get()))
        if (const Ref<SpaceShipModel> model = ship->shipObject->GetComponent<SpaceShipModel>(); Alive(model.Get()))
            model->StartCoroutine(ExitShip(ship->shipObject));
}

std::shared_ptr<OtherShip> FeatureSetup::FindShipByID(int32_t idLow, int32_t idHigh)
{
    for (const std::shared_ptr<OtherShip>& ship : visibleShips())
        if (ship->info && ship->info->SameShip(idLow, idHigh))
            return ship;
    return nullptr;
}

void FeatureSetup::ClearFriends(float delay)
{
    const Ref<FeatureSetup> setup = get_currentSetup();
    if (delay > 0 && setup)
        setup->StartCoroutine(setup->ClearFriendsAfter(delay));
    else
        DoClearFriends();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FeatureSetup::ClearFriendsAfter(float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    DoClearFriends();
}

void FeatureSetup::DoClearFriends()
{
    auto& visible = visibleShips();
    while (!visible.empty())
    {
        const std::shared_ptr<OtherShip> ship = visible.front();
        visible.erase(visible.begin());
        if (Alive(ship->shipObject.Get()))
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(ship->shipObject.Get()));
    }
}

void FeatureSetup::InitAvailableFriends(bool animate)
{
    std::vector<std::shared_ptr<OtherShip>> waiting;
    for (const std::shared_ptr<OtherShip>& ship : visibleShips())
        if (!ship->shipObject)
            waiting.push_back(ship);
    std::vector<Slot> empty = FindEmptyFriendSlots();
    for (size_t i = 0; i < waiting.size() && !empty.empty(); ++i)
    {
        const Slot slot = empty.front();
        empty.erase(empty.begin());
        StartCoroutine(LoadShip(waiting[i], slot, animate));
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FeatureSetup::LoadShip(std::shared_ptr<OtherShip> ship, FeatureSetup::Slot slot, bool animate)
{
    if (!ship || !ship->info)
        co_return;
    const String modelName = ship->info->modelName;
    const std::shared_ptr<ContentLoad> load = SpaceShipModel::LoadModel(modelName, true);
    while (load && !load->IsDone())
        co_yield nullptr;
    // It left, or was replaced, while its model loaded.
    if (FindShipByID(ship->info->idLow, ship->info->idHigh) != ship || !Alive(this))
        co_return;
    const Ref<GameObject> prefab = load ? ReravUveruv::As<GameObject>(load->GetAsset().Get()) : nullptr;
    if (!Alive(prefab.Get()))
    {
        LogLine(0, "The ship model " + (modelName.IsNull() ? std::string() : modelName.ToUTF8()) + " did not load");
        co_return;
    }
    if (!Alive(slot.transform.Get()))
        co_return;
    const Ref<GameObject> object = ShipContent::Source().Instantiate(prefab);
    object->get_transform()->SetParent(slot.transform, false);
    slot.transform->set_localScale(Vector3(1, 1, 1));
    TransformExtensions::Reset(object->get_transform());
    ship->shipObject = object;
    const Ref<SpaceShipModel> model = object->GetComponent<SpaceShipModel>();
    if (animate)
    {
        const float seconds = PlayShipClip(model, FeatureClips::kArrivalClip);
        co_yield ReravUveruv::WaitForSeconds::Create(seconds);
        if (!Alive(this) || !Alive(model.Get()))
            co_return;
    }
    if (Alive(model.Get()) && Alive(model->labelAnchor.Get()))
    {
        std::optional<LabelIcon> icon;
        if (!ship->info->iconPath.IsEmpty() || !ship->info->iconBundle.IsEmpty())
            icon = LabelIcon{ship->info->iconPath, ship->info->iconBundle};
        StartCoroutine(model->CreateNameLabel(model->labelAnchor, ship->info->label, icon, ship->info->playerId));
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FeatureSetup::ExitShip(Ref<GameObject> shipObject)
{
    if (!Alive(shipObject.Get()))
        co_return;
    shipObject->get_transform()->SetParent(nullptr);
    const Ref<SpaceShipModel> model = shipObject->GetComponent<SpaceShipModel>();
    if (Alive(model.Get()) && Alive(model->animAD.Get()))
    {
        const float seconds = PlayShipClip(model, FeatureClips::kDepartureClip);
        co_yield ReravUveruv::WaitForSeconds::Create(seconds);
    }
    if (Alive(shipObject.Get()))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(shipObject.Get()));
}

// [SECTION] The nebula and the reflection probe

Color FeatureDescriptor::ProbeBackground(const Color& nebula, float fogAlpha)
{
    const float scale = 0.25f * fogAlpha;
    return Color(nebula.r * scale, nebula.g * scale, nebula.b * scale, nebula.a);
}

FeatureDescriptor::NebulaShade& FeatureDescriptor::InstalledNebulaShade()
{
    static NebulaShade shade = nullptr;
    return shade;
}

void FeatureDescriptor::Start() { StartCoroutine(UpdateRenderProbes()); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FeatureDescriptor::UpdateRenderProbes()
{
    while (!SpaceShip::get_exists())
        co_yield nullptr;
    const Ref<FeatureSetup> setup = FeatureSetup::get_currentSetup();
    if (!setup)
    {
        LogLine(1, "No location setup for the reflection probe");
        co_return;
    }
    const Ref<Transform> slot = setup->GetFirstShipParent(false);
    const Ref<GameObject> holder = GameObject::New(String(kProbeName));
    holder->get_transform()->SetParent(Alive(slot.Get()) ? slot : setup->get_transform(), false);
    TransformExtensions::Reset(holder->get_transform());
    const Ref<ReravUveruv::ReflectionProbe> probe = holder->AddComponent<ReravUveruv::ReflectionProbe>();
    Color background(0, 0, 0, 1);
    Color nebula;
    float fogAlpha = 0;
    if (const NebulaShade shade = InstalledNebulaShade(); shade && shade(nebula, fogAlpha))
        background = ProbeBackground(nebula, fogAlpha);
    probe->set_backgroundColor(background);
    probe->set_clearFlags(ReravUveruv::Rendering::ReflectionProbeClearFlags::SolidColor);
    probe->set_mode(ReravUveruv::Rendering::ReflectionProbeMode::Realtime);
    probe->set_refreshMode(ReravUveruv::Rendering::ReflectionProbeRefreshMode::ViaScripting);
    probe->set_nearClipPlane(1);
    probe->set_farClipPlane(60000);
    probe->set_hdr(false);
    probe->set_resolution(AssetBundleManager::get_variantLevel() != 0 ? 64 : 32);
    probe->set_cullingMask(SpaceShip::get_instance()->probeCullingMask);
    probe->set_timeSlicingMode(ReravUveruv::Rendering::ReflectionProbeTimeSlicingMode::AllFacesAtOnce);
    probe->RenderProbe();
}

// [SECTION] Quest-driven feature animation

void AnimationQuestMgr::TriggerEvent(std::vector<String> events, TriggerFinished onFinished, String designation)
{
    StartCoroutine(TriggerSequence(std::move(events), std::move(onFinished), std::move(designation)));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AnimationQuestMgr::TriggerSequence(std::vector<String> events, TriggerFinished onFinished,
                                                                                String designation)
{
    const auto playerTransform = []() -> Ref<Transform> {
        return SpaceShip::get_exists() ? SpaceShip::get_instance()->get_transform() : nullptr;
    };
    // Without a setup there is nothing to play: the sequence ends at once.
    if (!events.empty() && !FeatureSetup::get_currentSetup())
        LogLine(1, "A feature animation without a location setup");
    for (const String& eventName : events)
    {
        const Ref<FeatureSetup> setup = FeatureSetup::get_currentSetup();
        if (!setup)
            break;
        bool waited = false;
        while (SpaceShip::get_exists() && (SpaceShip::get_instance()->get_inSubspaceTravel() || SpaceShip::get_instance()->get_inWarp()))
        {
            waited = true;
            co_yield nullptr;
            if (!Alive(this))
                co_return;
        }
        if (waited)
        {
            co_yield ReravUveruv::WaitForSeconds::Create(kAfterTravelSeconds);
            if (!Alive(this))
                co_return;
        }
        if (!Alive(setup.Get()))
            continue;
        float wait = 0;
        if (const Ref<AnimationAssistantDirector> director = setup->GetComponent<AnimationAssistantDirector>(); Alive(director.Get()))
        {
            if (const Ref<Transform> ship = playerTransform(); Alive(ship.Get()))
            {
                const Ref<Transform> parent = SpaceShip::get_instance()->shipParent;
                ship->SetParent(Alive(parent.Get()) ? parent : nullptr, true);
            }
            wait = director->PlayClip(designation, eventName, 1.0f, FeatureClips::kClampForever);
        }
        for (const Ref<FeaturePrefab>& feature : setup->Prefabs())
            if (Alive(feature.Get()))
                wait = std::max(wait, feature->TriggerEvent(eventName, String(FeatureClips::kFeatureDesignation)));
        co_yield ReravUveruv::WaitForSeconds::Create(wait);
        if (!Alive(this))
            co_return;
    }
    if (const Ref<Transform> ship = playerTransform(); Alive(ship.Get()))
        ship->SetParent(nullptr, true);
    if (onFinished)
        onFinished();
}

// [SECTION] Docking ships

void DockingShip::Start() { StartCoroutine(LoadShip()); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DockingShip::LoadShip()
{
    if (Alive(ship.Get()))
    {
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(ship->get_gameObject().Get()));
        SpaceShipModel::UnloadModel(shipModelName, true);
    }
    ship = nullptr;
    // Nothing to choose from: the component stays idle.
    if (ships.empty())
        co_return;
    ReravUveruv::Random::set_seed(GetInstanceID() + int32_t(ReravUveruv::Time::get_time()));
    shipIndex = ReravUveruv::Random::Range(0, int32_t(ships.size()));
    const Ref<AssetBundleReference> reference = ships[size_t(shipIndex)];
    if (!reference)
        co_return;
    shipModelName = reference->bundleName;
    const std::shared_ptr<ContentLoad> load = SpaceShipModel::LoadModel(shipModelName, true);
    while (load && !load->IsDone())
        co_yield nullptr;
    if (!Alive(this))
        co_return;
    const Ref<GameObject> prefab = load ? ReravUveruv::As<GameObject>(load->GetAsset().Get()) : nullptr;
    if (!Alive(prefab.Get()))
    {
        const auto text = [](const String& s) { return s.IsNull() ? std::string() : s.ToUTF8(); };
        LogLine(0, "The docking ship " + text(reference->bundleName) + "/" + text(reference->assetName) + " did not load");
        co_return;
    }
    const Ref<GameObject> object = ShipContent::Source().Instantiate(prefab);
    ship = object->GetComponent<SpaceShipModel>();
    object->get_transform()->SetParent(get_transform(), false);
    TransformExtensions::Reset(object->get_transform());
    shipAnimation = object->GetComponentInChildren<ReravUveruv::Animation>();
    if (!shipAnimation)
        LogLine(2, "The docking ship has no animation");
    docked = true;
    StartCoroutine(Go());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DockingShip::Go()
{
    if (docked && Alive(ship.Get()))
    {
        const float arrive = PlayShipClip(ship, FeatureClips::kArrivalClip);
        co_yield ReravUveruv::WaitForSeconds::Create(arrive + ReravUveruv::Random::Range(stayTime.x, stayTime.y));
        if (!Alive(this))
            co_return;
        const float depart = PlayShipClip(ship, FeatureClips::kDepartureClip);
        co_yield ReravUveruv::WaitForSeconds::Create(depart + ReravUveruv::Random::Range(awayTime.x, awayTime.y));
        if (!Alive(this))
            co_return;
        docked = false;
    }
    co_yield StartCoroutine(LoadShip());
}

// [SECTION] The wormhole

float WormholeManager::Opening(float amplitude, float frequency, float t)
{
    return std::clamp(amplitude * std::sin(t * frequency), 0.0f, 1.0f);
}

void WormholeManager::Start()
{
    const auto collect = [](const Ref<GameObject>& root, std::vector<Ref<ReravUveruv::ParticleSystem>>& into) {
        into.clear();
        if (!Alive(root.Get()))
            return;
        const auto found = root->GetComponentsInChildren<ReravUveruv::ParticleSystem>(true);
        for (size_t i = 0; found && i < found->GetLength(); ++i)
            into.push_back((*found)[i]);
    };
    collect(mainParticlesRoot, mainParticles);
    collect(burstParticlesRoot, burstParticles);
    torusRenderers.reset();
    SetTorusColor();
    glowStrength1 = glow1;
    glowStrength2 = glow2;
    SetScale();
    time = 0;
    animating = true;
}

void WormholeManager::SetScale()
{
    get_transform()->set_localScale(Vector3(0, 0, 0));
    glow1 = glow2 = 0;
}

void WormholeManager::Update() { Step(ReravUveruv::Time::get_smoothDeltaTime()); }

void WormholeManager::Step(float deltaTime)
{
    time += deltaTime;
    wave = amplitude * std::sin(time * frequency);
    if (!animating)
        return;
    opening = std::clamp(wave, 0.0f, 1.0f);
    glow1 = opening * glowStrength1;
    glow2 = opening * glowStrength2;
    SetTorusColor();
    get_transform()->set_localScale(Vector3::Lerp(Vector3(0, 0, 0), openScale, opening));
    for (const Ref<ReravUveruv::ParticleSystem>& system : mainParticles)
        if (Alive(system.Get()))
        {
            if (particleThreshold <= opening)
                system->Play();
            else
                system->Stop();
        }
    if (wave == 0)
        for (const Ref<ReravUveruv::ParticleSystem>& system : burstParticles)
            if (Alive(system.Get()))
                system->Play();
}

void WormholeManager::SetTorusColor()
{
    if (!torusRenderers)
    {
        torusRenderers.emplace();
        if (Alive(torusRoot.Get()))
        {
            const auto found = torusRoot->GetComponentsInChildren<ReravUveruv::Renderer>(true);
            for (size_t i = 0; found && i < found->GetLength(); ++i)
                torusRenderers->push_back((*found)[i]);
        }
        return;
    }
    const Color tint = Color::Lerp(closedColor, openColor, opening);
    for (const Ref<ReravUveruv::Renderer>& renderer : *torusRenderers)
        if (Alive(renderer.Get()))
            if (const Ref<ReravUveruv::Material> material = renderer->get_sharedMaterial(); Alive(material.Get()))
                material->SetColor(String(kTintProperty), tint);
}

void RegisterFeatureSetupClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FeaturePrefab>("Tolvari.Space", "FeaturePrefab").Method<&FeaturePrefab::Start>("Start");
    image.ValueType<FeatureSetup::StoredSlot>("", "FeatureSetupSlot")
        .Serializable()
        .Field("transform", &FeatureSetup::StoredSlot::transform)
        .Field("type", &FeatureSetup::StoredSlot::type);
    image.Class<FeatureSetup>("", "FeatureSetup")
        .Method<&FeatureSetup::OnEnable>("OnEnable")
        .Method<&FeatureSetup::OnDisable>("OnDisable")
        .Method<&FeatureSetup::Start>("Start")
        .Method<&FeatureSetup::TriggerFeatureAnimation>("TriggerFeatureAnimation")
        .Field("postcardCamera", &FeatureSetup::postcardCamera)
        .Field("postcardZoom", &FeatureSetup::postcardZoom)
        .Field("slots", &FeatureSetup::storedSlots);
    image.Class<FeatureDescriptor>("", "FeatureDescriptor").Method<&FeatureDescriptor::Start>("Start");
    ScriptRuntime::ClassBuilder<AnimationQuestMgr> quest = image.Class<AnimationQuestMgr>("", "AnimationQuestMgr");
    SingletonMessages(quest);
    image.Class<DockingShip>("", "DockingShip").Method<&DockingShip::Start>("Start");
    image.Class<WormholeManager>("", "WormholeManager").Method<&WormholeManager::Start>("Start").Method<&WormholeManager::Update>("Update");
}
}
