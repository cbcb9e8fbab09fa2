#pragma once
// The game's screens as scenes: the content build runs each screen's builder (game/ui/screens) and
// writes the hierarchy it made, so a screen is written once, by its builder.
//
// A screen scene holds the scripts' assets first (one per component class), then every object the
// builder made: the root's hierarchy and each named object outside it (the event system), each
// game object followed by its components. References between them (a button's target graphic, a
// label's font) are stored as the builder wired them.

//
// Each screen is also a scene bundle named after it, holding the same scene file, listed in the
// manifest bundle "AssetBundles" of the data folder's "AssetBundles" folder.

#include "game/ui/screens/ScreenParts.h"
#include "tools/content/ContentBundles.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The scene file of the screen's objects, which are destroyed after. Script components without a
// script asset get one for their class (made here, destroyed after the screen). Empty, logged, on
// failure.
std::vector<uint8_t> MakeScreenScene(const Game::Screens::BuiltScreen& screen);
// The same with assets of the scene's own beside the screen's objects (destroyed after too).
std::vector<uint8_t> MakeScreenScene(const Game::Screens::BuiltScreen& screen, const std::vector<Object*>& assets);
// Assets made against the scene's writer (which may map their references into other files, such as
// a material's shader in the built-in resources), written and destroyed as the others.
using ScreenWriterAssets = std::function<std::vector<Object*>(SerializedFileWriter& writer)>;
std::vector<uint8_t> MakeScreenScene(const Game::Screens::BuiltScreen& screen, const std::vector<Object*>& assets,
                                     const ScreenWriterAssets& writerAssets);

// Runs every screen builder: one scene bundle per screen, named after its scene (the two-button
// screen as "two_buttons"). Empty, logged, when a screen cannot be written.
std::vector<ContentBundle> ScreenBundles();

// The folder of the screens' bundles in the data folder, and their manifest bundle's name.
inline constexpr const char* kScreenBundleFolder = "AssetBundles";
inline constexpr const char* kScreenManifestBundle = "AssetBundles";

// Writes every screen's scene into the data folder and its bundle, with the manifest, into the
// bundle folder there.
bool WriteScreenScenes(const std::string& dataFolder);
