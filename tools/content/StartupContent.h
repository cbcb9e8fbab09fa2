#pragma once
// The game's start-up content: the scenes and bundles that take the player from the first scene to
// the map, written by their builders (game/ui/screens/StartupScreens.h).
//
// The data folder (an application bundle's "Data", run with ./run.sh --bundle): the settings
// managers (build settings "level0" and "login", the resources container with the configuration
// texts, the labels' font, the text kit's settings and the language tables), the labels' font asset
// (kStartupFontFile), the text kit's settings file (tools/content/TextKitContent.h), the built-in
// language tables (tools/content/LanguageTables.h), the built-in resources,
// "level0" (the first scene, with the game's mixer asset, tools/content/GameMixerContent.h) and "level1" (the login scene, whose intro sources play the clip
// "intro" over the track file "intro.bank" beside it); its "AssetBundles" folder: the four UI scene bundles
// (each the scene's name in lower case, holding the scene of that name; "UI_Panels" also the crew
// details gallery's step clips kGalleryNextClip and kGalleryPreviousClip), the location bundles
// (kStartupLocations), the shader bundle "shaders" with its variant collection "startup_shaders" (every
// built-in shader's plain variant, and every shader of game/presentation/effects/shaders and of the
// lens-flare kit, which the bundle holds baked), the space scene's bundles (tools/content/SpaceContent.h),
// the pictures' image bundles (tools/content/StartupPictures.h), and their manifest bundle
// "AssetBundles". The data folder also holds the space prefabs' file (tools/content/SpaceContent.h).
// The content-server double serves that folder.

#include "tools/content/ContentBundles.h"

class ScriptMapper;

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The start-up sector's location scenes: one bundle per place, named as the place's client asset
// names its map file ("<system>_<place>"), each holding the scene "Map" (the space scene's root, a
// feature setup with one ship slot and a feature that plays kLocationFeatureClips). A new captain
// starts at the first.
struct StartupLocation
{
    const char* system;
    const char* place;
    const char* bundle;
};
inline constexpr StartupLocation kStartupLocations[] = {{"sol", "earth", "sol_earth"}, {"vega", "station", "vega_station"}};
inline constexpr const char* kStartupMapBundle = kStartupLocations[0].bundle;
// The clips of each location's feature, in the feature designation, named after the animation
// events that play them (the new player's tutorial's arrival and departure), with their seconds.
struct LocationFeatureClip
{
    const char* name;
    float seconds;
};
inline constexpr LocationFeatureClip kLocationFeatureClips[] = {{"npe_first_battle_arrival", 30.0f}, {"npe_first_battle_departure", 6.0f}};
inline constexpr const char* kStartupBundleFolder = "AssetBundles";
// The login scene's intro track, a sample bank in the data folder.
inline constexpr const char* kIntroTrackFile = "intro.bank";
inline constexpr const char* kStartupManifestBundle = "AssetBundles";
// The crew details gallery's legacy clips for a step to the next and to the previous crew member.
inline constexpr const char* kGalleryNextClip = "gallery_next";
inline constexpr const char* kGalleryPreviousClip = "gallery_previous";
// The account service's client id in the default configuration.
inline constexpr const char* kStartupClientId = "korvo-client";
// The labels' font asset in the data folder (DejaVu Sans through the font-asset generator), under
// the rich text kit's default font path in the resources container.
inline constexpr const char* kStartupFontFile = "lumitext default font";

// A shader of the game's own that the shader bundle holds: baked at a path ID from
// kFirstBundledShaderPathID on, in file order; the game's shader name map lists it by name.
struct BundledShader
{
    std::string file; // in game/presentation/effects/shaders or a kit's folder
    std::string name; // the name its text gives itself
    std::string text;
    int64_t pathID;
};
inline constexpr int64_t kFirstBundledShaderPathID = 1000;
// Every .shader file of the effects' shader folder, by file name, then the kits' (Kits/LensFlare);
// empty (logged) when one cannot be read, names no shader or does not bake.
std::vector<BundledShader> BundledShaders();
// Lists every bundled shader under its name in the mapper, as the game's settings managers do: by
// reference into the shader bundle's file, found once the bundle has loaded it.
void ListBundledShaderNames(ScriptMapper& mapper);

// The configuration text resources of the data folder's resources container (path, text): the
// default configuration (a game server and an account service on this machine, guests provisioned,
// the "dev" environment, the automation off and no class's Ignore lifted) and each server
// target's.
std::vector<std::pair<std::string, std::string>> StartupConfigResources();
// The first and the login scene's files, in build order ("level0", "level1"); empty (logged) when a
// scene cannot be written.
std::vector<std::vector<uint8_t>> StartupSceneFiles();
// The four UI scene bundles in load order, the location bundles, the shader bundle, then the space
// scene's; empty (logged) on failure.
std::vector<ContentBundle> StartupBundles();
// The image bundle of each start-up picture (tools/content/StartupPictures.h), named as the game
// names a picture's bundle, holding a 16 by 16 texture named as the game names the picture's asset.
std::vector<ContentBundle> StartupPictureBundles();
// The bytes of the intro track file.
std::vector<uint8_t> IntroTrackBank();
// Writes the scene files and the bundles (the start-up bundles, then the pictures') with their
// manifest into the data folder (the settings managers and the resources are the caller's).
bool WriteStartupScenesAndBundles(const std::string& dataFolder);
