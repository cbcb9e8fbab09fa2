#pragma once
// ReravUveruv.Light and LineRenderer.SetPosition: small fronts of the engine's light and line
// renderer. Every member is an internal call.

#include "Runtime/ScriptApi/Renderer.h"

namespace ReravUveruv
{
enum class LightType : int32_t
{
    Spot = 0,
    Directional = 1,
    Point = 2,
    Area = 3,
};

class Light : public Behaviour
{
    KORVO_SCRIPT_CLASS(Light, Behaviour)
public:
    LightType get_type();
    void set_type(LightType type);
    Color get_color();
    void set_color(Color color);
    float get_intensity();
    void set_intensity(float intensity);
    float get_range();
    // Negative (or not a number) stores 0; the light gets light data of its own first.
    void set_range(float range);
};

class LineRenderer : public Renderer
{
    KORVO_SCRIPT_CLASS(LineRenderer, Renderer)
public:
    void SetPosition(int32_t index, Vector3 position);
};

void RegisterLightingClasses(ScriptRuntime::ImageBuilder& image);
}
