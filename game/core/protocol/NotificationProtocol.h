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

// The persistent key of the installation's device id.
inline constexpr char kDeviceIdPref[] = "notification_device_id";
// Between the database id and the device id in the session id (begins with '.').
inline constexpr char kSessionSeparator[] = ".";

// Heartbeat (form POST to the platform service):
// {address}{path}{configNumber}{separator}{configText}{separator}{dbid}{separator}{interval}.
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

inline constexpr char kDetailsFailedLog[] = "Notification: the subscriber details request failed";
inline constexpr char kDetailsMissingLog[] = "Notification: the subscriber details hold no subscribe key";
inline constexpr char kDeviceIdLog[] = "Notification: subscribing as device ";
inline constexpr char kRegisterFailedLog[] = "Notification: the device token registration failed";
inline constexpr char kHeartbeatFailedLog[] = "Heartbeat failed: ";
inline constexpr char kChannelStatusErrorLog[] = "Notification: channel status error: ";
inline constexpr char kHistoryErrorLog[] = "Notification: history error: ";
inline constexpr char kPresenceErrorLog[] = "Notification: presence error: ";
}
