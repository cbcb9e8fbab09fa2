#pragma once
// The presentation classes the game reaches: the scene fade (SceneFader.h), the master mixer
// (MasterMixer.h), the rendering stack (RenderingStack.h), the sun and the stand-ins still to land.

#include "game/presentation/LayeredCamera.h"
#include "game/presentation/MasterMixer.h"
#include "game/presentation/RenderingStack.h"
#include "game/presentation/SceneFader.h"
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
