#pragma once
// The player core around the frame: the runtime start and teardown, the engine start without and
// with graphics, the first scene, pause, focus and quit, and the ordered shutdown. Everything runs
// on the main thread; the shell reaches it only through the Korvo* entry points.
//
// Start-up:  RuntimeInitialize -> (arguments stored) -> script runtime -> PlayerInitEngineNoGraphics
//            -> graphics device -> PlayerInitEngineGraphics -> PlayerLoadFirstScene -> frames.
// Shutdown:  PlayerCleanup(true) -> RuntimeCleanup.

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Modules/PlayerPause.h"

#include <string>

extern const char* const kPlayerDataBundleFilename;    // "data.korvo3d"
extern const char* const kGlobalGameManagersPath;      // "globalgamemanagers"
extern const char* const kGlobalGameManagersAssetPath; // "globalgamemanagers.assets"

// Idempotent: records the main thread, starts the memory manager and the file system and runs the
// static initialisers.
void RuntimeInitialize();
// Does nothing unless initialised: static cleanups in reverse, file system, memory manager.
void RuntimeCleanup();
bool IsRuntimeInitialized();

// Each prints its failure line and returns false; the caller ends the process.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
void AddPathRemapsForBuiltinResources(const std::string& applicationFolder);
bool PlayerInitEngineGraphics(bool batchMode);

void PlayerLoadFirstScene();
// The asynchronous load operation, or null when synchronous.
void* PlayerStartFirstScene(bool async);

// False when the scripts refused a quit that was not forced; the player keeps running.
bool NotifyPlayerQuit(bool forceQuit);
bool PlayerCleanup(bool forceQuit);

// kPlayerPausing is accepted only from kPlayerRunning. Does nothing before the build settings exist.
void SetPlayerPause(PlayerPause pause, bool notify);
PlayerPause GetPlayerPause();
void SetPausePlayerAudio(PlayerPause pause);
void SetPlayerFocus(bool focused);

// The idle step while a scene loads outside the frame loop.
void SceneLoadingLoop();

// The engine-wide callback lists the player runs (called in registration order): lists 10, 20
// and 21 of GlobalCallbacks.
struct PlayerCallbacks
{
    static PlayerCallbacks& Get();
    CallbackArrayBase<void (*)()>& initializedPreloadedPlugins = GlobalCallbacks::Get().initializedPreloadedPlugins;
    CallbackArrayBase<void (*)(bool paused)>& playerPauseChanged = GlobalCallbacks::Get().playerPauseChanged;
    CallbackArrayBase<void (*)()>& beforeCleanup = GlobalCallbacks::Get().beforePlayerCleanup;
};

// Test support: puts the player's own state back to that of a fresh process.
void ResetPlayerStateForTests();
