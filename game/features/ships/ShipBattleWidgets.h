#pragma once
// The small widgets of ship-battle actions and stats: BattleStat (one stat's icon and number, with
// the stats' icon table and names), ShipBattleActionDisplay (one action's tile; a long press opens
// the action preview), ShipBattleAbilityItem (an action's ability), ShipBattleAbilityPopover (the
// short announcement of an action one side started) and the status icons' table.
//
//   tile->Set(action, /*total*/ true, unit.get());   // the unit's condensed stat with the bonus

#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/ships/BattleModel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/TextFormat.h"

#include "ReravUveruv.UI/Graphic.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Kits/Tween/Tween.h"

#include <memory>
#include <string>

namespace Game
{
class BattleActionInfo;
class SkillDisplay;

// The raw ship stats a preview shows, numbered as the icon table takes them.
enum class ShipStatType : int32_t
{
    Hull = 1,
    Shields = 2,
    Attack = 3,
    Evasion = 4,
    Accuracy = 5,
    CritChance = 6,
    CritBonus = 7,
    AttacksPerSecond = 8,
    ShieldRegen = 9,
};

class BattleStat final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BattleStat, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kIconCount = 10;

    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<Text::LumitextUI> valueText;

    // The localised name of stat 0, 1 or 2; a fixed text for any other.
    static ScriptRuntime::String NameForStat(CondensedStatType type);
    // The table's entry (0 to 9) of a condensed and of a raw type.
    static int32_t IconEntry(CondensedStatType type);
    static int32_t IconEntry(ShipStatType type);
    static ScriptRuntime::Ref<ImageRef> IconAt(int32_t entry);
    static ScriptRuntime::Ref<ImageRef> ImageRefForType(CondensedStatType type) { return IconAt(IconEntry(type)); }
    static ScriptRuntime::Ref<ImageRef> ImageRefForType(ShipStatType type) { return IconAt(IconEntry(type)); }
    // The member name of a raw type ("Attack"); its number for one without a name.
    static std::string NameOf(ShipStatType type);

    // In battle: with a base and as total, the base's condensed stat with the value added.
    void Set(CondensedStatType type, int32_t value, bool total, const IStatBase* base);
    // In previews: a condensed value converts through the server's ship configuration first.
    void Set(ShipStatType type, int32_t value, bool condensed, bool named);

private:
    ChangingNumberText m_Number;
};

// How a stat type styles an action tile.
class StatDisplay final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StatDisplay, ScriptingObject)
public:
    ReravUveruv::Color color{1, 1, 1, 1};
    ScriptRuntime::Ref<ReravUveruv::Material> material;
};

class ShipBattleActionDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipBattleActionDisplay, ReravUveruv::ViroZizuvadez)
public:
    using Callback = ScriptRuntime::Delegate<void()>;
    static constexpr float kFlashScale = 1.75f;
    static constexpr float kFlashSeconds = 1.0f;
    static constexpr float kFlashFadeDelay = 0.2f;
    static constexpr float kFlashFadeSeconds = 0.8f;
    static constexpr float kPunch = 0.15f;
    static constexpr float kPunchSeconds = 0.33f;

    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> styledGraphic;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> tintGraphic;
    ScriptRuntime::Ref<BattleStat> bonusStat;
    ScriptRuntime::Ref<WebSprite> shipIcon, crewIcon;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> selectFlash;
    ScriptRuntime::Ref<ReravUveruv::GameObject> emptyMarker;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> selection, filledGroup, emptyGroup;
    ScriptRuntime::Ref<SkillDisplay> skillDisplay;
    ScriptRuntime::Ref<UnitAction> Action;
    // Entries 0 to 2 by condensed stat type; an optional entry 3 styles the empty tile.
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<StatDisplay>>> statDisplays;

    void Set(const ScriptRuntime::Ref<UnitAction>& action, bool total, const IStatBase* base);
    void SetEmpty();
    void SetSkill(Skill skill);
    void SetSelection(bool selected);
    void RegisterPopupOnLongPress();
    void ShowInfo() { ShowInfo(Callback(), 0); }
    void ShowInfo(Callback callback, int32_t skill);
    void HideInfo();
    void DisplayInfo(const ScriptRuntime::Ref<BattleActionInfo>& info, int32_t skill);
    void TriggerSelect();
    // The stat display of the action's bonus type; none outside the table.
    ScriptRuntime::Ref<StatDisplay> StatDisplayFor(CondensedStatType type) const;

private:
    void UpdateVisibility();
};

class ShipBattleAbilityItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipBattleAbilityItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<WebSprite> icon, conditionIcon;
    ScriptRuntime::Ref<Text::LumitextUI> text;
    ScriptRuntime::Ref<ReravUveruv::GameObject> conditionMarker;
    ScriptRuntime::Ref<UnitAction> action;
    ScriptRuntime::Ref<ImageRef> actionIcon;

    // A null action changes nothing.
    void SetAbility(const ScriptRuntime::Ref<UnitAction>& shown, ScriptRuntime::Ref<ImageRef> shownIcon);
    static ScriptRuntime::String GetAbilityText(const ScriptRuntime::Ref<Ability>& ability, const ScriptRuntime::Ref<UnitAction>& shown,
                                                int32_t amount);
    void SetAbilityIcon();
};

class ShipBattleAbilityPopover final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipBattleAbilityPopover, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::RectTransform> rect;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
    ScriptRuntime::Ref<ShipBattleActionDisplay> actionDisplay;
    ScriptRuntime::Ref<Text::LumitextUI> nameText, categoryText;
    ReravUveruv::Color colorStat0{1, 1, 1, 1}, colorStat1{1, 1, 1, 1}, colorStat2{1, 1, 1, 1};
    float fadeDuration = 0.33f;
    float holdTime = 2.0f;
    std::shared_ptr<Tween::Sequence> sequence;

    void Start();
    void Show(const ScriptRuntime::Ref<UnitAction>& action);
    void ShowPopover(bool show, bool animate);
};

// One unit status shown by the battle's unit display: its name, its icon and an optional effect;
// setting a status punches the icon root (the icon's own transform without one). The icon table:
// statuses 1, 2 and 4, and the default, made once.
class ShipBattleStatusIcon final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipBattleStatusIcon, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kPunchXY = 1.1f, kPunchZ = 1.0f;
    static constexpr float kPunchSeconds = 0.5f;
    static constexpr int32_t kPunchVibrato = 1;
    static constexpr float kPunchElasticity = 0.0f;

    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
    ScriptRuntime::Ref<ReravUveruv::Transform> iconRoot;
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<Text::LumitextUI> label;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> effect;

    static ScriptRuntime::Ref<ImageRef> GetIconRef(int32_t status);
    // The member name of a status ("Cloaked"); its number for one without a name.
    static std::string NameOf(int32_t status);

    // The icon neither takes taps nor blocks them.
    void Start();
    void Set(int32_t status);
    int32_t get_Status() const { return m_Status; }
    const Tween::TweenRef& PunchTween() const { return m_Punch; }

private:
    int32_t m_Status = 0;
    Tween::TweenRef m_Punch;
};

// The action's text: its bonus, its status and its penalty.
ScriptRuntime::String BuildActionDescription(const ScriptRuntime::Ref<UnitAction>& action);

void RegisterShipBattleWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
