#pragma once
// The internal calls of GameCenterPlatform and GcLeaderboard, over the native Game Center platform
// (External/GameKit/). Nothing raises here: results and failures come back through the callbacks.

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstdint>

namespace ReravUveruv
{
// [SECTION] GameCenterPlatform
void GameCenterPlatform_CUSTOM_Internal_Authenticate();
bool GameCenterPlatform_CUSTOM_Internal_Authenticated();
ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserName();
ScriptingString* GameCenterPlatform_CUSTOM_Internal_UserID();
bool GameCenterPlatform_CUSTOM_Internal_Underage();
ScriptingObject* GameCenterPlatform_CUSTOM_Internal_UserImage();
void GameCenterPlatform_CUSTOM_Internal_LoadFriends();
void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions();
void GameCenterPlatform_CUSTOM_Internal_LoadAchievements();
void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ScriptingString* id, double progress);
void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ScriptingString* leaderboardID);
void GameCenterPlatform_CUSTOM_Internal_LoadScores(ScriptingString* leaderboardID);
void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI();
void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI();
void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ScriptingString* leaderboardID, int32_t timeScope);
void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArray* userIDs);
void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements();
void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(bool value);

// [SECTION] GcLeaderboard, a pointer-field object over a native GameCenter::GcLeaderboard
// A second query on the same script object replaces (and releases) the native half of the first.
void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObject* self, ScriptingString* leaderboardID, int32_t from,
                                              int32_t count, int32_t userScope, int32_t timeScope);
void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ScriptingObject* self, ScriptingString* leaderboardID,
                                                       int32_t timeScope, ScriptingArray* userIDs);
bool GcLeaderboard_CUSTOM_Loading(ScriptingObject* self);
void GcLeaderboard_CUSTOM_Dispose(ScriptingObject* self);
}

// The frame's queue drain, the shell's root view controller for the system views, and the check
// that every method native code calls by name is registered (an error logged per missing one).
void InstallGameCenterHooks();
