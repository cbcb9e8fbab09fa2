#include "Runtime/ScriptApi/GameCenter.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace ReravUveruv::SocialPlatforms::GameCenter
{
const char* const kNotAuthenticatedNotice = "Not authenticated";

const char* const kGameCenterPlatformCallbacks[] = {
    "AchievementCallbackWrapper", "AuthenticateCallbackWrapper", "ClearAchievementDescriptions", "ClearFriends",
    "ClearUsers", "LeaderboardCallbackWrapper", "PopulateLocalUser", "ProgressCallbackWrapper", "SafeSetUserImage",
    "ScoreCallbackWrapper", "ScoreLoaderCallbackWrapper", "SetAchievementDescription", "SetAchievementDescriptionImage",
    "SetFriendImage", "SetFriends", "SetUser", "SetUserImage", "TriggerAchievementDescriptionCallback",
    "TriggerFriendsCallbackWrapper", "TriggerResetAchievementCallback", "TriggerUsersCallbackWrapper",
};
const int kGameCenterPlatformCallbackCount = int(sizeof(kGameCenterPlatformCallbacks) / sizeof(const char*));
const char* const kGcLeaderboardCallbacks[] = {"SetScores", "SetLocalScore", "SetMaxRange", "SetTitle"};
const int kGcLeaderboardCallbackCount = int(sizeof(kGcLeaderboardCallbacks) / sizeof(const char*));

namespace
{
#define KORVO_GAME_CENTER_CELL(Name, Type, Id) InternalCall<Type> Name(KORVO_ICALL_SIGNATURE(Id));
#define KORVO_GC_ID(Method) ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_##Method
#define KORVO_GCL_ID(Method) ReravUveruv_SocialPlatforms_GameCenter_GcLeaderboard_##Method
KORVO_GAME_CENTER_CELL(s_Authenticate, void (*)(), KORVO_GC_ID(Internal_Authenticate))
KORVO_GAME_CENTER_CELL(s_Authenticated, bool (*)(), KORVO_GC_ID(Internal_Authenticated))
KORVO_GAME_CENTER_CELL(s_UserName, ScriptingString* (*)(), KORVO_GC_ID(Internal_UserName))
KORVO_GAME_CENTER_CELL(s_UserID, ScriptingString* (*)(), KORVO_GC_ID(Internal_UserID))
KORVO_GAME_CENTER_CELL(s_Underage, bool (*)(), KORVO_GC_ID(Internal_Underage))
KORVO_GAME_CENTER_CELL(s_UserImage, ScriptingObject* (*)(), KORVO_GC_ID(Internal_UserImage))
KORVO_GAME_CENTER_CELL(s_LoadFriends, void (*)(), KORVO_GC_ID(Internal_LoadFriends))
KORVO_GAME_CENTER_CELL(s_LoadDescriptions, void (*)(), KORVO_GC_ID(Internal_LoadAchievementDescriptions))
KORVO_GAME_CENTER_CELL(s_LoadAchievements, void (*)(), KORVO_GC_ID(Internal_LoadAchievements))
KORVO_GAME_CENTER_CELL(s_ReportProgress, void (*)(ScriptingString*, double), KORVO_GC_ID(Internal_ReportProgress))
KORVO_GAME_CENTER_CELL(s_ReportScore, void (*)(int64_t, ScriptingString*), KORVO_GC_ID(Internal_ReportScore))
KORVO_GAME_CENTER_CELL(s_LoadScores, void (*)(ScriptingString*), KORVO_GC_ID(Internal_LoadScores))
KORVO_GAME_CENTER_CELL(s_ShowAchievementsUI, void (*)(), KORVO_GC_ID(Internal_ShowAchievementsUI))
KORVO_GAME_CENTER_CELL(s_ShowLeaderboardUI, void (*)(), KORVO_GC_ID(Internal_ShowLeaderboardUI))
KORVO_GAME_CENTER_CELL(s_ShowSpecificLeaderboardUI, void (*)(ScriptingString*, int32_t),
                       KORVO_GC_ID(Internal_ShowSpecificLeaderboardUI))
KORVO_GAME_CENTER_CELL(s_LoadUsers, void (*)(ScriptingArray*), KORVO_GC_ID(Internal_LoadUsers))
KORVO_GAME_CENTER_CELL(s_ResetAllAchievements, void (*)(), KORVO_GC_ID(Internal_ResetAllAchievements))
KORVO_GAME_CENTER_CELL(s_ShowBanner, void (*)(bool), KORVO_GC_ID(Internal_ShowDefaultAchievementBanner))
KORVO_GAME_CENTER_CELL(s_BoardLoadScores, void (*)(ScriptingObject*, ScriptingString*, int32_t, int32_t, int32_t, int32_t),
                       KORVO_GCL_ID(Internal_LoadScores))
KORVO_GAME_CENTER_CELL(s_BoardLoadScoresWithUsers, void (*)(ScriptingObject*, ScriptingString*, int32_t, ScriptingArray*),
                       KORVO_GCL_ID(Internal_LoadScoresWithUsers))
KORVO_GAME_CENTER_CELL(s_BoardLoading, bool (*)(ScriptingObject*), KORVO_GCL_ID(Loading))
KORVO_GAME_CENTER_CELL(s_BoardDispose, void (*)(ScriptingObject*), KORVO_GCL_ID(Dispose))
#undef KORVO_GC_ID
#undef KORVO_GCL_ID
#undef KORVO_GAME_CENTER_CELL

// The class-wide state of the platform. Native code calls in from its delivery thread while script
// code calls from the main thread: every read and write takes the mutex, and callbacks run outside it.
struct PlatformState
{
    std::recursive_mutex mutex;
    KorvoAction<bool> authCallback, friendsCallback, progressCallback, scoreCallback, leaderboardCallback, resetCallback;
    KorvoAction<Ref<DescriptionArray>> descriptionsCallback;
    KorvoAction<Ref<AchievementArray>> achievementsCallback;
    KorvoAction<Ref<ScoreArray>> scoresCallback;
    KorvoAction<Ref<ProfileArray>> usersCallback;
    Ref<DescriptionArray> descriptionCache = ScriptRuntime::NewArray<Ref<AchievementDescription>>(0);
    Ref<ProfileArray> friendProfiles = ScriptRuntime::NewArray<Ref<UserProfile>>(0);
    Ref<ProfileArray> userProfiles = ScriptRuntime::NewArray<Ref<UserProfile>>(0);
    Ref<LocalUser> localUser;
    std::vector<Ref<GcLeaderboard>> queries;
};
PlatformState* s_State = nullptr;

void DropState()
{
    delete s_State;
    s_State = nullptr;
}

PlatformState& State()
{
    static std::once_flag s_Hook;
    std::call_once(s_Hook, [] { ScriptRuntime::RegisterResetHook("GameCenterPlatform", &DropState); });
    static std::mutex s_Creation;
    std::lock_guard<std::mutex> lock(s_Creation);
    if (!s_State)
        s_State = new PlatformState();
    return *s_State;
}

// Sets the slot; the previous callback of its kind is dropped.
template <class T>
void Store(KorvoAction<T>& slot, const KorvoAction<T>& callback)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    slot = callback;
}
template <class T>
KorvoAction<T> Load(const KorvoAction<T>& slot)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return slot;
}

