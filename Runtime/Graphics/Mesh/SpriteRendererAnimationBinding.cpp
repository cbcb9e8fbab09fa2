#include "Runtime/Graphics/Mesh/SpriteRendererAnimationBinding.h"

#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <cstring>

using Korvo::Animation::BoundCurve;
using Korvo::Animation::GenericBinding;

SpriteRendererAnimationBinding* gSpriteRendererBinding = nullptr;

namespace
{
const int kCustomSpriteType = 23;

SpriteRenderer* TargetSpriteRenderer(const BoundCurve& bind)
{
    Object* target = bind.targetObject;
    return target != nullptr && target->Is<SpriteRenderer>() ? static_cast<SpriteRenderer*>(target) : nullptr;
}
} // namespace

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bind, int instanceID) const
{
    if (SpriteRenderer* renderer = TargetSpriteRenderer(bind))
        renderer->SetSprite(PPtr<Sprite>::FromInstanceID(instanceID));
}

int SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bind) const
{
    const SpriteRenderer* renderer = TargetSpriteRenderer(bind);
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : 0;
}

bool SpriteRendererAnimationBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                     GenericBinding& outBinding) const
{
    if (!isPPtrCurve || attribute == nullptr || std::strcmp(attribute, "m_Sprite") != 0)
        return false;
    outBinding.attribute = 0;
    return true;
}

int SpriteRendererAnimationBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
{
    return Sprite::GetClassIDStatic();
}

void InitializeSpriteRendererAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    gSpriteRendererBinding = new SpriteRendererAnimationBinding();
    animation->RegisterIAnimationBinding(SpriteRenderer::GetClassIDStatic(), kCustomSpriteType, gSpriteRendererBinding);
}

void CleanupSpriteRendererAnimationBindingInterface()
{
    if (IAnimation* animation = GetIAnimation(); animation != nullptr && gSpriteRendererBinding != nullptr)
        animation->RegisterIAnimationBinding(SpriteRenderer::GetClassIDStatic(), kCustomSpriteType, nullptr);
    delete gSpriteRendererBinding;
    gSpriteRendererBinding = nullptr;
}
