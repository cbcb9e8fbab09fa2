#pragma once
// One button of a battle screen's action rows, bound to one action state of a battle unit. Each
// frame it shows where the action stands (charged, charging through its phases, engaged, cooling
// down, used up) with its colours, groups and particle effects, the unit's stat with the bonus
// the action would give now, and the uses left. The screen adds the click listener (player row)
// and calls StartAction on the unit; the button flies the bonus to the unit display when the
// player used the action (AnimateStats) and punches when the enemy did (AnimateEnemyAction). A
// long press opens the action preview.
//
//   button->Set(&unit.actions[i], &unit);   // Clear (or Set(nullptr, ...)) before the unit goes

#include "game/core/config/WebSprite.h"
#include "game/features/ships/ActionState.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/util/TextFormat.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <functional>

namespace Game
{
class ShipBattleUnit;

// How one bonus stat type styles the button.
class StatParticles final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StatParticles, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> activeParticles;
    ReravUveruv::Color color{1, 1, 1, 1};
    ScriptRuntime::Ref<ReravUveruv::Material> material;
};

class ShipBattleActionButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipBattleActionButton, ReravUveruv::ViroZizuvadez)
public:
    using Done = std::function<void()>;

    static constexpr float kChargedPunch = 0.4f, kChargedPunchSeconds = 0.2f;
    static constexpr int32_t kChargedPunchVibrato = 10;
    static constexpr float kUsePunch = 0.8f, kUsePunchSeconds = 0.2f;
    static constexpr float kEnemyPunch = 0.8f, kEnemyPunchSeconds = 0.8f;
    static constexpr float kFlyFadeInSeconds = 0.2f, kFlyFadeInDelay = 0.25f;
    static constexpr float kFlySeconds = 0.5f, kFlyDelay = 0.45f;
    static constexpr float kFlyFadeOutSeconds = 0.1f;
    static constexpr float kFlyHomeSeconds = 0.1f, kFlyHomeDelay = 0.5f;
    // Below this the cooldown fill shows full.
    static constexpr float kFullCooldownEpsilon = 0.001f;

    ScriptRuntime::Ref<ReravUveruv::Material> inactiveMaterial;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> styledGraphic;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<BattleStat> bonusLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> bonusLabelImage;
    ScriptRuntime::Ref<WebSprite> shipIcon, crewIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> extraTint;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> cooldownGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> cooldownFill;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> halfTint;
    ScriptRuntime::Ref<BattleStat> flyingLabel;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> flyingLabelGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> idleGroup, activeGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> frameTint;
    ScriptRuntime::Ref<Text::LumitextUI> secondsText;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::GameObject>>> usePips;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> usesGroup;
    ScriptRuntime::Ref<Text::LumitextUI> chargeCountText;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Image>>> chargeFills;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::GameObject>>> chargeSlots;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> chargeGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> cooldownParticlesPrefab, abilityReadyParticlesPrefab;
    // By bonus stat type 0, 1 and 2.
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<StatParticles>>> statParticles;

    // Run time.
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> cooldownParticles, abilityReadyParticles;
    ActionState* actionState = nullptr;
    ShipBattleUnit* unit = nullptr;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> activeParticles;
    ScriptRuntime::Ref<ReravUveruv::Animation> activeAnimation;
    int32_t activeParticlesType = -1;
    int32_t lastMode = -1;
    int32_t lastSeconds = -1;
    bool abilityWillFire = false;
    ReravUveruv::Vector3 baseScale{1, 1, 1};
    ReravUveruv::Vector3 flyHome;

    void Awake();
    void Start();
    void Update();

    // A null state leaves the button cleared.
    void Set(ActionState* state, ShipBattleUnit* boundUnit);
    void Clear();
    ScriptRuntime::Ref<UnitAction> get_Action() const { return actionState ? actionState->Action() : nullptr; }
    // onDone runs when the label arrives (at once without a flying label).
    void AnimateStats(ReravUveruv::Vector3 target, Done onDone);
    void AnimateEnemyAction();
    void ShowInfo();
    void HideInfo();

private:
    void SetupParticles();
    ScriptRuntime::Ref<StatParticles> StatParticlesFor(CondensedStatType type) const;
    void LoadActiveParticles(int32_t type);
    void SetColor(ReravUveruv::Color c);
    void OnModeChanged(ActionMode mode);
    void UpdateCooldownText();
    void OnChargePhaseChanged();
    void UpdateChargePhaseImages();
    void OnStatusChanged();
    void UpdateBonusText();
    void UpdateLimitInfo();
    void SetInteractable(bool on);
    void Punch(float amount, float seconds, int32_t vibrato, float elasticity, Tween::Ease ease);

    int32_t m_StatusToken = 0, m_BaseStatsToken = 0, m_PhaseToken = 0;
    ChangingNumberText m_SecondsNumber, m_ChargeCountNumber;
};

void RegisterShipBattleActionButtonClasses(ScriptRuntime::ImageBuilder& image);
}
