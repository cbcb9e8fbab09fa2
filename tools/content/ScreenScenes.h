#pragma once
// The game's screens as scenes: the content build runs each screen's builder (game/ui/screens) and
// writes the hierarchy it made, so a screen is written once, by its builder.
//
// A screen scene holds the scripts' assets first (one per component class), then every object the
// builder made: the root's hierarchy and each named object outside it (the event system), each
// game object followed by its components. References between them (a button's target graphic, a
// label's font) are stored as the builder wired them.

#include "game/ui/screens/ScreenParts.h"

#include <string>

// Writes the screen's objects to the scene file at the path, then destroys them. Script components
// without a script asset get one for their class (made here, destroyed after the screen). False,
// logged, on failure.
bool WriteScreenScene(const Game::Screens::BuiltScreen& screen, const std::string& path);

// Runs every screen builder and writes its scene into the data folder (the two-button screen as
// "two_buttons").
bool WriteScreenScenes(const std::string& dataFolder);
