#pragma once
// The new-player tutorial played from a fresh account, one ordered chain of six tests: the first
// ship battle, the first away mission, the free crew member from the time portal, a story quest
// with a battle, a won dispute, and the HUD features still locked below level 6. Each step waits
// for the tooltip, dialogue or battle screen the tutorial shows, presses what it asks for and marks
// the matching test cases (run 1215) as it goes.

#include "game/automation/framework/Assert.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
// The texts the tutorial shows and the tests expect, and the tests' own messages.
namespace TutorialTexts
{
inline constexpr char kGreeting[] = "Welcome aboard, Captain.";
inline constexpr char kFirstBriefing[] = "Unknown vessel ahead";
inline constexpr char kSecondBriefing[] = "Shields up";
inline constexpr char kBattleInstruction[] = "Tap an ability";
inline constexpr char kBattleAdvisor[] = "Hold to charge";
inline constexpr char kStoryTexts[3][32] = {"The vessel retreats", "A distress call", "Set a course"};
inline constexpr char kNextGoal[] = "Open the sector map";
inline constexpr char kAwayBriefing[] = "Beam down";
inline constexpr char kAwayTeamInstruction[] = "Choose your away team";
inline constexpr char kResultTexts[3][16] = {"Success", "Success", "Success"};
inline constexpr char kDebriefing[] = "The colonists are safe";
inline constexpr char kTimePortalHint[] = "Time Portal";
inline constexpr char kFreeCrewInstruction[] = "Recruit";
inline constexpr char kTutorialCrewMember[] = "Ensign";
inline constexpr char kExpectedPlanet[] = "Earth";
inline constexpr char kStageResults[4][16] = {"Success", "Success", "Success", "Success"};
inline constexpr char kVictory[] = "Victory";
inline constexpr char kResolutionTitle[] = "Dispute Resolved";
inline constexpr char kLockedFeature[] = "Locked";
inline constexpr char kFeatureNames[4][12] = {"Arena", "Fleets", "Shuttles", "Gauntlet"};

inline constexpr char kPastFirstBattle[] = "The account is past the first ship battle (captain level 2 or higher).";
inline constexpr char kLevelTooHigh[] = "The captain is level 6 or higher, so no HUD feature is locked.";
inline constexpr char kDisputeQuestsMissing[] = "The dispute panel shows no quest buttons.";
}

class TutorialTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TutorialTests, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    static constexpr int32_t kRunId = 1215;
    // The cases marked after the story quest's ship battle.
    static constexpr int32_t kBattleCases[5] = {2390270, 2390271, 2390273, 2390275, 2390277};

    IEnumeratorRef Tutorial_FirstShipBattle_CanComplete();
    IEnumeratorRef Tutorial_FirstAwayMission_CanComplete();
    IEnumeratorRef Tutorial_CollectFreeCrew_CanComplete();
    IEnumeratorRef Tutorial_EngageEnemyCaptain_CanComplete();
    IEnumeratorRef Tutorial_SelectFactionVictory_CanComplete();
    IEnumeratorRef NPE_HudItems_LevelLocked();

    // A wait no single driver wait expresses. Until the counter exceeds the limit: evaluate, pause
    // step seconds, add the step, leave on success (pause first: pause, add, then evaluate). A
    // counter past the limit afterwards fails with the message and the cases, even when the last
    // evaluation succeeded.
    struct PollingLoop
    {
        PollingLoop() = default;
        PollingLoop(std::function<bool()> check_, int32_t limit_, int32_t step_, std::string message_, Assert::Ids cases_ = {})
            : check(std::move(check_)), limit(limit_), step(step_), message(std::move(message_)), cases(std::move(cases_))
        {
        }
        std::function<bool()> check;
        int32_t limit = 30;
        int32_t step = 1;
        std::string message;
        Assert::Ids cases;
        bool pauseFirst = false;
    };
    struct PollingState
    {
        int32_t counter = 0;
        int32_t evaluations = 0;
        bool found = false;
        bool timedOut = false;
    };
    IEnumeratorRef Poll(PollingLoop loop, std::shared_ptr<PollingState> state);

    // Uniform in 0..n inclusive: from the helpers, or from a generator of the fixed seed once one
    // is set (tests set it to take a known branch; clear it with none).
    static void SetRandomSeed(std::optional<int32_t> seed);
    static int32_t RandomIndex(int32_t n);
    // Element RandomIndex(n) of the list; null when it has no such element.
    template <class T>
    static T RandomChoice(const std::vector<T>& list, int32_t n)
    {
        const int32_t i = RandomIndex(n);
        return size_t(i) < list.size() ? list[size_t(i)] : T();
    }
    // The crew card a later slot of the dispute takes: the last card when at most one card is left
    // unused (after the picker scrolled to the card index), else the card at the index.
    static bool TakesLastCard(int32_t cardsLeft) { return cardsLeft <= 1; }

    // The captain's level (null-reference error without a signed-in account).
    static int32_t CaptainLevel();
};

void RegisterTutorialTestsClasses(ScriptRuntime::ImageBuilder& image);
}
