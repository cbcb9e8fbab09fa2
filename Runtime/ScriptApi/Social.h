#pragma once
// The social API (namespaces ReravUveruv and ReravUveruv.SocialPlatforms): the static facade Social
// over the active platform, the platform interfaces, and the plain data classes script code gets
// back: profiles, the local user, achievements and their descriptions, scores and leaderboards.
// The interfaces are plain abstract C++ classes the data classes derive from beside their script
// base. The one platform is Game Center (GameCenter.h).
//
//   Social::get_localUser()->Authenticate(KorvoAction<bool>::From([](bool ok) { ... }));
//   Social::ReportScore(3000, "board", KorvoAction<bool>::From([](bool ok) { ... }));

#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>

namespace ReravUveruv
{
namespace SocialPlatforms
{
using ScriptRuntime::Array;
using ScriptRuntime::DateTime;

enum class UserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};
enum class UserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};
enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

struct Range
{
    int32_t from = 0;  // the first rank, counted from 1
    int32_t count = 0; // ranks from there
    static Range New(int32_t fromValue, int32_t valueCount) { return Range{fromValue, valueCount}; }
};

// Dates of the records: 1970-01-01 00:00:00 (no time zone) plus whole seconds.
DateTime DateFromUnixSeconds(int32_t seconds);
// The calendar's minimum value: zero ticks.
inline DateTime MinDate() { return DateTime{0}; }

class UserProfile;
class LocalUser;
class Achievement;
class AchievementDescription;
class Score;
class Leaderboard;
using ProfileArray = Array<Ref<UserProfile>>;
using AchievementArray = Array<Ref<Achievement>>;
using DescriptionArray = Array<Ref<AchievementDescription>>;
using ScoreArray = Array<Ref<Score>>;
using StringArray = Array<String>;

// [SECTION] Interfaces
class IUserProfile
{
public:
    virtual ~IUserProfile() = default;
    virtual String get_userName() = 0;
    virtual String get_id() = 0;
    virtual Ref<Texture2D> get_image() = 0;
    virtual bool get_isFriend() = 0;
    virtual UserState get_state() = 0;
};

class ILocalUser
{
public:
    virtual ~ILocalUser() = default;
    virtual void Authenticate(KorvoAction<bool> callback) = 0;
    virtual bool get_authenticated() = 0;
    virtual Ref<ProfileArray> get_friends() = 0;
    virtual bool get_underage() = 0;
};

class IAchievement
{
public:
    virtual ~IAchievement() = default;
    virtual String get_id() = 0;
    virtual double get_percentCompleted() = 0;
    virtual bool get_completed() = 0;
    virtual bool get_hidden() = 0;
    virtual DateTime get_lastReportedDate() = 0;
};

class IAchievementDescription
{
public:
    virtual ~IAchievementDescription() = default;
    virtual String get_id() = 0;
    virtual String get_title() = 0;
    virtual Ref<Texture2D> get_image() = 0;
    virtual String get_achievedDescription() = 0;
    virtual String get_unachievedDescription() = 0;
    virtual bool get_hidden() = 0;
    virtual int32_t get_points() = 0;
};

class IScore
{
public:
    virtual ~IScore() = default;
    virtual String get_leaderboardID() = 0;
    virtual int64_t get_value() = 0;
    virtual DateTime get_date() = 0;
    virtual String get_formattedValue() = 0;
    virtual String get_userID() = 0;
    virtual int32_t get_rank() = 0;
};

class ILeaderboard
{
public:
    virtual ~ILeaderboard() = default;
    virtual String get_id() = 0;
    virtual UserScope get_userScope() = 0;
    virtual Range get_range() = 0;
    virtual TimeScope get_timeScope() = 0;
    virtual bool get_loading() = 0;
    virtual Ref<Score> get_localUserScore() = 0;
    virtual uint32_t get_maxRange() = 0;
    virtual Ref<ScoreArray> get_scores() = 0;
    virtual String get_title() = 0;
};

