#include "game/presentation/Presentation.h"

#include "game/presentation/CameraEffects.h"
#include "game/presentation/ImageEffects.h"
#include "game/presentation/effects/EffectClasses.h"
#include "game/util/StandIns.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/Tween/Tween.h"

#include <cstdio>
#include <string>

namespace Game
{
float AnimationAssistantDirector::PlayClip(const ScriptRuntime::String& designation, const ScriptRuntime::String& clip,
                                           float speed, int32_t wrapMode)
{
    char text[32];
    std::snprintf(text, sizeof(text), ", %g, %d)", double(speed), wrapMode);
    StandInCalls::Record("AnimationAssistantDirector.PlayClip(" + designation.ToUTF8() + ", " + clip.ToUTF8() + text);
    const auto found = clipLengths.find(clip.ToUTF8());
    if (found == clipLengths.end() || !(speed > 0))
        return 0;
    return found->second / speed;
}

ScriptRuntime::String AnimationAssistantDirector::RandomClipFromDesignation(const ScriptRuntime::String& designation) const
{
    const auto found = designations.find(designation.ToUTF8());
    if (found == designations.end() || found->second.empty())
        return ScriptRuntime::String("");
    const int count = static_cast<int>(found->second.size());
    return ScriptRuntime::String(found->second[size_t(ReravUveruv::Random::Range(0, count))]);
}

void RegisterPresentationClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterMasterMixerClasses(image);
    RegisterSceneFaderClasses(image);
    image.Class<AnimationAssistantDirector>("", "AnimationAssistantDirector");
    ScriptRuntime::ClassBuilder<SunLight> sun = image.Class<SunLight>("", "SunLight");
    sun.Field("mLight", &SunLight::mLight);
    SingletonMessages(sun);
    RegisterLayeredCameraClasses(image);
    RegisterImageEffectClasses(image);
    RegisterEffectClasses(image);
    RegisterCameraEffectClasses(image);
    image.Class<TheGameLauncherPanel>("", "TheGameLauncherPanel");
}
}
