#pragma once
// What the item screens share of their lists.

#include "game/core/player/Character.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <functional>

namespace Game::ItemScreenParts
{
// A screen's subscription to the captain's inventory-count event: Listen(true) subscribes the
// handler to the current captain (made once), Listen(false) leaves the captain it listened to.
class InventoryCountListener
{
public:
    explicit InventoryCountListener(std::function<void()> handler) : m_Handler(std::move(handler)) {}
    void Listen(bool on)
    {
        if (const ScriptRuntime::Ref<ScriptingObject> listened = m_Captain.Lock())
            static_cast<Character*>(listened.Get())->remove_ItemCountChanged(m_Delegate);
        m_Captain = nullptr;
        const ScriptRuntime::Ref<Character> captain = Character::Captain();
        if (!on || !captain)
            return;
        if (!m_Delegate)
            m_Delegate = ScriptRuntime::Delegate<void()>::From(m_Handler);
        captain->add_ItemCountChanged(m_Delegate);
        m_Captain = ScriptRuntime::WeakRef<ScriptingObject>(captain.Get());
    }

private:
    std::function<void()> m_Handler;
    ScriptRuntime::Delegate<void()> m_Delegate;
    ScriptRuntime::WeakRef<ScriptingObject> m_Captain;
};

// Every child detached at once (the list shows its new children at once) and destroyed at the end
// of the frame (a child whose click is running finishes it first).
inline void DetachAndDestroyChildren(const ScriptRuntime::Ref<ReravUveruv::Transform>& list)
{
    while (list && list->get_childCount() > 0)
    {
        const ScriptRuntime::Ref<ReravUveruv::Transform> child = list->GetChild(list->get_childCount() - 1);
        if (!child)
            return;
        child->SetParent(nullptr, false);
        ReravUveruv::Object::Destroy(child->get_gameObject());
    }
}
}
