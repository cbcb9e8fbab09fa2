#pragma once
// A stat shown as a row of pips: the level's pips, then bonus pips in the palette's bonus colour
// where room is left, and the stat's icon.

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "ReravUveruv.UI/Image.h"

namespace Game
{
// The stat kinds of the pips.
enum class StatType : int32_t
{
    Attack = 0,
    Evasion = 1,
    Accuracy = 2,
};

// The icons, in this order.
class StatIconSprites final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StatIconSprites, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::Sprite> attackVariant2;
    ScriptRuntime::Ref<ReravUveruv::Sprite> attackVariant1;
    ScriptRuntime::Ref<ReravUveruv::Sprite> attackDefault;
    ScriptRuntime::Ref<ReravUveruv::Sprite> evasionIcon;
    ScriptRuntime::Ref<ReravUveruv::Sprite> accuracyIcon;
};

class ShipStatPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipStatPrefab, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kPipCount = 5;
    // The palette entry of bonus pips.
    static constexpr int32_t kBonusColorEntry = 24; // lime

    ShipStatPrefab();

    // Pips below value on, then min(pips - value, bonus) bonus pips; the icon by type (attack by
    // variant 1 or 2, else its default); another type keeps the icon. A missing pip is skipped.
    void Set(StatType type, int32_t value, int32_t bonus, int32_t variant);
    // Every pip, then the icon.
    void SetColor(ReravUveruv::Color color);

    int32_t get_statValue() const { return statValue; }
    void set_statValue(int32_t value) { statValue = value; }
    int32_t get_statBonus() const { return statBonus; }
    void set_statBonus(int32_t value) { statBonus = value; }

    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Image>>> pips;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> icon;
    ScriptRuntime::Ref<StatIconSprites> sprites;
    int32_t statValue = 0;
    int32_t statBonus = 0;
};

void RegisterShipStatPrefabClasses(ScriptRuntime::ImageBuilder& image);
}
