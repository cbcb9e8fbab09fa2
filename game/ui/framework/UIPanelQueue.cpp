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

void UIPanelQueue::Enqueue(PanelOpener opener) { m_Entries.push_back(std::move(opener)); }

void UIPanelQueue::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    RunNext();
}

void UIPanelQueue::RunNext()
{
    Ref<UIPanelQueue> self(this); // an opener may drop the last other reference
    while (!m_Entries.empty())
    {
        PanelOpener opener = std::move(m_Entries.front());
        m_Entries.pop_front();
        Ref<UIPanel> panel = opener ? opener() : nullptr;
        if (panel && panel->get_Entered())
        {
            panel->AddExitListener([self] { self->RunNext(); });
            return;
        }
    }
}
}