void LogNotice(const std::string& text) { Debug::Log(Ref<ScriptingObject>(String(text).Get())); }

// Array maintenance: kept when it already has that many slots, else a new array of empty slots.
template <class T>
void Resize(Ref<Array<Ref<T>>>& array, int32_t size)
{
    if (size < 0)
        size = 0;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    if (array && array->GetLength() == size_t(size))
        return;
    array = ScriptRuntime::NewArray<Ref<T>>(size_t(size));
}

void StoreProfile(Ref<ProfileArray> PlatformState::*slot, const GcUserProfileData& data, int32_t number)
{
    Ref<ProfileArray> array;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        array = State().*slot;
    }
    if (!array)
        Scripting::RaiseNullException("The profile list is null.");
    if (number < 0 || size_t(number) >= array->GetLength())
    {
        LogNotice("Trying to set a profile at index " + std::to_string(number) + " outside the list of " +
                  std::to_string(array->GetLength()));
        return;
    }
    (*array)[size_t(number)] = data.ToUserProfile();
}

void StoreProfileImage(Ref<ProfileArray> PlatformState::*slot, Ref<Texture2D> texture, int32_t number)
{
    Ref<ProfileArray> array;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        array = State().*slot;
    }
    if (!array || number < 0 || size_t(number) >= array->GetLength())
    {
        LogNotice("Trying to set the image of a profile outside the list");
        LogNotice("Index " + std::to_string(number) + ", list of " + std::to_string(array ? array->GetLength() : 0));
        return;
    }
    Ref<UserProfile> profile = (*array)[size_t(number)];
    if (!profile)
        Scripting::RaiseNullException("The profile at index %d is not set.", int(number));
    profile->SetImage(texture);
}

