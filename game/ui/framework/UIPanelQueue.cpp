#include "game/ui/framework/UIPanelQueue.h"

#include "game/ui/framework/UIMgr.h"

namespace Game
{
using ScriptRuntime::Ref;

void UIPanelQueue::Enqueue(ScriptingClass* panelType)
{
    Enqueue([panelType]() -> Ref<UIPanel> {
        Ref<UIMgr> manager = UIMgr::get_Instance();
        return manager ? manager->GotoPanel(panelType) : nullptr;
    });
}


void UIPanelQueue::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    RunNext();
}

void UIPanelQueue::Enqueue(PanelOpener opener)
{
    if (m_Started && !m_Current)
    {
        m_Entries.push_back(std::move(opener));
        RunNext();
        return;
    }
    m_Entries.push_back(std::move(opener));
}

void UIPanelQueue::RunNext()
{
    Ref<UIPanelQueue> self(this); // an opener may drop the last other reference
    while (!m_Entries.empty())
    {
        PanelOpener opener = std::move(m_Entries.front());
        m_Entries.pop_front();
        Ref<UIPanel> panel = opener ? opener() : nullptr;
        // A panel that is not entered would never be left: the queue goes on.
        if (!panel || !ReravUveruv::Object::IsNativeObjectAlive(panel.Get()) || !panel->get_Entered())
            continue;
        m_Current = panel;
        const ScriptRuntime::WeakRef<UIPanelQueue> weak(this);
        m_OnExited = ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<UIPanelQueue> queue = weak.Lock())
                queue->OnCurrentExited();
        });
        panel->OnExited += m_OnExited;
        return;
    }
}

void UIPanelQueue::OnCurrentExited()
{
    const Ref<UIPanelQueue> self(this);
    if (m_Current)
        m_Current->OnExited -= m_OnExited;
    m_Current = nullptr;
    m_OnExited = {};
    RunNext();
}
}
