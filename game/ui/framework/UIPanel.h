#pragma once
// UIReactionRoot: what can be entered (open), active (interactive) and shown (visible), turning
// each change into canvas-group settings, hooks, events, an audio snapshot and an analytics event.
// UIPanel: a managed screen on one of UIMgr's layers, registered when it wakes, with its back
// button and its start-up preparation.

#include "ReravUveruv.UI/Button.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/KorvoEvent.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <functional>
#include <string>
#include <vector>

namespace Game
{
class UIPanel;
class UIReaction;

class UIReactionRoot : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIReactionRoot, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;
    ScriptRuntime::Ref<ReravUveruv::Canvas> canvas;
    // The animated reaction (a UIReaction) on the same object, or none: state changes are then
    // instant. Held by its base class, as the reaction holds this header's panel.
    ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> reaction;
    float fadeInTime = 0.1f;
    float fadeOutTime = 0.2f;
    ScriptRuntime::String enterSnapshot; // none or empty: no transition
    ScriptRuntime::String exitSnapshot;
    bool entered = false;
    bool active = false;
    bool shown = false;
    ScriptRuntime::Delegate<void()> OnEntered;
    ScriptRuntime::Delegate<void()> OnExited;

    bool get_Entered() const { return entered; }
    bool get_Active() const { return active; }
    bool get_Shown() const { return shown; }
    // Entering forces interactable, blocks-raycasts, Active and Shown to the value even when
    // already entered; only a change runs the hooks, events, audio and analytics.
    void set_Entered(bool value);
    // Interaction follows value and Shown.
    void set_Active(bool value);
    void set_Shown(bool value);
    void Enter() { set_Entered(true); }
    void Exit() { set_Entered(false); }
    // Called once, the next time the root is left (after OnExited).
    void AddExitListener(std::function<void()> listener) { m_ExitListeners.push_back(std::move(listener)); }

    // The canvas, and a panel's particle camera, on or off.
    void SetVisibility(bool visible);
    // Every direct child on or off, once the panel is initialised.
    void SetGOActive(bool value);
    // The master mixer's asset moves to its snapshot of that name over the seconds; a warning when
    // the asset has none of that name.
    void AudioTransition(const ScriptRuntime::String& snapshot, float seconds);

    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnHide() {}
    virtual void OnShow() {}
    // The class name by default.
    virtual std::string AnalyticsID();

    virtual void Awake();

protected:
    // This object's UIPanel, or none for a plain root.
    UIPanel* AsPanel();
    void SetGroup(bool interactable);
    // The live reaction, or null.
    UIReaction* Reaction() const;

private:
    std::vector<std::function<void()>> m_ExitListeners;
};

class UIPanel : public UIReactionRoot
{
    KORVO_SCRIPT_CLASS(UIPanel, UIReactionRoot)
public:
    bool BlockWorld = true;
    bool ExclusiveToLayer = true;
    bool CoversScreen = true;
    ScriptRuntime::Ref<ReravUveruv::Camera> ParticleCamera;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> backButton;
    bool escapeEventEnabled = false;
    ScriptRuntime::Ref<ReravUveruv::KorvoEvent<>> onEscape;
    // What get_Layer answers unless a class returns its own constant (0..15).
    int32_t layer = 0;
    bool isInitialized = false;

    virtual int32_t get_Layer() { return layer; }
    bool get_isInitialized() const { return isInitialized; }

    // UIMgr::GotoPanel of the panel's own class.
    ScriptRuntime::Ref<UIPanel> Open();
    // An exclusive entered panel empties its layer; any other is left.
    void Close();
    static ScriptRuntime::Ref<UIPanel> GotoPanel(ScriptingClass* type);
    virtual ScriptRuntime::Delegate<void()> Resumer();
    // The back button when it is active, interactable and visible; else onEscape when enabled.
    virtual void OnEscapePressed();
    bool HasEnabledChildren();

    void Awake() override;
    virtual void OnDestroy();

private:
    ScriptRuntime::IEnumeratorRef InitState();
};

// Calls UIMgr::OnEscapeKeyPressed once in each frame the escape (back) key is released.
class AndroidBackButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AndroidBackButton, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kEscapeKey = 27;
    void Update();
};
}
