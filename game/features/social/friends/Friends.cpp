#include "game/features/social/friends/Friends.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/net/RequestParams.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/social/Social.h"
#include "game/util/SafeEvent.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Game
{
namespace FriendKey = Protocol::Friends;
namespace FriendPath = Protocol::FriendsRequest;
using ScriptRuntime::String;

namespace Friends
{
namespace
{
template <class T>
int32_t CountOf(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>& list)
{
    return list ? list->Count() : 0;
}

bool Lists(const Summary::ListOf<Player>& list, int64_t dbid)
{
    for (int32_t i = 0; i < CountOf(list); ++i)
        if ((*list)[i] && (*list)[i]->dbid == dbid)
            return true;
    return false;
}
}

void Player::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(FriendKey::kPlayerId, playerId);
    stream.Serialize(FriendKey::kDisplayName, displayName);
    stream.Serialize(FriendKey::kAvatar, avatar);
    stream.Serialize(FriendKey::kDbid, dbid);
    stream.Serialize(FriendKey::kAccountText1, accountText1);
    stream.Serialize(FriendKey::kAccountText2, accountText2);
    stream.Serialize(FriendKey::kAccountText3, accountText3);
    stream.Serialize(FriendKey::kLastHeartbeat, lastHeartbeat);
    online = Notification::IsPlayerOnline(lastHeartbeat);
}

void Friendship::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(FriendKey::kFirstParty, fromDbid);
    stream.Serialize(FriendKey::kSecondParty, toDbid);
    stream.Serialize(FriendKey::kCreatedAt, createdAt);
}

void Invitation::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(FriendKey::kFirstParty, from);
    stream.Serialize(FriendKey::kSecondParty, to);
    stream.Serialize(FriendKey::kCreatedAt, createdAt);
}

void Summary::Init()
{
    friends = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<Player>>>();
    onlineFriends = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<Player>>>();
    blocked = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<Player>>>();
    muted = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<Player>>>();
}

void Summary::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(FriendKey::kFriends, friends);
    stream.SerializeList(FriendKey::kBlocked, blocked);
    stream.SerializeList(FriendKey::kMuted, muted);
    // Most recently seen first; entries without a record sort last.
    const int32_t count = CountOf(friends);
    std::vector<ScriptRuntime::Ref<Player>> sorted;
    sorted.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        sorted.push_back((*friends)[i]);
    std::sort(sorted.begin(), sorted.end(), [](const ScriptRuntime::Ref<Player>& a, const ScriptRuntime::Ref<Player>& b) {
        if (!a || !b)
            return bool(a) && !b;
        return b->lastHeartbeat < a->lastHeartbeat;
    });
    onlineFriends = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<Player>>>();
    for (int32_t i = 0; i < count; ++i)
    {
        (*friends)[i] = sorted[size_t(i)];
        if (sorted[size_t(i)] && sorted[size_t(i)]->online)
            onlineFriends->Add(sorted[size_t(i)]);
    }
    RaiseEvent(OnFriendsLoaded);
}

int32_t Summary::FriendTotalCount() const { return CountOf(friends); }
int32_t Summary::FriendOnlineCount() const { return CountOf(onlineFriends); }
bool Summary::IsPlayerBlocked(int64_t dbid) const { return Lists(blocked, dbid); }
bool Summary::IsPlayerMuted(int64_t dbid) const { return IsPlayerBlocked(dbid) || Lists(muted, dbid); }
}

// [SECTION] FriendStatus
Ref<FriendStatus> FriendStatus::New(const Json::Value& reply)
{
    const auto badReply = [] { Scripting::RaiseDotNetException("System", "InvalidCastException", "%s", FriendKey::kBadReply); };
    const Ref<FriendStatus> status = ScriptRuntime::New<FriendStatus>();
    status->channels = ScriptRuntime::New<ScriptRuntime::List<String>>();
    const Json::ArrayDict* entries = reply.AsDict();
    if (!entries)
        return status;
    if (const Json::Value* code = entries->Find(FriendKey::kStatusCode))
    {
        if (code->GetKind() != Json::Kind::Int64 && code->GetKind() != Json::Kind::Int32)
            badReply();
        status->ok = code->NumberAsInt64() == FriendKey::kStatusOk;
    }
    const Json::Value* payload = entries->Find(FriendKey::kPayload);
    if (!payload || payload->IsNull())
        return status;
    if (!payload->AsDict())
        badReply();
    const Json::Value* channels = payload->AsDict()->Find(FriendKey::kChannels);
    if (!channels || channels->IsNull())
        return status;
    if (!channels->AsList())
        badReply();
    for (const Json::Value& channel : *channels->AsList())
    {
        if (!channel.IsText())
            badReply();
        status->channels->Add(String(std::string(channel.AsText()).c_str()));
    }
    return status;
}

