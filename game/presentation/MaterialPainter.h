#pragma once
// Animation events that fade material properties and the sun's lighting. An event names its blocks
// by its string parameter (exact match; every block of that name fades) and gives the fade's
// seconds as its float parameter; the sun fades pick their target colour by the int parameter.
// Each handler starts its tweens at once; fades of one property overlap rather than replace.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"


namespace Game
{
struct PropertyBlock
{
    ScriptRuntime::String blockName;
    ScriptRuntime::Ref<ReravUveruv::Material> mat;
    ScriptRuntime::String property;
};

struct ColorBlock
{
    ScriptRuntime::String blockName;
    ScriptRuntime::Ref<ReravUveruv::Material> mat;
    ScriptRuntime::String property;
    ReravUveruv::Color color;
};

class AnimationMaterialPainter final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AnimationMaterialPainter, ReravUveruv::ViroZizuvadez)
public:
    using Event = ScriptRuntime::Ref<ReravUveruv::AnimationEvent>;
    // Scene lists; none counts as empty.
    ScriptRuntime::Ref<ScriptRuntime::Array<PropertyBlock>> propertyBlocks;
    ScriptRuntime::Ref<ScriptRuntime::Array<ColorBlock>> colorBlocks;
    ScriptRuntime::Ref<ScriptRuntime::Array<ReravUveruv::Color>> sunColorBlock;

    // The float property of each named block's shared material to int parameter / 100.
    void TriggerMaterialFade(Event e);
    void FadeIn(Event e);
    void FadeOut(Event e);
    // The colour property of each named colour block to the block's colour.
    void TriggerColorFade(Event e);
    // The sun's planet ambient colour, ambient colour or light colour to sunColorBlock[int
    // parameter]; an index outside the list starts nothing.
    void SunPlanetAmbientFade(Event e);
    void SunAmbientColorFade(Event e);
    void SunLightFade(Event e);

private:
    void FadeBlocks(const Event& e, float target);
    void FadeSun(const Event& e, int which);
};

void RegisterMaterialPainterClasses(ScriptRuntime::ImageBuilder& image);
}
