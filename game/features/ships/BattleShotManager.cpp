#include "game/features/ships/BattleShotManager.h"

#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/config/Config.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipContent.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/platform/Performance.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace Game
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
bool Present(const ReravUveruv::Object* object) { return IsLiveObject(object); }

void LogLine(bool error, const std::string& text)
{
    const Ref<ScriptingObject> message(String(text.c_str()).Get());
    if (error)
        ReravUveruv::Debug::LogError(message);
    else
        ReravUveruv::Debug::LogWarning(message);
}

std::string NameOf(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

// What the last LoadSetup took a reference on, so the unload gives back exactly that.
struct LoadedSetup
{
    String setupBundle;
    std::vector<String> models; // each released once, without the variant
    std::vector<String> variantModels;
};

struct ManagerStatics
{
    Ref<BattleShotManager> instance;
    std::vector<std::string> calls;
    std::optional<LoadedSetup> loaded;
};
ManagerStatics& Statics()
{
    static ManagerStatics statics;
    return statics;
}
[[maybe_unused]] const bool s_StaticsReset = (ScriptRuntime::RegisterResetHook("BattleShotManager", [] {
                                                 Statics() = ManagerStatics();
                                                 PerformanceManager::set_inBattle(false);
                                             }),
                                             true);

BattleWeaponType WeaponOf(int32_t kind) { return kind == 2 ? BattleWeaponType::Super : BattleWeaponType::Regular; }

Ref<SpaceShipModel> SpaceShipModelShown()
{
    if (!SpaceShip::get_exists())
        return nullptr;
    const Ref<GameObject> model = SpaceShip::get_instance()->model;
    return Present(model.Get()) ? model->GetComponent<SpaceShipModel>() : nullptr;
}

Ref<SpaceShipModel> Instantiated(const Ref<ReravUveruv::Object>& asset, const String& name)
{
    const Ref<GameObject> prefab = ReravUveruv::As<GameObject>(asset.Get());
    if (!Present(prefab.Get()))
    {
        LogLine(true, "The battle ship model " + NameOf(name) + " did not load");
        return nullptr;
    }
    const Ref<GameObject> object = ShipContent::Source().Instantiate(prefab);
    const Ref<SpaceShipModel> model = object->GetComponent<SpaceShipModel>();
    if (!model)
    {
        LogLine(true, "The battle ship model " + NameOf(name) + " has no ship model");
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(object.Get()));
    }
    return model;
}
}

// [SECTION] Buckets

bool ShotBucket::Qualifies(int32_t type, int32_t advantage, int32_t newAdvantage, int32_t side) const
{
    if (!filter)
        return false;
    const int32_t wanted = type != BattleShotManager::kAmbientShot ? newAdvantage : 0;
    return filter->shotType == type && filter->advantage == advantage && filter->newAdvantage == wanted && filter->side == side;
}

Ref<ReravUveruv::AnimationClip> ShotBucket::GetNextClip()
{
    if (clips.empty())
        return nullptr;
    return ExtensionMethods::Jukebox(&played, &clips);
}

HackyClipSequence ShotBucket::GetNextHackyAnimationSequence() const { return ExtensionMethods::SelectRandom(&sequences); }

std::vector<ShotBucket> BattleShotManager::InitBuckets()
{
    std::vector<ShotBucket> all;
    for (int32_t side = 1; side <= 2; ++side)
    {
        const std::string prefix = "Side " + std::to_string(side) + " ";
        const auto add = [&](const std::string& name, int32_t type, int32_t before, int32_t after) {
            ShotBucket bucket;
            bucket.name = prefix + name;
            bucket.filter = ShotFilter(type, before, after, side);
            all.push_back(std::move(bucket));
        };
        add("Intro", kIntroShot, 0, 0);
        for (int32_t a = 0; a < 4; ++a)
            add("Ambient " + std::to_string(a), kAmbientShot, a, 0);
        for (int32_t a = 0; a < 4; ++a)
            for (int32_t n = 0; n < 4; ++n)
                add("Combat " + std::to_string(a) + " to " + std::to_string(n), kCombatShot, a, n);
        for (int32_t a = 0; a < 3; ++a)
            add("Steady " + std::to_string(a), kSteadyCombatShot, a, 0);
    }
    return all;
}

