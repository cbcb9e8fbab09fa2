#pragma once
// The tutorial commands that pace it: game time frozen or running, a sound on an exclusive
// channel, bundles preloaded, the scene fader paused, and the waits for loading to complete and
// for a panel to be entered or left.

#include "game/features/tutorial/TutorialCommand.h"

#include <functional>

namespace Game
{
class UIPanel;

class PauseCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(PauseCommand, TutorialCommand)
public:
    bool paused = false;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
    bool SupportsImmediateExecution() override { return true; }
};

class SoundCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(SoundCommand, TutorialCommand)
public:
    ScriptRuntime::String sound{""};
    int32_t channel = 0; // an exclusive channel, read from its name
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

class PreloadAssetBundleCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(PreloadAssetBundleCommand, TutorialCommand)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> bundles;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

class SetSceneFaderPausedCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(SetSceneFaderPausedCommand, TutorialCommand)
public:
    bool paused = false;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Completes at once without the sign-in panel, else once sign-in and loading are complete.
class WaitForLoadCompleteCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(WaitForLoadCompleteCommand, TutorialCommand)
public:
    void Execute(Done onComplete) override;
};

class WaitForPanelCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(WaitForPanelCommand, TutorialCommand)
public:
    enum PanelOperation : int32_t
    {
        Entered = 0,
        Exited = 1,
    };
    ScriptRuntime::String panel{""};
    int32_t operation = Entered;
    void Serialize(IStreamSerializer& stream) override;
    // A name no panel has warns and completes (the queue goes on).
    void Execute(Done onComplete) override;
    void OnPanelEvent();

private:
    ScriptRuntime::Ref<UIPanel> m_Watched;
    Done m_OnComplete;
};

// The classes, and their types in the command table.
void RegisterTutorialFlowCommandClasses(ScriptRuntime::ImageBuilder& image);
}
