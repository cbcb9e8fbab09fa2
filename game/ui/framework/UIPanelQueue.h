#pragma once
// Panels to open one after another: each entry opens a panel (or gives none, which means nothing
// to show), and the next entry waits until that panel has been left.

#include "game/ui/framework/UIPanel.h"

#include <deque>
#include <functional>

namespace Game
{
class UIPanelQueue final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(UIPanelQueue, ScriptingObject)
public:
    using PanelOpener = std::function<ScriptRuntime::Ref<UIPanel>()>;

    static ScriptRuntime::Ref<UIPanelQueue> New() { return ScriptRuntime::New<UIPanelQueue>(); }
    // An entry that goes to the registered panel of the class. A started queue with no current
    // panel processes the entry at once; otherwise it waits its turn.
    void Enqueue(ScriptingClass* panelType);
    void Enqueue(PanelOpener opener);
    // Only the first call counts.
    void Start();
    bool get_Started() const { return m_Started; }
    int32_t get_Count() const { return int32_t(m_Entries.size()); }
    const ScriptRuntime::Ref<UIPanel>& get_Current() const { return m_Current; }

private:
    void RunNext();
    void OnCurrentExited();

    std::deque<PanelOpener> m_Entries;
    ScriptRuntime::Ref<UIPanel> m_Current;
    ScriptRuntime::Delegate<void()> m_OnExited;
    bool m_Started = false;
};
}
