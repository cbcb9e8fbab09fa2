#pragma once
// The factory of tutorial commands: a command dictionary names its class under the command-type
// key; the command is made by that type and reads its own parameters from the dictionary.

#include "game/core/json/JsonValue.h"
#include "game/features/tutorial/TutorialCommand.h"

namespace Game
{
class TutorialCommands
{
public:
    // A new command of the class the type names; an error and none for an unknown or null type.
    static ScriptRuntime::Ref<TutorialCommand> CommandForType(const ScriptRuntime::String& type);
    // The loaded command of a dictionary, or none (a missing or non-text type is an error).
    static ScriptRuntime::Ref<TutorialCommand> Process(const Json::Value& dictionary);
    // Empties the command queue and lets the next command start at once.
    static void PrepareSkip();
};
}
