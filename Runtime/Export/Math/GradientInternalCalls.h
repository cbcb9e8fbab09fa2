#pragma once
// The engine side of the script Gradient's internal calls: a pointer-field object owning a
// GradientNEW, evaluated here in fixed point.

#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

namespace ReravUveruv
{
void Gradient_CUSTOM_Init(ScriptingObject* self);
// Frees the record and clears the field; a null object or field does nothing. Never raises.
void Gradient_CUSTOM_Cleanup(ScriptingObject* self);
// Time clamped to 0 ... 1 (negative and NaN give 0), then the colour of the record at that time.
void Gradient_CUSTOM_INTERNAL_CALL_Evaluate(ScriptingObject* self, float time, Color& result);
// Colour keys read back with alpha 255.0.
ScriptingArray* Gradient_Get_Custom_PropColorKeys(ScriptingObject* self);
void Gradient_Set_Custom_PropColorKeys(ScriptingObject* self, ScriptingArray* keys);
ScriptingArray* Gradient_Get_Custom_PropAlphaKeys(ScriptingObject* self);
void Gradient_Set_Custom_PropAlphaKeys(ScriptingObject* self, ScriptingArray* keys);
// Colour keys converted first, alpha keys second; the first failing conversion logs and stops.
void Gradient_CUSTOM_SetKeys(ScriptingObject* self, ScriptingArray* colorKeys, ScriptingArray* alphaKeys);
}

class GradientNEW;
struct ColorRGBA32;
// The colour of the record at time (clamped to 0 ... 1; NaN gives 0), in the fixed-point arithmetic
// scripts and the engine share.
ColorRGBA32 EvaluateGradientFixedPoint(const GradientNEW& gradient, float time);
