#pragma once
// The member names of the mailbox counters and messages and the mailbox requests, shared by the
// client and the loopback game server.

#include "game/core/protocol/CrewAvatarProtocol.h"

namespace Game::Protocol::Mail
{
// [SECTION] Counts
inline constexpr char kReasonCounts[] = "reason_counts";
// The reasons a message can have; the counters are kept under the first eleven. The mail screen
// compares a message's reason with reasons 1 to 7, 9 and 11.
inline constexpr char kReason1[] = "notice";
inline constexpr char kReason2[] = "friend_request";
inline constexpr char kReason3[] = "fleet_notice";
inline constexpr char kReason4[] = "fleet_invite";
inline constexpr char kReason5[] = "squad_invite";
inline constexpr char kReason6[] = "fleet_application";
inline constexpr char kReason7[] = "squad_application";
inline constexpr char kReason8[] = "fleet_update";
inline constexpr char kReason9[] = "reward";
inline constexpr char kReason10[] = "event_update";
inline constexpr char kReason11[] = "expiring_reward";
inline constexpr char kReason12[] = "announcement";

// [SECTION] Messages
// The message id and the creation time are a fleet invitation's and a friendship's keys too.
inline constexpr char kMessageId[] = "message_id";
inline constexpr char kName[] = "name";
inline constexpr char kNumber[] = "number";
inline constexpr char kFrom[] = "from";
inline constexpr char kTitle[] = "title";
inline constexpr char kReason[] = "reason";
inline constexpr char kCreatedAt[] = "created_at";
inline constexpr char kExtraText[] = "extra";
inline constexpr char kExpiresIn[] = "expires_in";
inline constexpr char kRewards[] = "rewards";
// The sending player, under the member that carries a public profile.
inline constexpr const char* kSender = CrewAvatarDisplay::kPlayerPublicMember;
inline constexpr char kBody[] = "body";
inline constexpr char kMessages[] = "messages";
// A message's rewards.
inline constexpr char kRewardText1[] = "header";
inline constexpr char kRewardText2[] = "footer";
inline constexpr char kRewardTitle[] = "reward_title";
inline constexpr char kRewardText[] = "reward_text";
inline constexpr char kRewardItems[] = "loot";
// The date format of a message (UTC).
inline constexpr char kDateFormat[] = "%Y-%m-%d %H:%M";
}

namespace Game::Protocol::MailRequest
{
inline constexpr char kCountsPath[] = "/mail/counts";
// The list path is the account's mailbox key behind a slash.
inline constexpr char kListPath[] = "/mailbox";
inline constexpr char kGetPathPrefix[] = "/mail/get/";
inline constexpr char kAcceptPath[] = "/mail/accept";
inline constexpr char kDenyPath[] = "/mail/deny";
inline constexpr char kFleetInvitesPath[] = "/mail/fleet_invites";
inline constexpr char kFleetInviteCountPath[] = "/mail/fleet_invite_count";
// Parameters.
inline constexpr char kFirstKey[] = "start";
inline constexpr char kCountKey[] = "count";
inline constexpr char kCategoryKey[] = "category";
inline constexpr char kTypeKey[] = "type";
inline constexpr char kBodyKey[] = "body";
inline constexpr char kWithBodyValue[] = "true";
inline constexpr char kIdKey[] = "id";
inline constexpr char kListSeparator[] = ",";
// The log lines: a failed count refresh ({0}: the request's error), and the actions' information
// lines ({0}: the id or the joined ids).
inline constexpr char kCountsFailed[] = "Mailbox counts refresh failed: {0}";
inline constexpr char kGetLine[] = "Mailbox get {0}";
inline constexpr char kAcceptLine[] = "Mailbox accept {0}";
inline constexpr char kDenyLine[] = "Mailbox deny {0}";
inline constexpr char kDenyListLine[] = "Mailbox deny list {0}";
}

namespace Game::Protocol::MailScreen
{
// The localisation keys of the mail screen.
inline constexpr char kTitle[] = "MAIL_TITLE";
inline constexpr char kNoMail[] = "MAIL_NO_MAIL";
inline constexpr char kFrom[] = "MAIL_FROM";
inline constexpr char kFromGame[] = "MAIL_FROM_GAME";
inline constexpr char kExpiresIn[] = "MAIL_EXPIRES_IN";
inline constexpr char kExpires[] = "MAIL_EXPIRES";
inline constexpr char kAccept[] = "MAIL_ACCEPT";
inline constexpr char kDeny[] = "MAIL_DENY";
inline constexpr char kDismiss[] = "MAIL_DISMISS";
inline constexpr char kClaim[] = "MAIL_CLAIM";
// Between a label and its value; the countdown after the expires-in label ({0}: the time left).
inline constexpr char kSeparator[] = " ";
inline constexpr char kTimeFormat[] = " {0}";
// The list filters of the mail screen.
inline constexpr char kCategory[] = "mail";
inline constexpr char kType[] = "all";
// The most messages the screen lists.
inline constexpr int kListCount = 100;
}
