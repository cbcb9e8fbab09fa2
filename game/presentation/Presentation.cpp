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
namespace
{
std::string Args(float duration, const ReravUveruv::Color& c, int32_t easing)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%g, %g %g %g %g, %d)", double(duration), double(c.r), double(c.g), double(c.b), double(c.a), easing);
    return text;
}
}

void SceneFader::DrawColor(ReravUveruv::Color color, float alpha)
{
    char text[96];
    std::snprintf(text, sizeof(text), "SceneFader.DrawColor(%g %g %g, %g)", double(color.r), double(color.g), double(color.b), double(alpha));
    StandInCalls::Record(text);
}

void SceneFader::FadeOut(float duration, ReravUveruv::Color color, int32_t easing, ScriptRuntime::Delegate<void()> callback)
{
    StandInCalls::Record("SceneFader.FadeOut" + Args(duration, color, easing));
    if (callback)
        callback();
}

void SceneFader::FadeIn(float duration, ReravUveruv::Color color, int32_t easing, ScriptRuntime::Delegate<void()> callback)
{
    StandInCalls::Record("SceneFader.FadeIn" + Args(duration, color, easing));
    if (callback)
        callback();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SceneFader::FadeCoroutine(float duration, ReravUveruv::Color color, float fromAlpha,
                                                                         float toAlpha, bool keepOverlay, int32_t ease)
{
    char text[160];
    std::snprintf(text, sizeof(text), "SceneFader.FadeCoroutine(%g, %g %g %g %g, %g, %g, %s, %d)", double(duration), double(color.r),
                  double(color.g), double(color.b), double(color.a), double(fromAlpha), double(toAlpha),
                  keepOverlay ? "true" : "false", ease);
    StandInCalls::Record(text);
    co_yield ReravUveruv::WaitForSeconds::Create(duration);
}

void MasterMixer::RouteToMusic(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source)
{
    if (source && get_exists())
        source->set_outputAudioMixerGroup(get_instance()->musicGroup);
}
void MasterMixer::RouteToGroup(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source, size_t index)
{
    if (!source || !get_exists())
        return;
    const ScriptRuntime::Ref<MasterMixer> mixer = get_instance();
    if (index < mixer->groups.size())
        source->set_outputAudioMixerGroup(mixer->groups[index]);
}
void MasterMixer::muteVoiceOvers() { StandInCalls::Record("MasterMixer.muteVoiceOvers"); }
void MasterMixer::unmuteVoiceOvers() { StandInCalls::Record("MasterMixer.unmuteVoiceOvers"); }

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
    ScriptRuntime::ClassBuilder<MasterMixer> mixer = image.Class<MasterMixer>("", "MasterMixer");
    mixer.Field("uiGroup", &MasterMixer::uiGroup)
        .Field("musicGroup", &MasterMixer::musicGroup)
        .Field("voiceOverGroup", &MasterMixer::voiceOverGroup);
    SingletonMessages(mixer);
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
