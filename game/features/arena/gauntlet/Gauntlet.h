#pragma once
// The player's gauntlet (the first of the captain's gauntlet list), its opponents and leaderboard
// page, and the status cycle every gauntlet screen runs before it draws:
//
//     Gauntlet::UpdateGauntlet(ScriptRuntime::Delegate<void()>::From([panel] { panel->Draw(); }), 1);
//
// asks the server only when the gauntlet is not running, its end or next crew refresh has passed,
// or something asked for an update; the callback runs at once otherwise, and once the answer and
// the crew avatars are in when it asks. Every cycle ends in its callback or in the error display.
//
// What the screens share between gauntlet objects (the update flag, the status callback, the
// chosen opponent, the streak before the last contest, the chosen contest crew member) lives in
// GauntletClassState, which a forced restart and the tests' reset drop.

#include "game/core/serialize/DataRecord.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/ui/framework/Timestamp.h"

#include <cstdint>
#include <utility>

namespace Game
{
class ContestData;
class Cost;
class CrewAvatar;
class CrewContestOpponentData;
class CrewContestResults;
class ImageRef;
class LeaderboardEntry;
class NetMsgResponse;

enum class GauntletState : int32_t
{
    Open = 0,         // not yet entered: crew selection and join, the open countdown
    Entered = 1,      // entered, no leaderboard or timer
    Running = 2,      // contests can be fought
    Ended = 3,        // rank rewards ready to claim
    EndedFanfare = 4, // the same, with the second message and the reward music
    Closed = 5,       // rules and information only
};

template <>
struct EnumNames<GauntletState>
{
    static constexpr std::pair<const char*, GauntletState> kValues[] = {
        {"Open", GauntletState::Open},   {"Entered", GauntletState::Entered},           {"Running", GauntletState::Running},
        {"Ended", GauntletState::Ended}, {"EndedFanfare", GauntletState::EndedFanfare}, {"Closed", GauntletState::Closed},
    };
};

KORVO_DATA_RECORD(GauntletOpponent)
    int32_t id = 0; // sent back with a contest against it
    int32_t rank = 0;
    ScriptRuntime::String caption;
    ScriptRuntime::String extraText; // kept
    int32_t pointsForWin = 0;
    int32_t level = 0;
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ImageRef> avatarImage;
    ScriptRuntime::Ref<CrewContestOpponentData> contestData;
};
using GauntletOpponentArray = ScriptRuntime::Array<ScriptRuntime::Ref<GauntletOpponent>>;

// The last fetched leaderboard page (the name is spelled so on purpose: screens know it by it).
KORVO_DATA_RECORD(GauntletLeaderBaord)
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<LeaderboardEntry>>> entries;
};

class Gauntlet final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Gauntlet, ScriptingObject)
public:
    using GauntletCallback = ScriptRuntime::Delegate<void()>;

    ScriptRuntime::String descriptor; // kept
    int32_t gauntletId = 0;
    int32_t rank = 0;
    int32_t score = 0;
    GauntletState state = GauntletState::Open;
    Timestamp auxTime; // kept
    Timestamp crewRefreshTime; // the next free refresh of the pool and the crew
    Timestamp endTime;
    Timestamp openTime; // the countdown while Open
    ScriptRuntime::Ref<Cost> refreshCost;
    ScriptRuntime::Ref<Cost> reviveCost; // one crew member, and the revive after a loss that drops the streak
    ScriptRuntime::Ref<Cost> preserveStreakCost;
    ScriptRuntime::Ref<ContestData> contest;
    int32_t winStreak = 0;
    ScriptRuntime::String jackpotCrewSymbol;
    ScriptRuntime::Ref<GauntletOpponentArray> opponents;

    // Not serialized.
    ScriptRuntime::Ref<CrewContestResults> lastResults;
    ScriptRuntime::Ref<GauntletLeaderBaord> leaderboard;
    bool timerResetPending = false;
    bool avatarsChecked = false;
    bool avatarsFetching = false; // a caller arriving meanwhile waits for the same answer
    GauntletCallback readyCallback;
    GauntletCallback leaderboardCallback;

    // The sixteen fields; then, on every pass, the update flag is cleared, the HUD marker's pips
    // redrawn and timerResetPending cleared.
    void Serialize(IStreamSerializer& stream) override;

    // Running: the active contest crew; Ended and EndedFanfare: 1; else 0.
    int32_t GetHudPipCount() const;
    // Contest crew members not disabled, without debuff, whose first skill's minimum is above 0.
    int32_t CountActiveGauntletCrew() const;
    // No streak now, and one before the last contest.
    bool CanPreserveStreak() const;
    ScriptRuntime::Ref<Cost> GetPostLossReviveCost() const;
    bool HasOpponents() const;
    // The last opponent of the pool with the id becomes the chosen one; no match keeps the choice;
    // no pool clears it.
    void ChooseOpponent(int32_t opponentId);
    // The account's avatar of the jackpot symbol (the default symbol when none is set); null, with
    // an error line naming the symbol, when none has it.
    ScriptRuntime::Ref<CrewAvatar> GetJackPotAvatar();

    // The top of the board or the page around the player; the callback runs before the player's
    // own rank and score are copied into the active gauntlet.
    void GetLeaderBoard(GauntletCallback callback, bool top);
    void ReadLeaderBaord(ScriptRuntime::Ref<NetMsgResponse> response);
    // Runs the callback once the account has its crew avatars (fetched on this object's first call).
    void initialize(GauntletCallback callback);
    void AccountPopulateAvatars(ScriptRuntime::Ref<NetMsgResponse> response);
    // One status request for an expired timer until the next load.
    void timerReset(GauntletCallback callback, int32_t unlockOnError);

    // The status cycle; unlockOnError 1 shows a failure with the UI unlocked.
    static void UpdateGauntlet(GauntletCallback callback, int32_t unlockOnError);
    static void StatusResponse(ScriptRuntime::Ref<NetMsgResponse> response);
    static ScriptRuntime::Ref<GauntletOpponent> GetChosenOpponent();
    // The signed-in captain's active gauntlet, or null.
    static ScriptRuntime::Ref<Gauntlet> Active();
    // Kinds 1 to 5 have their own image; every other kind the default one.
    static ScriptRuntime::Ref<ImageRef> LootBox(int32_t kind);
    static ScriptRuntime::String LootBoxName(int32_t kind);
};

// The gauntlet's class-wide state.
struct GauntletClassState
{
    bool needsUpdate = true;
    Gauntlet::GauntletCallback pendingCallback; // every caller waiting for the status answer
    int32_t statusRequestsInFlight = 0;
    ScriptRuntime::Ref<GauntletOpponent> chosenOpponent;
    int32_t previousStreak = 0; // the streak when the last contest began
    int32_t chosenCrewId = -1;  // ContestData's chosen crew member

    static GauntletClassState& Get();
    static void Reset();
};

void RegisterGauntletClasses(ScriptRuntime::ImageBuilder& image);
}
