#include "Runtime/UI/CanvasGroup.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <algorithm>

namespace UI
{
KORVO_IMPLEMENT_CLASS_INIT(CanvasGroup, false, &CanvasGroup::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_SERIALIZE(CanvasGroup)

namespace
{
void NotifyGroupChanged(void* receiver, int, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->SendCanvasGroupChanged();
}
} // namespace

CanvasGroup::CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformParentChanged, &NotifyGroupChanged, 0);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChildrenChanged, &NotifyGroupChanged, 0);
}

void CanvasGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & (1 | 4)) != (1 | 4))
        SendCanvasGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN becomes 0.
    m_Alpha = m_Alpha > 0.0f ? std::min(1.0f, m_Alpha) : 0.0f;
}

void CanvasGroup::AddToManager() { SendCanvasGroupChanged(); }

void CanvasGroup::RemoveFromManager() { SendCanvasGroupChanged(); }

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = std::min(1.0f, std::max(0.0f, alpha));
    SendCanvasGroupChanged();
}

void CanvasGroup::SetInteractable(bool interactable)
{
    if (interactable == m_Interactable)
        return;
    m_Interactable = interactable;
    SendCanvasGroupChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks)
{
    if (blocks == m_BlocksRaycasts)
        return;
    m_BlocksRaycasts = blocks;
    SendCanvasGroupChanged();
}

void CanvasGroup::SendCanvasGroupChanged()
{
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    if (Transform* t = static_cast<Transform*>(go->QueryComponentTransform()))
    {
        MessageData data;
        t->BroadcastMessageAny(kCanvasGroupChanged, data);
    }
}
} // namespace UI
