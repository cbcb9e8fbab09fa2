#include "game/features/ships/BattleShotController.h"

#include "game/presentation/PropertyModifiers.h"
#include "game/presentation/SpaceCamera.h"
#include "game/ui/widgets/ObjectPool.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
bool Shown(const ReravUveruv::Object* object) { return IsLiveObject(object); }

template <class T>
bool Shown(const Ref<T>& object)
{
    return IsLiveObject(object.Get());
}

void SetShipActive(const Ref<SpaceShipModel>& ship, bool active)
{
    if (Shown(ship))
        ship->get_gameObject()->SetActive(active);
}

void PlayBattleClip(const Ref<SpaceShipModel>& model, const char* clip)
{
    if (Shown(model) && IsLiveObject(model->animAD.Get()))
        model->animAD->PlayClip(String(BattleShotController::kBattleDesignation), String(clip), 1.0f, 8);
}
}

void BattleShipAnchor::Init(const Ref<SpaceShipModel>& ship, const Ref<BattleShotController>& owner)
{
    if (!IsLiveObject(state.Get()) || !Shown(ship))
        return;
    controller = ScriptRuntime::WeakRef<BattleShotController>(owner.Get());
    model = ship;
    const Ref<ReravUveruv::Transform> anchor = state->get_transform();
    TransformExtensions::ClearChildren(anchor);
    ship->get_transform()->SetParent(anchor, false);
    TransformExtensions::Reset(ship->get_transform());
    const ScriptRuntime::WeakRef<BattleShotController> weak = controller;
    BattleShipAnchor* self = this;
    m_ShakeKey = ship->OnHitByWeapon.Add([weak, self](int32_t kind, std::shared_ptr<WeaponHit> hit, Ref<SpaceShipModel>) {
        // The anchor lives in its controller: the handler is dropped before either goes.
        if (const Ref<BattleShotController> live = weak.Lock(); IsLiveObject(live.Get()))
            self->DoCamShake(kind, hit);
    });
}

void BattleShipAnchor::Cleanup(bool restore)
{
    if (!Shown(model))
        return;
    if (m_ShakeKey != 0)
        model->OnHitByWeapon.Remove(m_ShakeKey);
    m_ShakeKey = 0;
    model->inCombat = false;
    model->CleanupAfterCombat();
    if (restore)
    {
        model->SetStatusFX(0);
        model->SetRenderers(true);
    }
}

void BattleShipAnchor::DoCamShake(int32_t weaponKind, const std::shared_ptr<WeaponHit>& hit)
{
    if (!hit || (hit->shieldDamage == 0 && hit->hullDamage == 0))
        return;
    if (const Ref<BattleShotController> owner = controller.Lock(); IsLiveObject(owner.Get()))
        owner->DoHitCamShake(weaponKind, *this);
}

void BattleShotController::Awake() { cameraAnimation = GetComponent<ReravUveruv::Animation>(); }

void BattleShotController::Start()
{
    if (!IsLiveObject(playerShip.state.Get()) || !IsLiveObject(opponentShip.state.Get()))
        return;
    if (Shown(shotCamera))
        drift = shotCamera->GetComponent<LayeredCamShot_Drift>();
    if (SpaceCamera::get_exists())
    {
        const Ref<SpaceCamera> space = SpaceCamera::get_instance();
        vignette = space->GetComponent<VignetteAndChromaticAberration>();
        lensDirt = space->GetComponent<LensDirtiness>();
    }
}

