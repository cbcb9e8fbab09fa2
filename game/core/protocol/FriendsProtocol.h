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

namespace Game::Protocol::PlayerInspector
{
// [SECTION] Online state and captain (the friend rows share these texts and colours)
inline constexpr char kOnlineKey[] = "player_online";
inline constexpr char kNeverSeenKey[] = "player_never_seen";
inline constexpr char kLastSeenKey[] = "player_last_seen"; // {0}: the time-ago text
inline constexpr unsigned char kOnlineColor[3] = {71, 133, 60};
inline constexpr unsigned char kOfflineColor[3] = {93, 99, 111};
inline constexpr char kLevelPrefixKey[] = "inspector_level_prefix";
inline constexpr char kNoFleetKey[] = "inspector_no_fleet";
// The ship image shown without a current ship: an asset of a bundle.
inline constexpr char kDefaultShipBundle[] = "ship_icons";
inline constexpr char kDefaultShipAsset[] = "ship_default";
inline constexpr char kCrewLevelPrefix[] = "Lv ";
inline constexpr char kSeparator[] = " ";

// [SECTION] Social actions (labels, titles and messages; messages take the captain name as {0})
inline constexpr char kAddFriendKey[] = "inspector_add_friend";
inline constexpr char kRemoveFriendKey[] = "inspector_remove_friend";
inline constexpr char kCancelRequestKey[] = "inspector_cancel_request";
inline constexpr char kFriendRequestTitleKey[] = "inspector_friend_request_title";
inline constexpr char kRequestSentKey[] = "inspector_friend_request_sent";
inline constexpr char kCancelMessageKey[] = "inspector_cancel_request_message";
inline constexpr char kFriendRemovedTitleKey[] = "inspector_friend_removed_title";
inline constexpr char kFriendRemovedKey[] = "inspector_friend_removed";
inline constexpr char kRemoveFailedTitleKey[] = "inspector_remove_failed_title";
inline constexpr char kOkKey[] = "inspector_ok";
inline constexpr char kBlockKey[] = "inspector_block"; // the block title and label
inline constexpr char kBlockMessageKey[] = "inspector_block_message";
inline constexpr char kUnblockKey[] = "inspector_unblock";
inline constexpr char kUnblockMessageKey[] = "inspector_unblock_message";
inline constexpr char kMuteKey[] = "inspector_mute";
inline constexpr char kMuteMessageKey[] = "inspector_mute_message";
inline constexpr char kUnmuteKey[] = "inspector_unmute";
inline constexpr char kUnmuteMessageKey[] = "inspector_unmute_message";

// [SECTION] Fleet actions (the removals take the member rows' texts)
inline constexpr char kInviteTitleKey[] = "inspector_fleet_invite_title";
inline constexpr char kInviteTextKey[] = "inspector_fleet_invite";
inline constexpr char kClosingKey[] = "inspector_closing";
inline constexpr char kLeaderPromoteTitleKey[] = "inspector_leader_promote_title";
inline constexpr char kLeaderPromoteTextKey[] = "inspector_leader_promote";
inline constexpr char kSquadLeaderPromoteTitleKey[] = "inspector_squad_leader_promote_title";
inline constexpr char kSquadLeaderPromoteTextKey[] = "inspector_squad_leader_promote";
// The least level a captain is invited to a fleet at.
inline constexpr int kMinInviteLevel = 9;
inline constexpr int kBridgeCrewSlots = 5;
}

namespace Game::Protocol::FriendScreen
{
// [SECTION] The friends panel (the online and last-seen texts are the inspector's)
inline constexpr unsigned char kOnlineNameColor[3] = {97, 138, 182};
inline constexpr unsigned char kErrorColor[3] = {208, 68, 68};
inline constexpr char kCountSeparator[] = " / ";
inline constexpr char kEnterNameKey[] = "friends_enter_name";
inline constexpr char kRequestSentKey[] = "friends_request_sent";
inline constexpr char kSendFailedTitle[] = "Friend Request";
inline constexpr char kRequestAgePrefix[] = "Sent ";
// The mailbox list the friend requests arrive in, and how many of them are listed.
inline constexpr char kRequestCategory[] = "social";
inline constexpr const char* kRequestType = Mail::kReason2;
inline constexpr int kMaxRequests = 100;
}