// [SECTION] The instance

std::vector<std::string>& BattleShotManager::Calls() { return Statics().calls; }

Ref<BattleShotManager> BattleShotManager::get_Instance()
{
    const Ref<BattleShotManager>& instance = Statics().instance;
    return Present(instance.Get()) ? instance : nullptr;
}

Ref<BattleShotManager> BattleShotManager::Create()
{
    const Ref<GameObject> object = GameObject::New(String("BattleShotManager"));
    const Ref<BattleShotManager> manager = object->AddComponent<BattleShotManager>();
    for (int i = 0; i < 2; ++i)
    {
        manager->m_Models[i] = std::make_unique<NullShipBattleModel>();
        manager->ships[i].model = manager->m_Models[i].get();
    }
    manager->m_ShipsReady = true;
    Statics().instance = manager;
    return manager;
}

void BattleShotManager::Start()
{
    Statics().instance = Ref<BattleShotManager>(this);
    savedQualityFlag = PerformanceManager::get_inBattle();
    PerformanceManager::set_inBattle(true);
}

void BattleShotManager::OnDestroy()
{
    UnwireModels();
    if (Statics().instance.Get() == this)
        Statics().instance = nullptr;
}

// [SECTION] Requests and the shot clock

void BattleShotManager::ChangeAdvantage(CombatAdvantage value)
{
    Calls().push_back("ChangeAdvantage(" + std::to_string(int32_t(value)) + ")");
    TryStartShot(kCombatShot, int32_t(value), false);
}

void BattleShotManager::StartCombatShot(CombatAdvantage value)
{
    Calls().push_back("StartCombatShot(" + std::to_string(int32_t(value)) + ")");
    TryStartShot(kCombatShot, int32_t(value), true);
}

void BattleShotManager::TryStartShot(int32_t type, int32_t newAdvantage, bool force)
{
    const bool isLong = minShotTime <= shotElapsed;
    if ((force && isLong) || (shotType == kAmbientShot && (force || isLong)))
    {
        shotTimeLeft = 0;
        pendingShot = ShotQueue{type, newAdvantage};
        return;
    }
    advantage = newAdvantage;
}

std::vector<ShotBucket*> BattleShotManager::FindQualifyingBuckets(int32_t type, int32_t newAdvantage)
{
    side = side == 1 ? 2 : 1;
    std::vector<ShotBucket*> found;
    for (ShotBucket& bucket : buckets)
        if (bucket.Qualifies(type, advantage, newAdvantage, side))
            found.push_back(&bucket);
    return found;
}

void BattleShotManager::Update() { Step(ReravUveruv::Time::get_deltaTime()); }

void BattleShotManager::Step(float deltaTime)
{
    if (!m_ShipsReady)
        return;
    shotTimeLeft -= deltaTime;
    shotElapsed += deltaTime;
    if (shotTimeLeft <= 0 && (!fleetSimulation || observing))
    {
        if (shotType == kIntroShot)
        {
            if (const std::function<void()> done = introComplete)
            {
                done();
                if (!Present(this))
                    return;
            }
            shotType = kAmbientShot;
            if (observing)
            {
                RestoreSimulation();
                return;
            }
        }
        PlayNextShot();
    }
    if (fleetSimulation && !observing && simulation)
        simulation->update(deltaTime / 5);
}

void BattleShotManager::PlayNextShot()
{
    const ShotQueue next = pendingShot.value_or(ShotQueue{kAmbientShot, advantage});
    shotType = next.shotType;
    const std::vector<ShotBucket*> found = FindQualifyingBuckets(next.shotType, next.advantage);
    if (!found.empty())
        PlayShotFromBucket(*found[size_t(ReravUveruv::Random::Range(0, int32_t(found.size())))], next.shotType);
    if (!Present(this))
        return;
    if (pendingShot)
        advantage = pendingShot->advantage;
    shotElapsed = 0;
    pendingShot.reset();
}

