#pragma once
// Small widgets: the pulse of a highlighted control, the button sounds, and the reset entry point
// of the object pools (nothing to reset until those exist).

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class UIPulse final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIPulse, ReravUveruv::ViroZizuvadez)
public:
    bool pulsing;

    void StartPulse() { pulsing = true; }
    // Stops; with reset the control goes back to its rest scale at once.
    void StopPulse(bool reset);
};

class ObjectPool
{
public:
    static void Reset() {}
};

// A button's click sound: the override clip, or the next clip of one of three shared sets (loaded
// once from three bundles, played in shuffled rounds without a repeat across a round's boundary).
class UIButtonSound final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIButtonSound, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kTypeCount = 3;
    int32_t type = 0;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> overrideClip;

    void Start();
    void OnEnable();
    void OnDisable();
    void Play();

    // Forgets the loaded sets, so the next button start loads again (the game's restart).
    static void Reset();
    static bool IsLoaded(int32_t type);
    static bool IsLoading();
    // The load: waits for the bundle manager, loads the three bundles and their clips.
    static ScriptRuntime::IEnumeratorRef LoadSounds();
    // The loaded assets of one set; an asset that is no clip becomes an empty entry.
    static void TakeLoadedClips(int32_t type, const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Object>>>& assets);
};

void RegisterWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