Leaderboard* AsLeaderboard(ILeaderboard* board)
{
    if (!board)
        return nullptr;
    Leaderboard* leaderboard = dynamic_cast<Leaderboard*>(board);
    if (!leaderboard)
        Scripting::RaiseDotNetException("System", "InvalidCastException", "Specified cast is not valid.");
    return leaderboard;
}

// The sign-in guard of a request: without a signed-in player the callback gets the refusal's
// answer (false, or an empty array of U) before the request returns, and true is returned.
template <class U>
Ref<Array<Ref<U>>> EmptyAnswer(const KorvoAction<Ref<Array<Ref<U>>>>&)
{
    return ScriptRuntime::NewArray<Ref<U>>(0);
}
inline bool EmptyAnswer(const KorvoAction<bool>&) { return false; }

template <class T>
bool RefusedSignedOut(const KorvoAction<T>& callback)
{
    if (GameCenterPlatform::VerifyAuthentication())
        return false;
    if (callback)
        callback(EmptyAnswer(callback));
    return true;
}

template <class Out, class In, class Convert>
Ref<Array<Ref<Out>>> ConvertAll(const Ref<Array<In>>& data, Convert convert)
{
    const size_t count = data ? data->GetLength() : 0;
    Ref<Array<Ref<Out>>> result = ScriptRuntime::NewArray<Ref<Out>>(count);
    for (size_t i = 0; i < count; ++i)
        (*result)[i] = convert((*data)[i]);
    return result;
}
}

// [SECTION] Record conversion
Ref<UserProfile> GcUserProfileData::ToUserProfile() const
{
    return UserProfile::New(displayName, playerId, friendFlag == 1, UserState::Offline, image);
}

Ref<AchievementDescription> GcAchievementDescriptionData::ToAchievementDescription() const
{
    return AchievementDescription::New(m_AchievementId, m_TitleText, m_Image, m_AchievedText, m_UnachievedText,
                                       m_IsHidden != 0, m_MaxPoints);
}

Ref<Achievement> GcAchievementData::ToAchievement() const
{
    return Achievement::New(m_AchievementId, m_Percent, m_IsCompleted != 0, m_IsHidden != 0,
                            DateFromUnixSeconds(m_ReportedSeconds));
}

Ref<Score> GcScoreData::ToScore() const
{
    return Score::New(m_LeaderboardId, ScoreValue(m_ValueLo, m_ValueHi), m_PlayerId, DateFromUnixSeconds(m_DateSeconds),
                      m_DisplayValue, m_PlayerRank);
}

// [SECTION] GcLeaderboard
Ref<GcLeaderboard> GcLeaderboard::New(Ref<Leaderboard> board)
{
    Ref<GcLeaderboard> query = ScriptRuntime::New<GcLeaderboard>();
    query->m_GenericLeaderboard = board;
    return query;
}

void GcLeaderboard::SetScores(Ref<Array<GcScoreData>> scores)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetScores(ConvertAll<Score>(scores, [](const GcScoreData& each) { return each.ToScore(); }));
}
void GcLeaderboard::SetLocalScore(GcScoreData score)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetLocalUserScore(score.ToScore());
}
void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}
void GcLeaderboard::SetTitle(String title)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(String leaderboardID, int32_t from, int32_t count, int32_t userScope,
                                        int32_t timeScope)
{
    s_BoardLoadScores(this, leaderboardID.Get(), from, count, userScope, timeScope);
}
void GcLeaderboard::Internal_LoadScoresWithUsers(String leaderboardID, int32_t timeScope, Ref<StringArray> userIDs)
{
    s_BoardLoadScoresWithUsers(this, leaderboardID.Get(), timeScope, userIDs.Get());
}
bool GcLeaderboard::Loading() { return s_BoardLoading(this); }
void GcLeaderboard::Dispose() { s_BoardDispose(this); }

GcLeaderboard::~GcLeaderboard()
{
    if (!m_InternalLeaderboard)
        return;
    try
    {
        Dispose();
    }
    catch (...)
    {
    }
}