void BattleShotManager::PlayShotFromBucket(ShotBucket& bucket, int32_t type)
{
    if (bucket.clips.empty() || !bucket.filter)
        return;
    const bool combat = type != kAmbientShot && type != kIntroShot;
    const bool notIntro = type != kIntroShot;
    float length = 0;
    const bool hasController = Present(controller.Get());
    if (!bucket.sequences.empty())
    {
        const HackyClipSequence shot = bucket.GetNextHackyAnimationSequence();
        length = ExtensionMethods::TotalClipLength(&shot.clips);
        if (hasController)
            controller->PlayShot(shot, combat, notIntro);
    }
    else
    {
        const Ref<ReravUveruv::AnimationClip> clip = bucket.GetNextClip();
        length = Present(clip.Get()) ? clip->get_length() : 0.0f;
        if (hasController)
            controller->PlayShot(clip, combat, notIntro);
    }
    shotTimeLeft = length;
    if ((type == kCombatShot || type == kSteadyCombatShot) && onShotStart)
        onShotStart(length);
}

void BattleShotManager::SetIntroComplete(std::function<void()> action)
{
    introComplete = std::move(action);
    if (shotType == kIntroShot)
        return;
    // No intro runs: it is over at once. A copy: the action may clear the slot.
    if (const std::function<void()> done = introComplete)
        done();
}

// [SECTION] The ships' events

void BattleShotManager::RaiseHit(BattleWeaponType weapon, bool playerShip, const std::shared_ptr<WeaponHit>& hit) const
{
    if (const CombatShotHitHandler handler = hitHandler)
        handler(weapon, playerShip, hit);
}

void BattleShotManager::InvokePlayerShipFire(int32_t weaponKind, bool flag) const
{
    if (const CombatShotFireHandler handler = onFire)
        handler(weaponKind, flag, true);
}

void BattleShotManager::InvokeOpponentShipFire(int32_t weaponKind, bool flag) const
{
    if (const CombatShotFireHandler handler = onFire)
        handler(weaponKind, flag, false);
}

void BattleShotManager::WireModel(const Ref<SpaceShipModel>& model, bool player)
{
    const int index = player ? 0 : 1;
    ships[index].model = Present(model.Get()) ? static_cast<IShipBattleModel*>(model.Get()) : m_Models[index].get();
    if (!Present(model.Get()))
        return;
    ships[index].position = model->get_transform()->get_position();
    const ScriptRuntime::WeakRef<BattleShotManager> weak(this);
    m_FireKeys[index] = model->OnFireWeapon.Add([weak, player](int32_t kind, bool flag) {
        if (const Ref<BattleShotManager> self = weak.Lock(); Present(self.Get()))
            player ? self->InvokePlayerShipFire(kind, flag) : self->InvokeOpponentShipFire(kind, flag);
    });
    m_HitKeys[index] = model->OnHitByWeapon.Add([weak, player](int32_t kind, std::shared_ptr<WeaponHit> hit, Ref<SpaceShipModel>) {
        if (const Ref<BattleShotManager> self = weak.Lock(); Present(self.Get()))
            self->RaiseHit(WeaponOf(kind), player, hit);
    });
}

void BattleShotManager::UnwireModels()
{
    const Ref<SpaceShipModel> models[2] = {m_Player, m_Opponent};
    for (int i = 0; i < 2; ++i)
    {
        if (Present(models[i].Get()))
        {
            models[i]->OnFireWeapon.Remove(m_FireKeys[i]);
            models[i]->OnHitByWeapon.Remove(m_HitKeys[i]);
        }
        m_FireKeys[i] = m_HitKeys[i] = 0;
    }
}

