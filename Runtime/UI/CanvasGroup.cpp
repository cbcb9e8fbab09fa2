#include "Runtime/UI/CanvasGroup.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <algorithm>

namespace UI
{
KORVO_IMPLEMENT_CLASS(CanvasGroup, false)
KORVO_IMPLEMENT_SERIALIZE(CanvasGroup)

CanvasGroup::CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

CanvasGroup::~CanvasGroup() = default;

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
