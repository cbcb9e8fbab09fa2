#pragma once
// The fixed texts of the on-screen debug displays.

namespace Game::Protocol::DebugDisplays
{
// The hierarchy browser and the field inspector.
namespace Hierarchy
{
inline constexpr char kRefresh[] = "Refresh";
inline constexpr char kTitle[] = "Inspector";
inline constexpr char kLayerPrefix[] = "Layer: ";
inline constexpr char kExpand[] = "+";
inline constexpr char kCollapse[] = "-";
inline constexpr char kNullValue[] = "null";
// The game object the console's inspector command makes for the browser.
inline constexpr char kObjectName[] = "HierarchyDebugger";
// printf format of a float field's text.
inline constexpr char kFloatFormat[] = "%.3f";
inline constexpr float kIndent = 20.0f;
inline constexpr float kTitleSpace = 30.0f;
inline constexpr float kComponentSpace = 1.0f;
}
}

// The admin commands that drive the client itself.
namespace Game::Protocol::Diagnostics
{
inline constexpr char kCameraSeparator[] = " mask: ";
inline constexpr char kBackground[] = "Sent to the background";
inline constexpr char kForeground[] = "Back in the foreground";
inline constexpr char kCacheCleared[] = "Download cache cleared";
inline constexpr char kTimescaleVariableKeyword[] = "var";
inline constexpr char kTimescaleVariableStarted[] = "Variable time scale started";
inline constexpr char kTimescaleNotANumber[] = "Not a number";
inline constexpr char kTimescaleSet[] = "Time scale set to ";
// Followed by the captain's highest level in the hidden disc game.
inline constexpr char kTheGameStarted[] = "Starting the disc game; highest level ";
// The method the variable time scale runs under, stopped and started by name.
inline constexpr char kVariableTimescaleMethod[] = "VariableTimescale";
inline constexpr float kVariableTimescaleMax = 20.0f;
}
