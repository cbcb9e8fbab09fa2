#include "Runtime/Graphics/RendererAnimationBinding.h"

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>
#include <string>

using Korvo::Animation::BoundCurve;
using Korvo::Animation::GenericBinding;
using namespace RendererBindingDetail;

RendererAnimationBinding* gRendererBinding = nullptr;
RendererMaterialAnimationBinding* gMaterialBinding = nullptr;
Vistrel::FastPropertyName kSLPropEmissionColor("_EmissionColor");

namespace
{
const int kMaterialClassID = 21;
const int kCustomMaterialSlot = 21;
const int kCustomMaterialProperty = 22;
const char kSlotPrefix[] = "m_Materials.Array.data[";
const char kPropertyPrefix[] = "material.";

// The bound data lives in the curve's first word.
uint32_t BoundWord(const BoundCurve& bind) { return uint32_t(reinterpret_cast<uintptr_t>(bind.targetPtr)); }
void SetBoundWord(BoundCurve& bind, uint32_t word) { bind.targetPtr = reinterpret_cast<void*>(uintptr_t(word)); }

Renderer* TargetRenderer(const BoundCurve& bind)
{
    Object* target = bind.targetObject;
    return target != nullptr && target->IsDerivedFrom(Renderer::GetClassIDStatic()) ? static_cast<Renderer*>(target)
                                                                                    : nullptr;
}

// The decimal integer between text and the first "]"; false without a "]", without digits, or when
// the value does not fit an int.
bool ParseIndex(const char* text, int& out)
{
    const char* end = std::strchr(text, ']');
    if (end == nullptr)
        return false;
    const char* p = text;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (p == end)
        return false;
    int64_t value = 0;
    for (; p < end; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
        if (value > int64_t(INT32_MAX) + 1)
            return false;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    out = int(value);
    return true;
}

uint32_t Kind(uint32_t attribute) { return attribute >> kKindShift; }
int Component(uint32_t attribute) { return int((attribute >> kComponentShift) & 3u); }
Vistrel::FastPropertyName NameOf(uint32_t word)
{
    Vistrel::FastPropertyName name;
    name.index = int32_t(word & kHashMask);
    return name;
}
} // namespace

// [SECTION] Material slots

bool RendererAnimationBinding::GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const
{
    if (attribute == nullptr || std::strchr(attribute, ']') == nullptr ||
        std::strncmp(attribute, kSlotPrefix, sizeof(kSlotPrefix) - 1) != 0)
        return false;
    int index = 0;
    if (!ParseIndex(attribute + sizeof(kSlotPrefix) - 1, index) || index == -1)
        return false;
    if (!isPPtrCurve)
        return false;
    outBinding.attribute = uint32_t(index);
    return true;
}

int RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& outCurve) const
{
    SetBoundWord(outCurve, binding.attribute);
    return kMaterialClassID;
}

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bind, int instanceID) const
{
    Renderer* renderer = TargetRenderer(bind);
    const int slot = int(BoundWord(bind));
    if (renderer == nullptr || slot < 0 || slot >= renderer->GetMaterialCount())
        return;
    PPtr<Korvo::Material> material;
    material.SetInstanceID(instanceID);
    renderer->SetMaterial(material, slot);
}

int RendererAnimationBinding::GetPPtrValue(const BoundCurve& bind) const
{
    const Renderer* renderer = TargetRenderer(bind);
    const int slot = int(BoundWord(bind));
    if (renderer == nullptr || slot < 0 || slot >= renderer->GetMaterialCount())
        return 0;
    return renderer->GetMaterialArray()[size_t(slot)].GetInstanceID();
}

// [SECTION] Material properties

