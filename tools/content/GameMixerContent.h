#pragma once
// The game's audio mixer asset, written into the first scene beside the scene's `MasterMixer`
// (Game::Screens::kMasterMixerObject, which keeps itself across scene loads): the master over one
// group per sound category, each in its slot of the master mixer's group list, the three the UI
// sound manager routes into also in the master mixer's named fields. The voice-over group's volume
// is exposed under the name the game mutes it by; one snapshot, the start, every group at 0 dB.

#include "game/ui/screens/ScreenParts.h"

#include <cstddef>
#include <vector>

class Object;

inline constexpr const char* kGameMixerName = "GameMixer";
inline constexpr const char* kGameMixerStartSnapshot = "Default";

// The UI sounds' slots of the group list.
inline constexpr size_t kUISoundsSlot = 5;
inline constexpr size_t kMusicSlot = 7;
inline constexpr size_t kVoiceOverSlot = 8;

// The mixer's objects (the mixer, its snapshot, its groups), with the first scene's `MasterMixer`
// given the mixer and its groups; empty (logged) when the scene has no `MasterMixer`.
std::vector<Object*> GameMixerAssets(const Game::Screens::BuiltScreen& first);