// [SECTION] Requests
namespace
{
Ref<NetMsg> Send(const std::string& path, bool post, CallbackDelegate onSuccess, CallbackDelegate onError,
                 std::initializer_list<RequestPair> pairs = {})
{
    return NetMsg::Send(String(path.c_str()), post ? NetMsg::kPost : 0, std::move(onSuccess), std::move(onError), RequestParams(pairs));
}

std::string WithId(const char* path, int64_t dbid) { return path + std::to_string(dbid); }
}

Ref<NetMsg> FriendMessages::GetFriendsAndBlocked(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(FriendPath::kFriendsAndBlockedPath, false, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::GetFriends(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(FriendPath::kFriendsPath, false, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::GetFriendStatus(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(WithId(FriendPath::kFriendStatusPath, dbid), false, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::IgnoreFriend(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(WithId(FriendPath::kIgnorePath, dbid), true, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::Unfriend(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(WithId(FriendPath::kUnfriendPath, dbid), true, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::InviteFriend(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(WithId(FriendPath::kInvitePath, dbid), true, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::InviteFriend(String name, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(FriendPath::kInviteByNamePath, true, std::move(onSuccess), std::move(onError),
                {{FriendPath::kNameKey, name.IsNull() ? std::string() : name.ToUTF8()}});
}
Ref<NetMsg> FriendMessages::CancelFriendInvite(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(WithId(FriendPath::kCancelInvitePath, dbid), true, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::GetBlockedPlayers(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(FriendPath::kBlockedPlayersPath, false, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::BlockPlayer(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(WithId(FriendPath::kBlockPath, dbid), true, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::UnBlockPlayer(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(WithId(FriendPath::kUnblockPath, dbid), true, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::MutePlayer(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(WithId(FriendPath::kMutePath, dbid), true, std::move(onSuccess), std::move(onError));
}
Ref<NetMsg> FriendMessages::UnMutePlayer(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Send(WithId(FriendPath::kUnmutePath, dbid), true, std::move(onSuccess), std::move(onError));
}

// [SECTION] Token-request forms
#define KORVO_FRIEND_TOKEN_REQUEST_NEW(Name, VerbValue, Path)                  \
    Ref<Name> Name::New()                                                      \
    {                                                                          \
        const Ref<Name> request = ScriptRuntime::New<Name>();                  \
        request->InitRequest(VerbValue, String(Path), nullptr);                \
        request->RequestTimeout = FriendPath::kTokenTimeout;                      \
        return request;                                                        \
    }
KORVO_FRIEND_TOKEN_REQUEST_NEW(FriendListRequest, Verb::GET, FriendPath::kTokenListPath)
KORVO_FRIEND_TOKEN_REQUEST_NEW(FriendStatusRequest, Verb::GET, FriendPath::kTokenStatusPath)
KORVO_FRIEND_TOKEN_REQUEST_NEW(FriendInviteRequest, Verb::POST, FriendPath::kTokenInvitePath)
KORVO_FRIEND_TOKEN_REQUEST_NEW(FriendIgnoreRequest, Verb::POST, FriendPath::kTokenIgnorePath)
KORVO_FRIEND_TOKEN_REQUEST_NEW(FriendDestroyRequest, Verb::POST, FriendPath::kTokenDestroyPath)
#undef KORVO_FRIEND_TOKEN_REQUEST_NEW

void RegisterFriendClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Friends::Player>("Friends", "Player").Field("displayName", &Friends::Player::displayName).Field("avatar", &Friends::Player::avatar);
    image.Class<Friends::Friendship>("Friends", "Friendship");
    image.Class<Friends::Invitation>("Friends", "Invitation").Field("from", &Friends::Invitation::from).Field("to", &Friends::Invitation::to);
    image.Class<Friends::Summary>("Friends", "Summary")
        .Field("friends", &Friends::Summary::friends)
        .Field("onlineFriends", &Friends::Summary::onlineFriends)
        .Field("blocked", &Friends::Summary::blocked)
        .Field("muted", &Friends::Summary::muted)
        .Constructor<&Friends::Summary::Init>();
    image.Class<FriendStatus>("", "FriendStatus").Field("channels", &FriendStatus::channels);
    image.Class<FriendListRequest>("", "FriendListRequest");
    image.Class<FriendStatusRequest>("", "FriendStatusRequest");
    image.Class<FriendInviteRequest>("", "FriendInviteRequest");
    image.Class<FriendIgnoreRequest>("", "FriendIgnoreRequest");
    image.Class<FriendDestroyRequest>("", "FriendDestroyRequest");
}
}
