#include "Runtime/Export/GameCenter/GameCenterInternalCalls.h"

#include "External/GameKit/GcAchievement.h"
#include "External/GameKit/GcLeaderboard.h"
#include "External/GameKit/GcLocalUser.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/Scripting/ScriptingBindings.h"

namespace ReravUveruv
{
namespace
{
GameCenter::GcLocalUser& LocalUser() { return GameCenter::GcLocalUser::GetInstance(); }
std::string UTF8(ScriptingString* text) { return ICallString(text).AsUTF8(); }

// Makes the native half of a query and stores it in the script object; the half it replaces is
// released, its pending load detached from the script object.
GameCenter::GcLeaderboard& NewNativeLeaderboard(ScriptingObject* self)
{
    ScriptingObjectWithIntPtrField<GameCenter::GcLeaderboard> field(self);
    GameCenter::GcLeaderboard* replaced = field.GetPtrUnchecked();
    auto* board = new GameCenter::GcLeaderboard();
    field.SetPtr(board);
    delete replaced;
    return *board;
}
}

// [SECTION] GameCenterPlatform
void GameCenterPlatform_CUSTOM_Internal_Authenticate() { LocalUser().Authenticate(); }
bool GameCenterPlatform_CUSTOM_Internal_Authenticated() { return LocalUser().GetAuthenticated(); }
ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserName() { return GameCenter::MakeString(LocalUser().GetUserName()); }
ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserID() { return GameCenter::MakeString(LocalUser().GetUserID()); }
bool GameCenterPlatform_CUSTOM_Internal_Underage() { return LocalUser().GetIsUnderage(); }
ScriptingObject* GameCenterPlatform_CUSTOM_Internal_UserImage() { return LocalUser().GetUserImage(); }
void GameCenterPlatform_CUSTOM_Internal_LoadFriends() { LocalUser().LoadFriends(); }
void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions()
{
    LocalUser();
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions();
}
void GameCenterPlatform_CUSTOM_Internal_LoadAchievements()
{
    LocalUser();
    GameCenter::GcAchievement::LoadAchievements();
}
void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ScriptingString* id, double progress)
{
    LocalUser();
    GameCenter::GcAchievement::ReportProgress(UTF8(id), progress);
}
void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ScriptingString* leaderboardID)
{
    LocalUser();
    GameCenter::GcScore::ReportScore(score, UTF8(leaderboardID));
}
void GameCenterPlatform_CUSTOM_Internal_LoadScores(ScriptingString* leaderboardID)
{
    LocalUser();
    GameCenter::GcScore::LoadScores(UTF8(leaderboardID));
}
void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI() { GameCenter::GcAchievementDescription::ShowAchievementsUI(); }
void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI() { GameCenter::GcLeaderboard::ShowLeaderboardUI(); }
void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ScriptingString* leaderboardID, int32_t timeScope)
{
    GameCenter::GcLeaderboard::ShowLeaderboardUI(UTF8(leaderboardID), timeScope);
}
void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArray* userIDs)
{
    LocalUser().LoadUsers(GameCenter::ScriptingArrayToNSArray(userIDs));
}
void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
{
    LocalUser();
    GameCenter::GcAchievement::ResetAllAchievements();
}
void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(bool value)
{
    GameCenter::GcAchievement::ShowDefaultAchievementBanner(value);
}

// [SECTION] GcLeaderboard
void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObject* self, ScriptingString* leaderboardID, int32_t from,
                                              int32_t count, int32_t userScope, int32_t timeScope)
{
    LocalUser();
    GameCenter::GcLeaderboard& board = NewNativeLeaderboard(self);
    board.Create();
    board.RegisterManagedSelf(self);
    board.LoadScores(UTF8(leaderboardID), from, count, userScope, timeScope);
}

void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ScriptingObject* self, ScriptingString* leaderboardID,
                                                       int32_t timeScope, ScriptingArray* userIDs)
{
    LocalUser();
    GameCenter::GcLeaderboard& board = NewNativeLeaderboard(self);
    board.Create(GameCenter::ScriptingArrayToNSArray(userIDs));
    board.RegisterManagedSelf(self);
    board.LoadScores(UTF8(leaderboardID), 1, 10, 0, timeScope);
}

bool GcLeaderboard_CUSTOM_Loading(ScriptingObject* self)
{
    GameCenter::GcLeaderboard* board = ScriptingObjectWithIntPtrField<GameCenter::GcLeaderboard>(self).GetPtrUnchecked();
    return board && board->Loading();
}

void GcLeaderboard_CUSTOM_Dispose(ScriptingObject* self)
{
    delete ScriptingObjectWithIntPtrField<GameCenter::GcLeaderboard>(self).Release();
}
}

void InstallGameCenterHooks()
{
    SetGameCenterCallbackDelivery(&GameCenter::ExecuteGameCenterCallbacks);
    for (const std::string& missing : ReravUveruv::SocialPlatforms::GameCenter::MissingGameCenterCallbacks())
        ErrorString("Game Center: the script method " + missing + " that native code calls is not registered");
}
