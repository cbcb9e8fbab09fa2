#pragma once
// UIMgr: the one arbiter of the game's screens. Panels register when they wake and are entered on
// one of 16 layers, each holding at most one exclusive panel; after every change a fixed mask table
// decides which panels are shown and interactive and whether a full-screen panel covers the world.
// It also holds the global UI lock and routes the back key to the top panel.

#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <array>
#include <vector>

namespace Game
{
class UIMgr final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(UIMgr, ScriptingObject)
public:
    static constexpr int32_t LayerCount = 16;
    static constexpr int32_t kHudLayer = 2;

    // The covering rule of a layer while it holds an entered panel.
    struct LayerMask
    {
        int32_t hiddenLayers; // bit i: layer i is hidden
        bool blocksBelow;     // every lower layer is not interactive
    };
    static const std::array<LayerMask, LayerCount> kMasks;

    using CoveredChangedHandler = ScriptRuntime::Delegate<void(bool)>;

    bool isUILocked = false;
    bool isCoveringWorld = false;
    ScriptingClass* currentPanelType = nullptr;
    ScriptingClass* previousPanelType = nullptr;

    // Made on the first call, never destroyed.
    static ScriptRuntime::Ref<UIMgr> get_Instance();
    static bool get_exists();
    // Raised with the new lock state when it changes through set_IsUILocked.
    static ScriptRuntime::Delegate<void(bool)>& OnUILockedChanged();
    // Raised when isCoveringWorld changes.
    static CoveredChangedHandler& OnCoveredChanged();

    // A panel already registered, or whose layer is outside 0..15, is not added.
    void Register(ScriptRuntime::Ref<UIPanel> panel);
    // Clears the panel's slot when it holds it; no refresh.
    void Unregister(UIPanel* panel);
    // The first registered panel of exactly that class (a subclass does not match), or none.
    ScriptRuntime::Ref<UIPanel> FindPanel(ScriptingClass* type);
    ScriptRuntime::Ref<UIPanel> FindPanelByName(const std::string& className);
    // Enters the panel of that class on its layer (an exclusive one replaces the panel there) and
    // refreshes; none, with an error logged, when no such panel is registered.
    ScriptRuntime::Ref<UIPanel> GotoPanel(ScriptingClass* type);
    // The same for the registered panel of that class name (for a panel whose library sits above
    // the caller's); none, with nothing logged, when none is registered.
    ScriptRuntime::Ref<UIPanel> GotoPanelByName(const std::string& className);
    ScriptRuntime::Ref<UIPanel> GotoPreviousPanel();
    void TogglePanel(ScriptingClass* type);
    void ClosePanel(ScriptingClass* type);
    void CloseLayer(int32_t layer);
    // The entered panel of the highest occupied layer but the HUD's.
    void CloseTopLayer();
    // The refresh: Active and Shown of every slot, the non-exclusive panels, the covered state.
    void SetTopLayerActive();

    template <class T>
    ScriptRuntime::Ref<T> FindPanel()
    {
        return ReravUveruv::As<T>(FindPanel(ScriptRuntime::ClassOf<T>()).Get());
    }
    // The manager's panel of the class (the manager is made if there is none yet); none without a panel.
    template <class T>
    static ScriptRuntime::Ref<T> FindRegistered()
    {
        const ScriptRuntime::Ref<UIMgr> manager = get_Instance();
        return manager ? manager->FindPanel<T>() : nullptr;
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
    // On a change: stores, refreshes, raises OnUILockedChanged.
    void set_IsUILocked(bool locked);
    // Locks and refreshes without the event.
    void LockUIQuiet();
    // The manager's lock set (the manager is made if there is none yet).
    static void SetUILocked(bool locked);
    bool get_isCoveringWorld() const { return isCoveringWorld; }
    // False while locked; else whether an occupied layer's panel blocks the world.
    bool IsWorldBlocked();
    // Whether the panel is the first registered of the shown panels on the highest layer.
    bool IsPanelHighestShown(UIPanel* panel);
    void OnEscapeKeyPressed();

    // The panel on the layer's slot (none when empty, destroyed or out of range).
    ScriptRuntime::Ref<UIPanel> PanelOnLayer(int32_t layer);
    const std::vector<ScriptRuntime::Ref<UIPanel>>& get_Panels() const { return m_Panels; }

    // The UI root object's canvas group (root and group made when missing).
    static ScriptRuntime::Ref<ReravUveruv::CanvasGroup> GetRootCanvasGroup();
    static ScriptRuntime::Ref<ReravUveruv::GameObject> GetRootObject();

private:
    std::vector<ScriptRuntime::Ref<UIPanel>> m_Panels;
    std::array<ScriptRuntime::Ref<UIPanel>, LayerCount> m_Layers;
};
}
