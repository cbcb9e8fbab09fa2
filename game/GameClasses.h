#pragma once
// The game image: every game folder's classes, registered with the script runtime once, after the
// engine image and the UI library's.

namespace Game
{
inline constexpr const char* kGameImageName = "KorvoGame.dll";

// Registers the image (later calls do nothing) and connects the server object registry.
void RegisterGameClasses();
}