// Slots in the order the platform's table fixes them.
class ISocialPlatform
{
public:
    virtual ~ISocialPlatform() = default;
    virtual Ref<LocalUser> get_localUser() = 0;
    virtual void LoadAchievements(KorvoAction<Ref<AchievementArray>> callback) = 0;
    virtual void ReportScore(int64_t score, String board, KorvoAction<bool> callback) = 0;
    virtual void LoadScores(String leaderboardID, KorvoAction<Ref<ScoreArray>> callback) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void Authenticate(ILocalUser* user, KorvoAction<bool> callback) = 0;
    virtual void LoadFriends(ILocalUser* user, KorvoAction<bool> callback) = 0;
    virtual void ReportProgress(String id, double progress, KorvoAction<bool> callback) = 0;
    virtual void LoadAchievementDescriptions(KorvoAction<Ref<DescriptionArray>> callback) = 0;
    virtual void LoadUsers(Ref<StringArray> userIDs, KorvoAction<Ref<ProfileArray>> callback) = 0;
    virtual void LoadScores(ILeaderboard* board, KorvoAction<bool> callback) = 0;
    virtual bool GetLoading(ILeaderboard* board) = 0;
    virtual Ref<Leaderboard> CreateLeaderboard() = 0;
    virtual Ref<Achievement> CreateAchievement() = 0;
};

// [SECTION] Data classes
extern const char* const kPlaceholderUserName;
extern const char* const kPlaceholderID; // no player id equals it
extern const char* const kPlaceholderBoard;
extern const char* const kPlaceholderAchievement;

class UserProfile : public ScriptingObject, public IUserProfile
{
    KORVO_SCRIPT_CLASS(UserProfile, ScriptingObject)
public:
    String m_UserName;
    String m_ID;
    bool m_IsFriend;
    UserState m_State;
    Ref<Texture2D> m_Image;

    // The placeholder name and id, not a friend, state 3, a new 32 x 32 image.
    void Init();
    static Ref<UserProfile> New();
    static Ref<UserProfile> New(String name, String id, bool isFriend, UserState state, Ref<Texture2D> image);

    String get_userName() override { return m_UserName; }
    String get_id() override { return m_ID; }
    Ref<Texture2D> get_image() override { return m_Image; }
    bool get_isFriend() override { return m_IsFriend; }
    UserState get_state() override { return m_State; }
    void SetUserName(String name) { m_UserName = name; }
    void SetUserID(String id) { m_ID = id; }
    void SetImage(Ref<Texture2D> image) { m_Image = image; }
    void SetIsFriend(bool value) { m_IsFriend = value; }
    void SetState(UserState state) { m_State = state; }
    String ToString();
};

class LocalUser : public UserProfile, public ILocalUser
{
    KORVO_SCRIPT_CLASS(LocalUser, UserProfile)
public:
    Ref<ProfileArray> m_Friends;
    bool m_Authenticated;
    bool m_Underage;

    void Init();
    static Ref<LocalUser> New();

    // Through the active platform.
    void Authenticate(KorvoAction<bool> callback) override;
    void LoadFriends(KorvoAction<bool> callback);
    bool get_authenticated() override { return m_Authenticated; }
    Ref<ProfileArray> get_friends() override { return m_Friends; }
    bool get_underage() override { return m_Underage; }
    void SetFriends(Ref<ProfileArray> friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }
};

class Achievement : public ScriptingObject, public IAchievement
{
    KORVO_SCRIPT_CLASS(Achievement, ScriptingObject)
public:
    bool m_Completed;
    bool m_Hidden;
    DateTime m_LastReportedDate;
    String m_ID;
    double m_PercentCompleted;

    // (placeholder id, 0.0)
    void Init();
    static Ref<Achievement> New(String id, double percent, bool completed, bool hidden, DateTime date);
    // Both flags false, the date zero ticks.
    static Ref<Achievement> New(String id, double percent);

    String get_id() override { return m_ID; }
    void set_id(String id) { m_ID = id; }
    double get_percentCompleted() override { return m_PercentCompleted; }
    void set_percentCompleted(double value) { m_PercentCompleted = value; }
    bool get_completed() override { return m_Completed; }
    bool get_hidden() override { return m_Hidden; }
    DateTime get_lastReportedDate() override { return m_LastReportedDate; }
    // Through the active platform.
    void ReportProgress(KorvoAction<bool> callback);
    String ToString();
};

class AchievementDescription : public ScriptingObject, public IAchievementDescription
{
    KORVO_SCRIPT_CLASS(AchievementDescription, ScriptingObject)
public:
    String m_Title;
    Ref<Texture2D> m_Image;
    String m_AchievedDescription;
    String m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    String m_ID;

    static Ref<AchievementDescription> New(String id, String title, Ref<Texture2D> image, String achieved,
                                           String unachieved, bool hidden, int32_t points);
    String get_id() override { return m_ID; }
    void set_id(String id) { m_ID = id; }
    String get_title() override { return m_Title; }
    Ref<Texture2D> get_image() override { return m_Image; }
    String get_achievedDescription() override { return m_AchievedDescription; }
    String get_unachievedDescription() override { return m_UnachievedDescription; }
    bool get_hidden() override { return m_Hidden; }
    int32_t get_points() override { return m_Points; }
    void SetImage(Ref<Texture2D> image) { m_Image = image; }
    String ToString();
};

