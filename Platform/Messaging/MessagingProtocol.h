#pragma once
// The real-time messaging service's vocabulary: report words, reply keys and presence actions, as
// the client, the broker and the game read them.

namespace Messaging::Protocol
{
inline constexpr char kConnectedWord[] = "connected";
inline constexpr char kConnectedText[] = "Connected";
inline constexpr char kDisconnectedText[] = "Disconnected";
inline constexpr int kConnectedCode = 1;
inline constexpr int kDisconnectedCode = 0;

// Separator of several channel names in one channel argument.
inline constexpr char kChannelListSeparator = ',';
// Suffix of the presence channel of a channel.
inline constexpr char kPresenceSuffix[] = "-pnpres";

// History entries.
inline constexpr char kMessageKey[] = "message";
inline constexpr char kTimeTokenKey[] = "timetoken";
// Here-now replies.
inline constexpr char kUuidsKey[] = "uuids";
inline constexpr char kOccupancyKey[] = "occupancy";
inline constexpr char kStatusKey[] = "status";
inline constexpr char kStateKey[] = "state";
// Where-now replies: the status, and the channels inside the payload.
inline constexpr char kPayloadKey[] = "payload";
inline constexpr char kChannelsKey[] = "channels";
// Presence events.
inline constexpr char kActionKey[] = "action";
inline constexpr char kUuidKey[] = "uuid";
inline constexpr char kTimestampKey[] = "timestamp";
inline constexpr char kJoinAction[] = "join";
inline constexpr char kLeaveAction[] = "leave";
inline constexpr char kTimeoutAction[] = "timeout";
inline constexpr char kStateChangeAction[] = "state-change";
inline constexpr char kIntervalAction[] = "interval";
// The five actions in their fixed order (an event's action kind is its place, from 1).
inline constexpr const char* kPresenceActions[5] = {kJoinAction, kLeaveAction, kTimeoutAction, kStateChangeAction, kIntervalAction};
inline constexpr char kDataKey[] = "data";

// Status codes of errors the client reports.
inline constexpr int kTimeoutStatus = 123;
inline constexpr int kNetworkLostStatus = 124;
}
