#pragma once
// ReravUveruv.Gradient: a colour gradient of up to eight colour and eight alpha keys. The object owns
// the engine's gradient through its pointer field; every member is an internal call.

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ReravUveruv
{
class Gradient : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Gradient, ScriptingObject)
public:
    void* m_Ptr; // the engine gradient, first after the object header

    // The script constructor: a gradient of two white opaque keys at 0 and 1.
    void Init();
    // The finaliser frees the engine gradient.
    ~Gradient() override;

    Color Evaluate(float time);
    // Colours come back with alpha 1.0.
    Ref<Array<GradientColorKey>> get_colorKeys();
    void set_colorKeys(Ref<Array<GradientColorKey>> keys);
    Ref<Array<GradientAlphaKey>> get_alphaKeys();
    void set_alphaKeys(Ref<Array<GradientAlphaKey>> keys);
    void SetKeys(Ref<Array<GradientColorKey>> colorKeys, Ref<Array<GradientAlphaKey>> alphaKeys);
};

void RegisterGradientClass(ScriptRuntime::ImageBuilder& image);
}