// [SECTION] GameCenterPlatform: requests
Ref<GameCenterPlatform> GameCenterPlatform::New()
{
    State();
    return ScriptRuntime::New<GameCenterPlatform>();
}

bool GameCenterPlatform::VerifyAuthentication()
{
    Ref<LocalUser> user = ActivePlatform::get_Instance()->get_localUser();
    if (user && user->get_authenticated())
        return true;
    LogNotice(kNotAuthenticatedNotice);
    return false;
}

Ref<LocalUser> GameCenterPlatform::get_localUser()
{
    Ref<LocalUser> user;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        if (!State().localUser)
            State().localUser = LocalUser::New();
        user = State().localUser;
    }
    if (Internal_Authenticated() && user->get_id() == String(kPlaceholderID))
        PopulateLocalUser();
    return user;
}

void GameCenterPlatform::Authenticate(ILocalUser*, KorvoAction<bool> callback)
{
    Store(State().authCallback, callback);
    s_Authenticate();
}

void GameCenterPlatform::LoadFriends(ILocalUser*, KorvoAction<bool> callback)
{
    Store(State().friendsCallback, callback);
    s_LoadFriends();
}

void GameCenterPlatform::LoadAchievementDescriptions(KorvoAction<Ref<DescriptionArray>> callback)
{
    if (RefusedSignedOut(callback))
        return;
    Store(State().descriptionsCallback, callback);
    s_LoadDescriptions();
}

void GameCenterPlatform::LoadAchievements(KorvoAction<Ref<AchievementArray>> callback)
{
    if (RefusedSignedOut(callback))
        return;
    Store(State().achievementsCallback, callback);
    s_LoadAchievements();
}

void GameCenterPlatform::ReportProgress(String id, double progress, KorvoAction<bool> callback)
{
    if (RefusedSignedOut(callback))
        return;
    Store(State().progressCallback, callback);
    s_ReportProgress(id.Get(), progress);
}

void GameCenterPlatform::ReportScore(int64_t score, String board, KorvoAction<bool> callback)
{
    if (RefusedSignedOut(callback))
        return;
    Store(State().scoreCallback, callback);
    s_ReportScore(score, board.Get());
}

void GameCenterPlatform::LoadScores(String leaderboardID, KorvoAction<Ref<ScoreArray>> callback)
{
    if (RefusedSignedOut(callback))
        return;
    Store(State().scoresCallback, callback);
    s_LoadScores(leaderboardID.Get());
}

void GameCenterPlatform::LoadScores(ILeaderboard* board, KorvoAction<bool> callback)
{
    if (RefusedSignedOut(callback))
        return;
    Store(State().leaderboardCallback, callback);
    Leaderboard* leaderboard = AsLeaderboard(board);
    Ref<GcLeaderboard> query = GcLeaderboard::New(Ref<Leaderboard>(leaderboard));
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        State().queries.push_back(query);
    }
    if (!leaderboard)
        Scripting::RaiseNullException("The leaderboard is null.");
    Ref<StringArray> filter = leaderboard->GetUserFilter();
    if (!filter)
        Scripting::RaiseNullException("The leaderboard's user filter is null.");
    if (filter->GetLength() > 0)
        query->Internal_LoadScoresWithUsers(board->get_id(), int32_t(board->get_timeScope()), filter);
    else
        query->Internal_LoadScores(board->get_id(), board->get_range().from, board->get_range().count,
                                   int32_t(board->get_userScope()), int32_t(board->get_timeScope()));
}

bool GameCenterPlatform::GetLoading(ILeaderboard* board)
{
    if (!VerifyAuthentication())
        return false;
    std::vector<Ref<GcLeaderboard>> queries;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        queries = State().queries;
    }
    for (const Ref<GcLeaderboard>& query : queries)
        if (query->Contains(AsLeaderboard(board)))
            return query->Loading();
    return false;
}

void GameCenterPlatform::LoadUsers(Ref<StringArray> userIDs, KorvoAction<Ref<ProfileArray>> callback)
{
    if (RefusedSignedOut(callback))
        return;
    Store(State().usersCallback, callback);
    s_LoadUsers(userIDs.Get());
}

