#pragma once
// GuantletTests: plays the gauntlet on a test account. The account gets premium currency and five
// crew members, a gauntlet is opened by console command and entered with those crew, opponents are
// fought until a contest is won, the landing page and the HUD pip are checked, and the gauntlet is
// ended by command and its rewards collected, every balance checked against the rewards shown.

#include "game/automation/pages/ConflictPages.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
namespace GauntletSuiteTexts
{
inline constexpr char kCategory[] = "Gauntlet";
inline constexpr char kSmokeTest[] = "SMOKETEST";
inline constexpr char kDefeatTest[] = "Guantlet_Opponent_CanDefeat";
inline constexpr int32_t kPremiumFloor = 1000;
inline constexpr int32_t kCrewLevel = 100;
inline constexpr int32_t kCrewStars = 5;
inline constexpr int32_t kLossLimit = 10;
inline constexpr int32_t kStoreFrontPauses = 15;
inline constexpr int32_t kRankEntries = 10;
inline constexpr int32_t kTraits = 3;
inline constexpr float kTryClick = 0.5f;
inline constexpr float kClickTimeout = 20.0f;
inline constexpr float kUsableTimeout = 20.0f;
inline constexpr float kRewardGoneTimeout = 15.0f;

inline constexpr char kWaitingReason[] = "The gauntlet is waiting to start: its tests cannot run until it opens.";
inline constexpr char kLossWarning[] = "Lost more than {0} contests in a row; going on to the results.";
inline constexpr char kExpectedWinStreak[] = "1";

// The reward popup's titles, tried in this order.
inline constexpr char kCreditsReward[] = "Credits";
inline constexpr char kMeritsReward[] = "Merits";
inline constexpr char kKaironsReward[] = "Kairons";
inline constexpr char kCrewPullReward[] = "Crew Pull";
// Image file name markers of item and crew rewards.
inline constexpr char kItemMarkers[2][12] = {"item_", "_item"};
inline constexpr char kCrewMarkers[2][12] = {"crew_", "_portrait"};
}

class GuantletTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GuantletTests, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    // What a reward popup shows, told by its title and then its image file name; Item and Crew are
    // the reward types 3 and 4.
    enum class RewardKind : int32_t
    {
        Credits = 0,
        Merits = 1,
        Kairons = 2,
        Item = 3,
        Crew = 4,
        CrewPull = 5,
        Unknown = 6,
    };
    // A collected item or crew reward: its kind, image file name and amount.
    using CollectedReward = std::pair<RewardKind, std::pair<std::string, int32_t>>;

    // The five crew members granted and requested, in order: identifier, display name, common text.
    static const std::vector<CrewRequest>& Roster();

    std::vector<CrewRequest> crewRequests;

    IEnumeratorRef SetUpClass();
    IEnumeratorRef SetUp();
    IEnumeratorRef Guantlet_CanJoin();
    IEnumeratorRef Guantlet_Opponent_CanDefeat();
    IEnumeratorRef Guantlet_LandingPage_DisplaysExpectedDetails();
    IEnumeratorRef Guantlet_HudIconPips_Appear();
    IEnumeratorRef Guantlet_Completed_Rewards_CanCollect();

    static RewardKind Classify(const std::string& title, const std::string& imageName);
    // The sum of the crew-pull labels' integers; a label that shows no integer adds nothing.
    static int32_t PullsShown(const std::vector<std::string>& labels);
    // What a collection verifies: the first crew reward's image name alone, and every item reward.
    static std::pair<std::vector<std::string>, std::vector<std::pair<std::string, int32_t>>> ToVerify(const std::vector<CollectedReward>& rewards);

    // The store front's crew-pull labels, after up to 16 one-second checks for it, hold at least the
    // pulls gained.
    IEnumeratorRef CheckStoreFront(int32_t pullGain);
    // Verifies the item and crew rewards through the game helpers (ToVerify), then, when crew pulls
    // were won, checks the store front.
    IEnumeratorRef CheckRewards(std::vector<CollectedReward> rewards, int32_t pullGain);
};

void RegisterGauntletTestsClasses(ScriptRuntime::ImageBuilder& image);
}
