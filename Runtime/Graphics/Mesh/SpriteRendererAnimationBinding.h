#pragma once
// The animation binding of the sprite renderer: object-reference curves of "m_Sprite" (custom type
// 23 on class 212) set the renderer's sprite. Registered with the animation module when one is
// present.

#include "Runtime/Modules/AnimationBinding.h"

class SpriteRendererAnimationBinding : public Korvo::Animation::IAnimationBinding
{
public:
    float GetFloatValue(const Korvo::Animation::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const Korvo::Animation::BoundCurve&, float) const override {}
    void SetPPtrValue(const Korvo::Animation::BoundCurve& bind, int instanceID) const override;
    int GetPPtrValue(const Korvo::Animation::BoundCurve& bind) const override;
    // Only "m_Sprite" on an object-reference curve, with attribute 0.
    bool GenerateBinding(const char* attribute, bool isPPtrCurve,
                         Korvo::Animation::GenericBinding& outBinding) const override;
    // The class of the values: Sprite (213).
    int BindValue(Object& target, const Korvo::Animation::GenericBinding& binding,
                  Korvo::Animation::BoundCurve& outCurve) const override;
    virtual ~SpriteRendererAnimationBinding() = default;
};

extern SpriteRendererAnimationBinding* gSpriteRendererBinding;

// Creates and registers the binding when the animation module is present; nothing otherwise.
void InitializeSpriteRendererAnimationBindingInterface();
// Takes the registration back and frees the binding.
void CleanupSpriteRendererAnimationBindingInterface();
