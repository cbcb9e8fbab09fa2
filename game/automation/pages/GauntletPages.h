#pragma once
// The page objects of the gauntlet: its home screen (crew roster, join, leaderboard, rules and the
// rank reward claim), the opponent pool and the contest screen, with the roster filling
// (FillCrewRoster, on get_steps) and the pick of a contest crew card that can beat the opponent.

#include "game/automation/pages/ConflictPages.h"
#include "game/automation/pages/PageObject.h"
#include "game/features/arena/gauntlet/ContestPanel.h"
#include "game/features/arena/gauntlet/GauntletOpponentsPanel.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <vector>

namespace Game
{
class CrewCard;
class SelectCrewPanel;
class SkillDisplay;

// The object names the gauntlet page objects look for, as the gauntlet screens name them.
namespace GauntletPageNames
{
inline constexpr char kCrewSlot[] = "GauntletSlot";         // the five roster slots
inline constexpr char kCrewCard[] = "GauntletCrewCard";     // the roster picker's crew cards
inline constexpr char kRewardClaim[] = "ClaimButton";       // under the reward state view
inline constexpr char kRewardOpenBox[] = "OpenBoxButton";   // under the reward state view
inline constexpr char kInfoTrait[] = "Trait";               // under the rules view
inline constexpr char kLeaderboardRank[] = "RankItem";      // the leaderboard's rows
inline constexpr char kOpponentCard[] = "OpponentCard";     // the opponent pool's rows
inline constexpr char kOpponentButton[] = "OpponentButton"; // under an opponent row
inline constexpr char kContestCrewCard[] = "ContestCrew";   // the contest's crew rows
inline constexpr char kContestSkills[] = "ContestSkills";   // the contest's skills container
inline constexpr char kTrophiesContinue[] = "TrophiesContinue";
}
namespace GauntletPageTexts
{
inline constexpr char kCrewCardsTimeout[] = "The gauntlet's crew picker showed no crew cards within 30 seconds.";
inline constexpr char kPickerMissing[] = "The gauntlet has no crew picker or scroll view.";
inline constexpr int32_t kSlots = 5;
}

class GauntletPanelTestObject final : public Pages::PanelTestObject<GauntletPanelTestObject, GauntletPanel>
{
    KORVO_SCRIPT_CLASS(GauntletPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Pages::GameObjectRef;
    using GameObjects = Pages::GameObjects;
    using ButtonRef = Pages::ButtonRef;
    using TextRef = ScriptRuntime::Ref<ReravUveruv::UI::Text>;
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    static ButtonRef get_button_close();
    static ButtonRef get_button_selectCrew();
    static ButtonRef get_button_enterGaunlet();
    static ButtonRef get_button_engageGauntlet();
    static ButtonRef get_button_findOpponents();
    static ButtonRef get_button_info();
    static ButtonRef get_button_infoBack();
    static GameObjectRef get_obj_rewardState();
    static GameObjectRef get_button_rewardState_claim();
    static GameObjectRef get_button_rewardState_openBox();
    static GameObjectRef get_obj_waitingState();
    static GameObjectRef get_obj_infoState();
    static GameObjectRef get_obj_infoJackpot();
    static GameObjects get_objs_infoTraits();
    static TextRef get_gui_rank();
    static TextRef get_gui_trophies();
    static TextRef get_gui_timeRemaining();
    static TextRef get_gui_winStreak();
    static GameObjects get_objs_leaderboardRankItem();
    static GameObjects get_items_crewSlots();
    static GameObjects get_items_crewCards();
    // A null entry for an object without a CrewCard.
    static std::vector<ScriptRuntime::Ref<CrewCard>> get_crewCards_all();
    static const std::vector<ScriptRuntime::Ref<Crew>>& get_crew_all();
    // The picker's component, or null without a picker object.
    static ScriptRuntime::Ref<SelectCrewPanel> get_obj_selectCrew();

    // Fills the five slots as a dispute fills its three, then ends a frame later.
    IEnumeratorRef FillCrewRoster(std::vector<CrewRequest> crewRequests);
    // Waits for the picker's crew cards (31 checks, 1 s apart) and scrolls it to the index.
    IEnumeratorRef ScrollToIndex(int32_t index);
};

class GauntletOpponentsPanelTestObject final : public Pages::PanelTestObject<GauntletOpponentsPanelTestObject, GauntletOpponentsPanel>
{
    KORVO_SCRIPT_CLASS(GauntletOpponentsPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    static Pages::GameObjects get_objs_opponentCards();
    static Pages::GameObjectRef GetButtonFromOpponentCard(const Pages::GameObjectRef& card);
};

class ContestPanelTestObject final : public Pages::PanelTestObject<ContestPanelTestObject, ContestPanel>
{
    KORVO_SCRIPT_CLASS(ContestPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Pages::GameObjectRef;
    using ButtonRef = Pages::ButtonRef;

    // A null entry for an object without a GauntletCrewPrefab.
    static std::vector<ScriptRuntime::Ref<GauntletCrewPrefab>> get_items_crewCard();
    static GameObjectRef get_obj_contestSkillsContainer();
    static std::vector<ScriptRuntime::Ref<SkillDisplay>> get_items_contestRelevantSkills();
    static ButtonRef get_button_engage();
    static ButtonRef get_button_continue();
    static GameObjectRef get_button_continueTrophiesResults();
    static ButtonRef get_button_acceptReward();
    static ButtonRef get_button_acknowledgeDebuff();
    static ButtonRef get_button_revive();
    // A card, at random, whose first, second or third skill (tried in that order) is one of the
    // contest's skills with a minimum proficiency of at least the opponent's first skill minimum;
    // null when none can.
    static GameObjectRef GetRandomCrewThatCanWinCurrentContest();
    // The test for one card against the contest's skill widgets and the opponent's minimum.
    static bool CanWin(const GauntletCrewPrefab& card, const std::vector<ScriptRuntime::Ref<SkillDisplay>>& relevant, int32_t opponentMinimum);
};

void RegisterGauntletPageClasses(ScriptRuntime::ImageBuilder& image);
}
