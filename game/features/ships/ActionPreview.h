#pragma once
// ActionPreviewPopup: the tooltip-like panel (layer 9) a long press opens beside an action tile or a
// battle button: name, description, timings, bonus, ability, charge phases, use limit and, outside
// battle, the crew member's own ship bonuses and whether they have the skill the slot needs.
// BattleActionInfo shows the same description embedded in a screen. Both describe through one set
// of helpers (ActionDescriber).

#include "game/features/ships/ShipBattleWidgets.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/UITooltip.h"

#include "ReravUveruv.UI/Button.h"

namespace Game
{
class ChargingPhaseObjects final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ChargingPhaseObjects, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    ScriptRuntime::Ref<Text::LumitextUI> text;
};

class LimitedUseObjects final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LimitedUseObjects, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
};

// The description fields the popup and the embedded info share (members of each, so a prefab's
// copy keeps them).
#define KORVO_ACTION_DESCRIPTION_FIELDS                                                                          \
    ScriptRuntime::Ref<Text::LumitextUI> nameText, descriptionText, timingText, advancedText;                   \
    ScriptRuntime::Ref<BattleStat> bonusStat;                                                                    \
    ScriptRuntime::Ref<ShipBattleActionDisplay> actionDisplay;                                                   \
    ScriptRuntime::Ref<ShipBattleAbilityItem> abilityItem;                                                       \
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Graphic>>> tintedGraphics;       \
    ScriptRuntime::Ref<ReravUveruv::GameObject> limitedRoot;                                                     \
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<LimitedUseObjects>>> limitedPips;                 \
    ScriptRuntime::Ref<ReravUveruv::GameObject> chargeRoot;                                                      \
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ChargingPhaseObjects>>> chargeRows;               \
    int32_t skill = 0;                                                                                           \
    ScriptRuntime::Ref<UnitAction> currentAction;

// The shared description steps.
class ActionDescriber
{
public:
    // One phase's line; number counts from 1 and the charge time is the sum of phases 1 to number.
    static ScriptRuntime::String SetChargeText(const ScriptRuntime::Ref<UnitAction>& action, const ScriptRuntime::Ref<ChargePhase>& phase,
                                               int32_t number);
    // Whether a battle is on screen.
    static bool InBattle();
};

class ActionPreviewPopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ActionPreviewPopup, UIPanel)
public:
    using Callback = ScriptRuntime::Delegate<void()>;
    static constexpr int32_t kLayer = 9;

    ScriptRuntime::Ref<ReravUveruv::RectTransform> tooltipContent;
    KORVO_ACTION_DESCRIPTION_FIELDS
    ScriptRuntime::Ref<ReravUveruv::GameObject> actionButtonRoot;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> actionButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButtonA, closeButtonB;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> extraButton;
    ScriptRuntime::Ref<UITooltip> tooltip;
    bool isOpen = false;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    // A null action changes nothing.
    void Set(const ScriptRuntime::Ref<UnitAction>& action, ScriptRuntime::Ref<ReravUveruv::RectTransform> anchor,
             ReravUveruv::Color color, Callback onAction, bool showClose, int32_t requiredSkill);
    void ClosePreview();
    void EnableClose(bool enabled);
};

class BattleActionInfo final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BattleActionInfo, ReravUveruv::ViroZizuvadez)
public:
    KORVO_ACTION_DESCRIPTION_FIELDS
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> content;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> placeholder;

    // A null action clears.
    void Set(const ScriptRuntime::Ref<UnitAction>& action, ReravUveruv::Color color, int32_t requiredSkill);
    void Clear();
};

void RegisterActionPreviewClasses(ScriptRuntime::ImageBuilder& image);
}
