#pragma once
// The keys of another player's records (the short record, the mail sender, the public profile and
// its online part) and the texts the records show.

namespace Game::Protocol::Players
{
// [SECTION] PlayerBasic (the id under the shared id member, name and level under the captain's keys)
inline constexpr char kDbid[] = "dbid"; // shared by the short record, the mail sender and the profile
inline constexpr char kExtraNumber[] = "uid";
inline constexpr char kInspectId[] = "pid";
inline constexpr char kAvatarImage[] = "avatar_image";
inline constexpr char kLastActive[] = "last_active";

// [SECTION] PlayerBrief
inline constexpr char kAvatar[] = "crew_avatar"; // the captain's and the friend entries' avatar key

// [SECTION] PlayerPublic (language, the two profile texts, character and fleet under the account's keys)
inline constexpr char kPublicFlag[] = "public";
inline constexpr char kRelation[] = "friend_status";
inline constexpr char kOnline[] = "online_status";

// [SECTION] OnlineStatus
inline constexpr char kSecondsSinceSeen[] = "seconds_since_seen";
inline constexpr char kIsOnline[] = "online";

// [SECTION] Activity text
// Seconds below which a player counts as active recently, and from which the time shows grey.
inline constexpr int kRecentActivitySeconds = 1800;
inline constexpr int kLongAgoSeconds = 86400;
inline constexpr char kActiveNowKey[] = "player_active_now";
}

// The relation of the signed-in player to another, inside the public profile.
namespace Game::Protocol::FriendStatusMember
{
inline constexpr char kFirstDbid[] = "first_dbid";
inline constexpr char kSecondDbid[] = "second_dbid";
inline constexpr char kBlocked[] = "blocked";
inline constexpr char kMuted[] = "muted";
}

// The event leaderboard row's own keys, after the player's.
namespace Game::Protocol::LeaderboardMember
{
inline constexpr char kRank[] = "rank";
inline constexpr char kScore[] = "score";
}
