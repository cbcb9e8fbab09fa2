#pragma once
// What the item screens share of their lists.

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

namespace Game::ItemScreenParts
{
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