// [SECTION] Scene set-up

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef BattleShotManager::InitShips(Ref<SpaceShipModel> player, Ref<SpaceShipModel> opponent,
                                                                          std::vector<Ref<SpaceShipModel>> backgrounds)
{
    for (int i = 0; i < 2; ++i)
        if (!m_Models[i])
            m_Models[i] = std::make_unique<NullShipBattleModel>();
    m_Player = player;
    m_Opponent = opponent;
    WireModel(player, true);
    WireModel(opponent, false);
    if (Present(controller.Get()))
    {
        co_yield StartCoroutine(controller->Init(player, opponent, backgrounds));
        if (!Present(this))
            co_return;
    }
    else
        LogLine(false, "The battle set-up has no shot controller");
    m_ShipsReady = true;
    shotType = kIntroShot;
    if (!fleetSimulation)
    {
        const std::vector<ShotBucket*> found = FindQualifyingBuckets(kIntroShot, 0);
        if (!found.empty())
            PlayShotFromBucket(*found[size_t(ReravUveruv::Random::Range(0, int32_t(found.size())))], kIntroShot);
        shotElapsed = 0;
    }
    else
    {
        observing = true;
        observed = true;
        simulation = ScriptRuntime::New<BossBattleSimulation>();
        simulation->init(simulatedShips);
        if (Present(controller.Get()) && Present(controller->shotCamera.Get()))
            simulation->camera = controller->shotCamera->get_gameObject();
        const auto simulated = [this](size_t index, const Ref<SpaceShipModel>& model) {
            if (index < simulation->ships.size() && simulation->ships[index] && Present(model.Get()))
                simulation->ships[index]->ship = model->get_gameObject();
        };
        simulated(0, opponent);
        simulated(1, player);
        if (Present(opponent.Get()))
            opponent->get_transform()->set_localScale(opponent->get_transform()->get_localScale() * 2.0f);
        if (Present(player.Get()) && Present(opponent.Get()))
        {
            player->FireContinuously(opponent.Get());
            opponent->FireContinuously(player.Get());
            for (int32_t i = 2; i < simulatedShips; ++i)
            {
                const Ref<GameObject> copy = ReravUveruv::Object::Instantiate<GameObject>(player->get_gameObject());
                copy->get_transform()->SetParent(player->get_transform()->get_parent(), true);
                const Ref<SpaceShipModel> model = copy->GetComponent<SpaceShipModel>();
                fleetShips.push_back(model);
                simulated(size_t(i), model);
                if (Present(model.Get()))
                    model->FireContinuously(opponent.Get());
            }
        }
        shotTimeLeft = shotElapsed = 0;
    }
    for (const Ref<SpaceShipModel>& model : {player, opponent})
        if (Present(model.Get()))
            model->inCombat = true;
}

void BattleShotManager::Observe()
{
    Calls().push_back("Observe");
    observed = true;
    if (Present(m_Player.Get()))
    {
        m_Player->SetRenderers(true);
        m_Player->isDead = false;
    }
}

void BattleShotManager::JoinFleetBattle()
{
    Calls().push_back("JoinFleetBattle");
    observing = false;
    for (const Ref<SpaceShipModel>& model : {m_Player, m_Opponent})
        if (Present(model.Get()))
            model->StopFireContinuously();
    if (simulation)
    {
        simulation->anchor = simulation->anchor * -1.0f + ReravUveruv::Random::onUnitSphere() * 10.0f;
    }
}

void BattleShotManager::RestoreSimulation()
{
    observing = false;
    observed = false;
    for (const Ref<SpaceShipModel>& model : fleetShips)
        if (Present(model.Get()))
            model->get_gameObject()->SetActive(true);
}

// [SECTION] Loading and unloading

