#pragma once
// The UI framework's fixed texts: text keys of the standard popups and the names of the objects it
// makes.

#include <cstdint>

namespace Game::Protocol::Ui
{
// Text keys.
inline constexpr char kErrorTitleKey[] = "error_title";               // {0}: the HTTP status code
inline constexpr char kGenericErrorTitleKey[] = "error_title_generic";
inline constexpr char kGenericErrorKey[] = "error_generic";            // also stands for a message too long to show
inline constexpr char kErrorListHeadingKey[] = "error_list_heading";
// The error list: the heading, this separator, then each item in this format.
inline constexpr char kErrorListSeparator[] = "\n";
inline constexpr char kErrorListItemFormat[] = "- {0}\n";
// Time left (Timestamp) and clock texts (TimeUtil::SecsToString); printf forms of the values in
// the order days, hours, minutes, seconds.
inline constexpr char kTimeLeftDays[] = "%lldd %lldh %lldm";
inline constexpr char kTimeLeftHours[] = "%lld:%02lld:%02lld";
inline constexpr char kTimeLeftMinutes[] = "%lld:%02lld";
inline constexpr char kTimeLeftSeconds[] = "0:%02lld";
inline constexpr char kTimeLeftShortDays[] = "%lldd %lldh";
inline constexpr char kTimeLeftShortHours[] = "%lldh %lldm";
inline constexpr char kTimeLeftShortMinutes[] = "%lldm";
inline constexpr char kClockHours[] = "%d:%02d:%02d";
inline constexpr char kClockMinutes[] = "%d:%02d";
// How long ago: the fixed texts, and the suffixes after a number.
inline constexpr char kAgoOneSecond[] = "1 second ago";
inline constexpr char kAgoSeconds[] = " seconds ago";
inline constexpr char kAgoOneMinute[] = "a minute ago";
inline constexpr char kAgoMinutes[] = " minutes ago";
inline constexpr char kAgoOneHour[] = "an hour ago";
inline constexpr char kAgoHours[] = " hours ago";
inline constexpr char kAgoYesterday[] = "yesterday";
inline constexpr char kAgoDays[] = " days ago";
inline constexpr char kAgoOneMonth[] = "a month ago";
inline constexpr char kAgoMonths[] = " months ago";
inline constexpr char kAgoOneYear[] = "a year ago";
inline constexpr char kAgoYears[] = " years ago";
// The object the scene singletons are gathered under (a root object: its path is its name).
inline constexpr char kSingletonHolder[] = "Singletons";
// The ban message: its title and text, then after the separator the reason ({0}) when there is one
// and the time left ({0}) or the permanent-ban text.
inline constexpr char kBanTitleKey[] = "ban_title";
inline constexpr char kBanTextKey[] = "ban_text";
inline constexpr char kBanSeparator[] = "\n";
inline constexpr char kBanReasonKey[] = "ban_reason";       // {0}: the reason
inline constexpr char kBanTimeLeftKey[] = "ban_time_left";  // {0}: the time left
inline constexpr char kBanPermanentKey[] = "ban_permanent";
// Log lines.
inline constexpr char kSingletonDuringTeardown[] = "Singleton: the instance of {0} was asked for while the application quits";
// Panels and their manager.
inline constexpr char kUIRootName[] = "UIRoot";
inline constexpr char kNoPanelOfType[] = "UIMgr: no panel of type {0} is registered";
inline constexpr char kPanelLayerOutOfRange[] = "UIMgr: {0} declares layer {1}, outside 0..15; not registered";
inline constexpr char kSnapshotMissing[] = "UIReactionRoot: {0} asks for the mixer snapshot {1}, which the mixer lacks";
inline constexpr char kPanelAnalyticsCategory[] = "ui";
inline constexpr char kPanelAnalyticsSubcategory[] = "panel";
inline constexpr char kPanelAnalyticsEnter[] = "enter";
inline constexpr char kPanelAnalyticsExit[] = "exit";
// The error panel: texts by status ({0}: the status code), by category, the update marker and
// the configuration switch of the service status lookup.
inline constexpr char kStatusErrorTitleKey[] = "error_title_{0}";
inline constexpr char kStatusErrorKey[] = "error_message_{0}";
inline constexpr char kServerErrorTitleKey[] = "error_title_server";
inline constexpr char kServerErrorKey[] = "error_message_server";
inline constexpr char kClientErrorTitleKey[] = "error_title_client";
inline constexpr char kClientErrorKey[] = "error_message_client";
inline constexpr char kErrorDetailMember[] = "detail";
inline constexpr char kErrorInnerMember[] = "error";
inline constexpr char kErrorDetailFormat[] = "\n{0}";
inline constexpr char kErrorBodyParseFailed[] = "ErrorPanel: the error body is no JSON: ";
inline constexpr char kUpdateMarker[] = "[UPDATE]";
inline constexpr char kUpdateTitleKey[] = "error_update_title";
inline constexpr char kUpdateMessageKey[] = "error_update_message"; // {0}: the text after the marker
inline constexpr char kStorePageAddress[] = "https://apps.korvo.example/store/korvo";
inline constexpr char kErrorPanelResource[] = "UI/ErrorPanel";
inline constexpr char kStatusOnErrorConfigKey[] = "system_status_on_error";
inline constexpr char kStatusOnErrorConfigValue[] = "true";
inline constexpr int32_t kErrorBodyCut = 1000;
inline constexpr char kSupportSubjectKey[] = "error_support_subject";
inline constexpr char kSupportBodyKey[] = "error_support_body";
// The popups' default button texts.
inline constexpr char kConfirmKey[] = "popup_confirm";
inline constexpr char kCancelKey[] = "popup_cancel";
// A feature's lock overlay: the level that unlocks it ({0}).
inline constexpr char kFeatureUnlockLevelKey[] = "feature_unlock_level";
}

