#pragma once
// The space scene's root: it loads the space camera and the player's ship while the loading bar
// shows their files' progress, and switches the scene's rendering; the location coordinate space;
// the audio listener that follows the ship.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
// The location coordinate space: (0, 0) to mapSize, its centre the scene's origin.
class SpaceUtl
{
public:
    static inline const ReravUveruv::Vector2 mapSize = ReravUveruv::Vector2(2048, 2048);
    static ReravUveruv::Vector2 LocationToUnit(float x, float y);
    static ReravUveruv::Vector2 UnitToLocation(float x, float y);
};

// The space scene's root; it must be in a scene and goes with it.
class SpaceWorld final : public SingletonViroZizuvadez<SpaceWorld, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(SpaceWorld, ReravUveruv::ViroZizuvadez)
public:
    static constexpr char kShipPrefabPath[] = "Space/PlayerShip";
    static constexpr char kCameraBundle[] = "space_camera";
    static constexpr char kCameraAsset[] = "SpaceCamera";
    static constexpr char kLoadTask[] = "SpaceWorldLoad";
    // Localisation keys: the task's display text and the loading text of each finished file.
    static constexpr char kLoadTaskText[] = "loading_ship";
    static constexpr char kLoadText[] = "loading_files";

    // The bundle files the camera and ship loads need, and those finished so far.
    static inline int32_t totalLoadFiles = 0;
    static inline int32_t loadedFiles = 0;

    bool IsDontDestroyOnLoad() override { return false; }
    void Start();

    // Whether the space camera's object is active (false without a camera).
    static bool get_rendering();
    // The world's own object and, when there is a space camera, the camera's object.
    void set_rendering(bool on);

    // The start-up road's load of the space camera (started on host) and the player's ship.
    static ScriptRuntime::IEnumeratorRef LoadShipAsync(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host);
    static ScriptRuntime::IEnumeratorRef LoadCamera();
    // The download-finished handler: one more file, the bar's progress and loading text.
    static void DoProgress(ScriptRuntime::String bundleName, ScriptRuntime::String error);
};

// The scene's audio listener on its own object, kept at the player's ship.
class GameAudioListener final : public SingletonViroZizuvadez<GameAudioListener, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(GameAudioListener, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::AudioListener> listener;

    void Awake() override;
    void LateUpdate();
};

void RegisterSpaceWorldClasses(ScriptRuntime::ImageBuilder& image);
}
