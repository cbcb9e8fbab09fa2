#pragma once
// The Game Center platform (namespace ReravUveruv.SocialPlatforms.GameCenter): GameCenterPlatform,
// the leaderboard query GcLeaderboard, and the four value records native code fills.
//
// Requests go to native code as internal calls; results come back as calls of the class-wide
// methods by name ("SetFriends", "AuthenticateCallbackWrapper", ...): data at once on the thread
// that delivered it, completions queued and delivered on the main thread one per frame. The
// callback slots and the query list are guarded by one mutex; each slot holds the latest callback
// of its kind, so overlapping requests of one kind both complete into the later callback (the
// notices carry no request id). The sign-in callback is cleared after its first call.

#include "Runtime/ScriptApi/Social.h"

#include <cstddef>
#include <cstdint>

namespace ReravUveruv::SocialPlatforms::GameCenter
{
// [SECTION] Records native code fills, field by field in this order
struct GcUserProfileData
{
    String displayName;
    String playerId;
    int32_t friendFlag;
    Ref<Texture2D> image;
    Ref<UserProfile> ToUserProfile() const;
};
static_assert(offsetof(GcUserProfileData, playerId) > offsetof(GcUserProfileData, displayName) &&
                  offsetof(GcUserProfileData, friendFlag) > offsetof(GcUserProfileData, playerId) &&
                  offsetof(GcUserProfileData, image) > offsetof(GcUserProfileData, friendFlag),
              "name, id, friend flag, image");

struct GcAchievementDescriptionData
{
    String m_AchievementId;
    String m_TitleText;
    Ref<Texture2D> m_Image;
    String m_AchievedText;
    String m_UnachievedText;
    int32_t m_IsHidden;
    int32_t m_MaxPoints;
    Ref<AchievementDescription> ToAchievementDescription() const;
};
static_assert(offsetof(GcAchievementDescriptionData, m_TitleText) > offsetof(GcAchievementDescriptionData, m_AchievementId) &&
                  offsetof(GcAchievementDescriptionData, m_Image) > offsetof(GcAchievementDescriptionData, m_TitleText) &&
                  offsetof(GcAchievementDescriptionData, m_AchievedText) > offsetof(GcAchievementDescriptionData, m_Image) &&
                  offsetof(GcAchievementDescriptionData, m_UnachievedText) > offsetof(GcAchievementDescriptionData, m_AchievedText) &&
                  offsetof(GcAchievementDescriptionData, m_IsHidden) > offsetof(GcAchievementDescriptionData, m_UnachievedText) &&
                  offsetof(GcAchievementDescriptionData, m_MaxPoints) > offsetof(GcAchievementDescriptionData, m_IsHidden),
              "id, title, image, achieved, unachieved, hidden, points");

struct GcAchievementData
{
    String m_AchievementId;
    double m_Percent;
    int32_t m_IsCompleted;
    int32_t m_IsHidden;
    int32_t m_ReportedSeconds;
    Ref<Achievement> ToAchievement() const;
};
static_assert(offsetof(GcAchievementData, m_Percent) > offsetof(GcAchievementData, m_AchievementId) &&
                  offsetof(GcAchievementData, m_IsCompleted) > offsetof(GcAchievementData, m_Percent) &&
                  offsetof(GcAchievementData, m_IsHidden) > offsetof(GcAchievementData, m_IsCompleted) &&
                  offsetof(GcAchievementData, m_ReportedSeconds) > offsetof(GcAchievementData, m_IsHidden),
              "id, percent, completed, hidden, seconds");

struct GcScoreData
{
    String m_LeaderboardId;
    int32_t m_ValueLo; // the low 32 bits of the value, read as unsigned
    int32_t m_ValueHi;
    int32_t m_DateSeconds;
    String m_DisplayValue;
    String m_PlayerId;
    int32_t m_PlayerRank;
    Ref<Score> ToScore() const;
};
static_assert(offsetof(GcScoreData, m_ValueLo) > offsetof(GcScoreData, m_LeaderboardId) &&
                  offsetof(GcScoreData, m_ValueHi) > offsetof(GcScoreData, m_ValueLo) &&
                  offsetof(GcScoreData, m_DateSeconds) > offsetof(GcScoreData, m_ValueHi) &&
                  offsetof(GcScoreData, m_DisplayValue) > offsetof(GcScoreData, m_DateSeconds) &&
                  offsetof(GcScoreData, m_PlayerId) > offsetof(GcScoreData, m_DisplayValue) &&
                  offsetof(GcScoreData, m_PlayerRank) > offsetof(GcScoreData, m_PlayerId),
              "board, low, high, date, display value, player, rank");

// The signed 64-bit value of the two halves.
inline int64_t ScoreValue(int32_t low, int32_t high)
{
    return int64_t((uint64_t(uint32_t(high)) << 32) | uint64_t(uint32_t(low)));
}

// [SECTION] The leaderboard query
class GcLeaderboard final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GcLeaderboard, ScriptingObject)
public:
    void* m_InternalLeaderboard; // the native half, first after the header; null when there is none
    Ref<Leaderboard> m_GenericLeaderboard;

    static Ref<GcLeaderboard> New(Ref<Leaderboard> board);
    bool Contains(Leaderboard* board) const { return m_GenericLeaderboard.Get() == board; }

    // Called by native code, on the thread that delivered the scores.
    void SetScores(Ref<Array<GcScoreData>> scores);
    void SetLocalScore(GcScoreData score);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(String title);

    void Internal_LoadScores(String leaderboardID, int32_t from, int32_t count, int32_t userScope, int32_t timeScope);
    void Internal_LoadScoresWithUsers(String leaderboardID, int32_t timeScope, Ref<StringArray> userIDs);
    bool Loading();
    void Dispose();
    // The finaliser: Dispose, whatever it raises.
    ~GcLeaderboard() override;
};

