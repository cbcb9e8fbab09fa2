#include "game/presentation/MaterialPainter.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/FieldTexts.h"
#include "game/presentation/SunAndScan.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Lighting.h"

#include "Kits/Tween/Tween.h"

#include <array>
#include <functional>
#include <string>

namespace Game
{
namespace
{
namespace PainterTexts = Protocol::Presentation::Painter;
using ReravUveruv::Color;
using ScriptRuntime::Ref;

// Names compare exactly; a null name matches only a null block name.
bool Named(const ScriptRuntime::String& blockName, const ScriptRuntime::String& name)
{
    if (blockName.IsNull() || name.IsNull())
        return blockName.IsNull() && name.IsNull();
    return blockName == name;
}

std::string PropertyOf(const ScriptRuntime::String& property) { return property.IsNull() ? std::string() : property.ToUTF8(); }

template <class T>
size_t LengthOf(const ScriptRuntime::Ref<ScriptRuntime::Array<T>>& list)
{
    return list ? size_t(list->GetLength()) : 0;
}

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
    const ScriptRuntime::String name = e->get_stringParameter();
    const float duration = e->get_floatParameter();
    for (size_t i = 0; i < LengthOf(propertyBlocks); ++i)
        if (const PropertyBlock& block = (*propertyBlocks)[i]; Named(block.blockName, name) && IsLive(block.mat))
            Tween::Tweens::MaterialFloat(block.mat, PropertyOf(block.property), target, duration);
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
    const ScriptRuntime::String name = e->get_stringParameter();
    const float duration = e->get_floatParameter();
    for (size_t i = 0; i < LengthOf(colorBlocks); ++i)
        if (const ColorBlock& block = (*colorBlocks)[i]; Named(block.blockName, name) && IsLive(block.mat))
            Tween::Tweens::MaterialColor(block.mat, PropertyOf(block.property), block.color, duration);
}

void AnimationMaterialPainter::FadeSun(const Event& e, int which)
{
    if (!e)
        return;
    const int32_t index = e->get_intParameter();
    if (index < 0 || size_t(index) >= LengthOf(sunColorBlock))
        return;
    const SunChannel& channel = SunChannels()[size_t(which)];
    Tween::Tweens::To(channel.get, channel.set, (*sunColorBlock)[size_t(index)], e->get_floatParameter());
}

void AnimationMaterialPainter::SunPlanetAmbientFade(Event e) { FadeSun(e, 0); }

void AnimationMaterialPainter::SunAmbientColorFade(Event e) { FadeSun(e, 1); }

void AnimationMaterialPainter::SunLightFade(Event e) { FadeSun(e, 2); }

void RegisterMaterialPainterClasses(ScriptRuntime::ImageBuilder& image)
{
    using Inspector::TooltipOf;
    using ReravUveruv::TooltipAttribute;
    image.ValueType<PropertyBlock>("", "PropertyBlock")
        .Serializable()
        .Field("blockName", &PropertyBlock::blockName)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kPropertyBlockName>)
        .Field("mat", &PropertyBlock::mat)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kMaterial>)
        .Field("property", &PropertyBlock::property)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kProperty>);
    image.ValueType<ColorBlock>("", "ColorBlock")
        .Serializable()
        .Field("blockName", &ColorBlock::blockName)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kColorBlockName>)
        .Field("mat", &ColorBlock::mat)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kMaterial>)
        .Field("property", &ColorBlock::property)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kProperty>)
        .Field("color", &ColorBlock::color)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kColor>);
    image.Class<AnimationMaterialPainter>("", "AnimationMaterialPainter")
        .Field("propertyBlocks", &AnimationMaterialPainter::propertyBlocks)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kLists>)
        .Field("colorBlocks", &AnimationMaterialPainter::colorBlocks)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kLists>)
        .Field("sunColorBlock", &AnimationMaterialPainter::sunColorBlock)
        .FieldAttribute<TooltipAttribute>(&TooltipOf<PainterTexts::kLists>)
        .Method<&AnimationMaterialPainter::TriggerMaterialFade>("TriggerMaterialFade")
        .Method<&AnimationMaterialPainter::FadeIn>("FadeIn")
        .Method<&AnimationMaterialPainter::FadeOut>("FadeOut")
        .Method<&AnimationMaterialPainter::TriggerColorFade>("TriggerColorFade")
        .Method<&AnimationMaterialPainter::SunPlanetAmbientFade>("SunPlanetAmbientFade")
        .Method<&AnimationMaterialPainter::SunAmbientColorFade>("SunAmbientColorFade")
        .Method<&AnimationMaterialPainter::SunLightFade>("SunLightFade");
}
}
