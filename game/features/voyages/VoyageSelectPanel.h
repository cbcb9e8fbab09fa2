#pragma once
// The screen on which the voyage on offer is set up and started (layer 6): one seat per crew slot
// of the description, filled through the embedded crew picker, a ship chooser, the six skill
// totals and the antimatter total; then a naming state that reveals the ship and crew and
// commissions the voyage. Seated crew carry active status 5 while on this screen.

#include "game/features/crew/CrewRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace Game
{
class CrewCard;
class GenericListLeftRightFlipper;
class SelectCrewPanel;
class ShipInfo;
class SkillDisplay;
class SkillValue;
class VoyageCrewSlot;
class VoyageDescription;
class WebSprite;

// One seat of the screen.
class VoyageSelectionCrew final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageSelectionCrew, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> unselectedGrp;
    ScriptRuntime::Ref<WebSprite> skillIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> slotNameTxt;
    ScriptRuntime::Ref<ReravUveruv::GameObject> selectedGrp;
    ScriptRuntime::Ref<CrewCard> crewCard;
    ScriptRuntime::Ref<WebSprite> selectedSkillIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> traitTxt;
    ReravUveruv::Color traitMatchColor{0.28f, 0.52f, 0.24f, 1};
    ReravUveruv::Color traitMissColor{0.82f, 0.27f, 0.27f, 1};
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> traitFx;
    ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> traitBacking;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> traitGlow;
    ScriptRuntime::Ref<ReravUveruv::Animation> selectAnim;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    // The crew shown, set by SetCrew (the card holds its crew weakly).
    ScriptRuntime::Ref<Crew> seated;

    void Setup(ScriptRuntime::Ref<ReravUveruv::Transform> parent, ScriptRuntime::Ref<VoyageCrewSlot> slot);
    void SetCrew(ScriptRuntime::Ref<VoyageCrewSlot> slot, ScriptRuntime::Ref<Crew> crew);
};

// The ship chooser.
class VoyageSelectionShip final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageSelectionShip, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Text> antimatterTxt;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> traitTxt;
    ReravUveruv::Color traitMatchColor{0.28f, 0.52f, 0.24f, 1};
    ReravUveruv::Color traitMissColor{0.82f, 0.27f, 0.27f, 1};
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> traitFx;
    ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> hiddenPartA;
    ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> hiddenPartB;
    ScriptRuntime::Ref<ReravUveruv::Animation> selectAnim;
    ScriptRuntime::Ref<GenericListLeftRightFlipper> flipper;

    void Setup(ScriptRuntime::Ref<ReravUveruv::Transform> parent);
    void SetShip(ScriptRuntime::Ref<ShipInfo> ship);
};

class VoyageSelectPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VoyageSelectPanel, UIPanel)
public:
    static constexpr int32_t kSkillCount = 6;
    // A rising total's punch (1.1, 1.1, 1.0); a portrait's (1.15, 1.15, 1.0).
    static ReravUveruv::Vector3 TotalPunch() { return ReravUveruv::Vector3(1.1f, 1.1f, 1.0f); }
    static constexpr float kTotalPunchSeconds = 0.75f;
    static ReravUveruv::Vector3 PortraitPunch() { return ReravUveruv::Vector3(1.15f, 1.15f, 1.0f); }
    static constexpr float kPortraitPunchSeconds = 0.5f;
    static constexpr float kPortraitInterval = 0.15f;
    static constexpr float kRevealSeconds[3] = {2.0f, 0.5f, 0.5f};
    static constexpr float kPickerSlideSeconds = 0.5f;

    ScriptRuntime::Ref<ReravUveruv::GameObject> selectionGrp;
    ScriptRuntime::Ref<WebSprite> backgroundImage;
    ScriptRuntime::Ref<SelectCrewPanel> selectCrewPanel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeBtn;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> nextBtn;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> infoBtn;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> antimatterTxt;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<SkillDisplay>>> skillDisplays; // skills 1 to 6
    ScriptRuntime::Ref<VoyageSelectionShip> shipPrefab;
    ScriptRuntime::Ref<VoyageSelectionCrew> crewSlotPrefab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> slotRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> nameGrp;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> nameInput;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> commissionBtn;
    ScriptRuntime::Ref<WebSprite> shipImage;
    ScriptRuntime::Ref<WebSprite> captainImage;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> crewPortraitRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> nameStep1, nameStep2, nameStep3, nameStep4;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> nameFx;
    ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> nameStateControl;
    std::vector<ScriptRuntime::Ref<VoyageSelectionCrew>> slotWidgets;
    std::vector<ScriptRuntime::Ref<Crew>> slotCrew;
    ScriptRuntime::Ref<VoyageCrewSlot> currentSlot;
    ScriptRuntime::Ref<VoyageSelectionCrew> currentSlotWidget;
    std::optional<int32_t> shipIndex;
    std::map<std::string, ScriptRuntime::Ref<SkillValue>> skillTotals; // by skill key
    ScriptRuntime::Ref<VoyageSelectionShip> shipWidget;
    ScriptRuntime::Ref<ReravUveruv::GameObject> portraitTemplate;

    int32_t get_Layer() override { return 6; }
    void OnEnter() override;
    void OnExit() override;
    void SetVoyageOrders();
    void ShowSelectionPanel(ScriptRuntime::Ref<VoyageCrewSlot> slot, ScriptRuntime::Ref<VoyageSelectionCrew> widget);
    static ScriptRuntime::String Title(Skill skill);
    bool ValidateCrew(const ScriptRuntime::Ref<Crew>& crew) const;
    // core + (min + max) / 2, truncated; 0 for a skill the crew lacks.
    static float EvaluateSkillAverage(const ScriptRuntime::Ref<Crew>& crew, Skill skill);
    static int32_t ModifiedSkillValue(const ScriptRuntime::Ref<Crew>& crew, Skill skill);
    void DecorateCard(const ScriptRuntime::Ref<CrewCard>& card);
    void OnCrewSelect(const ScriptRuntime::Ref<Crew>& crew);
    void OnCrewSelect(const ScriptRuntime::Ref<Crew>& crew, int32_t seatIndex, int32_t childIndex);
    void UpdateSkillValues();
    void RecalculateSkillTotals();
    void UpdateSkillValue(const ScriptRuntime::Ref<SkillDisplay>& display, Skill skill);
    ScriptRuntime::Ref<SkillDisplay> SkillDisplayAt(int32_t index) const;
    void UpdateAntimatterTotal();
    void UpdateCommissionable();
    void OnShipChange(int32_t index);
    void GoToNameState();
    ScriptRuntime::IEnumeratorRef PlayNameState();
    void CommissionVoyage();
    void ClosePanel();

    // The antimatter total last shown.
    int32_t get_AntimatterTotal() const { return m_Antimatter; }

private:
    ScriptRuntime::Ref<ShipInfo> ChosenShip() const;
    std::function<bool()> SameVisit();

    int32_t m_Antimatter = 0;
    int32_t m_Visit = 0;
};

void RegisterVoyageSelectPanelClasses(ScriptRuntime::ImageBuilder& image);
}