namespace Game::Protocol::UiTexts
{
// A duration as its two largest units (UIExtensions::SetFormattedTime2Elem): "1d 1h", "1h 2m",
// "2m 5s", "59s".
inline constexpr char kDaySeparator[] = "d ";
inline constexpr char kHourSuffix[] = "h";
inline constexpr char kHourSeparator[] = "h ";
inline constexpr char kMinuteSuffix[] = "m";
inline constexpr char kMinuteSeparator[] = "m ";
inline constexpr char kSecondSuffix[] = "s";
// UIFollow3dObject's errors, followed by the component's and the object's name.
inline constexpr char kFollowNoTarget[] = "UIFollow3dObject: nothing to follow on ";
inline constexpr char kFollowNoImage[] = "UIFollow3dObject: no image on ";
// UISoundMgr's warning for a channel that names none, followed by the channel's name or number.
inline constexpr char kInvalidExclusiveChannel[] = "UISoundMgr: no exclusive channel ";
// The three button-sound sets' bundles, by sound type.
inline constexpr const char* kButtonSoundBundles[] = {"ui_sounds_buttons", "ui_sounds_buttons_soft", "ui_sounds_buttons_confirm"};
// The red-alert banner's tween ids, the material's colour property, and the sprite animation's state.
inline constexpr char kAlertScanlineId[] = "AlertAnimation.scanlines";
inline constexpr char kAlertMoveId[] = "AlertAnimation.move";
inline constexpr char kAlertResolutionId[] = "AlertAnimation.resolution";
inline constexpr char kAlertColorProperty[] = "_Color";
inline constexpr char kSpriteAnimationState[] = "Play";
// The virtual lists' errors and warning, and the name of their hidden holder of free cells.
inline constexpr char kVirtualListNoScrollRect[] = "VirtualList: no scroll view is set";
inline constexpr char kVirtualListNoCellPrefab[] = "VirtualList: no cell prefab is set";
inline constexpr char kVirtualListNoViewport[] = "VirtualList: the scroll view has no viewport rectangle";
inline constexpr char kVirtualListPoolName[] = "[Pool]";
// The object pools' warnings; the last three are followed by the object's name.
inline constexpr char kPoolNullPrefab[] = "ObjectPool: nothing to spawn, the prefab is null";
inline constexpr char kPoolNoMarker[] = "ObjectPool: the object belongs to no pool: ";
inline constexpr char kPoolNotInPool[] = "ObjectPool: the object is not part of this pool: ";
inline constexpr char kPoolAlreadyRecycled[] = "ObjectPool: the object was already recycled: ";
// The progress control's percent label ({0}: the whole percent) and the option flipper's warning
// for a value outside its options ({0}: the option count, {1}: the value asked for).
inline constexpr char kPercentFormat[] = "{0}%";
inline constexpr char kFlipperOutOfRange[] = "GenericListLeftRightFlipper: {0} options, no option {1}";
}
