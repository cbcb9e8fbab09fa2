#pragma once
// ConflictCrewSelectPanel (layer 6): the screen before a conflict starts. It shows the quest's
// name, description and suggested traits, the difficulty with its cost, completion stars,
// jackpots and lock, the crew slots (each filled through its crew picker) and the challenge tree
// behind it, tinted by whether some selected crew member can beat each challenge; a tapped node
// fills the tooltip. Start pays the cost, locks the UI and asks the server to start the conflict;
// its answer opens the conflict screen.
//
//   ConflictCrewSelectPanel::Open(quest, context, MasteryLevel(0), std::nullopt);
//
// A crew member occupies one slot at most; while the screen fills or empties every slot at once
// the per-slot refresh is held back and runs once afterwards.

#include "game/features/crew/CrewSlot.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <array>
#include <optional>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class Cost;
class CrewCard;
class DifficultyLevelSprites;
class ExpeditionContent;
class ExpeditionCrewCardDecorator;
class ExpeditionTimer;
class ItemDisplay;
class NetMsgResponse;
class SelectCrewPanel;
class SkillDisplay;
class TopHudBar;

// The screen's fixed texts and keys.
namespace ConflictCrewSelectTexts
{
inline constexpr char kStartLabelKey[] = "conflict_crew_select_start";
inline constexpr char kTooltipDefaultKey[] = "conflict_crew_select_tooltip_default";
inline constexpr char kMissionOverTitleKey[] = "conflict_crew_select_mission_over_title";
inline constexpr char kMissionOverMessageKey[] = "conflict_crew_select_mission_over_message";
inline constexpr char kRequirementsTitle[] = "Crew requirements";
inline constexpr char kRequirementsMessage[] = "Fill every slot with crew that is free and meets the requirements.";
inline constexpr char kEnergyIcon[] = "icons/energy";
inline constexpr char kListSeparator[] = ", ";
inline constexpr char kJackpotTotalPrefix[] = "/";
}

// One crew slot of the screen: the crew member's card or the empty state, the picker that fills
// it and the expedition bonus of a special crew member.
class ConflictCrewSlot final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ConflictCrewSlot, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kBonusFadeSeconds = 0.2f;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> slotButton;
    ScriptRuntime::Ref<CrewCard> crewCard;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> unequipButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> unequipRoot;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> emptyGroup;
    ScriptRuntime::Ref<SelectCrewPanel> picker;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> frame;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> bonusGroup;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> bonusParticles;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> bonusGraphic;
    ScriptRuntime::Ref<ReravUveruv::GameObject> changeHint;
    ScriptRuntime::Ref<ExpeditionCrewCardDecorator> cardDecorator;
    ScriptRuntime::Ref<ConflictQuest> quest;
    ScriptRuntime::Ref<ExpeditionContent> expedition;
    // Told the slot's new crew member (none when emptied).
    std::vector<CrewHandler> onCrewChanged;

    void Start();
    void Init(const ScriptRuntime::Ref<ConflictQuest>& shown, const ScriptRuntime::Ref<Crew>& crew);
    void SetCrew(const ScriptRuntime::Ref<Crew>& crew);
    ScriptRuntime::Ref<Crew> get_Crew() const;
    float EvaluateSkill(const ScriptRuntime::Ref<Crew>& crew, Skill skill) const;
    void OnSlotClick();
    void OnUnequipClick();
    void ShowBonus();
    void HideBonus();

private:
    bool m_Wired = false;
};

// The tooltip of a tapped challenge: its skill and difficulty, locks, trait bonuses and critical
// reward; the default view while nothing is tapped.
class NodeTooltip final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NodeTooltip, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> skillGroup, locksGroup, rewardsGroup, traitsGroup, defaultView;
    ScriptRuntime::Ref<ConflictQuest> quest;
    ScriptRuntime::Ref<Text::LumitextUI> tooltipTitle;
    ScriptRuntime::Ref<SkillDisplay> skillDisplay;
    ScriptRuntime::Ref<Text::LumitextUI> locksText;
    ScriptRuntime::Ref<ItemDisplay> rewardDisplay;
    ScriptRuntime::Ref<Text::LumitextUI> traitsText;
    ScriptRuntime::Ref<Challenge> challenge;
    // The difficulty the skill display shows (the screen's mastery).
    MasteryLevel mastery = MasteryLevel(0);

    void Set(const ScriptRuntime::Ref<Challenge>& shown);
    void SetDefaultView();
    void ResetSkillDifficulties();

private:
    void ShowSkill();
    void ShowTraits();
    void ShowLocks();
    void ShowRewards();
};

