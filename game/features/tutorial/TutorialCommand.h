#pragma once
// The base of tutorial commands. A command reads its parameters through the streaming serializer,
// runs with a completion callback that it invokes once when it is finished, and carries the
// tutorial and state that queued it. UITargetedCommand applies an action to the UI objects
// registered under its tutorial ids, whenever they appear. Commands are made by their type name
// from the table the command classes fill.

#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <vector>

namespace Game
{
class TutorialCommand : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(TutorialCommand, ScriptingObject)
public:
    using Done = ScriptRuntime::Delegate<void()>;
    using Factory = ScriptRuntime::Ref<TutorialCommand> (*)();

    ScriptRuntime::String Tutorial; // the symbol of the tutorial that queued it; empty when created
    ScriptRuntime::String State;    // the id of the state that queued it; empty when created
    int32_t StateOrder = 0;

    TutorialCommand();
    // The name of the command's run-time class.
    std::string get_Name() const;

    // Starts the command; it invokes onComplete once when it is finished.
    virtual void Execute(Done onComplete) = 0;
    void Serialize(IStreamSerializer&) override {}
    // Called on the running command whenever another command is queued.
    virtual void CheckInterrupt() {}
    // An element was used without a click (its tutorial id): a command waiting for it completes.
    virtual void OnForceFire(const ScriptRuntime::String&) {}
    // Whether it may start in the frame in which the previous command finished.
    virtual bool SupportsImmediateExecution() { return false; }
    // Tutorial, state and class name.
    virtual std::string Info() const;

    // A new command of the type name; none for a name without a class.
    static ScriptRuntime::Ref<TutorialCommand> Create(const std::string& typeName);
    static void RegisterType(const std::string& typeName, Factory factory);
};

class UITargetedCommand : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(UITargetedCommand, TutorialCommand)
public:
    using Objects = std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>>;

    ScriptRuntime::String Target;                                      // one tutorial id, or null
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> Targets; // more ids; empty when created

    UITargetedCommand();
    void Serialize(IStreamSerializer& stream) override;
    // Asks for every target (the action waits for targets not on screen yet), then completes at once.
    void Execute(Done onComplete) override;
    std::string Info() const override;
    // ExecuteFor on each object in order.
    virtual void DoExecute(const Objects& objects);
    // The action on one target object.
    virtual void ExecuteFor(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object) = 0;
};

// Runs a command's completion when there is one.
void CompleteStep(const TutorialCommand::Done& onComplete);
// A request's answer that completes the command.
CallbackDelegate CompleteOnAnswer(const TutorialCommand::Done& onComplete);
// A request's failure shown as the standard error panel (the command then stays incomplete).
CallbackDelegate StandardErrorOnFailure();

// Fills the type's slot of the command table with the class.
template <class T>
void RegisterCommandType(const char* typeName)
{
    TutorialCommand::RegisterType(typeName, [] { return ScriptRuntime::Ref<TutorialCommand>(ScriptRuntime::New<T>().Get()); });
}

// The base classes, registered once before the first command class.
void RegisterTutorialCommandClass(ScriptRuntime::ImageBuilder& image);
}
