#pragma once
// The two animation bindings every renderer has: object-reference curves that set the material in
// a slot ("m_Materials.Array.data[i]", custom type 21) and float curves that set one shader
// property of the renderer's own property sheet ("material._Color.a", custom type 22). They are
// registered with the animation module, when one is present, from the renderer's class set-up.

#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <cstdint>

namespace RendererBindingDetail
{
enum : uint32_t
{
    kHashMask = 0x0FFFFFFFu,
    kComponentShift = 28,
    kKindShift = 30,
    kKindVector = 0,
    kKindColor = 1,
    kKindFloat = 2,
};
}

class RendererAnimationBinding : public Korvo::Animation::IAnimationBinding
{
public:
    float GetFloatValue(const Korvo::Animation::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const Korvo::Animation::BoundCurve&, float) const override {}
    void SetPPtrValue(const Korvo::Animation::BoundCurve& bind, int instanceID) const override;
    int GetPPtrValue(const Korvo::Animation::BoundCurve& bind) const override;
    bool GenerateBinding(const char* attribute, bool isPPtrCurve,
                         Korvo::Animation::GenericBinding& outBinding) const override;
    int BindValue(Object& target, const Korvo::Animation::GenericBinding& binding,
                  Korvo::Animation::BoundCurve& outCurve) const override;
    virtual ~RendererAnimationBinding() = default;
};

class RendererMaterialAnimationBinding : public Korvo::Animation::IAnimationBinding
{
public:
    float GetFloatValue(const Korvo::Animation::BoundCurve& bind) const override;
    void SetFloatValue(const Korvo::Animation::BoundCurve& bind, float value) const override;
    void SetPPtrValue(const Korvo::Animation::BoundCurve&, int) const override {}
    int GetPPtrValue(const Korvo::Animation::BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char* attribute, bool isPPtrCurve,
                         Korvo::Animation::GenericBinding& outBinding) const override;
    int BindValue(Object& target, const Korvo::Animation::GenericBinding& binding,
                  Korvo::Animation::BoundCurve& outCurve) const override;
    virtual ~RendererMaterialAnimationBinding() = default;
};

extern RendererAnimationBinding* gRendererBinding;
extern RendererMaterialAnimationBinding* gMaterialBinding;
// "_EmissionColor".
extern Vistrel::FastPropertyName kSLPropEmissionColor;

// Registers both bindings for class 25 when the animation module is present; nothing otherwise.
void InitializeRendererAnimationBindingInterface();
// Takes the registrations back and frees both bindings.
void CleanupRendererAnimationBindingInterface();
