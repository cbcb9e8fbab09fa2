#pragma once
// The friends, blocked and muted lists of the signed-in player (Friends::Summary, inside the
// account), their entries and the friend relations, the where-now answer of one player
// (FriendStatus), and the friend requests. None of the requests edits the local lists: they change
// when a response carries the account again.

#include "game/core/json/JsonValue.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/DataRecord.h"
#include "game/core/account/OAuth2Client.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class CrewAvatar;

namespace Friends
{
// One entry of the friend, blocked or muted list.
KORVO_DATA_RECORD(Player)
    int32_t playerId; // the public profile's id
    ScriptRuntime::String displayName;
    ScriptRuntime::Ref<CrewAvatar> avatar;
    int64_t dbid; // every friend, block and mute request names the player by it
    ScriptRuntime::String accountText1;
    ScriptRuntime::String accountText2;
    ScriptRuntime::String accountText3;
    int64_t lastHeartbeat; // seconds since 1970-01-01 00:00 UTC
    bool online;           // not serialized: from the heartbeat, at the end of every pass
};

// Present while two players are friends.
KORVO_DATA_RECORD(Friendship)
    int64_t fromDbid;
    int64_t toDbid;
    int64_t createdAt;
};

// Present while a friend request between two players is pending.
KORVO_DATA_RECORD(Invitation)
    ScriptRuntime::Ref<Player> from;
    ScriptRuntime::Ref<Player> to;
    int64_t createdAt;
};

// The signed-in player's lists. The friends are kept sorted by heartbeat, most recent first; the
// online friends follow from them after every pass, then OnFriendsLoaded is raised.
KORVO_DATA_RECORD(Summary)
    template <class T>
    using ListOf = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;
    ListOf<Player> friends;
    ListOf<Player> onlineFriends; // not serialized
    ListOf<Player> blocked;
    ListOf<Player> muted;
    ScriptRuntime::Delegate<void()> OnFriendsLoaded;

    void Init();
    int32_t FriendTotalCount() const;
    int32_t FriendOnlineCount() const;
    bool IsPlayerBlocked(int64_t dbid) const;
    // A blocked player counts as muted.
    bool IsPlayerMuted(int64_t dbid) const;
};
}

// The where-now answer for one player: whether the service answered 200, and the channels the
// player is on, in reply order.
class FriendStatus final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FriendStatus, ScriptingObject)
public:
    bool ok;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> channels;

    // From the parsed reply; a status that is no integer, or a payload, channel list or channel
    // name of another shape raises InvalidCastException and makes none.
    static ScriptRuntime::Ref<FriendStatus> New(const Json::Value& reply);
};

// The friend requests; ids travel in the path as decimal text, and only the invite by name sends
// a parameter. Either callback may be none.
class FriendMessages
{
public:
    static Ref<NetMsg> GetFriendsAndBlocked(CallbackDelegate onSuccess = nullptr, CallbackDelegate onError = nullptr);
    static Ref<NetMsg> GetFriends(CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> GetFriendStatus(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> IgnoreFriend(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Unfriend(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> InviteFriend(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> InviteFriend(String name, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> CancelFriendInvite(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> GetBlockedPlayers(CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> BlockPlayer(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> UnBlockPlayer(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> MutePlayer(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> UnMutePlayer(int64_t dbid, CallbackDelegate onSuccess, CallbackDelegate onError);
};

// The token-request forms of the friend endpoints: built with no parameters and a time-out of 10;
// nothing sends them.
#define KORVO_FRIEND_TOKEN_REQUEST(Name)                   \
    class Name final : public TokenRequest                 \
    {                                                      \
        KORVO_SCRIPT_CLASS(Name, TokenRequest)             \
    public:                                                \
        static ScriptRuntime::Ref<Name> New();             \
    };
KORVO_FRIEND_TOKEN_REQUEST(FriendListRequest)
KORVO_FRIEND_TOKEN_REQUEST(FriendStatusRequest)
KORVO_FRIEND_TOKEN_REQUEST(FriendInviteRequest)
KORVO_FRIEND_TOKEN_REQUEST(FriendIgnoreRequest)
KORVO_FRIEND_TOKEN_REQUEST(FriendDestroyRequest)
#undef KORVO_FRIEND_TOKEN_REQUEST

void RegisterFriendClasses(ScriptRuntime::ImageBuilder& image);
}
