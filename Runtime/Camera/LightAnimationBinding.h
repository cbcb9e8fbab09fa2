#pragma once
// The animation binding of lights: float curves of the colour channels, cookie size, halo flag,
// intensity, range, spot angle and three shadow parameters (custom type 25 on class 108), bound by
// the CRC-32 of their property paths. Animated values go through the light's own setters, so
// clamping, copy-on-write and the derived values stay right. Registered with the animation module
// when one is present.

#include "Runtime/Modules/AnimationBinding.h"

#include <cstdint>

class LightPropertyBinding : public Korvo::Animation::IAnimationBinding
{
public:
    enum
    {
        kColorR,
        kColorG,
        kColorB,
        kColorA,
        kCookieSize,
        kDrawHalo,
        kIntensity,
        kRange,
        kShadowStrength,
        kShadowBias,
        kShadowNormalBias,
        kSpotAngle,
        kPropertyCount,
    };

    float GetFloatValue(const Korvo::Animation::BoundCurve& bind) const override;
    void SetFloatValue(const Korvo::Animation::BoundCurve& bind, float value) const override;
    void SetPPtrValue(const Korvo::Animation::BoundCurve&, int) const override {}
    int GetPPtrValue(const Korvo::Animation::BoundCurve&) const override { return 0; }
    // Writes CRC-32(attribute) into the binding; true when it names one of the properties.
    bool GenerateBinding(const char* attribute, bool isPPtrCurve,
                         Korvo::Animation::GenericBinding& outBinding) const override;
    // Unbound for object-reference curves and unknown attributes; else the property's kind.
    int BindValue(Object& target, const Korvo::Animation::GenericBinding& binding,
                  Korvo::Animation::BoundCurve& outCurve) const override;
    virtual ~LightPropertyBinding() = default;

    void GenerateHashes();
    // The property of an attribute hash, -1 for none.
    int FindProperty(uint32_t hash) const;

private:
    uint32_t m_Hashes[kPropertyCount] = {};
};

extern LightPropertyBinding* gLightBinding;

// Creates and registers the binding when the animation module is present; nothing otherwise.
void InitializeLightAnimationBindingInterface();
// Takes the registration back and frees the binding.
void CleanupLightAnimationBindingInterface();
