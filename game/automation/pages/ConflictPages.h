#pragma once
// The page objects of the away-team skill challenges: the crew selection before a conflict, the
// running conflict and the dispute panel, with the logic that picks the crew card for a
// challenge, scrolls the crew picker and plays a whole dispute (RunDispute, on get_steps).

#include "game/automation/pages/PageObject.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/missions/ConflictCrewSelect.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/DisputePanel.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
class CrewCard;

// The object names the conflict page objects look for, as the panels' prefabs name them.
namespace ConflictPageNames
{
inline constexpr char kCrewSlot[] = ".slot";            // the slot buttons "slot.N.slot"
inline constexpr char kScrollView[] = "list";           // the picker's scroll view
inline constexpr char kSkillDisplay[] = "SkillDisplay"; // a crew card's skill widgets
inline constexpr char kQuestButton[] = "node.button";   // the quest line's nodes
inline constexpr char kDisputeFaction[] = "resolve.";   // a faction's resolution item, its button below it
}
namespace ConflictPageTexts
{
inline constexpr char kCrewCardsTimeout[] = "The conflict crew selection showed no crew cards within 30 seconds.";
inline constexpr char kPickerMissing[] = "The conflict crew selection has no crew picker or scroll view.";
inline constexpr char kClickSlot[] = "Clicking a crew slot of the conflict crew selection";
inline constexpr char kClickCrewCard[] = "Clicking a crew card in the crew picker";
inline constexpr char kClickEnergize[] = "Clicking the conflict's start button";
inline constexpr char kClickConflictCard[] = "Clicking the crew card for the challenge";
inline constexpr char kClickChallenge[] = "Clicking the challenge";
inline constexpr char kWaitRoll[] = "Waiting for the challenge roll";
inline constexpr char kClickRoll[] = "Clicking through the challenge roll";
inline constexpr char kClickRewards[] = "Clicking the rewards panel's continue button";
inline constexpr float kClickTimeout = 20.0f;
inline constexpr int32_t kCrewCardChecks = 31;
inline constexpr int32_t kRounds = 5;
}

// One crew card of the conflict panel with the skills it shows.
struct CrewCardConflictPanel
{
    ScriptRuntime::Ref<ReravUveruv::GameObject> card;
    int32_t index = 0;
    std::vector<std::pair<Skill, int32_t>> skills;
};

// A crew request of RunDispute: the crew identifier, and the display name with a further text.
using CrewRequest = std::pair<std::string, std::pair<std::string, std::string>>;

// Where a crew slot-filling reads its crew picker: the crew it lists, the crew cards it shows and
// its scroll to a crew index.
struct CrewPickerReads
{
    std::function<std::vector<ScriptRuntime::Ref<Crew>>()> crew;
    std::function<std::vector<ScriptRuntime::Ref<CrewCard>>()> cards;
    std::function<ScriptRuntime::IEnumeratorRef(int32_t)> scroll;
};

// On the runner: for each of n slots in turn, clicks the slot, then the crew card of the next
// requested crew member, or once the requests are used up a random one neither requested nor
// chosen yet. A requested crew member without a shown card ends it with the null-reference error.
ScriptRuntime::IEnumeratorRef FillCrewSlots(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> runner, Pages::GameObjects slots, int32_t n,
                                            std::vector<CrewRequest> crewRequests, CrewPickerReads picker);

// On the runner: up to 31 checks one second apart until the cards show (else the time-out
// failure), then the crew picker and its scroll view under the panel (else the missing failure)
// scrolled to the index, and a pause of 1 s.
ScriptRuntime::IEnumeratorRef ScrollCrewPicker(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> runner, std::function<bool()> cardsShown,
                                               std::function<ScriptRuntime::Ref<ReravUveruv::Component>()> panel, int32_t index,
                                               std::string timeoutText, std::string missingText);

class ConflictCrewSelectPanelTestObject final : public Pages::PanelTestObject<ConflictCrewSelectPanelTestObject, ConflictCrewSelectPanel>
{
    KORVO_SCRIPT_CLASS(ConflictCrewSelectPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using GameObjects = Pages::GameObjects;

    static GameObjects get_items_crewSlots();
    static GameObjects get_items_crewCards();
    // A null entry for an object without a CrewCard.
    static std::vector<ScriptRuntime::Ref<CrewCard>> get_crewCards_all();
    static const std::vector<ScriptRuntime::Ref<Crew>>& get_crew_all();
    static ScriptRuntime::Ref<ReravUveruv::UI::Button> get_button_energize();
    static ScriptRuntime::String get_string_kaironCost();
    static ScriptRuntime::Ref<ReravUveruv::UI::Button> get_button_close();
};

class ConflictPanelTestObject final : public Pages::PanelTestObject<ConflictPanelTestObject, ConflictPanel>
{
    KORVO_SCRIPT_CLASS(ConflictPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using GameObjects = Pages::GameObjects;

    static GameObjects get_cards_crew();
    // (skill, value) of each skill widget under the card, in find order.
    static std::vector<std::pair<Skill, int32_t>> skillsForCrewCard(const ScriptRuntime::Ref<ReravUveruv::GameObject>& card);
    static std::vector<ScriptRuntime::Ref<ReravUveruv::UI::Button>> get_buttons_conflict();
    // IndexOutOfRangeException outside the challenge buttons.
    static Skill current_skill(int32_t i);
    static int32_t current_difficulty(int32_t i);
    static ScriptRuntime::Ref<ReravUveruv::GameObject> get_obj_conflictRollArea();
    static ScriptRuntime::Ref<ReravUveruv::UI::Button> get_button_challengeResult();
    static ScriptRuntime::Ref<Text::LumitextUI> get_gui_result();
    static ScriptRuntime::String get_string_result();
    // The position in get_cards_crew of the card to play for the current challenge.
    static int32_t Step_FindBestCharacterToUse();
    // The choice itself: the first card whose value for the skill is above the difficulty, else
    // the first of the highest values, else 0.
    static int32_t ChooseCard(const std::vector<CrewCardConflictPanel>& cards, Skill skill, int32_t difficulty);
};

class DisputePanelTestObject final : public Pages::PanelTestObject<DisputePanelTestObject, DisputePanel>
{
    KORVO_SCRIPT_CLASS(DisputePanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using GameObjects = Pages::GameObjects;
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    // Kept in a static field, replaced by each call; none when nothing is found.
    static std::optional<GameObjects> get_buttons_quest();
    static ScriptRuntime::Ref<Text::LumitextUI> get_gui_storyQuestText();
    static ScriptRuntime::String get_string_storyQuestText();
    static GameObjects get_button_disputeFaction();

    // Fills the three crew slots (the requested crew first, then random crew not requested),
    // starts the conflict, plays up to five rounds and continues through the rewards.
    IEnumeratorRef RunDispute(std::vector<CrewRequest> crewRequests);
    // Waits for the picker's crew cards (31 checks, 1 s apart) and scrolls it to the index.
    IEnumeratorRef ScrollToIndex(int32_t index);
};

void RegisterConflictPageClasses(ScriptRuntime::ImageBuilder& image);
}
