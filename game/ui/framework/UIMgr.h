#pragma once
// UIMgr: the registered panels by type, entering and leaving them, and the lock of all UI input
// with its change event.

#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <vector>

namespace Game
{
class UIMgr : public SingletonViroZizuvadez<UIMgr, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(UIMgr, ReravUveruv::ViroZizuvadez)
public:
    bool isUILocked;
    int32_t topLayer;

    static ScriptRuntime::Ref<UIMgr> get_Instance() { return get_instance(); }
    // Raised with the new lock state when it changes.
    static ScriptRuntime::Delegate<void(bool)>& OnUILockedChanged();

    // A panel already registered is not added again.
    void Register(ScriptRuntime::Ref<UIPanel> panel);
    // The registered panel of that class (or a class derived from it), or none.
    ScriptRuntime::Ref<UIPanel> FindPanel(ScriptingClass* type);
    // Enters the registered panel of that class and returns it; none when there is none (or the
    // panel went while it was entered).
    ScriptRuntime::Ref<UIPanel> GotoPanel(ScriptingClass* type);
    void ClosePanel(ScriptingClass* type);
    void TogglePanel(ScriptingClass* type);
    template <class T>
    ScriptRuntime::Ref<T> FindPanel()
    {
        return ReravUveruv::As<T>(FindPanel(ScriptRuntime::ClassOf<T>()).Get());
    }
    template <class T>
    ScriptRuntime::Ref<T> GotoPanel()
    {
        return ReravUveruv::As<T>(GotoPanel(ScriptRuntime::ClassOf<T>()).Get());
    }
    template <class T>
    void ClosePanel()
    {
        ClosePanel(ScriptRuntime::ClassOf<T>());
    }

    bool get_IsUILocked() const { return isUILocked; }
    // On a change: locks or unlocks, refreshes the top layer, raises the event.
    void set_IsUILocked(bool locked);
    // The highest layer of the entered panels (−1 when none is entered).
    int32_t get_TopLayer() const { return topLayer; }
    void RefreshTopLayer();

private:
    std::vector<ScriptRuntime::Ref<UIPanel>> m_Panels;
};
}
