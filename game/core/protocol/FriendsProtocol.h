#pragma once
// The member names of the friend records and the where-now reply, and the friend requests, shared
// by the client and the loopback game server.

#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/core/protocol/Protocol.h"

namespace Game::Protocol::Friends
{
// [SECTION] Player (the database id under the shared id member; the account texts under three of
// the platform user's members)
inline constexpr char kPlayerId[] = "player_id";
inline constexpr const char* kDisplayName = CharacterMember::kDisplayName;
inline constexpr const char* kAvatar = Players::kAvatar;
inline constexpr const char* kDbid = Response::kIdMember;
inline constexpr const char* kAccountText1 = OAuth::kEmailMember;
inline constexpr const char* kAccountText2 = OAuth::kUserNameMember;
inline constexpr const char* kAccountText3 = OAuth::kText1Member;
inline constexpr char kLastHeartbeat[] = "last_heartbeat";

// [SECTION] Friendship and invitation (the creation time is a mail message's)
inline constexpr char kFirstParty[] = "from";
inline constexpr char kSecondParty[] = "to";
inline constexpr const char* kCreatedAt = Mail::kCreatedAt;

// [SECTION] Status (its own members are the profile's relation's)
inline constexpr char kFriendship[] = "friendship";
inline constexpr char kInvitation[] = "invitation";
inline constexpr char kIds[] = "ids";

// [SECTION] Summary
inline constexpr char kFriends[] = "friends";
inline constexpr char kBlocked[] = "blocked";
inline constexpr char kMuted[] = "muted";
// A heartbeat less than this many seconds old counts as online.
inline constexpr int kOnlineSeconds = 30;

// [SECTION] The where-now reply
inline constexpr char kStatusCode[] = "status";
inline constexpr char kPayload[] = "payload";
inline constexpr char kChannels[] = "channels";
inline constexpr int kStatusOk = 200;
inline constexpr char kBadReply[] = "The where-now reply has an unexpected shape.";
}

namespace Game::Protocol::FriendsRequest
{
// Paths; those taking the id end in the decimal database id.
inline constexpr char kFriendsAndBlockedPath[] = "/friends/all";
inline constexpr char kFriendsPath[] = "/friends";
inline constexpr char kFriendStatusPath[] = "/friends/status/";
inline constexpr char kIgnorePath[] = "/friends/ignore/";
inline constexpr char kUnfriendPath[] = "/friends/remove/";
inline constexpr char kInvitePath[] = "/friends/invite/";
inline constexpr char kInviteByNamePath[] = "/friends/invite_by_name";
inline constexpr char kCancelInvitePath[] = "/friends/cancel_invite/";
inline constexpr char kBlockedPlayersPath[] = "/friends/blocked";
inline constexpr char kBlockPath[] = "/friends/block/";
inline constexpr char kUnblockPath[] = "/friends/unblock/";
inline constexpr char kMutePath[] = "/friends/mute/";
inline constexpr char kUnmutePath[] = "/friends/unmute/";
// Invite by name: the platform user's account-name field.
inline constexpr const char* kNameKey = OAuth::kUserNameField;
// The token-request forms of the same endpoints, on the platform service.
inline constexpr char kTokenListPath[] = "friends";
inline constexpr char kTokenStatusPath[] = "friends/status";
inline constexpr char kTokenInvitePath[] = "friends/invite";
inline constexpr char kTokenIgnorePath[] = "friends/ignore";
inline constexpr char kTokenDestroyPath[] = "friends/destroy";
inline constexpr int kTokenTimeout = 10;
}
