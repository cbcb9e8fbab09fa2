#pragma once
// The server pushes' vocabulary: how a message on a subscribed channel is told apart, the members
// of a push, the 22 push types and what their rows read, the location messages, the players at
// the location request and the message of the day. Shared by the client, the loopback game server
// and the tests that publish through the broker.

#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

namespace Game::Protocol::Push
{
// [SECTION] Classification: the first key present decides
inline constexpr const char* kChatTypeKey = Chat::kTypeKey;
inline constexpr const char* kRealmKey = ServerInstallation::kRealm;
inline constexpr char kLocationKey[] = "location_update";

// [SECTION] The members of a push
inline constexpr char kIdKey[] = "push_id";
inline constexpr char kTextKeyKey[] = "text_key";
inline constexpr const char* kArgsKey = Chat::kParametersKey;
inline constexpr const char* kMessageKey = Chat::kMessageKey;
inline constexpr char kTypeKey[] = "push_type";

// [SECTION] Push types, in row order
inline constexpr char kMailboxChanged[] = "mailbox_changed";
inline constexpr char kCommerceRefresh[] = "commerce_refresh";
inline constexpr char kRealMoneyComplete[] = "rmt_complete";
inline constexpr char kFleetChanged[] = "fleet_changed";
inline constexpr char kEntitlementsChanged[] = "entitlements_changed";
inline constexpr char kCommerceRefreshAlt[] = "inventory_refresh";
inline constexpr char kLocationPlayersChanged[] = "location_players_changed";
inline constexpr char kFriendsChanged[] = "friends_changed";
inline constexpr char kTimingDiagnostic[] = "timing_test";
inline constexpr char kServerMessage[] = "server_message";
inline constexpr char kServerMessageTitled[] = "server_message_titled";
inline constexpr char kConfiguredToast[] = "configured_toast";
inline constexpr char kConfiguredToastValue[] = "configured_toast_value";
inline constexpr char kRestartRequired[] = "restart_required";
inline constexpr char kRestartOnResume[] = "restart_on_resume";
inline constexpr char kEventChanged[] = "event_changed";
inline constexpr char kBossFightChanged[] = "boss_fight_changed";
inline constexpr char kAdaptiveOffer[] = "adaptive_offer";
inline constexpr char kStartCutOff[] = "start_cutoff";
inline constexpr char kAutomation[] = "automation";
inline constexpr char kToast[] = "toast";
inline constexpr char kBuffsChanged[] = "buffs_changed";
inline constexpr const char* kTypes[22] = {kMailboxChanged,   kCommerceRefresh,   kRealMoneyComplete,   kFleetChanged,       kEntitlementsChanged,
                                           kCommerceRefreshAlt, kLocationPlayersChanged, kFriendsChanged, kTimingDiagnostic,   kServerMessage,
                                           kServerMessageTitled, kConfiguredToast, kConfiguredToastValue, kRestartRequired,   kRestartOnResume,
                                           kEventChanged,     kBossFightChanged,  kAdaptiveOffer,       kStartCutOff,        kAutomation,
                                           kToast,            kBuffsChanged};

// [SECTION] What the rows read
// Row 9: inserted at the text's front 10,000 times, then the number 1 as many times.
inline constexpr char kTimingLiteral[] = "x";
inline constexpr int32_t kTimingInsertions = 10000;
inline constexpr char kTimingStartLog[] = "Push timing: started at {0}";
inline constexpr char kTimingEndLog[] = "Push timing: took {0} ms";
// Row 11: the argument after this one is the title.
inline constexpr char kTitleMarker[] = "title";
// Rows 12 and 13: the notification definitions they show.
inline constexpr char kToastDefinition[] = "push_toast";
inline constexpr char kToastValueDefinition[] = "push_toast_value";
// Row 21: the argument holding the icon's JSON after this prefix.
inline constexpr char kIconPrefix[] = "icon:";

// [SECTION] Localisation keys
inline constexpr char kServerMessageTitleKey[] = "push_server_message_title";
inline constexpr char kConfirmLabel[] = "OK";
inline constexpr char kRestartRequiredKey[] = "push_restart_required";
inline constexpr char kForceLogoutTitleKey[] = "push_force_logout_title";
inline constexpr char kForceLogoutMessageKey[] = "push_force_logout_message";

// [SECTION] Log texts
inline constexpr char kErrorLog[] = "Notification error: ";
inline constexpr char kNoTypeLog[] = "Push: a push without a type is dropped";
inline constexpr char kBadArgumentLog[] = "Push: a missing or non-numeric argument, dropped: ";
inline constexpr char kNoArgumentsLog[] = "Push: a push without its arguments, dropped: ";
inline constexpr char kNoValueLog[] = "Push: the configured toast has no value";
inline constexpr char kCastLog[] = "Push: a member of another kind, dropped: ";

// [SECTION] Location messages and the players at the location
inline constexpr char kActionKey[] = "action";
inline constexpr char kArrive[] = "arrive";
inline constexpr char kDepart[] = "depart";
inline constexpr char kUnknownActionLog[] = "Location: unknown action {0}";
inline constexpr char kNoInfoLog[] = "Location: a message without its ship is dropped";
inline constexpr char kLocationPlayersPath[] = "/location/players/{0}";
inline constexpr int32_t kLocationPlayersCount = 5;
}

namespace Game::Protocol::MessageOfTheDay
{
inline constexpr const char* kTitle = LocalNotification::kAlertAction;
inline constexpr char kBody[] = "text";
inline constexpr char kPriority[] = "priority";
inline constexpr char kBanner[] = "banner";
inline constexpr char kImage[] = "image";
inline constexpr char kUrl[] = "url";
// Asks the hosting page to open the link, which is passed as a quoted JSON string.
inline constexpr char kWebOpenScript[] = "window.open({0}, '_blank');";
}