// [SECTION] The platform
class GameCenterPlatform final : public ScriptingObject, public ISocialPlatform
{
    KORVO_SCRIPT_CLASS(GameCenterPlatform, ScriptingObject)
public:
    static Ref<GameCenterPlatform> New();

    // ISocialPlatform
    Ref<LocalUser> get_localUser() override;
    void LoadAchievements(KorvoAction<Ref<AchievementArray>> callback) override;
    void ReportScore(int64_t score, String board, KorvoAction<bool> callback) override;
    void LoadScores(String leaderboardID, KorvoAction<Ref<ScoreArray>> callback) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void Authenticate(ILocalUser* user, KorvoAction<bool> callback) override;
    void LoadFriends(ILocalUser* user, KorvoAction<bool> callback) override;
    void ReportProgress(String id, double progress, KorvoAction<bool> callback) override;
    void LoadAchievementDescriptions(KorvoAction<Ref<DescriptionArray>> callback) override;
    void LoadUsers(Ref<StringArray> userIDs, KorvoAction<Ref<ProfileArray>> callback) override;
    void LoadScores(ILeaderboard* board, KorvoAction<bool> callback) override;
    bool GetLoading(ILeaderboard* board) override;
    Ref<Leaderboard> CreateLeaderboard() override;
    Ref<Achievement> CreateAchievement() override;

    static void ShowLeaderboardUI(String leaderboardID, TimeScope timeScope);
    static void ResetAllAchievements(KorvoAction<bool> callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);

    // [SECTION] Called by native code by name
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Ref<Texture2D> texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetUserImage(Ref<Texture2D> texture, int32_t number);
    // SetUserImage for a slot that may be out of range or empty: logs instead of raising.
    static void SafeSetUserImage(Ref<Texture2D> texture, int32_t number);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Ref<Texture2D> texture, int32_t number);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(Ref<Array<GcAchievementData>> result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(Ref<Array<GcScoreData>> result);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);
    static void PopulateLocalUser();

    // The sign-in guard: logs the notice and answers false without a signed-in player.
    static bool VerifyAuthentication();

    // Internal calls read by the local-user population.
    static bool Internal_Authenticated();
    static String Internal_UserName();
    static String Internal_UserID();
    static bool Internal_Underage();
    static Ref<Texture2D> Internal_UserImage();
};

// The names native code calls on GameCenterPlatform and on GcLeaderboard; the start-up check
// (CheckGameCenterCallbackNames) finds each among the registered methods.
extern const char* const kGameCenterPlatformCallbacks[];
extern const int kGameCenterPlatformCallbackCount;
extern const char* const kGcLeaderboardCallbacks[];
extern const int kGcLeaderboardCallbackCount;
// The names of both lists missing from the registered classes; empty when all are there.
std::vector<std::string> MissingGameCenterCallbacks();

// The notice the guard logs.
extern const char* const kNotAuthenticatedNotice;
}
