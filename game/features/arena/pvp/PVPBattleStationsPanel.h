#pragma once
// The defending setup of one arena division: the ship that defends (one the division admits) and
// the crew on its battle stations. The panel edits a working inflation of the saved setup and
// compares it with a second one to know whether anything changed; nothing is sent until the
// player saves (the engage button, or leaving with changes after a confirmation).
//
//   PVPBattleStationsPanel::Open(division);

#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/crew/CrewTypes.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include <array>
#include <functional>
#include <vector>

namespace ReravUveruv::UI
{
class ScrollRect;
}

namespace Game
{
class BattleActionInfo;
class BattleStat;
class Crew;
class CrewCard;
class NetMsgResponse;
class RarityDisplay;
class SelectCrewPanel;
class Ship;
class ShipBattleActionDisplay;
class WebSprite;

// The stations editor: the ship's own action tiles, one tile per battle station with its seated
// crew member's action, the embedded crew picker and the selected tile's information.
class PVPBattleStationsDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PVPBattleStationsDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<SelectCrewPanel> picker;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> pickerGroup;
    ScriptRuntime::Ref<BattleActionInfo> actionInfo;
    ScriptRuntime::Ref<ReravUveruv::UI::ScrollRect> infoScroll;
    template <class T>
    using Entries = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>; // null: none
    Entries<ShipBattleActionDisplay> actionTiles;  // three by default
    Entries<ShipBattleActionDisplay> stationTiles; // four by default
    // Each tile's button, by the same index.
    Entries<ReravUveruv::UI::Button> actionButtons, stationButtons;
    template <class T>
    static int32_t SizeOf(const Entries<T>& entries)
    {
        return entries ? entries->Count() : 0;
    }
    // The entry at the index; none outside the list.
    template <class T>
    static ScriptRuntime::Ref<T> At(const Entries<T>& entries, int32_t index)
    {
        return index >= 0 && index < SizeOf(entries) ? (*entries)[index] : nullptr;
    }
    ReravUveruv::Color normalColor{1, 1, 1, 1}, bonusColor{0.3f, 1, 0.4f, 1};

    ScriptRuntime::Ref<Division> division;
    ScriptRuntime::Ref<Ship> ship;
    ScriptRuntime::Ref<Roster> roster; // the working setup's
    int32_t selectedIndex = 0;
    bool actionSelected = false;
    int32_t actionCount = 0;
    int32_t stationCount = 0;
    // Per station tile: whether its label shows the bonus colour.
    std::vector<bool> bonusShown;

    void Start();
    void Init(const ScriptRuntime::Ref<Division>& shownDivision, const ScriptRuntime::Ref<InflatedShipSetup>& setup);
    void OnSlotClick(int32_t index, bool isAction);
    void OnCrewSelected(const ScriptRuntime::Ref<Crew>& crew);
    void OnRemoveClick(int32_t index);
    void OnRosterChanged();
    Skill SkillForCurrentSlot() const;
    bool ValidateCrew(const ScriptRuntime::Ref<Crew>& crew) const;
    int32_t CompareCrew(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b) const;
    void DecorateCard(const ScriptRuntime::Ref<CrewCard>& card) const;
    void OpenCrewSelect();
    void CloseCrewSelect();
    void Cleanup();
    void InitSlots();
    void UpdateSlots();
    void UpdateSelectedSlots();
    void UpdateSelectedAction();

private:
    Skill StationSkill(int32_t index) const;
};

class PVPBattleStationsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PVPBattleStationsPanel, UIPanel)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, backButton, engageButton, nextShipButton, previousShipButton;
    ScriptRuntime::Ref<WebSprite> divisionImage, shipImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> divisionNameText, divisionDescriptionText, shipNameText, levelText, advancedStatText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> headerGroup;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    std::array<ScriptRuntime::Ref<BattleStat>, 5> stats;
    ScriptRuntime::Ref<ReravUveruv::GameObject> content;
    ScriptRuntime::Ref<PVPBattleStationsDisplay> display;

    ScriptRuntime::Ref<Division> division;
    ScriptRuntime::Ref<InflatedShipSetup> editSetup;
    ScriptRuntime::Ref<InflatedShipSetup> originalSetup; // null without a saved setup
    std::vector<ScriptRuntime::Ref<Ship>> eligibleShips;
    int32_t shipIndex = 0;

    int32_t get_Layer() override { return 6; }

    // Null, or a panel not registered, logs and changes nothing.
    static void Open(const ScriptRuntime::Ref<Division>& shown);
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void DisplayShip(const ScriptRuntime::Ref<Ship>& ship);
    void OnShipChange(int32_t direction);
    // Sends the working setup when it changed, then runs the action on success; runs it at once
    // when nothing changed.
    void SaveAndThen(std::function<void()> action);
    bool IsDirty() const;
    void OnEngageClick();
    void ReturnToMatchMaking();
    void OnCloseClick();
    void OnBackClick();
    void UpdateStats(const ScriptRuntime::Ref<Ship>& ship);

private:
    // Asks whether to save; confirm saves then runs the action, cancel runs it without saving.
    void LeaveAsking(std::function<void()> action);
    bool m_Started = false;
};

void RegisterPVPBattleStationsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
