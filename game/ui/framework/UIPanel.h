#pragma once
// UIReactionRoot: what can be entered and left, with the hooks of both and the listeners that wait
// for the leaving. UIPanel: a managed screen on a layer, registered with UIMgr when it awakes.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <functional>
#include <vector>

namespace Game
{
class UIReactionRoot : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIReactionRoot, ReravUveruv::ViroZizuvadez)
public:
    bool entered;

    bool get_Entered() const { return entered; }
    // Enters (nothing when entered), then OnEnter.
    void Enter();
    // Leaves (nothing when not entered), then OnExit, then the exit listeners once each.
    void Exit();
    virtual void OnEnter() {}
    virtual void OnExit() {}
    // Called once, the next time the root is left.
    void AddExitListener(std::function<void()> listener) { m_ExitListeners.push_back(std::move(listener)); }

private:
    std::vector<std::function<void()>> m_ExitListeners;
};

class UIPanel : public UIReactionRoot
{
    KORVO_SCRIPT_CLASS(UIPanel, UIReactionRoot)
public:
    int32_t layer;

    int32_t get_Layer() const { return layer; }
    void Open() { Enter(); }
    void Close() { Exit(); }
    // Registers the panel with UIMgr.
    virtual void Awake();
};
}
