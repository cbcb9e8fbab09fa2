#include "game/presentation/MaterialPainter.h"

#include "game/presentation/SunAndScan.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Lighting.h"

#include "Platform/Tween/Tween.h"

#include <array>
#include <functional>

namespace Game
{
namespace
{
using ReravUveruv::Color;
using ScriptRuntime::Ref;

std::string NameOf(const AnimationMaterialPainter::Event& e) { return e ? e->get_stringParameter().ToUTF8() : std::string(); }

// The sun is looked up on every step; a fade outliving it reads black and writes nothing.
Ref<SunLight> Sun() { return SunLight::get_exists() ? SunLight::get_instance() : nullptr; }

struct SunChannel
{
    std::function<Color()> get;
    std::function<void(Color)> set;
};

// Planet ambient, ambient, light: made once.
const std::array<SunChannel, 3>& SunChannels()
{
    static const std::array<SunChannel, 3> channels = {
        SunChannel{[] { const Ref<SunLight> sun = Sun(); return sun ? sun->planetAmbientColor : Color(0, 0, 0, 1); },
                   [](Color c) { if (const Ref<SunLight> sun = Sun()) sun->planetAmbientColor = c; }},
        SunChannel{[] { const Ref<SunLight> sun = Sun(); return sun ? sun->ambientColor : Color(0, 0, 0, 1); },
                   [](Color c) { if (const Ref<SunLight> sun = Sun()) sun->ambientColor = c; }},
        SunChannel{[] {
                       const Ref<SunLight> sun = Sun();
                       return sun && IsLive(sun->mLight) ? sun->mLight->get_color() : Color(0, 0, 0, 1);
                   },
                   [](Color c) {
                       if (const Ref<SunLight> sun = Sun(); sun && IsLive(sun->mLight))
                           sun->mLight->set_color(c);
                   }},
    };
    return channels;
}
}

void AnimationMaterialPainter::FadeBlocks(const Event& e, float target)
{
    if (!e)
        return;
    const std::string name = NameOf(e);
    const float duration = e->get_floatParameter();
    for (size_t i = 0; i < propertyBlocks.size(); ++i)
        if (const PropertyBlock& block = propertyBlocks[i]; block.blockName == name && IsLive(block.mat))
            Tween::Tweens::MaterialFloat(block.mat, block.property, target, duration);
}

void AnimationMaterialPainter::TriggerMaterialFade(Event e)
{
    if (e)
        FadeBlocks(e, float(e->get_intParameter()) / 100.0f);
}

void AnimationMaterialPainter::FadeIn(Event e) { FadeBlocks(e, 1.0f); }

void AnimationMaterialPainter::FadeOut(Event e) { FadeBlocks(e, 0.0f); }

void AnimationMaterialPainter::TriggerColorFade(Event e)
{
    if (!e)
        return;
    const std::string name = NameOf(e);
    const float duration = e->get_floatParameter();
    for (size_t i = 0; i < colorBlocks.size(); ++i)
        if (const ColorBlock& block = colorBlocks[i]; block.blockName == name && IsLive(block.mat))
            Tween::Tweens::MaterialColor(block.mat, block.property, block.color, duration);
}

void AnimationMaterialPainter::FadeSun(const Event& e, int which)
{
    if (!e)
        return;
    const int32_t index = e->get_intParameter();
    if (index < 0 || size_t(index) >= sunColorBlock.size())
        return;
    const SunChannel& channel = SunChannels()[size_t(which)];
    Tween::Tweens::To(channel.get, channel.set, sunColorBlock[size_t(index)], e->get_floatParameter());
}

void AnimationMaterialPainter::SunPlanetAmbientFade(Event e) { FadeSun(e, 0); }

void AnimationMaterialPainter::SunAmbientColorFade(Event e) { FadeSun(e, 1); }

void AnimationMaterialPainter::SunLightFade(Event e) { FadeSun(e, 2); }

void RegisterMaterialPainterClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AnimationMaterialPainter>("", "AnimationMaterialPainter")
        .Method<&AnimationMaterialPainter::TriggerMaterialFade>("TriggerMaterialFade")
        .Method<&AnimationMaterialPainter::FadeIn>("FadeIn")
        .Method<&AnimationMaterialPainter::FadeOut>("FadeOut")
        .Method<&AnimationMaterialPainter::TriggerColorFade>("TriggerColorFade")
        .Method<&AnimationMaterialPainter::SunPlanetAmbientFade>("SunPlanetAmbientFade")
        .Method<&AnimationMaterialPainter::SunAmbientColorFade>("SunAmbientColorFade")
        .Method<&AnimationMaterialPainter::SunLightFade>("SunLightFade");
}
}
