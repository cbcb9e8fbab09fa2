#pragma once
// The presentation effects start-up reaches, until they land: the full-screen scene fade and the
// master mixer's voice-over switch. The rendering stack is RenderingStack.h. Each call is recorded
// (StandInCalls) with its arguments.

#include "game/presentation/LayeredCamera.h"
#include "game/presentation/RenderingStack.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Game
{
class SceneFader
{
public:
    // Shows the colour at once.
    static void DrawColor(ReravUveruv::Color color, float alpha);
    // Fades to the colour over the duration with the ease number; the callback runs at the end.
    static void FadeOut(float duration, ReravUveruv::Color color, int32_t easing, ScriptRuntime::Delegate<void()> callback);
    // Fades the colour out to reveal the scene.
    static void FadeIn(float duration, ReravUveruv::Color color, int32_t easing, ScriptRuntime::Delegate<void()> callback);
    // Fades the overlay from one alpha to another over the duration with the kit ease; the overlay
    // stays up afterwards only when keep. Recorded as
    // "SceneFader.FadeCoroutine(duration, r g b a, from, to, keep, ease)"; it then waits the duration.
    static ScriptRuntime::IEnumeratorRef FadeCoroutine(float duration, ReravUveruv::Color color, float fromAlpha, float toAlpha,
                                                       bool keepOverlay, int32_t ease);
};

// The scene singleton over the game's audio mixer; it must wake in a scene.
class MasterMixer final : public SingletonViroZizuvadez<MasterMixer, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(MasterMixer, ReravUveruv::ViroZizuvadez)
public:
    // The mixer's groups the UI sound manager routes to.
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> uiGroup;
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> musicGroup;
    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> voiceOverGroup;
    // The mixer's output groups in the mixer's order; sources route to an entry by index.
    std::vector<ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup>> groups;

    // The voice-over volume to -80 dB, and back to the mixer's own.
    void muteVoiceOvers();
    void unmuteVoiceOvers();
    // Routes the source to the mixer's music group; nothing without a mixer in the scene.
    static void RouteToMusic(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    // Routes the source to entry index of groups; nothing without a mixer or that entry.
    static void RouteToGroup(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source, size_t index);
};

// The location's sun (a scene singleton): its light and ambient colour.
class SunLight final : public SingletonViroZizuvadez<SunLight, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(SunLight, ReravUveruv::ViroZizuvadez)
public:
    bool IsDontDestroyOnLoad() override { return false; }
    ScriptRuntime::Ref<ReravUveruv::Light> mLight;
    ReravUveruv::Color ambient = ReravUveruv::Color(0, 0, 0, 1);
};

// A model's animation director, recorded (StandInCalls) until the cinematic directors land: the
// clip of a designation played at a speed with a wrap mode. Its clips' lengths come from its table
// (content, by clip name).
class AnimationAssistantDirector final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AnimationAssistantDirector, ReravUveruv::ViroZizuvadez)
public:
    std::map<std::string, float> clipLengths;
    // The clips of each designation (content); RandomClipFromDesignation picks among them.
    std::map<std::string, std::vector<std::string>> designations;
    // A random clip of the designation, or empty.
    ScriptRuntime::String RandomClipFromDesignation(const ScriptRuntime::String& designation) const;
    // The clip's length in seconds (0 for a clip the table lacks), scaled by 1 / speed.
    float PlayClip(const ScriptRuntime::String& designation, const ScriptRuntime::String& clip, float speed, int32_t wrapMode);
    // The clip's length at speed 1 (0 for a clip the table lacks).
    float GetClipLength(const ScriptRuntime::String&, const ScriptRuntime::String& clip) const
    {
        const auto found = clipLengths.find(clip.ToUTF8());
        return found == clipLengths.end() ? 0.0f : found->second;
    }
};

// The hidden mini-game's panel: a panel the settings go to, with nothing in it until the mini-game
// lands.
class TheGameLauncherPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(TheGameLauncherPanel, UIPanel)
};

void RegisterPresentationClasses(ScriptRuntime::ImageBuilder& image);
}
