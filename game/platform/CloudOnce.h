#pragma once
// The achievements, leaderboards and cloud-save glue (Kits/CloudSave/), and this build's own
// identifiers of its ten achievements and its leaderboard, defined once here.

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <array>
#include <string>

namespace Game
{
class AchievementIDs
{
public:
    // Eight game milestones, then the two captain levels.
    static constexpr std::array<const char*, 10> kAll = {
        "ach_first_dispute",  "ach_first_fusion",  "ach_first_pack",   "ach_first_event", "ach_ten_crew",
        "ach_first_fleet",    "ach_first_battle",  "ach_daily_streak", "level_7",         "level_8"};
    static ScriptRuntime::String get_FirstDispute() { return ScriptRuntime::String(kAll[0]); }
    static ScriptRuntime::String get_FirstFusion() { return ScriptRuntime::String(kAll[1]); }
    static ScriptRuntime::String get_FirstPack() { return ScriptRuntime::String(kAll[2]); }
    static ScriptRuntime::String get_FirstEvent() { return ScriptRuntime::String(kAll[3]); }
    static ScriptRuntime::String get_TenCrew() { return ScriptRuntime::String(kAll[4]); }
    static ScriptRuntime::String get_FirstFleet() { return ScriptRuntime::String(kAll[5]); }
    static ScriptRuntime::String get_FirstBattle() { return ScriptRuntime::String(kAll[6]); }
    static ScriptRuntime::String get_DailyStreak() { return ScriptRuntime::String(kAll[7]); }
    static ScriptRuntime::String get_CaptainLevel7() { return ScriptRuntime::String(kAll[8]); }
    static ScriptRuntime::String get_CaptainLevel8() { return ScriptRuntime::String(kAll[9]); }
};

class LeaderboardIDs
{
public:
    static constexpr const char* kBestCompetitiveRank = "lb_best_competitive_rank";
    static ScriptRuntime::String get_BestCompetitiveRank() { return ScriptRuntime::String(kBestCompetitiveRank); }
};

// One descriptor of the package: its internal and its platform identifier (the same text here).
struct CloudDescriptor
{
    std::string internalId, platformId;
};

class Achievements
{
public:
    // Built once, in the identifiers' order.
    static const std::array<CloudDescriptor, 10>& All();
};

class Leaderboards
{
public:
    static const CloudDescriptor& BestCompetitiveRank();
};

class CloudOnceDelegate
{
public:
    static bool get_IsCloudInitialized();
    // The cloud data has loaded (whatever the flag): loads the stored access token, then marks
    // the cloud initialised, which sign-in waits for. A failed load is logged as a warning.
    static void onCloudLoadComplete(bool success);
    static void onCloudOnceInitializeComplete() {}
    // Unlocks the achievement; the action runs only when the unlock succeeds (with true).
    static void grantAchievement(const ScriptRuntime::String& identifier, ScriptRuntime::Delegate<void(bool)> onComplete);
    // Submits the score, with no completion.
    static void submitLeaderboardScore(const ScriptRuntime::String& identifier, int64_t score);
    // The current provider's achievements service shows the platform's overlay; a provider
    // without one raises the class library's NullReferenceException.
    static void showAchievementsOverlay();
};
}
