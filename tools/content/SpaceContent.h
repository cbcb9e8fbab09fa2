#pragma once
// The space scene's start-up content. The data folder's file kSpaceResourcesFile holds the player
// ship prefab ("PlayerShip": the ship with its orbit pivot and main camera shot) and the travel
// anchor prefab ("TravelAnchor" with its mount), which the resources container lists under the
// paths the game loads them by. The bundles: the space camera (its camera, fog, off-screen particles,
// screen overlay and flare camera), the default ship model (a hull mesh built here under the
// built-in diffuse shader) and the event icons' atlas (its sprites drawn here, named as the HUD
// event button, the reward thresholds and the event contents ask for them).

#include "tools/content/ContentBundles.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kSpaceResourcesFile = "space resources";
// The sector map's layer in the settings' tag manager: its stars and routes are the map camera's
// alone, never the space camera's.
inline constexpr int kSectorMapLayer = 9;

// A prefab of that file: its resource path, its root's path ID and the path IDs its load needs
// (its scripts, then every object of its hierarchy).
struct SpacePrefab
{
    std::string path;
    int64_t pathID = 0;
    std::vector<int64_t> scripts;
    std::vector<int64_t> objects;
};

// Writes the file into the data folder and lists its prefabs; empty (logged) on failure.
std::vector<SpacePrefab> WriteSpaceResources(const std::string& dataFolder);
// The space camera's bundle, the default ship model's and the event icons'.
std::vector<ContentBundle> SpaceBundles();
