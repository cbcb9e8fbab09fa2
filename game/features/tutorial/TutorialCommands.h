#pragma once
// The factory of tutorial commands: a command dictionary names its class under the command-type
// key; the command is made by that type and reads its own parameters from the dictionary.
//
// The command table holds the 41 types in a fixed order. A type's class fills its slot when its
// library registers (TutorialCommand::RegisterType); until then the type makes a stand-in that
// completes at once, so every definition the server sends can be built.

#include "game/core/json/JsonValue.h"
#include "game/features/tutorial/TutorialCommand.h"

#include <string_view>

namespace Game
{
class TutorialCommands
{
public:
    // A new command of the class the type names; an error and none for an unknown or null type.
    static ScriptRuntime::Ref<TutorialCommand> CommandForType(const ScriptRuntime::String& type);
    static ScriptRuntime::Ref<TutorialCommand> CommandForType(std::string_view type);
    // The loaded command of a dictionary, or none (a missing or non-text type is an error).
    static ScriptRuntime::Ref<TutorialCommand> Process(const Json::Value& dictionary);
    // Makes the element of a polymorphic command list (the stream loads it); none as Process.
    static ScriptRuntime::Ref<TutorialCommand> Create(const Json::ArrayDict& payload);
    // Empties the command queue, lets the next command start at once, and closes the mask and
    // tooltip panels (the guidance library's, found by their class names).
    static void PrepareSkip();

    // The table index of a type text, or -1.
    static int32_t IndexOf(std::string_view type);
    // How many times the type dictionary was built (once, until a reset).
    static int32_t TableBuilds();
};

// Does nothing and completes at once.
class NoopCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(NoopCommand, TutorialCommand)
public:
    void Execute(Done onComplete) override;
    bool SupportsImmediateExecution() override { return true; }
};

// In a restore list: where the state's own commands go when it is restored. Run unreplaced (in an
// ordinary list) it logs an error and completes.
class DoEnterStateCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(DoEnterStateCommand, TutorialCommand)
public:
    ScriptRuntime::String state{""}; // read and kept; the replacement does not use it
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// A command type whose class has not filled its slot: it completes at once.
class UnbuiltTutorialCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(UnbuiltTutorialCommand, TutorialCommand)
public:
    ScriptRuntime::String type;
    void Execute(Done onComplete) override;
    std::string Info() const override;
};

void RegisterTutorialCommandsClasses(ScriptRuntime::ImageBuilder& image);
}
