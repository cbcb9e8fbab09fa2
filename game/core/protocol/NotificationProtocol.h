#pragma once
// The notification client's vocabulary: the subscriber details, the device registration, the
// session id, the heartbeat and the texts the client logs.

#include <cstdint>

namespace Game::Protocol::Notification
{
// Subscriber details (GET).
inline constexpr char kDetailsPath[] = "/notification/details";
inline constexpr char kSubscribeKey[] = "subscribe_key";
inline constexpr char kFirstChannelKey[] = "notification_channel";
inline constexpr char kSecondChannelKey[] = "player_channel";
inline constexpr char kServerChannelKey[] = "server_channel";
inline constexpr char kAuthKey[] = "auth_key";

// Chat type texts.
inline constexpr char kGameChatType[] = "game";
inline constexpr char kPrivateType[] = "private";
inline constexpr int32_t kHistoryCount = 10;

// The location channel: the character's location-channel base text, the separator, the place.
inline constexpr char kLocationChannelSeparator[] = ".";
// Chat details (GET): the path, then the parameters joined as given.
inline constexpr char kChatDetailsPath[] = "/chat/details";
inline constexpr char kQueryOpen[] = "?";
inline constexpr char kQueryJoin[] = "&";

// Device registration (POST).
inline constexpr char kRegisterDevicePath[] = "/notification/register_device";
inline constexpr char kTokenField[] = "device_token";
inline constexpr char kPlatformField[] = "platform";
inline constexpr char kPlatformValue[] = "ios";

// The configuration key naming the messaging broker's address ("127.0.0.1:<port>"); empty for none.
inline constexpr char kBrokerAddressKey[] = "messaging_broker";

// The persistent key of the installation's device id.
inline constexpr char kDeviceIdPref[] = "notification_device_id";
// Between the database id and the device id in the session id (begins with '.').
inline constexpr char kSessionSeparator[] = ".";

// Heartbeat (form POST to the platform service):
// The URL over address, path, configNumber, separator, configText, separator, dbid, separator,
// interval.
inline constexpr char kHeartbeatUrlFormat[] = "{0}{1}{2}{3}{4}{5}{6}{7}{8}";
inline constexpr char kHeartbeatPath[] = "/heartbeat/";
inline constexpr char kHeartbeatSeparator[] = "/";
inline constexpr char kHeartbeatField[] = "alive";
inline constexpr char kHeartbeatValue[] = "1";
inline constexpr char kDefaultConfigText[] = "default";

// Severity labels of subscribe and unsubscribe errors (severity 1, 2, 3).
inline constexpr const char* kSubscribeSeverityLabels[3] = {"Subscribe critical: ", "Subscribe warning: ", "Subscribe info: "};
inline constexpr const char* kUnsubscribeSeverityLabels[3] = {"Unsubscribe critical: ", "Unsubscribe warning: ", "Unsubscribe info: "};
inline constexpr char kSourceSeparator[] = ": ";
// Status code, description, channel, error time.
inline constexpr char kErrorLineFormat[] = "[{0}] {1} (channel {2}, at {3})";

// Private conversation channels: the prefix, then the two players' ids, the larger first, each
// after the separator (three parts).
inline constexpr char kPrivateChannelPrefix[] = "private";
inline constexpr char kPrivateChannelSeparator = '.';

// Online friends (GET): the window in seconds; the reply's list of player ids.
inline constexpr char kOnlineFriendsPath[] = "/friends/online";
inline constexpr char kOnlineWindowKey[] = "window";
inline constexpr char kOnlineIdsKey[] = "ids";

// The popup of a second sign-in of the same player.
inline constexpr char kSignedInElsewhereTitleKey[] = "notification_signed_in_elsewhere_title";
inline constexpr char kSignedInElsewhereMessageKey[] = "notification_signed_in_elsewhere_message";

// Why a text is no 64-bit decimal number.
inline constexpr char kNotANumberText[] = "Input string was not in a correct format.";
inline constexpr char kOutOfRangeText[] = "Value was either too large or too small for an Int64.";

inline constexpr char kDetailsFailedLog[] = "Notification: the subscriber details request failed";
inline constexpr char kDetailsMissingLog[] = "Notification: the subscriber details hold no subscribe key";
inline constexpr char kDeviceIdLog[] = "Notification: subscribing as device ";
inline constexpr char kRegisterFailedLog[] = "Notification: the device token registration failed";
inline constexpr char kHeartbeatFailedLog[] = "Heartbeat failed: ";
inline constexpr char kChannelStatusErrorLog[] = "Notification: channel status error: ";
inline constexpr char kHistoryErrorLog[] = "Notification: history error: ";
inline constexpr char kPresenceErrorLog[] = "Notification: presence error: ";
inline constexpr char kFriendStatusErrorLog[] = "Notification: where-now error: ";
inline constexpr char kChannelStatusNoClientLog[] = "Notification: no client for a channel status";
inline constexpr char kHistoryNoClientLog[] = "Notification: no client for a history";
inline constexpr char kPrivateHistoryNoClientLog[] = "Notification: no client for a private history";
inline constexpr char kFriendStatusNoClientLog[] = "Notification: no client for a where-now";
inline constexpr char kPrivateHistoryChannelLog[] = "Notification: a private history of an unexpected channel: ";
inline constexpr char kPrivateHistoryIdSeparator[] = ": ";
inline constexpr char kFriendStatusIdLog[] = "Notification: the where-now id is no number: ";
inline constexpr char kOnlineFriendsMissingLog[] = "Notification: the online friends reply holds no ids";
inline constexpr char kOnlineFriendsFailedLog[] = "Notification: the online friends request failed";
}