// The screen's parts, each optional.
class ConflictCrewSelectUI final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ConflictCrewSelectUI, ScriptingObject)
public:
    ScriptRuntime::Ref<Text::LumitextUI> titleText, descriptionText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<BuyButton> startButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> requirementsWarning, completionGroup, lockedGroup;
    ScriptRuntime::Ref<TopHudBar> topBar;
    ScriptRuntime::Ref<ReravUveruv::GameObject> cadetObject1, standardObject, cadetObject2, cadetObject3;
    ScriptRuntime::Ref<Text::LumitextUI> cadetText, suggestedTraitsText;
    ReravUveruv::Color traitHighlightColor = ReravUveruv::Color(1, 1, 1, 1);
    ReravUveruv::Color unreachableColor = ReravUveruv::Color(1, 0, 0, 1);
    ReravUveruv::Color reachableColor = ReravUveruv::Color(0, 1, 0, 1);
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ConflictCrewSlot>>> slots; // none: no slot
    ScriptRuntime::Ref<DifficultyLevelSprites> levelSprites;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> nextLevelButton, previousLevelButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> levelImage;
    ScriptRuntime::Ref<Text::LumitextUI> levelNameText, jackpotsClaimedText, jackpotsTotalText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> jackpotPreviewButton;
    std::array<ScriptRuntime::Ref<ReravUveruv::UI::Image>, 3> starImages;
    ReravUveruv::Color starOnColor = ReravUveruv::Color(1, 1, 1, 1);
    ReravUveruv::Color starOffColor = ReravUveruv::Color(0.3f, 0.3f, 0.3f, 1);
    ScriptRuntime::Ref<Text::LumitextUI> lockedMessageText;
    ScriptRuntime::Ref<ExpeditionTimer> expeditionTimer;

    size_t SlotCount() const { return slots ? slots->GetLength() : 0; }
    ScriptRuntime::Ref<ConflictCrewSlot> Slot(size_t i) const { return i < SlotCount() ? (*slots)[i] : nullptr; }
};

class ConflictCrewSelectPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConflictCrewSelectPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static constexpr int32_t kEnergyCurrency = 3;
    static constexpr int32_t kCadetTicketCurrency = 4;

    ScriptRuntime::Ref<ConflictCrewSelectUI> ui;
    ScriptRuntime::Ref<NodeTooltip> tooltip;
    ScriptRuntime::Ref<QuestContext> questContext;
    ScriptRuntime::Ref<ConflictQuest> quest;
    bool crewReady = false;
    bool listening = true;
    std::optional<std::vector<int32_t>> presetCrewIds;
    std::vector<ScriptRuntime::Ref<Crew>> selectedCrew;
    MasteryLevel mastery = MasteryLevel(0);
    std::array<ScriptRuntime::Ref<ReravUveruv::Sprite>, 3> difficultySprites;

    // Stores the quest (also into the tooltip), the context, the mastery and the crew to preselect,
    // and opens the registered panel (nothing without one).
    static void Open(const ScriptRuntime::Ref<ConflictQuest>& quest, const ScriptRuntime::Ref<QuestContext>& context, MasteryLevel mastery,
                     std::optional<std::vector<int32_t>> presetCrewIds);

    int32_t get_Layer() override { return kLayer; }
    ScriptRuntime::Ref<QuestMastery> get_CurrentMastery() const;
    // Whether the captain holds this quest.
    bool Questing() const;

    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnEscapePressed() override;
    void OnCloseClick();

    void InitSelectedCrew(const std::vector<int32_t>& ids);
    void UpdateUI();
    void OnDifficultyChange(int32_t delta);
    void SetCompletionStars();
    bool CurrentDifficultyLocked(ScriptRuntime::String* message) const;
    void UpdateCompletionFields();
    void HighlightUnclaimedJackpotChallenges();
    void CheckRequirementsMet();
    bool CrewMeetsRequirements() const;
    void HighlightReachableChallengeNodes();
    bool AnyCrewCanComplete(const Challenge& challenge) const;
    void RebuildSuggestedTraitText();
    void OnPreviewJackpotCompletion();
    void OnStartMission();

    ScriptRuntime::Ref<Cost> ExpectedCost() const;
    int32_t ExpectedEnergyCost() const;
    int32_t NormalEnergyCost() const;
    // The selected crew members, empty entries left out.
    std::vector<ScriptRuntime::Ref<OwnedCrew>> SelectedOwnedCrew() const;

private:
    void InitCrewSlotListener(size_t index);
    void OnSlotCrewChanged(size_t index, const ScriptRuntime::Ref<Crew>& crew);
    void OnNodeTapped(const ScriptRuntime::Ref<Challenge>& challenge);
    void SendStart();
    void OnStartConflict(const ScriptRuntime::Ref<NetMsgResponse>& response);

    bool m_Started = false;
};

void RegisterConflictCrewSelectClasses(ScriptRuntime::ImageBuilder& image);
}
