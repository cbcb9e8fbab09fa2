#pragma once
// The chat's vocabulary: the members of a chat message, a channel entry and the sender record, the
// chat types, the publish and chat-list requests and the texts the chat logs. Shared by the client
// and the loopback game server.

#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

namespace Game::Protocol::Chat
{
// [SECTION] Keys several records share
inline constexpr char kChannelKey[] = "channel";
inline constexpr char kTypeKey[] = "type";
inline constexpr char kMessageKey[] = "message";
inline constexpr char kRecipientKey[] = "recipient_id";
inline constexpr char kExtraKey[] = "extra";
inline constexpr char kParametersKey[] = "parameters";

// [SECTION] A chat message
inline constexpr char kSenderIdKey[] = "sender_id";
inline constexpr char kSenderNameKey[] = "sender_name";
inline constexpr char kSentTimeKey[] = "sent_time";

// [SECTION] The sender record in a message's first parameter (the captain's own members)
inline constexpr const char* kMemberIdKey = Response::kIdMember;
inline constexpr const char* kMemberNameKey = CharacterMember::kDisplayName;
inline constexpr const char* kMemberAvatarKey = CharacterMember::kCrewAvatar;

// [SECTION] A chat channel of the account
inline constexpr char kNameKey[] = "name";
inline constexpr char kPresenceKey[] = "presence";
inline constexpr char kChatListKey[] = "channels";

// [SECTION] Chat types
inline constexpr const char* kGameChatType = Notification::kGameChatType;
inline constexpr const char* kPrivateType = Notification::kPrivateType;
inline constexpr char kFleetType[] = "fleet";
inline constexpr char kSquadronType[] = "squadron";
inline constexpr char kLocationType[] = "location";
inline constexpr char kEventType[] = "event";

// [SECTION] Requests
inline constexpr char kGameChatPublishPath[] = "/chat/publish_game";
inline constexpr char kPrivatePublishPath[] = "/chat/publish_private";
inline constexpr char kChannelPublishPath[] = "/chat/publish";
inline constexpr char kChatInfoPath[] = "/chat/info";
inline constexpr char kNotificationPingPath[] = "/notification/ping";

// The private conversation's title until the other player has written.
inline constexpr char kPrivatePlaceholderTitle[] = "chat_private_placeholder_title";

// [SECTION] The chat screen's texts
inline constexpr char kGameChatTitleKey[] = "chat_game_title";
// Label formats with the entry's name as the one argument.
inline constexpr char kSquadronLabelKey[] = "chat_squadron_label";
inline constexpr char kFleetLabelKey[] = "chat_fleet_label";
inline constexpr char kLocationLabelKey[] = "chat_location_label";
inline constexpr char kEventLabelKey[] = "chat_event_label";
// The time of a message, its one argument the local time of day.
inline constexpr char kTimeFormatKey[] = "chat_time_format";

// [SECTION] Log texts
inline constexpr char kBadMessageLog[] = "Chat: a message that is not a JSON object";
inline constexpr char kBadHistoryLog[] = "Chat: a history entry that is not a JSON object ends the page";
inline constexpr char kWrongKindLog[] = "Chat: a value of another kind is read as absent: ";
inline constexpr char kShortDeliveryLog[] = "Chat: a delivery of fewer than three elements: ";
inline constexpr char kBadNotificationLog[] = "Notification: a message that is not a JSON object";
inline constexpr char kShortNotificationLog[] = "Notification: a message of fewer than three elements: ";
inline constexpr char kPublishFailedLog[] = "Chat: the message could not be sent";
inline constexpr char kNoSenderLog[] = "Chat: a message without a sender record is not shown";
inline constexpr char kBadSenderLog[] = "Chat: a sender record that is not a JSON object is not shown: ";
inline constexpr char kInspectFailedLog[] = "Chat: the player could not be inspected: ";
inline constexpr char kBadIdLog[] = "Chat: no player id in the session id: ";
}
