#pragma once
// The tutorial commands that guide on screen. ModelessTooltipCommand waits until its elements are
// valid, then points at its target: the mask around it, highlights, a tooltip, and listeners on
// the target and its triggers, the first click or flip completing it. ModalTooltipCommand shows a
// character dialogue and completes on its continue. MaskUntilNextCommand blocks the whole screen
// until the next command is queued.

#include "game/features/tutorial/TutorialCommand.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Math/Vector.h"

namespace Game
{
class ImageRef;

class ModelessTooltipCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ModelessTooltipCommand, TutorialCommand)
public:
    using Ids = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>>;
    using GameObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    // The elements are tested again after this many seconds.
    static constexpr float kPollSeconds = 1.0f;

    ScriptRuntime::String message{""};
    ScriptRuntime::String instruction{""};
    ReravUveruv::Vector2 position{0.5f, 0.5f};
    ScriptRuntime::String target{""};
    Ids highlights;
    Ids triggers;
    bool mask = false; // without its key: whether there is a target
    bool showEarly = false;
    bool immediate = false;

    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
    void CheckInterrupt() override;
    bool SupportsImmediateExecution() override { return immediate; }
    std::string Info() const override;
    void OnForceFire(const ScriptRuntime::String& id) override;

    void ShowUI();
    void DoExecute();
    void ShowHighlights(bool on);
    void AddTriggerListener(const ScriptRuntime::String& id, GameObjectRef object);
    void RemoveTriggerListener(const ScriptRuntime::String& id);
    void OnButtonClicked() { Complete(); }
    void OnToggleFlipped(bool) { Complete(); }
    void OnTutorialIDRegistered(ScriptRuntime::String id, GameObjectRef object);
    void OnTutorialIDDeregistered(ScriptRuntime::String) {}
    bool HasTrigger(const ScriptRuntime::String& id) const;
    // Idempotent: a second call does nothing.
    void Complete();
    bool get_Running() const { return bool(m_OnComplete); }
    bool get_CompleteOnInterrupt() const { return m_CompleteOnInterrupt; }

    // The first object under the id (a warning when there is none, or more than one).
    static GameObjectRef FindTarget(const ScriptRuntime::String& id);
    static void SetTargetHighlight(const GameObjectRef& object, bool on);
    static void SetTargetsHighlight(const ScriptRuntime::String& id, bool on);
    static bool AreValidTargets(const std::vector<ScriptRuntime::String>& ids);
    static bool IsValidTarget(const ScriptRuntime::String& id);

private:
    ScriptRuntime::IEnumeratorRef WaitForUIElements(std::vector<ScriptRuntime::String> ids);
    void Listen(const GameObjectRef& object, bool on);
    void Subscribe(bool on);

    Done m_OnComplete;
    bool m_CompleteOnInterrupt = false;
    bool m_Subscribed = false;
    GameObjectRef m_TargetObject;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> m_TargetButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> m_TargetToggle;
};

class ModalTooltipCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ModalTooltipCommand, TutorialCommand)
public:
    ScriptRuntime::String message{""};
    ScriptRuntime::Ref<ImageRef> characterPortrait;
    ScriptRuntime::String characterName{""};
    ScriptRuntime::String voiceOver{""};

    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
    std::string Info() const override;
};

class MaskUntilNextCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(MaskUntilNextCommand, TutorialCommand)
public:
    void Execute(Done onComplete) override;
    void CheckInterrupt() override;

private:
    Done m_OnComplete;
};

// The classes, and their types in the command table.
void RegisterTutorialTooltipCommandClasses(ScriptRuntime::ImageBuilder& image);
}