void GameCenterPlatform::ShowAchievementsUI() { s_ShowAchievementsUI(); }
void GameCenterPlatform::ShowLeaderboardUI() { s_ShowLeaderboardUI(); }
void GameCenterPlatform::ShowLeaderboardUI(String leaderboardID, TimeScope timeScope)
{
    s_ShowSpecificLeaderboardUI(leaderboardID.Get(), int32_t(timeScope));
}
void GameCenterPlatform::ResetAllAchievements(KorvoAction<bool> callback)
{
    Store(State().resetCallback, callback);
    s_ResetAllAchievements();
}
void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value) { s_ShowBanner(value); }

Ref<Leaderboard> GameCenterPlatform::CreateLeaderboard() { return Leaderboard::New(); }
Ref<Achievement> GameCenterPlatform::CreateAchievement() { return ScriptRuntime::New<Achievement>(); }

bool GameCenterPlatform::Internal_Authenticated() { return s_Authenticated(); }
String GameCenterPlatform::Internal_UserName() { return String(s_UserName()); }
String GameCenterPlatform::Internal_UserID() { return String(s_UserID()); }
bool GameCenterPlatform::Internal_Underage() { return s_Underage(); }
Ref<Texture2D> GameCenterPlatform::Internal_UserImage()
{
    return Ref<Texture2D>(static_cast<Texture2D*>(s_UserImage()));
}

// [SECTION] GameCenterPlatform: called by native code
void GameCenterPlatform::PopulateLocalUser()
{
    Ref<LocalUser> user;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        if (!State().localUser)
            State().localUser = LocalUser::New();
        user = State().localUser;
    }
    user->SetAuthenticated(Internal_Authenticated());
    user->SetUserName(Internal_UserName());
    user->SetUserID(Internal_UserID());
    user->SetUnderage(Internal_Underage());
    user->SetImage(Internal_UserImage());
}

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    PopulateLocalUser();
    KorvoAction<bool> callback;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        callback = State().authCallback;
        State().authCallback = nullptr; // once: later sign-in notices only repopulate
    }
    if (callback)
        callback(result == 1);
}

void GameCenterPlatform::ClearFriends(int32_t size) { Resize(State().friendProfiles, size); }
void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    StoreProfile(&PlatformState::friendProfiles, data, number);
}
void GameCenterPlatform::SetFriendImage(Ref<Texture2D> texture, int32_t number)
{
    StoreProfileImage(&PlatformState::friendProfiles, texture, number);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    Ref<ProfileArray> friends;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        friends = State().friendProfiles;
    }
    if (friends)
    {
        Ref<LocalUser> user = ActivePlatform::get_Instance()->get_localUser();
        if (user)
            user->SetFriends(friends);
    }
    if (KorvoAction<bool> callback = Load(State().friendsCallback))
        callback(result == 1);
}

void GameCenterPlatform::ClearUsers(int32_t size) { Resize(State().userProfiles, size); }
void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    StoreProfile(&PlatformState::userProfiles, data, number);
}
void GameCenterPlatform::SetUserImage(Ref<Texture2D> texture, int32_t number)
{
    StoreProfileImage(&PlatformState::userProfiles, texture, number);
}
void GameCenterPlatform::SafeSetUserImage(Ref<Texture2D> texture, int32_t number)
{
    Ref<ProfileArray> users;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        users = State().userProfiles;
    }
    if (!users || number < 0 || size_t(number) >= users->GetLength() || !(*users)[size_t(number)])
    {
        LogNotice("No user profile at index " + std::to_string(number));
        return;
    }
    (*users)[size_t(number)]->SetImage(texture);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    KorvoAction<Ref<ProfileArray>> callback;
    Ref<ProfileArray> users;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        callback = State().usersCallback;
        users = State().userProfiles;
    }
    if (callback)
        callback(users);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size) { Resize(State().descriptionCache, size); }

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    Ref<DescriptionArray> cache;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        cache = State().descriptionCache;
    }
    if (!cache)
        Scripting::RaiseNullException("The description list is null.");
    if (number < 0 || size_t(number) >= cache->GetLength())
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "Index was outside the bounds of the array.");
    (*cache)[size_t(number)] = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(Ref<Texture2D> texture, int32_t number)
{
    Ref<DescriptionArray> cache;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        cache = State().descriptionCache;
    }
    if (!cache || number < 0 || size_t(number) >= cache->GetLength())
    {
        LogNotice("Trying to set the image of an achievement description at index " + std::to_string(number) +
                  " outside the list");
        return;
    }
    Ref<AchievementDescription> description = (*cache)[size_t(number)];
    if (!description)
        Scripting::RaiseNullException("The achievement description at index %d is not set.", int(number));
    description->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    KorvoAction<Ref<DescriptionArray>> callback;
    Ref<DescriptionArray> cache;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        callback = State().descriptionsCallback;
        cache = State().descriptionCache;
    }
    if (!callback || !cache)
        return;
    if (cache->GetLength() == 0)
        LogNotice("No achievement descriptions returned");
    callback(cache);
}

