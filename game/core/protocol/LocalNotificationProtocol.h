#pragma once
// Texts of the server-configured reminders, the received-notification payloads, their analytics
// events and the toasts.

namespace Game::Protocol::LocalNotification
{
// The definitions table in the server configuration (an object keyed by definition name).
inline constexpr char kDefinitionsMember[] = "notifications";
// Definition members, read in this order.
inline constexpr char kName[] = "name";
inline constexpr char kNotificationKey[] = "notification_key";
inline constexpr char kKind[] = "kind";
inline constexpr char kAnalyticsValue[] = "analytics_value";
inline constexpr char kAlertAction[] = "title"; // shared with the message of the day's title
inline constexpr char kMessage[] = "message";   // shared with chat messages
inline constexpr char kEnabled[] = "enabled";
inline constexpr char kAvoidNight[] = "avoid_night";
inline constexpr char kDays[] = "days";
inline constexpr char kHours[] = "hours";
inline constexpr char kMinutes[] = "minutes";
inline constexpr char kSeconds[] = "seconds";

// The two kinds; any other does nothing.
inline constexpr char kLocalKind[] = "local";
inline constexpr char kInGameKind[] = "in_game";

// At most this many scheduled operating-system notifications.
inline constexpr int kMaxScheduled = 25;
// The quiet hours: from 23:00 to 09:59 local time; moved fire times land at 10:00.
inline constexpr int kNightEndHour = 10;
inline constexpr int kNightStartHour = 23;

// Payload entries.
inline constexpr char kKeyEntry[] = "notification_key";
inline constexpr char kIgnoredEntry[] = "aps";
inline constexpr char kTagEntry[] = "tag";
inline constexpr char kTextEntry[] = "text";
inline constexpr char kPayloadMarker[] = "local";
inline constexpr char kDataEntry[] = "data";
inline constexpr char kDefaultTag[] = "none";
// Between the pairs of a text payload.
inline constexpr char kTextPayloadSeparator = '|';

// Analytics categories and subcategories.
inline constexpr char kScheduledCategory[] = "notification_scheduled";
inline constexpr char kOpenedAtLaunchCategory[] = "notification_opened";
inline constexpr char kFoundAtSignInCategory[] = "notification_found";
inline constexpr char kRemoteSubcategory[] = "remote";
inline constexpr char kOtherSubcategory[] = "other";

inline constexpr char kUserInfoHasKeyError[] = "LocalNotification: the user info holds the notification key entry itself";
inline constexpr char kDataNotObjectError[] = "LocalNotification: the payload's data entry is not an object";
}

namespace Game::Protocol::Toast
{
inline constexpr char kNoPanelError[] = "NotificationPopupPanel: no popup panel is registered; the toast is dropped";
inline constexpr float kFadeInSeconds = 1.0f;
inline constexpr float kHoldSeconds = 3.0f;
inline constexpr float kFadeOutSeconds = 1.0f;
}
