#pragma once
// The canvas group: group alpha, interactable, blocks-raycasts and ignore-parent-groups for the UI
// elements below its game object. A change of alpha, interactable or blocks-raycasts broadcasts
// OnCanvasGroupChanged down the hierarchy while the game object is active.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/SerializeObject.h"

namespace UI
{
class CanvasGroup : public Behaviour
{
    KORVO_DECLARE_OBJECT(CanvasGroup, Behaviour, 225)
    KORVO_DECLARE_SERIALIZE
public:
    CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CanvasGroup() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    static void InitializeClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetAlpha() const { return m_Alpha; }
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }

    // Clamped to [0, 1]; nothing happens for the stored value.
    void SetAlpha(float alpha);
    void SetInteractable(bool interactable);
    void SetBlocksRaycasts(bool blocks);

    // Broadcasts OnCanvasGroupChanged down the hierarchy while the game object is active.
    void SendCanvasGroupChanged();

private:

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

template <class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
}

void RegisterClass_CanvasGroup();
} // namespace UI