void GameCenterPlatform::AchievementCallbackWrapper(Ref<Array<GcAchievementData>> result)
{
    KorvoAction<Ref<AchievementArray>> callback = Load(State().achievementsCallback);
    if (!callback)
        return;
    if (!result || result->GetLength() == 0)
        LogNotice("No achievements returned");
    callback(ConvertAll<Achievement>(result, [](const GcAchievementData& each) { return each.ToAchievement(); }));
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(Ref<Array<GcScoreData>> result)
{
    KorvoAction<Ref<ScoreArray>> callback = Load(State().scoresCallback);
    if (callback)
        callback(ConvertAll<Score>(result, [](const GcScoreData& each) { return each.ToScore(); }));
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    if (KorvoAction<bool> callback = Load(State().progressCallback))
        callback(success);
}
void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    if (KorvoAction<bool> callback = Load(State().scoreCallback))
        callback(success);
}
void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    if (KorvoAction<bool> callback = Load(State().leaderboardCallback))
        callback(success);
}
void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (KorvoAction<bool> callback = Load(State().resetCallback))
        callback(result);
}

// [SECTION] The start-up check
std::vector<std::string> MissingGameCenterCallbacks()
{
    std::vector<std::string> missing;
    ScriptingClass* platform = ScriptRuntime::FindClassForNativeType(typeid(GameCenterPlatform));
    ScriptingClass* board = ScriptRuntime::FindClassForNativeType(typeid(GcLeaderboard));
    if (!platform || !board)
        return missing; // the script API is not registered: nothing can be called by name
    for (int i = 0; i < kGameCenterPlatformCallbackCount; ++i)
        if (!scripting_class_get_method_from_name(platform, kGameCenterPlatformCallbacks[i], -1).method)
            missing.push_back(std::string("GameCenterPlatform.") + kGameCenterPlatformCallbacks[i]);
    for (int i = 0; i < kGcLeaderboardCallbackCount; ++i)
        if (!scripting_class_get_method_from_name(board, kGcLeaderboardCallbacks[i], -1).method)
            missing.push_back(std::string("GcLeaderboard.") + kGcLeaderboardCallbacks[i]);
    return missing;
}
}

