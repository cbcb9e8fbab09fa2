#pragma once
// The tutorial commands that pace it: game time frozen or running, a sound on an exclusive
// channel, scene animations with their bars and subtitle, bundles preloaded, the scene fader paused, an achievement, the new-player
// experience's end and its crew removed, and the waits for loading to complete and
// for a panel to be entered or left.

#include "game/core/serialize/SerializedEnum.h"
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
    int32_t channel = 0; // an exclusive channel (UISoundMgr::ExclusiveChannel), read from its name
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Plays the scene animation events in order, with the letterbox bars (unless cinematicBars is off)
// and the subtitle; completes when the last event has finished.
class PlayAnimationCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(PlayAnimationCommand, TutorialCommand)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> events;
    ScriptRuntime::String subtitle{""};
    bool cinematicBars = true;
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

// Completes at once, without waiting for the platform's answer.
class GrantAchievementCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(GrantAchievementCommand, TutorialCommand)
public:
    ScriptRuntime::String symbol{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// The new-player experience marked finished, the offers refreshed, the end reported; with
// skipContent completes once the server skipped the rest (a failure shows the error panel).
class NPECompleteCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(NPECompleteCommand, TutorialCommand)
public:
    bool skipContent = false;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Completes once the server removed the tutorial's crew (a failure shows the error panel).
class RemoveAllNPECrewCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(RemoveAllNPECrewCommand, TutorialCommand)
public:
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
    int32_t operation = Entered; // a PanelOperation, read from its name
    void Serialize(IStreamSerializer& stream) override;
    // A name no panel has warns and completes (the queue goes on).
    void Execute(Done onComplete) override;
    void OnPanelEvent();

private:
    ScriptRuntime::Ref<UIPanel> m_Watched;
    Done m_OnComplete;
};

KORVO_SERIALIZED_ENUM(WaitForPanelCommand::PanelOperation, {"Entered", WaitForPanelCommand::Entered},
                      {"Exited", WaitForPanelCommand::Exited})

// The classes, and their types in the command table.
void RegisterTutorialFlowCommandClasses(ScriptRuntime::ImageBuilder& image);
}
