#pragma once
// The tutorial commands that change single UI elements, by tutorial id, whenever the elements
// register (they complete at once): show and hide (the canvas group, or the object), enable and
// disable (the canvas group and the control apart), dragging on or off; and the one that bars a
// quest's screen from opening by itself.

#include "game/features/tutorial/TutorialCommand.h"

namespace Game
{
class ShowCommand final : public UITargetedCommand
{
    KORVO_SCRIPT_CLASS(ShowCommand, UITargetedCommand)
public:
    bool alphaOnly = false;
    void Serialize(IStreamSerializer& stream) override;
    void ExecuteFor(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object) override;
};

class HideCommand final : public UITargetedCommand
{
    KORVO_SCRIPT_CLASS(HideCommand, UITargetedCommand)
public:
    bool alphaOnly = false;
    void Serialize(IStreamSerializer& stream) override;
    void ExecuteFor(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object) override;
};

class EnableCommand final : public UITargetedCommand
{
    KORVO_SCRIPT_CLASS(EnableCommand, UITargetedCommand)
public:
    void ExecuteFor(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object) override;
};

class DisableCommand final : public UITargetedCommand
{
    KORVO_SCRIPT_CLASS(DisableCommand, UITargetedCommand)
public:
    void ExecuteFor(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object) override;
};

class SetDraggableCommand final : public UITargetedCommand
{
    KORVO_SCRIPT_CLASS(SetDraggableCommand, UITargetedCommand)
public:
    bool draggable = false;
    void Serialize(IStreamSerializer& stream) override;
    void ExecuteFor(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object) override;
};

class DisableQuestUICommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(DisableQuestUICommand, TutorialCommand)
public:
    ScriptRuntime::String symbol{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// The classes, and their types in the command table.
void RegisterTutorialElementCommandClasses(ScriptRuntime::ImageBuilder& image);
}