class Score : public ScriptingObject, public IScore
{
    KORVO_SCRIPT_CLASS(Score, ScriptingObject)
public:
    DateTime m_Date;
    String m_FormattedValue;
    String m_UserID;
    int32_t m_Rank;
    String m_LeaderboardID;
    int64_t m_Value;

    // The date now (local time), no formatted value, the placeholder user id, rank -1.
    static Ref<Score> New(String leaderboardID, int64_t value);
    static Ref<Score> New(String leaderboardID, int64_t value, String userID, DateTime date, String formattedValue,
                          int32_t rank);
    String get_leaderboardID() override { return m_LeaderboardID; }
    void set_leaderboardID(String id) { m_LeaderboardID = id; }
    int64_t get_value() override { return m_Value; }
    void set_value(int64_t value) { m_Value = value; }
    DateTime get_date() override { return m_Date; }
    String get_formattedValue() override { return m_FormattedValue; }
    String get_userID() override { return m_UserID; }
    int32_t get_rank() override { return m_Rank; }
    // Through the active platform.
    void ReportScore(KorvoAction<bool> callback);
    String ToString();
};

class Leaderboard : public ScriptingObject, public ILeaderboard
{
    KORVO_SCRIPT_CLASS(Leaderboard, ScriptingObject)
public:
    bool m_Loading;
    Ref<Score> m_LocalUserScore;
    uint32_t m_MaxRange;
    Ref<ScoreArray> m_Scores;
    String m_Title;
    Ref<StringArray> m_UserIDs;
    String m_ID;
    UserScope m_UserScope;
    Range m_Range;
    TimeScope m_TimeScope;

    // The placeholder id and title, global, ranks (1, 10), all time, no scores, no user filter.
    void Init();
    static Ref<Leaderboard> New();

    String get_id() override { return m_ID; }
    void set_id(String id) { m_ID = id; }
    UserScope get_userScope() override { return m_UserScope; }
    void set_userScope(UserScope scope) { m_UserScope = scope; }
    Range get_range() override { return m_Range; }
    void set_range(Range range) { m_Range = range; }
    TimeScope get_timeScope() override { return m_TimeScope; }
    void set_timeScope(TimeScope scope) { m_TimeScope = scope; }
    // The active platform's loading state for this board.
    bool get_loading() override;
    Ref<Score> get_localUserScore() override { return m_LocalUserScore; }
    uint32_t get_maxRange() override { return m_MaxRange; }
    Ref<ScoreArray> get_scores() override { return m_Scores; }
    String get_title() override { return m_Title; }
    Ref<StringArray> GetUserFilter() { return m_UserIDs; }
    void SetUserFilter(Ref<StringArray> ids) { m_UserIDs = ids; }
    void SetLocalUserScore(Ref<Score> score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetScores(Ref<ScoreArray> scores) { m_Scores = scores; }
    void SetTitle(String title) { m_Title = title; }
    // Through the active platform.
    void LoadScores(KorvoAction<bool> callback);
    String ToString();
};

class ActivePlatform
{
public:
    // Made on first use: always Game Center.
    static ISocialPlatform* get_Instance();
    static ISocialPlatform* SelectSocialPlatform();
};
}

// [SECTION] The facade
class Social
{
public:
    static SocialPlatforms::ISocialPlatform* get_Active() { return SocialPlatforms::ActivePlatform::get_Instance(); }
    static Ref<SocialPlatforms::LocalUser> get_localUser();
    static void LoadUsers(Ref<SocialPlatforms::StringArray> userIDs,
                          KorvoAction<Ref<SocialPlatforms::ProfileArray>> callback);
    static void ReportProgress(String achievementID, double progress, KorvoAction<bool> callback);
    static void LoadAchievementDescriptions(KorvoAction<Ref<SocialPlatforms::DescriptionArray>> callback);
    static void LoadAchievements(KorvoAction<Ref<SocialPlatforms::AchievementArray>> callback);
    static void ReportScore(int64_t score, String board, KorvoAction<bool> callback);
    static void LoadScores(String leaderboardID, KorvoAction<Ref<SocialPlatforms::ScoreArray>> callback);
    static Ref<SocialPlatforms::Leaderboard> CreateLeaderboard();
    static Ref<SocialPlatforms::Achievement> CreateAchievement();
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();
};

// Registers the social classes and the Game Center platform into the engine image.
void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image);
}
