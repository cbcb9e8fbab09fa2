#pragma once
// The UI framework's fixed texts: text keys of the standard popups and the names of the objects it
// makes.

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
}
