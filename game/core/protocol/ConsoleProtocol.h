#pragma once
// The fixed texts of the debug console: the command registry, the window with its input history.

namespace Game::Protocol::Console
{
// The command registry.
namespace Registry
{
// An unknown command: prefix + the name in upper case + suffix.
inline constexpr char kUnknownPrefix[] = "Unknown command: ";
inline constexpr char kUnknownSuffix[] = " (type HELP for the list)";
inline constexpr char kDefaultDescription[] = "No description.";
inline constexpr char kDefaultUsage[] = "No usage information.";
}

// The window, its controller and the input history.
namespace Window
{
// Printed before the echo of a typed line.
inline constexpr char kEchoPrefix[] = "> ";
// Between the lines drawn in the output area and copied to the clipboard.
inline constexpr char kLineSeparator[] = "\n";
// The player-preferences entry of the input history; its entries are joined by kHistorySeparator.
inline constexpr char kHistoryKey[] = "console_input_history";
inline constexpr char16_t kHistorySeparator = u'$';
inline constexpr int kHistoryCapacity = 200;
inline constexpr int kVisibleLineCount = 15;
inline constexpr float kOnAlpha = 0.75f;
inline constexpr float kFocusDelaySeconds = 0.1f;
// The key codes the window and its controller poll.
inline constexpr int kBackQuoteKey = 96;
inline constexpr int kEscapeKey = 27;
inline constexpr int kUpArrowKey = 273;
inline constexpr int kDownArrowKey = 274;
inline constexpr int kReturnKey = 13;
// The localisation keys of the window's four buttons.
inline constexpr char kOlderLabelKey[] = "CONSOLE_OLDER";
inline constexpr char kNewerLabelKey[] = "CONSOLE_NEWER";
inline constexpr char kRunLabelKey[] = "CONSOLE_RUN";
inline constexpr char kCopyLabelKey[] = "CONSOLE_COPY";
}
}

// The load-time profiler's log.
namespace Game::Protocol::LoadProfile
{
inline constexpr char kHeader[] = "Load profile: name\tstart\tmiddle\tend\tbytes\n";
// Between a restarted node's name and its old start time.
inline constexpr char kSuffixSeparator[] = "@";
inline constexpr char kFieldSeparator[] = "\t";
inline constexpr char kLineEnd[] = "\n";
}
