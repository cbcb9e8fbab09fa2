#include "game/ui/framework/UIMgr.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
ScriptRuntime::Delegate<void(bool)> s_OnUILockedChanged;
[[maybe_unused]] const bool s_LockEventReset =
    (ScriptRuntime::RegisterResetHook("UIMgr.OnUILockedChanged", [] { s_OnUILockedChanged = {}; }), true);
}

void UIReactionRoot::Enter()
{
    if (entered)
        return;
    entered = true;
    OnEnter();
}

void UIReactionRoot::Exit()
{
    if (!entered)
        return;
    entered = false;
    Ref<UIReactionRoot> self(this); // a hook may destroy the object; the listeners still run
    OnExit();
    std::vector<std::function<void()>> listeners;
    listeners.swap(m_ExitListeners);
    for (const auto& listener : listeners)
        listener();
}

void UIPanel::Awake()
{
    if (Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->Register(Ref<UIPanel>(this));
}

ScriptRuntime::Delegate<void(bool)>& UIMgr::OnUILockedChanged() { return s_OnUILockedChanged; }

void UIMgr::Register(Ref<UIPanel> panel)
{
    if (!panel)
        return;
    for (const Ref<UIPanel>& known : m_Panels)
        if (known.Get() == panel.Get())
            return;
    m_Panels.push_back(panel);
}

Ref<UIPanel> UIMgr::FindPanel(ScriptingClass* type)
{
    for (const Ref<UIPanel>& panel : m_Panels)
        if (panel && scripting_class_is_subclass_of(scripting_object_get_class(panel.Get()), type))
            return panel;
    return nullptr;
}

Ref<UIPanel> UIMgr::GotoPanel(ScriptingClass* type)
{
    Ref<UIPanel> panel = FindPanel(type);
    if (!panel)
        return nullptr;
    panel->Open();
    RefreshTopLayer();
    return panel ? panel : nullptr; // a destroyed panel compares equal to none
}

void UIMgr::ClosePanel(ScriptingClass* type)
{
    Ref<UIPanel> panel = FindPanel(type);
    if (panel && panel->get_Entered())
        panel->Close();
    RefreshTopLayer();
}

void UIMgr::TogglePanel(ScriptingClass* type)
{
    Ref<UIPanel> panel = FindPanel(type);
    if (!panel)
        return;
    if (panel->get_Entered())
        ClosePanel(type);
    else
        GotoPanel(type);
}

void UIMgr::set_IsUILocked(bool locked)
{
    if (isUILocked == locked)
        return;
    isUILocked = locked;
    RefreshTopLayer();
    OnUILockedChanged()(locked);
}

void UIMgr::RefreshTopLayer()
{
    int32_t top = -1;
    for (const Ref<UIPanel>& panel : m_Panels)
        if (panel && panel->get_Entered() && panel->get_Layer() > top)
            top = panel->get_Layer();
    topLayer = top;
}
}
