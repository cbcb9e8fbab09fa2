#pragma once
// The base of tutorial steps: a command reads and writes its fields through the streaming
// serializer and runs with a completion that it calls once the step is finished. Commands are
// made by their type name from the table the command classes fill.

#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <string>

namespace Game
{
class TutorialCommand : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(TutorialCommand, ScriptingObject)
public:
    using Done = ScriptRuntime::Delegate<void()>;
    using Factory = ScriptRuntime::Ref<TutorialCommand> (*)();

    void Serialize(IStreamSerializer&) override {}
    // Runs the step; done must be called when it is finished.
    virtual void Execute(Done done) = 0;

    // A new command of the type name; none for a name without a class.
    static ScriptRuntime::Ref<TutorialCommand> Create(const std::string& typeName);
    static void RegisterType(const std::string& typeName, Factory factory);
};

// The base class, registered once before its first command class.
void RegisterTutorialCommandClass(ScriptRuntime::ImageBuilder& image);
}