ScriptRuntime::IEnumeratorRef BattleShotManager::LoadSetup(Ref<Battle> battle) { return LoadSetup(std::move(battle), FeatureSetup::get_currentSetup()); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef BattleShotManager::LoadSetup(Ref<Battle> battle, Ref<FeatureSetup> setup)
{
    Calls().push_back("LoadSetup");
    if (!battle || !battle->player || !battle->enemy)
        co_return;
    // A camera without a scene (a headless run's) has nothing to load.
    if (const Ref<BattleShotManager> existing = get_Instance(); existing && !existing->controller)
    {
        battle->setupLoaded = true;
        co_return;
    }
    if (Present(setup.Get()))
        FeatureSetup::DoClearFriends();
    ContentSource& source = ShipContent::Source();
    struct Pending
    {
        String name;
        std::shared_ptr<ContentLoad> load;
        bool counted = false;
    };
    std::vector<Pending> loads;
    LoadedSetup ledger;
    const bool fleet = battle->fleetBattle || battle->secondSceneFlag;
    ledger.setupBundle = String(fleet ? kFleetSetupBundle : kSetupBundle);
    const int32_t total = 2 + 2 * (battle->backgroundBattles ? int32_t(battle->backgroundBattles->GetLength()) : 0);
    int32_t loaded = 0;
    const String barKey(kLoadingBarConfigKey);
    const std::vector<String>& configured = Config::GetAllValueNames();
    const bool showBar = std::find(configured.begin(), configured.end(), barKey) != configured.end() &&
                         Config::GetString(barKey) == String(kLoadingBarConfigValue);
    if (showBar)
    {
        LoadingBarPanel::SetHeader(LanguageManager::Get(String(kLoadingHeaderKey)));
        LoadingBarPanel::StartTask(String(kLoadingTask), String(), true, false);
    }
    loads.push_back({ledger.setupBundle, source.Load(ledger.setupBundle, ledger.setupBundle)});
    const String opponentName = battle->enemy->modelName;
    loads.push_back({opponentName, SpaceShipModel::LoadModel(opponentName, false)});
    ledger.models.push_back(opponentName);
    Ref<SpaceShipModel> spaceModel = SpaceShipModelShown();
    const String playerName = battle->player->modelName;
    const bool ownModel = spaceModel && SpaceShip::get_instance()->loadedModelName == playerName;
    std::optional<size_t> playerLoad;
    if (!ownModel)
    {
        playerLoad = loads.size();
        loads.push_back({playerName, SpaceShipModel::LoadModel(playerName, true), true});
        ledger.variantModels.push_back(playerName);
        if (SpaceShip::get_exists())
            SpaceShip::get_instance()->UnloadModel();
        spaceModel = nullptr;
    }
    std::vector<std::pair<size_t, size_t>> backgroundLoads;
    if (battle->backgroundBattles)
        for (size_t i = 0; i < battle->backgroundBattles->GetLength(); ++i)
        {
            const Ref<BackgroundBattle> pair = (*battle->backgroundBattles)[i];
            const String a = pair ? pair->scene : String(), b = pair ? pair->setup : String();
            backgroundLoads.emplace_back(loads.size(), loads.size() + 1);
            loads.push_back({a, SpaceShipModel::LoadModel(a, false)});
            loads.push_back({b, SpaceShipModel::LoadModel(b, false)});
            ledger.models.push_back(a);
            ledger.models.push_back(b);
        }
    // The player's own model is not among the files counted.
    for (Pending& pending : loads)
        pending.counted = !pending.counted;
    Statics().loaded = ledger;
    while (true)
    {
        bool all = true;
        for (Pending& pending : loads)
        {
            if (pending.load && !pending.load->IsDone())
            {
                all = false;
                continue;
            }
            if (!pending.counted)
                continue;
            pending.counted = false;
            ++loaded;
            if (showBar)
            {
                LoadingBarPanel::SetTaskProgress(String(kLoadingTask), std::clamp(float(loaded) / float(total), 0.0f, 1.0f));
                LoadingBarPanel::SetTaskDisplay(String(kLoadingTask), pending.name, false);
            }
        }
        if (all)
            break;
        co_yield nullptr;
    }
    if (showBar)
        LoadingBarPanel::EndTask(String(kLoadingTask));

    const Ref<GameObject> prefab = loads[0].load ? ReravUveruv::As<GameObject>(loads[0].load->GetAsset().Get()) : nullptr;
    if (!Present(prefab.Get()))
    {
        LogLine(true, "The battle set-up " + NameOf(ledger.setupBundle) + " did not load");
        co_return;
    }
    const Ref<GameObject> scene = ShipContent::Source().Instantiate(prefab);
    const Ref<BattleShotManager> manager = scene->GetComponentInChildren<BattleShotManager>(true);
    if (!manager)
    {
        LogLine(true, "The battle set-up " + NameOf(ledger.setupBundle) + " has no shot manager");
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(scene.Get()));
        co_return;
    }
    Statics().instance = manager;
    manager->fleetSimulation = battle->secondSceneFlag;
    if (Present(setup.Get()) && Present(setup->shipsRoot.Get()))
        manager->get_transform()->set_position(setup->shipsRoot->get_position());
    const Ref<SpaceShipModel> opponent = Instantiated(loads[1].load ? loads[1].load->GetAsset() : nullptr, opponentName);
    Ref<SpaceShipModel> player = spaceModel;
    if (playerLoad)
        player = Instantiated(loads[*playerLoad].load ? loads[*playerLoad].load->GetAsset() : nullptr, playerName);
    std::vector<Ref<SpaceShipModel>> backgrounds;
    for (const auto& [a, b] : backgroundLoads)
        for (size_t index : {a, b})
            if (const Ref<SpaceShipModel> model = Instantiated(loads[index].load ? loads[index].load->GetAsset() : nullptr, loads[index].name))
                backgrounds.push_back(model);
    co_yield manager->StartCoroutine(manager->InitShips(player, opponent, backgrounds));
    battle->setupLoaded = true;
}

