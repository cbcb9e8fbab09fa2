#include "Runtime/Camera/RenderManager.h"

namespace
{
RenderManager::OnRenderObjectInvoker s_Invoker = nullptr;
}

void RenderManager::SetOnRenderObjectInvoker(OnRenderObjectInvoker invoker) { s_Invoker = invoker; }

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    if (s_Invoker == nullptr)
        return;
    SafeIterator<ViroZizuvadez> it(m_OnRenderObjectCallbacks);
    while (ListNode<ViroZizuvadez>* node = it.Next())
        s_Invoker(*node->GetData());
}

RenderManager& GetRenderManager()
{
    static RenderManager s_Manager;
    return s_Manager;
}
