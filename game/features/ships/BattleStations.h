#pragma once
// The battle stations of the pre-battle screen: BattleStationsDisplay shows one
// BattleStationSlotDisplay per station of the captain's current ship; a tap opens the crew picker
// to seat or remove crew. Seating is optimistic: the roster changes at once and
// BattleStationsMessages follows; a refusal puts back the slot the request was sent for.
//
//   display->Init();     // on entering the screen
//   display->Cleanup();  // on leaving it

#include "game/core/net/NetMsg.h"
#include "game/features/crew/CrewTypes.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "ReravUveruv.UI/Button.h"

#include <cstdint>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Crew;
class Roster;
class SelectCrewPanel;
class Ship;
class ShipBattleActionDisplay;
class SkillDisplay;
class Slot;
class UnitAction;

class BattleStationsMessages
{
public:
    // POST: the crew id, then the slot.
    static void AddCrew(int32_t crewId, int32_t slotIndex, CallbackDelegate onSuccess, CallbackDelegate onError);
    // POST: the crew id.
    static void RemoveCrew(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError);
};

class BattleStationSlotDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BattleStationSlotDisplay, ReravUveruv::ViroZizuvadez)
public:
    // Scene references, each optional.
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<ShipBattleActionDisplay> actionDisplay;
    ScriptRuntime::Ref<ReravUveruv::GameObject> actionGroup, altEmptyGroup, requirementGroup;
    ScriptRuntime::Ref<Text::LumitextUI> text;
    ScriptRuntime::Ref<SkillDisplay> skillDisplay;
    bool useAltEmpty = false;

    ScriptRuntime::Ref<UnitAction> get_Action() const;
    void SetSlot(const ScriptRuntime::Ref<Slot>& slot);
    // The action as a battle-station action of the ship; none shows the slot empty.
    void Set(const ScriptRuntime::Ref<UnitAction>& action, const ScriptRuntime::Ref<Ship>& ship);
    void UpdateVisibility();
    void ShowInfo(bool showClose);
    void SetSelection(bool selected);
    void Cleanup();

private:
    ScriptRuntime::Ref<UnitAction> m_Action;
};

class BattleStationsDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BattleStationsDisplay, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kSlotCount = 5;

    // Scene references.
    ScriptRuntime::Ref<Text::LumitextUI> countLabel;
    ScriptRuntime::Ref<SelectCrewPanel> picker;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<BattleStationSlotDisplay>>> slots;
    // Raised whenever the roster changes while bound.
    ScriptRuntime::Delegate<void()> changed;

    // While bound.
    ScriptRuntime::Ref<Roster> roster;
    ScriptRuntime::Ref<Ship> ship;
    int32_t selectedIndex = -1;

    void Start();
    void Init();
    void Cleanup();
    void CloseCrewSelect();
    static bool ValidateCrew(const ScriptRuntime::Ref<Crew>& crew);

    void OnSlotClick(int32_t index);
    void OnCrewSelected(const ScriptRuntime::Ref<Crew>& crew);
    void OnCrewSelectClosed();
    void OnRemoveClick(int32_t index);
    void OnRosterChanged();
    void OnDestroy();

private:
    ScriptRuntime::Ref<BattleStationSlotDisplay> SlotAt(int32_t index) const;
    Skill SlotSkill(int32_t index) const;
    void InitSlots();
    void UpdateSlots();
    void UpdateSelectedAction();
    void Listen(bool on);
    void RefreshPicker() const;

    ScriptRuntime::Ref<Roster> m_Listened;
};

void RegisterBattleStationsClasses(ScriptRuntime::ImageBuilder& image);
}