void BattleShotManager::UnloadSetup(const Ref<Battle>& battle)
{
    if (!battle)
        return;
    Calls().push_back("UnloadSetup");
    battle->setupLoaded = false;
    if (std::optional<LoadedSetup> ledger = std::exchange(Statics().loaded, std::nullopt))
    {
        ContentSource& source = ShipContent::Source();
        source.Unload(ledger->setupBundle);
        for (const String& name : ledger->models)
            SpaceShipModel::UnloadModel(name, false);
        for (const String& name : ledger->variantModels)
            SpaceShipModel::UnloadModel(name, true);
        return;
    }
    if (!battle->player || !battle->enemy)
        return;
    std::vector<Ref<BackgroundBattle>> backgrounds;
    if (battle->backgroundBattles)
        for (size_t i = 0; i < battle->backgroundBattles->GetLength(); ++i)
            backgrounds.push_back((*battle->backgroundBattles)[i]);
    UnloadSetup(battle->fleetBattle, battle->player->modelName, battle->enemy->modelName, backgrounds);
}

void BattleShotManager::UnloadSetup(bool fleet, const String& playerModel, const String& opponentModel,
                                    const std::vector<Ref<BackgroundBattle>>& backgrounds)
{
    ContentSource& source = ShipContent::Source();
    source.Unload(String(fleet ? kFleetSetupBundle : kSetupBundle));
    SpaceShipModel::UnloadModel(opponentModel, false);
    if (!(SpaceShip::get_exists() && SpaceShip::get_instance()->loadedModelName == playerModel))
        SpaceShipModel::UnloadModel(playerModel, true);
    for (const Ref<BackgroundBattle>& pair : backgrounds)
        if (pair)
        {
            SpaceShipModel::UnloadModel(pair->scene, false);
            SpaceShipModel::UnloadModel(pair->setup, false);
        }
}

// [SECTION] Ending

void BattleShotManager::Cleanup()
{
    Calls().push_back("Cleanup");
    hitHandler = nullptr;
    introComplete = nullptr;
    const Ref<SpaceShipModel> spaceModel = SpaceShipModelShown();
    if (Present(controller.Get()))
    {
        UnwireModels();
        controller->EndBattle(!spaceModel || spaceModel != m_Player);
    }
    if (spaceModel)
    {
        const Ref<SpaceShip> ship = SpaceShip::get_instance();
        const Ref<ReravUveruv::Transform> parent = Present(ship->shipParent.Get()) ? ship->shipParent : ship->get_transform();
        spaceModel->get_transform()->SetParent(parent, false);
        TransformExtensions::Reset(spaceModel->get_transform());
        spaceModel->inCombat = false;
        spaceModel->SetStatusFX(0);
        spaceModel->HideBodies();
    }
    else if (SpaceShip::get_exists())
        SpaceShip::get_instance()->LoadModelAsync();
    for (const Ref<SpaceShipModel>& model : fleetShips)
        if (Present(model.Get()))
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(model->get_gameObject().Get()));
    fleetShips.clear();
    PerformanceManager::set_inBattle(savedQualityFlag);
    FeatureSetup::OnBattleEnd();
    if (Statics().instance.Get() == this)
        Statics().instance = nullptr;
    if (Present(this))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(get_gameObject().Get()));
}

void RegisterBattleShotManagerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BattleShotManager>("", "BattleShotManager")
        .Method<&BattleShotManager::Start>("Start")
        .Method<&BattleShotManager::Update>("Update")
        .Method<&BattleShotManager::OnDestroy>("OnDestroy")
        .Field("minShotTime", &BattleShotManager::minShotTime)
        .Field("simulatedShips", &BattleShotManager::simulatedShips);
}
}
