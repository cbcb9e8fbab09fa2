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
// Log lines.
inline constexpr char kSingletonDuringTeardown[] = "Singleton: the instance of {0} was asked for while the application quits";
}
