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
    // An entry that goes to the registered panel of the class.
    void Enqueue(ScriptingClass* panelType);
    void Enqueue(PanelOpener opener);
    // Only the first call counts.
    void Start();
    bool get_Started() const { return m_Started; }
    int32_t get_Count() const { return int32_t(m_Entries.size()); }

private:
    void RunNext();

    std::deque<PanelOpener> m_Entries;
    bool m_Started = false;
};
}