void BattleShotController::Update() { CheckForNextClip(ReravUveruv::Time::get_deltaTime()); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef BattleShotController::Init(Ref<SpaceShipModel> player, Ref<SpaceShipModel> opponent,
                                                                        std::vector<Ref<SpaceShipModel>> backgrounds)
{
    const Ref<BattleShotController> self(this);
    playerShip.Init(player, self);
    opponentShip.Init(opponent, self);
    if (Shown(shotCamera) && Shown(player))
        if (const Ref<CameraLerp> lerp = shotCamera->GetComponentInChildren<CameraLerp>(); Shown(lerp))
            lerp->zOffset = CameraLerp::CalculateZOffset(player->shipZoom.x);
    for (const Ref<SpaceShipModel>& model : {player, opponent})
    {
        if (Shown(model))
        {
            model->BeginBattle();
            PlayBattleClip(model, kBattleStartClip);
        }
        co_yield nullptr;
        if (!Shown(this))
            co_return;
    }
    availableShips.clear();
    for (const Ref<SpaceShipModel>& ship : backgrounds)
    {
        if (!Shown(ship))
            continue;
        availableShips.push_back(ship);
        ship->BeginBattle();
        co_yield nullptr;
        if (!Shown(this))
            co_return;
    }
    retiredShips.clear();
}

void BattleShotController::PlayClip(const Ref<ReravUveruv::AnimationClip>& clip)
{
    for (BattleShipAnchor* ship : {&playerShip, &opponentShip})
        if (IsLiveObject(ship->state.Get()))
            ship->state->BeginShot();
    if (Shown(cameraAnimation) && Shown(clip))
    {
        const String name = clip->get_name();
        if (!cameraAnimation->GetClip(name))
            cameraAnimation->AddClip(clip, name);
        cameraAnimation->set_clip(clip);
        cameraAnimation->set_wrapMode(ReravUveruv::WrapMode::ClampForever);
        clip->set_wrapMode(ReravUveruv::WrapMode::ClampForever);
        cameraAnimation->Play(name, ReravUveruv::PlayMode::StopAll);
    }
    for (BattleShipAnchor* ship : {&playerShip, &opponentShip})
        if (Shown(ship->model))
            ship->model->BeginShot();
}

void BattleShotController::PlayShot(const Ref<ReravUveruv::AnimationClip>& clip, bool combat, bool notIntro)
{
    sequence = HackyClipSequence();
    PlayClip(clip);
    SetupNpcsForShot(combat, notIntro, Shown(clip) ? clip->get_length() : 0.0f);
}

void BattleShotController::PlayShot(const HackyClipSequence& shot, bool combat, bool notIntro)
{
    sequence = shot;
    sequenceIndex = 0;
    PlayNextPendingClip();
    SetupNpcsForShot(combat, notIntro, ExtensionMethods::TotalClipLength(&shot.clips));
}

void BattleShotController::PlayNextPendingClip()
{
    if (sequenceIndex < 0 || size_t(sequenceIndex) >= sequence.clips.size())
    {
        sequence = HackyClipSequence();
        return;
    }
    const Ref<ReravUveruv::AnimationClip> clip = sequence.clips[size_t(sequenceIndex)];
    ++sequenceIndex;
    PlayClip(clip);
    if (size_t(sequenceIndex) >= sequence.clips.size())
        sequence = HackyClipSequence();
    else
        clipTimeLeft = Shown(clip) ? clip->get_length() : 0.0f;
}

void BattleShotController::CheckForNextClip(float deltaTime)
{
    if (sequence.clips.empty())
        return;
    clipTimeLeft -= deltaTime;
    if (clipTimeLeft <= 0)
        PlayNextPendingClip();
}

void BattleShotController::SetupNpcsForShot(bool combat, bool notIntro, float shotLength)
{
    if (Shown(rig))
    {
        const float yaw = rig->get_localRotation().eulerAngles().y;
        get_transform()->Rotate(Vector3(0, yaw, 0));
        rig->set_localRotation(Quaternion::identity());
    }
    for (const Ref<SpaceShipModel>& ship : retiredShips)
        SetShipActive(ship, false);
    std::vector<Ref<SpaceShipModel>> copy = availableShips;
    if (fleetLayout)
        PlaceBossBackgroundShips(copy, notIntro);
    else
        PlaceRegularBackgroundShips(copy, shotLength, combat);
    for (const Ref<SpaceShipModel>& ship : copy)
        SetShipActive(ship, false);
}

void BattleShotController::PlaceRegularBackgroundShips(std::vector<Ref<SpaceShipModel>>& copy, float, bool combat)
{
    if (combat)
        SetBackgroundShipPair(copy, 1, 2);
    SetBackgroundShipPair(copy, 3, 4);
    SetBackgroundShipPair(copy, 5, 6);
    SetBackgroundShipPair(copy, 7, 8);
}

void BattleShotController::PlaceBossBackgroundShips(std::vector<Ref<SpaceShipModel>>& copy, bool fire)
{
    SetBackgroundShip(copy, 0, 1, fire);
    SetBackgroundShip(copy, 0, 2, fire);
    for (int32_t anchor = 3; anchor <= 8; ++anchor)
        SetRandomBackgroundShip(copy, anchor, fire);
}

Ref<ReravUveruv::Transform> BattleShotController::Anchor(int32_t number) const
{
    if (number < 1 || number > int32_t(backgroundAnchors.size()))
        return nullptr;
    const Ref<ReravUveruv::Transform>& anchor = backgroundAnchors[size_t(number - 1)];
    return IsLiveObject(anchor.Get()) ? anchor : nullptr;
}

void BattleShotController::SetBackgroundShipPair(std::vector<Ref<SpaceShipModel>>& copy, int32_t a, int32_t b)
{
    const Ref<ReravUveruv::Transform> first = Anchor(a), second = Anchor(b);
    if (copy.size() < 2 || !first || !second)
        return;
    const size_t e = size_t(2 * ReravUveruv::Random::Range(0, int32_t(copy.size() / 2)));
    const Ref<SpaceShipModel> shipA = copy[e], shipB = copy[e + 1];
    copy.erase(copy.begin() + std::ptrdiff_t(e), copy.begin() + std::ptrdiff_t(e + 2));
    PlaceBackgroundShip(shipA, first);
    PlaceBackgroundShip(shipB, second);
    ShootAtEachOther(shipA, shipB);
}

void BattleShotController::SetBackgroundShip(std::vector<Ref<SpaceShipModel>>& copy, int32_t index, int32_t anchor, bool fire)
{
    const Ref<ReravUveruv::Transform> place = Anchor(anchor);
    if (index < 0 || size_t(index) >= copy.size() || !place)
        return;
    const Ref<SpaceShipModel> ship = copy[size_t(index)];
    copy.erase(copy.begin() + index);
    PlaceBackgroundShip(ship, place);
    if (fire && Shown(ship) && Shown(opponentShip.model))
        ship->FireContinuously(opponentShip.model.Get());
}

void BattleShotController::SetRandomBackgroundShip(std::vector<Ref<SpaceShipModel>>& copy, int32_t anchor, bool fire)
{
    if (!copy.empty())
        SetBackgroundShip(copy, ReravUveruv::Random::Range(0, int32_t(copy.size())), anchor, fire);
}

void BattleShotController::PlaceBackgroundShip(const Ref<SpaceShipModel>& ship, const Ref<ReravUveruv::Transform>& anchor)
{
    if (!Shown(ship))
        return;
    ship->get_gameObject()->SetActive(true);
    ship->get_transform()->SetParent(anchor, false);
    TransformExtensions::Reset(ship->get_transform());
    ship->BeginShot();
}

void BattleShotController::ShootAtEachOther(const Ref<SpaceShipModel>& a, const Ref<SpaceShipModel>& b)
{
    const int32_t r1 = ReravUveruv::Random::Range(0, 10);
    const int32_t r2 = ReravUveruv::Random::Range(0, 10);
    if (Shown(a))
        a->CreateBackgroundShots(b, r1 < 1 && r2 < 5);
    if (Shown(b))
        b->CreateBackgroundShots(a, r1 < 1 && r2 > 4);
    if (r1 != 0)
        return;
    for (const Ref<SpaceShipModel>& ship : {a, b})
    {
        std::erase(availableShips, ship);
        retiredShips.push_back(ship);
    }
}

float BattleShotController::ShakeStrength(float distance, int32_t weaponKind)
{
    const float t = std::clamp(distance / kShakeRange, 0.0f, 1.0f);
    float strength = (1 - t) * (1 - t);
    if (weaponKind == kHeavyWeaponKind)
        strength *= kHeavyWeaponShake;
    return strength;
}

void BattleShotController::DoHitCamShake(int32_t weaponKind, BattleShipAnchor& ship)
{
    if (!Shown(shotCamera) || !Shown(ship.model))
        return;
    const float distance = Vector3::Distance(shotCamera->get_transform()->get_position(), ship.model->get_transform()->get_position());
    const float strength = ShakeStrength(distance, weaponKind);
    if (strength <= 0)
        return;
    // Entries live on the component's object under its own key: the vignette and the lens dirt share
    // property names and may share an object, and one entry would write the other's field.
    const auto punch = [](auto target, const char* property, float* field, int32_t mode, float amount, float duration) {
        const std::string key = std::string(property) + "#" + std::to_string(target->GetInstanceID());
        PropertyModifierTweener::Punch(target->get_transform(), key, [field] { return *field; }, [field](float v) { *field = v; },
                                       mode, amount, duration, Tween::Ease::Linear);
    };
    // The fields live in their components: a punch of a destroyed one is dropped with its tween.
    if (Shown(drift))
        punch(drift, kShakeProperty, &drift->rotationAmount, 1, strength, 0.8f);
    if (Shown(vignette) && vignette->get_enabled())
    {
        punch(vignette, kFirstEffectProperty, &vignette->intensity, 1, strength * 10, 0.8f);
        punch(vignette, kSecondEffectProperty, &vignette->chromaticAberration, 1, strength * 2, 0.8f);
    }
    if (Shown(lensDirt) && lensDirt->get_enabled())
    {
        punch(lensDirt, kFirstEffectProperty, &lensDirt->intensity, 1, strength * 3, 3.5f);
        punch(lensDirt, kSecondEffectProperty, &lensDirt->chromaticAberration, 1, 5.0f, 1.5f);
        punch(lensDirt, kThirdEffectProperty, &lensDirt->threshold, 2, 1.5f, 1.5f);
    }
}

void BattleShotController::EndBattle(bool destroyPlayer)
{
    sequence = HackyClipSequence();
    playerShip.Cleanup(!destroyPlayer);
    PlayBattleClip(playerShip.model, kBattleEndClip);
    opponentShip.Cleanup(false);
    PlayBattleClip(opponentShip.model, kBattleEndClip);
    ObjectPool::DestroyByGroupName(String(SpaceShipModel::kPoolGroup));
    if (Shown(opponentShip.model))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(opponentShip.model->get_gameObject().Get()));
    if (destroyPlayer && Shown(playerShip.model))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(playerShip.model->get_gameObject().Get()));
    for (auto* list : {&availableShips, &retiredShips})
    {
        for (const Ref<SpaceShipModel>& ship : *list)
            if (Shown(ship))
                ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(ship->get_gameObject().Get()));
        list->clear();
    }
}

void RegisterBattleShotControllerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BattleShotController>("", "BattleShotController")
        .Method<&BattleShotController::Awake>("Awake")
        .Method<&BattleShotController::Start>("Start")
        .Method<&BattleShotController::Update>("Update")
        .Field("fleetLayout", &BattleShotController::fleetLayout);
}
}
