#pragma once
// The presentation effects start-up reaches, until they land: the full-screen scene fade and the
// rendering stack's reset. Each call is recorded (StandInCalls) with its arguments.

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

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
};

class RenderingStack
{
public:
    static void Reset();
};

// The mixer's music group and the voice-overs (recorded until the audio mixer lands).
class MasterMixer
{
public:
    static void RouteToMusic(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source);
    static void muteVoiceOvers();
    static void unmuteVoiceOvers();
};
}
