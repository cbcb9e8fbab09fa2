#include "Runtime/Camera/LightAnimationBinding.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <cstring>

using Korvo::Animation::BoundCurve;
using Korvo::Animation::GenericBinding;

LightPropertyBinding* gLightBinding = nullptr;

namespace
{
const int kCustomLightType = 25;
const MemLabelIdentifier kBindingLabel = kMemAnimation;

const char* const kPropertyPaths[LightPropertyBinding::kPropertyCount] = {
    "m_Color.r",     "m_Color.g",  "m_Color.b",           "m_Color.a",        "m_CookieSize",
    "m_DrawHalo",    "m_Intensity", "m_Range",            "m_Shadows.m_Strength", "m_Shadows.m_Bias",
    "m_Shadows.m_NormalBias",       "m_SpotAngle",
};

uint32_t PathHash(const char* path) { return CRCDone(CRCFeed(CRCBegin(), path, std::strlen(path))); }

// The bound attribute lives in the curve's first word.
uint32_t BoundWord(const BoundCurve& bind) { return uint32_t(reinterpret_cast<uintptr_t>(bind.targetPtr)); }

Light* TargetLight(const BoundCurve& bind)
{
    Object* target = bind.targetObject;
    return target != nullptr && target->Is<Light>() ? static_cast<Light*>(target) : nullptr;
}
} // namespace

void LightPropertyBinding::GenerateHashes()
{
    for (int i = 0; i < kPropertyCount; ++i)
        m_Hashes[i] = PathHash(kPropertyPaths[i]);
}

int LightPropertyBinding::FindProperty(uint32_t hash) const
{
    for (int i = 0; i < kPropertyCount; ++i)
        if (m_Hashes[i] == hash)
            return i;
    return -1;
}

bool LightPropertyBinding::GenerateBinding(const char* attribute, bool, GenericBinding& outBinding) const
{
    if (attribute == nullptr)
        return false;
    outBinding.attribute = PathHash(attribute);
    return FindProperty(outBinding.attribute) != -1;
}

int LightPropertyBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& outCurve) const
{
    if (binding.isPPtrCurve)
        return Korvo::Animation::kUnbound;
    outCurve.targetPtr = reinterpret_cast<void*>(uintptr_t(binding.attribute));
    const int property = FindProperty(binding.attribute);
    if (property == -1)
        return Korvo::Animation::kUnbound;
    return property == kDrawHalo ? Korvo::Animation::kBindResultBool : Korvo::Animation::kBindResultFloat;
}

float LightPropertyBinding::GetFloatValue(const BoundCurve& bind) const
{
    const Light* light = TargetLight(bind);
    const int property = FindProperty(BoundWord(bind));
    if (light == nullptr || property == -1)
        return 0.0f;
    const SharedLightData& d = light->GetLightData();
    switch (property)
    {
    case kColorR: return d.m_Color.r;
    case kColorG: return d.m_Color.g;
    case kColorB: return d.m_Color.b;
    case kColorA: return d.m_Color.a;
    case kCookieSize: return d.m_CookieSize;
    case kDrawHalo: return d.m_DrawHalo ? 1.0f : 0.0f;
    case kIntensity: return d.m_Intensity;
    case kRange: return d.m_Range;
    case kShadowStrength: return d.m_Shadows.m_Strength;
    case kShadowBias: return d.m_Shadows.m_Bias;
    case kShadowNormalBias: return d.m_Shadows.m_NormalBias;
    default: return d.m_SpotAngle;
    }
}

void LightPropertyBinding::SetFloatValue(const BoundCurve& bind, float value) const
{
    Light* light = TargetLight(bind);
    const int property = FindProperty(BoundWord(bind));
    if (light == nullptr || property == -1)
        return;
    switch (property)
    {
    case kColorR:
    case kColorG:
    case kColorB:
    case kColorA:
    {
        ColorRGBAf color = light->GetColor();
        float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
        *channels[property - kColorR] = value;
        light->SetColor(color);
        break;
    }
    case kCookieSize:
        light->GetWritableLightData().m_CookieSize = value;
        light->CheckConsistency();
        light->Precalc();
        break;
    case kDrawHalo:
        light->GetWritableLightData().m_DrawHalo = value != 0.0f;
        light->SetupHalo();
        break;
    case kIntensity:
        light->SetIntensity(value);
        break;
    case kRange:
        // A NaN becomes 0 as well.
        light->GetWritableLightData().m_Range = value > 0.0f ? value : 0.0f;
        light->Precalc();
        break;
    case kShadowStrength:
        light->GetWritableLightData().m_Shadows.m_Strength = value;
        break;
    case kShadowBias:
        light->GetWritableLightData().m_Shadows.m_Bias = value;
        break;
    case kShadowNormalBias:
        light->GetWritableLightData().m_Shadows.m_NormalBias = value;
        break;
    default:
        light->GetWritableLightData().m_SpotAngle = value;
        light->CheckConsistency();
        light->Precalc();
        break;
    }
}

void InitializeLightAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || gLightBinding != nullptr)
        return;
    gLightBinding = KORVO_NEW_ALIGNED(LightPropertyBinding, kBindingLabel, 16)();
    gLightBinding->GenerateHashes();
    animation->RegisterIAnimationBinding(Light::GetClassIDStatic(), kCustomLightType, gLightBinding);
}

void CleanupLightAnimationBindingInterface()
{
    if (gLightBinding == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterIAnimationBinding(Light::GetClassIDStatic(), kCustomLightType, nullptr);
    KORVO_DELETE(gLightBinding, kBindingLabel);
    gLightBinding = nullptr;
}
