#pragma once
// One side of a ship battle on screen. NewShipBattleUnitDisplay shows the ship's name, its shield
// and hull bars, its three condensed stats as labels (each change bursts and punches the label) and
// one status icon per unit status; the battle unit pushes its changes into it through
// IShipBattleUnitDisplay. A stat can be frozen while an action's bonus flies towards it and thawed
// when the bonus arrives. NewShipBattleActionButton is a compact action button with a progress fill
// and a ready pulse; no battle screen binds one.
//
//   display->Set(battle->player, battle->config);
//   ShipBattleUnit unit(battle->player, model, battle->config, logger, display.Get());

#include "game/features/ships/ActionState.h"
#include "game/features/ships/BattleBars.h"
#include "game/features/ships/BattleInterfaces.h"
#include "game/features/ships/ShipBattleWidgets.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <array>
#include <vector>

namespace Game
{
class UIPulse;

class NewShipBattleUnitDisplay final : public ReravUveruv::ViroZizuvadez, public IShipBattleUnitDisplay
{
    KORVO_SCRIPT_CLASS(NewShipBattleUnitDisplay, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kStatCount = 3;
    // The order changed stats are redrawn in.
    static constexpr std::array<int32_t, kStatCount> kRedrawOrder = {0, 2, 1};
    static constexpr float kPunchXY = 1.5f, kPunchZ = 1.0f;
    static constexpr float kPunchSeconds = 0.5f;

    ScriptRuntime::Ref<ShipBattleBar> shieldBar, hullBar;
    // Three entries each, by condensed stat type.
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<BattleStat>>> statLabels;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Transform>>> statAnchors;
    ScriptRuntime::Ref<ReravUveruv::GameObject> statEffectPrefab;
    ScriptRuntime::Ref<ReravUveruv::Transform> statusContainer;
    ScriptRuntime::Ref<ShipBattleStatusIcon> statusIconPrefab;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;

    std::array<int32_t, kStatCount> stats{-1, -1, -1};
    std::array<int32_t, kStatCount> previousStats{-1, -1, -1};
    std::array<bool, kStatCount> frozen{};
    std::array<ScriptRuntime::Ref<ReravUveruv::ParticleSystem>, kStatCount> statEffects;
    int32_t statuses = 0;
    // In the order they were added.
    std::vector<ScriptRuntime::Ref<ShipBattleStatusIcon>> statusIcons;

    void Start();
    // Nothing for a null unit; without a configuration the stats are left as they are.
    void Set(const ScriptRuntime::Ref<UnitSpec>& unit, const ScriptRuntime::Ref<BattleConfig>& config);
    void SetName(const ScriptRuntime::String& name);
    void Clear();

    void UpdateStats(const CondensedStats& next, bool animate) override;
    void UpdateShields(int32_t shields) override;
    void UpdateHull(int32_t hull) override;
    void UpdateStatuses(int32_t next) override;

    // Types other than 0, 1 and 2 are ignored (false for IsFrozen, null for DisplayForStat).
    void FreezeStat(int32_t type);
    void ThawStat(int32_t type);
    bool IsFrozen(int32_t type) const;
    ScriptRuntime::Ref<BattleStat> DisplayForStat(int32_t type) const;

private:
    void UpdateStat(int32_t type, bool animate);
    void AnimateStatUpdate(const ScriptRuntime::Ref<BattleStat>& label, int32_t type);
    void AddStatus(int32_t status);
    void RemoveStatus(int32_t status);
};

class NewShipBattleActionButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(NewShipBattleActionButton, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<ReravUveruv::Transform> fill;
    ScriptRuntime::Ref<WebSprite> shipIcon, crewIcon;
    ScriptRuntime::Ref<UIPulse> readyPulse;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> busyGroup;
    // Owned by its unit, which outlives the binding (the screen binds null first).
    const ActionState* actionState = nullptr;

    void Set(const ActionState* state);
    ScriptRuntime::Ref<UnitAction> get_Action() const;
    void Update();
};

void RegisterBattleUnitDisplayClasses(ScriptRuntime::ImageBuilder& image);
}