bool RendererMaterialAnimationBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                       GenericBinding& outBinding) const
{
    if (isPPtrCurve || attribute == nullptr || std::strncmp(attribute, kPropertyPrefix, sizeof(kPropertyPrefix) - 1) != 0)
        return false;
    const char* property = attribute + sizeof(kPropertyPrefix) - 1;
    const char* dot = std::strchr(property, '.');
    if (dot == nullptr)
    {
        if (*property == '\0')
            return false;
        Vistrel::FastPropertyName name(property);
        outBinding.attribute = (Vistrel::GenerateFastPropertyName28BitHash(property) & kHashMask) | (kKindFloat << kKindShift);
        return true;
    }
    if (dot == property || dot[1] == '\0' || dot[2] != '\0')
        return false;
    uint32_t kind = 0;
    int component = 0;
    switch (dot[1])
    {
    case 'r': kind = kKindColor, component = 0; break;
    case 'g': kind = kKindColor, component = 1; break;
    case 'b': kind = kKindColor, component = 2; break;
    case 'a': kind = kKindColor, component = 3; break;
    case 'x': kind = kKindVector, component = 0; break;
    case 'y': kind = kKindVector, component = 1; break;
    case 'z': kind = kKindVector, component = 2; break;
    case 'w': kind = kKindVector, component = 3; break;
    default: return false;
    }
    const std::string nameText(property, size_t(dot - property));
    Vistrel::FastPropertyName name(nameText.c_str());
    outBinding.attribute = (Vistrel::GenerateFastPropertyName28BitHash(nameText.c_str()) & kHashMask) |
                           (uint32_t(component) << kComponentShift) | (kind << kKindShift);
    return true;
}

int RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& outCurve) const
{
    Vistrel::FastPropertyName name;
    name.InitBy28BitHash(binding.attribute & kHashMask);
    SetBoundWord(outCurve, (uint32_t(name.index) & kHashMask) | (binding.attribute & ~kHashMask));
    return Korvo::Animation::kBindResultFloat;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bind, float value) const
{
    Renderer* renderer = TargetRenderer(bind);
    if (renderer == nullptr)
        return;
    const uint32_t word = BoundWord(bind);
    const Vistrel::FastPropertyName name = NameOf(word);
    const int component = Component(word);
    const uint32_t kind = Kind(word);
    ShaderPropertySheet& sheet = renderer->GetCustomPropertiesRememberToUpdateHash();
    if (kind == kKindFloat)
        sheet.SetFloat(name, value, false);
    else
        sheet.SetVectorIndexed(name, component, value, Vector4f(0, 0, 0, 0), kind == kKindColor);
    sheet.ComputeHash();

    IEnlighten* gi = GetIEnlighten();
    if (component != 2 || name != kSLPropEmissionColor || !renderer->HasRealtimeLightmap() || gi == nullptr ||
        !sheet.HasProperty(name))
        return;
    const Vector4f color = sheet.GetVectorValueInsRGBSpace(sheet.FindPropertyIndex(name, ShaderPropertySheet::kVector));
    gi->FastUpdateEmissive(renderer, ColorRGBAf(color.x, color.y, color.z, color.w));
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bind) const
{
    Renderer* renderer = TargetRenderer(bind);
    if (renderer == nullptr)
        return 0.0f;
    const uint32_t word = BoundWord(bind);
    const Vistrel::FastPropertyName name = NameOf(word);
    const int component = Component(word);
    const bool isFloat = Kind(word) == kKindFloat;
    if (const ShaderPropertySheet* sheet = renderer->GetCustomProperties())
    {
        const int index = sheet->FindPropertyIndex(name, isFloat ? ShaderPropertySheet::kFloat : ShaderPropertySheet::kVector);
        if (index >= 0)
            return isFloat ? sheet->GetFloatValueInsRGBSpace(index) : sheet->GetVectorValueInsRGBSpace(index)[component];
    }
    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
    {
        Korvo::Material* material = renderer->GetMaterial(i);
        if (material == nullptr || !material->HasProperty(name))
            continue;
        return isFloat ? material->GetFloat(name) : material->GetColor(name)[component];
    }
    return 0.0f;
}

// [SECTION] Registration

void InitializeRendererAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    gRendererBinding = new RendererAnimationBinding();
    gMaterialBinding = new RendererMaterialAnimationBinding();
    animation->RegisterIAnimationBinding(Renderer::GetClassIDStatic(), kCustomMaterialSlot, gRendererBinding);
    animation->RegisterIAnimationBinding(Renderer::GetClassIDStatic(), kCustomMaterialProperty, gMaterialBinding);
}

void CleanupRendererAnimationBindingInterface()
{
    // The module must not keep handlers that are about to be freed.
    if (IAnimation* animation = GetIAnimation(); animation != nullptr && gRendererBinding != nullptr)
    {
        animation->RegisterIAnimationBinding(Renderer::GetClassIDStatic(), kCustomMaterialSlot, nullptr);
        animation->RegisterIAnimationBinding(Renderer::GetClassIDStatic(), kCustomMaterialProperty, nullptr);
    }
    delete gRendererBinding;
    delete gMaterialBinding;
    gRendererBinding = nullptr;
    gMaterialBinding = nullptr;
}