namespace ReravUveruv
{
void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image)
{
    using namespace SocialPlatforms;
    using namespace SocialPlatforms::GameCenter;
    const char* ns = "ReravUveruv.SocialPlatforms";
    const char* gc = "ReravUveruv.SocialPlatforms.GameCenter";
    image.Enum<UserState>(ns, "UserState");
    image.Enum<UserScope>(ns, "UserScope");
    image.Enum<TimeScope>(ns, "TimeScope");
    image.ValueType<Range>(ns, "Range").Field("from", &Range::from).Field("count", &Range::count);
    image.Class<UserProfile>(ns, "UserProfile")
        .Field("m_UserName", &UserProfile::m_UserName, kFieldAttributePrivate)
        .Field("m_ID", &UserProfile::m_ID, kFieldAttributePrivate)
        .Field("m_IsFriend", &UserProfile::m_IsFriend, kFieldAttributePrivate)
        .Field("m_State", &UserProfile::m_State, kFieldAttributePrivate)
        .Field("m_Image", &UserProfile::m_Image, kFieldAttributePrivate)
        .Constructor<&UserProfile::Init>()
        .Method<&UserProfile::SetUserName>("SetUserName")
        .Method<&UserProfile::SetUserID>("SetUserID")
        .Method<&UserProfile::SetImage>("SetImage")
        .Method<&UserProfile::ToString>("ToString", kMethodPublic | kMethodVirtual);
    image.Class<LocalUser>(ns, "LocalUser")
        .Field("m_Friends", &LocalUser::m_Friends, kFieldAttributePrivate)
        .Field("m_Authenticated", &LocalUser::m_Authenticated, kFieldAttributePrivate)
        .Field("m_Underage", &LocalUser::m_Underage, kFieldAttributePrivate)
        .Constructor<&LocalUser::Init>()
        .Method<&LocalUser::SetFriends>("SetFriends")
        .Method<&LocalUser::SetAuthenticated>("SetAuthenticated")
        .Method<&LocalUser::SetUnderage>("SetUnderage");
    image.Class<Achievement>(ns, "Achievement")
        .Field("m_Completed", &Achievement::m_Completed, kFieldAttributePrivate)
        .Field("m_Hidden", &Achievement::m_Hidden, kFieldAttributePrivate)
        .Field("m_ID", &Achievement::m_ID, kFieldAttributePrivate)
        .Field("m_PercentCompleted", &Achievement::m_PercentCompleted, kFieldAttributePrivate)
        .Constructor<&Achievement::Init>()
        .Method<&Achievement::ToString>("ToString", kMethodPublic | kMethodVirtual);
    image.Class<AchievementDescription>(ns, "AchievementDescription")
        .Field("m_Title", &AchievementDescription::m_Title, kFieldAttributePrivate)
        .Field("m_Image", &AchievementDescription::m_Image, kFieldAttributePrivate)
        .Field("m_AchievedDescription", &AchievementDescription::m_AchievedDescription, kFieldAttributePrivate)
        .Field("m_UnachievedDescription", &AchievementDescription::m_UnachievedDescription, kFieldAttributePrivate)
        .Field("m_Hidden", &AchievementDescription::m_Hidden, kFieldAttributePrivate)
        .Field("m_Points", &AchievementDescription::m_Points, kFieldAttributePrivate)
        .Field("m_ID", &AchievementDescription::m_ID, kFieldAttributePrivate)
        .Method<&AchievementDescription::SetImage>("SetImage")
        .Method<&AchievementDescription::ToString>("ToString", kMethodPublic | kMethodVirtual);
    image.Class<Score>(ns, "Score")
        .Field("m_FormattedValue", &Score::m_FormattedValue, kFieldAttributePrivate)
        .Field("m_UserID", &Score::m_UserID, kFieldAttributePrivate)
        .Field("m_Rank", &Score::m_Rank, kFieldAttributePrivate)
        .Field("m_LeaderboardID", &Score::m_LeaderboardID, kFieldAttributePrivate)
        .Field("m_Value", &Score::m_Value, kFieldAttributePrivate)
        .Method<&Score::ToString>("ToString", kMethodPublic | kMethodVirtual);
    image.Class<Leaderboard>(ns, "Leaderboard")
        .Field("m_Loading", &Leaderboard::m_Loading, kFieldAttributePrivate)
        .Field("m_LocalUserScore", &Leaderboard::m_LocalUserScore, kFieldAttributePrivate)
        .Field("m_MaxRange", &Leaderboard::m_MaxRange, kFieldAttributePrivate)
        .Field("m_Scores", &Leaderboard::m_Scores, kFieldAttributePrivate)
        .Field("m_Title", &Leaderboard::m_Title, kFieldAttributePrivate)
        .Field("m_UserIDs", &Leaderboard::m_UserIDs, kFieldAttributePrivate)
        .Field("m_ID", &Leaderboard::m_ID, kFieldAttributePrivate)
        .Field("m_UserScope", &Leaderboard::m_UserScope, kFieldAttributePrivate)
        .Field("m_Range", &Leaderboard::m_Range, kFieldAttributePrivate)
        .Field("m_TimeScope", &Leaderboard::m_TimeScope, kFieldAttributePrivate)
        .Constructor<&Leaderboard::Init>()
        .Method<&Leaderboard::SetLocalUserScore>("SetLocalUserScore")
        .Method<&Leaderboard::SetMaxRange>("SetMaxRange")
        .Method<&Leaderboard::SetScores>("SetScores")
        .Method<&Leaderboard::SetTitle>("SetTitle")
        .Method<&Leaderboard::GetUserFilter>("GetUserFilter")
        .Method<&Leaderboard::ToString>("ToString", kMethodPublic | kMethodVirtual);

    image.ValueType<GcUserProfileData>(gc, "GcUserProfileData")
        .Field("displayName", &GcUserProfileData::displayName)
        .Field("playerId", &GcUserProfileData::playerId)
        .Field("friendFlag", &GcUserProfileData::friendFlag)
        .Field("image", &GcUserProfileData::image);
    image.ValueType<GcAchievementDescriptionData>(gc, "GcAchievementDescriptionData")
        .Field("m_AchievementId", &GcAchievementDescriptionData::m_AchievementId)
        .Field("m_TitleText", &GcAchievementDescriptionData::m_TitleText)
        .Field("m_Image", &GcAchievementDescriptionData::m_Image)
        .Field("m_AchievedText", &GcAchievementDescriptionData::m_AchievedText)
        .Field("m_UnachievedText", &GcAchievementDescriptionData::m_UnachievedText)
        .Field("m_IsHidden", &GcAchievementDescriptionData::m_IsHidden)
        .Field("m_MaxPoints", &GcAchievementDescriptionData::m_MaxPoints);
    image.ValueType<GcAchievementData>(gc, "GcAchievementData")
        .Field("m_AchievementId", &GcAchievementData::m_AchievementId)
        .Field("m_Percent", &GcAchievementData::m_Percent)
        .Field("m_IsCompleted", &GcAchievementData::m_IsCompleted)
        .Field("m_IsHidden", &GcAchievementData::m_IsHidden)
        .Field("m_ReportedSeconds", &GcAchievementData::m_ReportedSeconds);
    image.ValueType<GcScoreData>(gc, "GcScoreData")
        .Field("m_LeaderboardId", &GcScoreData::m_LeaderboardId)
        .Field("m_ValueLo", &GcScoreData::m_ValueLo)
        .Field("m_ValueHi", &GcScoreData::m_ValueHi)
        .Field("m_DateSeconds", &GcScoreData::m_DateSeconds)
        .Field("m_DisplayValue", &GcScoreData::m_DisplayValue)
        .Field("m_PlayerId", &GcScoreData::m_PlayerId)
        .Field("m_PlayerRank", &GcScoreData::m_PlayerRank);

    image.Class<GcLeaderboard>(gc, "GcLeaderboard")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_InternalLeaderboard", &GcLeaderboard::m_InternalLeaderboard, kFieldAttributePrivate)
        .Field("m_GenericLeaderboard", &GcLeaderboard::m_GenericLeaderboard, kFieldAttributePrivate)
        .Method<&GcLeaderboard::SetScores>("SetScores")
        .Method<&GcLeaderboard::SetLocalScore>("SetLocalScore")
        .Method<&GcLeaderboard::SetMaxRange>("SetMaxRange")
        .Method<&GcLeaderboard::SetTitle>("SetTitle")
        .Method<&GcLeaderboard::Loading>("Loading")
        .Method<&GcLeaderboard::Dispose>("Dispose");

    image.Class<GameCenterPlatform>(gc, "GameCenterPlatform")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&GameCenterPlatform::AchievementCallbackWrapper>("AchievementCallbackWrapper")
        .Method<&GameCenterPlatform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper")
        .Method<&GameCenterPlatform::ClearAchievementDescriptions>("ClearAchievementDescriptions")
        .Method<&GameCenterPlatform::ClearFriends>("ClearFriends")
        .Method<&GameCenterPlatform::ClearUsers>("ClearUsers")
        .Method<&GameCenterPlatform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper")
        .Method<&GameCenterPlatform::PopulateLocalUser>("PopulateLocalUser")
        .Method<&GameCenterPlatform::ProgressCallbackWrapper>("ProgressCallbackWrapper")
        .Method<&GameCenterPlatform::SafeSetUserImage>("SafeSetUserImage")
        .Method<&GameCenterPlatform::ScoreCallbackWrapper>("ScoreCallbackWrapper")
        .Method<&GameCenterPlatform::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper")
        .Method<&GameCenterPlatform::SetAchievementDescription>("SetAchievementDescription")
        .Method<&GameCenterPlatform::SetAchievementDescriptionImage>("SetAchievementDescriptionImage")
        .Method<&GameCenterPlatform::SetFriendImage>("SetFriendImage")
        .Method<&GameCenterPlatform::SetFriends>("SetFriends")
        .Method<&GameCenterPlatform::SetUser>("SetUser")
        .Method<&GameCenterPlatform::SetUserImage>("SetUserImage")
        .Method<&GameCenterPlatform::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback")
        .Method<&GameCenterPlatform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper")
        .Method<&GameCenterPlatform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback")
        .Method<&GameCenterPlatform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper");
}
}
