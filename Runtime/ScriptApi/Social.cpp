#include "Runtime/ScriptApi/Social.h"

#include "Runtime/ScriptApi/GameCenter.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdio>
#include <string>

namespace ReravUveruv
{
namespace SocialPlatforms
{
const char* const kPlaceholderUserName = "Uninitialized";
const char* const kPlaceholderID = "<no player id>";
const char* const kPlaceholderBoard = "<no leaderboard>";
const char* const kPlaceholderAchievement = "<no achievement>";

namespace
{
const char* const kSeparator = " - ";

std::string Text(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
const char* Flag(bool value) { return value ? "True" : "False"; }

std::string DateText(DateTime date)
{
    const int64_t seconds = (DateTimeTicks(date) - kDateTimeTicksAtUnixEpoch) / 10000000;
    char text[64];
    snprintf(text, sizeof text, "%lld", (long long)seconds);
    return text;
}

// An object of the class without its script-level constructor (the constructors with arguments).
template <class T>
Ref<T> Allocated()
{
    return Ref<T>(static_cast<T*>(ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<T>())));
}

ISocialPlatform* s_ActivePlatform = nullptr;
Ref<GameCenter::GameCenterPlatform>* s_ActivePlatformObject = nullptr;

void DropActivePlatform()
{
    delete s_ActivePlatformObject;
    s_ActivePlatformObject = nullptr;
    s_ActivePlatform = nullptr;
}
}

DateTime DateFromUnixSeconds(int32_t seconds)
{
    return DateTime{uint64_t(kDateTimeTicksAtUnixEpoch + int64_t(seconds) * 10000000)};
}

// [SECTION] Data classes
void UserProfile::Init()
{
    m_UserName = String(kPlaceholderUserName);
    m_ID = String(kPlaceholderID);
    m_IsFriend = false;
    m_State = UserState::Offline;
    m_Image = Texture2D::New(32, 32);
}

Ref<UserProfile> UserProfile::New() { return ScriptRuntime::New<UserProfile>(); }

Ref<UserProfile> UserProfile::New(String name, String id, bool isFriend, UserState state, Ref<Texture2D> image)
{
    Ref<UserProfile> profile = Allocated<UserProfile>();
    profile->m_UserName = name;
    profile->m_ID = id;
    profile->m_IsFriend = isFriend;
    profile->m_State = state;
    profile->m_Image = image;
    return profile;
}

String UserProfile::ToString()
{
    return String(Text(m_ID) + kSeparator + Text(m_UserName) + kSeparator + Flag(m_IsFriend) + kSeparator +
                  std::to_string(int(m_State)));
}

void LocalUser::Init()
{
    m_Friends = ScriptRuntime::NewArray<Ref<UserProfile>>(0);
    m_Authenticated = false;
    m_Underage = false;
}

Ref<LocalUser> LocalUser::New() { return ScriptRuntime::New<LocalUser>(); }

void LocalUser::Authenticate(KorvoAction<bool> callback) { ActivePlatform::get_Instance()->Authenticate(this, callback); }
void LocalUser::LoadFriends(KorvoAction<bool> callback) { ActivePlatform::get_Instance()->LoadFriends(this, callback); }

void Achievement::Init()
{
    m_ID = String(kPlaceholderAchievement);
    m_PercentCompleted = 0.0;
    m_Completed = false;
    m_Hidden = false;
    m_LastReportedDate = MinDate();
}

Ref<Achievement> Achievement::New(String id, double percent, bool completed, bool hidden, DateTime date)
{
    Ref<Achievement> achievement = Allocated<Achievement>();
    achievement->m_ID = id;
    achievement->m_PercentCompleted = percent;
    achievement->m_Completed = completed;
    achievement->m_Hidden = hidden;
    achievement->m_LastReportedDate = date;
    return achievement;
}

Ref<Achievement> Achievement::New(String id, double percent) { return New(id, percent, false, false, MinDate()); }

void Achievement::ReportProgress(KorvoAction<bool> callback)
{
    ActivePlatform::get_Instance()->ReportProgress(m_ID, m_PercentCompleted, callback);
}

String Achievement::ToString()
{
    return String(Text(m_ID) + kSeparator + std::to_string(m_PercentCompleted) + kSeparator + Flag(m_Completed) +
                  kSeparator + Flag(m_Hidden) + kSeparator + DateText(m_LastReportedDate));
}

Ref<AchievementDescription> AchievementDescription::New(String id, String title, Ref<Texture2D> image, String achieved,
                                                        String unachieved, bool hidden, int32_t points)
{
    Ref<AchievementDescription> description = Allocated<AchievementDescription>();
    description->m_ID = id;
    description->m_Title = title;
    description->m_Image = image;
    description->m_AchievedDescription = achieved;
    description->m_UnachievedDescription = unachieved;
    description->m_Hidden = hidden;
    description->m_Points = points;
    return description;
}

String AchievementDescription::ToString()
{
    return String(Text(m_ID) + kSeparator + Text(m_Title) + kSeparator + Text(m_AchievedDescription) + kSeparator +
                  Text(m_UnachievedDescription) + kSeparator + std::to_string(m_Points) + kSeparator + Flag(m_Hidden));
}

Ref<Score> Score::New(String leaderboardID, int64_t value)
{
    return New(leaderboardID, value, String(kPlaceholderID), SystemClock::get_now(), String(""), -1);
}

Ref<Score> Score::New(String leaderboardID, int64_t value, String userID, DateTime date, String formattedValue,
                      int32_t rank)
{
    Ref<Score> score = Allocated<Score>();
    score->m_LeaderboardID = leaderboardID;
    score->m_Value = value;
    score->m_UserID = userID;
    score->m_Date = date;
    score->m_FormattedValue = formattedValue;
    score->m_Rank = rank;
    return score;
}

void Score::ReportScore(KorvoAction<bool> callback)
{
    ActivePlatform::get_Instance()->ReportScore(m_Value, m_LeaderboardID, callback);
}

String Score::ToString()
{
    return String("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) + "' Category: '" +
                  Text(m_LeaderboardID) + "' PlayerID: '" + Text(m_UserID) + "' Date: '" + DateText(m_Date) + "'");
}

void Leaderboard::Init()
{
    m_ID = String(kPlaceholderBoard);
    m_Title = String(kPlaceholderBoard);
    m_UserScope = UserScope::Global;
    m_Range = Range{1, 10};
    m_TimeScope = TimeScope::AllTime;
    m_Loading = false;
    m_LocalUserScore = Score::New(String(kPlaceholderBoard), 0);
    m_MaxRange = 0;
    m_Scores = ScriptRuntime::NewArray<Ref<Score>>(0);
    m_UserIDs = ScriptRuntime::NewArray<String>(0);
}

Ref<Leaderboard> Leaderboard::New() { return ScriptRuntime::New<Leaderboard>(); }

bool Leaderboard::get_loading() { return ActivePlatform::get_Instance()->GetLoading(this); }
void Leaderboard::LoadScores(KorvoAction<bool> callback) { ActivePlatform::get_Instance()->LoadScores(this, callback); }

String Leaderboard::ToString()
{
    return String("ID: '" + Text(m_ID) + "' Title: '" + Text(m_Title) + "' Loading: '" + Flag(m_Loading) +
                  "' Range: [" + std::to_string(m_Range.from) + "," + std::to_string(m_Range.count) +
                  "] MaxRange: '" + std::to_string(m_MaxRange) + "' Scores: '" +
                  std::to_string(m_Scores ? m_Scores->GetLength() : 0) + "' UserScope: '" +
                  std::to_string(int(m_UserScope)) + "' TimeScope: '" + std::to_string(int(m_TimeScope)) +
                  "' UserFilter: '" + std::to_string(m_UserIDs ? m_UserIDs->GetLength() : 0) + "'");
}

ISocialPlatform* ActivePlatform::get_Instance()
{
    if (!s_ActivePlatform)
        s_ActivePlatform = SelectSocialPlatform();
    return s_ActivePlatform;
}

ISocialPlatform* ActivePlatform::SelectSocialPlatform()
{
    static bool s_HookRegistered = false;
    if (!s_HookRegistered)
    {
        ScriptRuntime::RegisterResetHook("ActivePlatform", &DropActivePlatform);
        s_HookRegistered = true;
    }
    delete s_ActivePlatformObject;
    s_ActivePlatformObject = new Ref<GameCenter::GameCenterPlatform>(GameCenter::GameCenterPlatform::New());
    return s_ActivePlatformObject->Get();
}
}

// [SECTION] The facade
using namespace SocialPlatforms;

Ref<LocalUser> Social::get_localUser() { return get_Active()->get_localUser(); }
void Social::LoadUsers(Ref<StringArray> userIDs, KorvoAction<Ref<ProfileArray>> callback)
{
    get_Active()->LoadUsers(userIDs, callback);
}
void Social::ReportProgress(String achievementID, double progress, KorvoAction<bool> callback)
{
    get_Active()->ReportProgress(achievementID, progress, callback);
}
void Social::LoadAchievementDescriptions(KorvoAction<Ref<DescriptionArray>> callback)
{
    get_Active()->LoadAchievementDescriptions(callback);
}
void Social::LoadAchievements(KorvoAction<Ref<AchievementArray>> callback) { get_Active()->LoadAchievements(callback); }
void Social::ReportScore(int64_t score, String board, KorvoAction<bool> callback)
{
    get_Active()->ReportScore(score, board, callback);
}
void Social::LoadScores(String leaderboardID, KorvoAction<Ref<ScoreArray>> callback)
{
    get_Active()->LoadScores(leaderboardID, callback);
}
Ref<Leaderboard> Social::CreateLeaderboard() { return get_Active()->CreateLeaderboard(); }
Ref<Achievement> Social::CreateAchievement() { return get_Active()->CreateAchievement(); }
void Social::ShowAchievementsUI() { get_Active()->ShowAchievementsUI(); }
void Social::ShowLeaderboardUI() { get_Active()->ShowLeaderboardUI(); }
}
