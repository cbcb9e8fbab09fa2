#pragma once
// The rich text kit's content of the game's data folder: the settings asset file, which holds the
// kit's settings (naming the default font asset of the font file kStartupFontFile, the default
// sprite asset and the default style sheet), an empty sprite asset and an empty style sheet, each
// with its script asset.
//
// While the content build writes its scenes, InstallTextKitResources gives the tool's own
// resources the settings over the written font, so the labels the builders make wake with the font
// the game gives them; their scenes store no font of their own, and the game's labels take the
// same default through its resources container.

#include <cstdint>
#include <string>

inline constexpr const char* kTextSettingsFile = "lumitext settings";
// The objects of the settings file: the three script assets, then the three assets.
inline constexpr int64_t kTextSettingsScriptPathID = 1;
inline constexpr int64_t kTextSpriteAssetScriptPathID = 2;
inline constexpr int64_t kTextStyleSheetScriptPathID = 3;
inline constexpr int64_t kTextSettingsPathID = 4;
inline constexpr int64_t kTextSpriteAssetPathID = 5;
inline constexpr int64_t kTextStyleSheetPathID = 6;

// Writes the settings file into the data folder (its font file is the caller's); false, logged,
// when it cannot.
bool WriteTextKitSettings(const std::string& dataFolder);
// Loads the data folder's font file and puts the settings over it into the process's resources
// (a container made for the purpose); false, logged, when the font does not load.
bool InstallTextKitResources(const std::string& dataFolder);
// Takes the container away again and unloads the font file.
void RemoveTextKitResources(const std::string& dataFolder);
