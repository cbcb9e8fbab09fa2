#pragma once
// The console's command registry: one process-wide table from a command name (letter case ignored)
// to a command, kept in registration order, and the Console facade through which game code prints
// to the console and runs a command by name.

#include "Runtime/ScriptApi/ScriptApi.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace Game
{
using ConsoleArguments = ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>>;

class ConsoleCommand final : public ::ScriptingObject
{
    KORVO_SCRIPT_CLASS(ConsoleCommand, ::ScriptingObject)
public:
    // The words typed after the command name in, the text the console prints out. The array is
    // never null.
    using ConsoleCommandCallback = std::function<ScriptRuntime::String(const ConsoleArguments&)>;

    // A description or usage that is blank once trimmed becomes the default text; any other is
    // kept as given.
    static ScriptRuntime::Ref<ConsoleCommand> New(const ScriptRuntime::String& description, const ScriptRuntime::String& usage,
                                                  ConsoleCommandCallback callback);

    const ScriptRuntime::String& get_description() const { return m_Description; }
    void set_description(const ScriptRuntime::String& value) { m_Description = value; }
    const ScriptRuntime::String& get_usage() const { return m_Usage; }
    void set_usage(const ScriptRuntime::String& value) { m_Usage = value; }
    const ConsoleCommandCallback& get_callback() const { return m_Callback; }
    void set_callback(ConsoleCommandCallback value) { m_Callback = std::move(value); }

private:
    ScriptRuntime::String m_Description;
    ScriptRuntime::String m_Usage;
    ConsoleCommandCallback m_Callback;
};

class ConsoleCommandsDatabase
{
public:
    using ConsoleCommandCallback = ConsoleCommand::ConsoleCommandCallback;

    static void RegisterCommand(const ScriptRuntime::String& name, ConsoleCommandCallback callback);
    // ArgumentException when the name is present already (in any letter case); the existing
    // command stays.
    static void RegisterCommand(const ScriptRuntime::String& name, const ScriptRuntime::String& description,
                                const ScriptRuntime::String& usage, ConsoleCommandCallback callback);
    // One command per name, in order; a duplicate raises there, leaving the names before it.
    static void RegisterCommand(const std::vector<ScriptRuntime::String>& names, const ScriptRuntime::String& description,
                                const ScriptRuntime::String& usage, const ConsoleCommandCallback& callback);

    static bool TryGetCommand(const ScriptRuntime::String& name, ScriptRuntime::Ref<ConsoleCommand>& command);
    static bool HasCommand(const ScriptRuntime::String& name);
    // KeyNotFoundException when the name is absent.
    static ScriptRuntime::Ref<ConsoleCommand> GetCommand(const ScriptRuntime::String& name);
    // One command per registered name, in registration order.
    static std::vector<ScriptRuntime::Ref<ConsoleCommand>> AllCommands();
    // The registered names, in registration order, as they were spelt.
    static std::vector<ScriptRuntime::String> AllNames();
    static void ClearAll();

    // The command's output, or the unknown-command text; a handler's exception reaches the caller.
    static ScriptRuntime::String ExecuteCommand(const ScriptRuntime::String& name, const ConsoleArguments& arguments);
    static ScriptRuntime::String ExecuteCommand(const ScriptRuntime::String& name,
                                                std::initializer_list<ScriptRuntime::String> arguments = {});
    static ScriptRuntime::String UnknownCommandText(const ScriptRuntime::String& name);
};

class Console
{
public:
    using OnConsoleLog = ScriptRuntime::Action<ScriptRuntime::String>;

    // The console's output listeners; empty while nobody listens.
    static inline OnConsoleLog onConsoleLog;

    // The engine log at information level, then the listeners in the order they were added.
    static void Log(const ScriptRuntime::String& message);
    static ScriptRuntime::String ExecuteCommand(const ScriptRuntime::String& name, const ConsoleArguments& arguments)
    {
        return ConsoleCommandsDatabase::ExecuteCommand(name, arguments);
    }
    static ScriptRuntime::String ExecuteCommand(const ScriptRuntime::String& name,
                                                std::initializer_list<ScriptRuntime::String> arguments = {})
    {
        return ConsoleCommandsDatabase::ExecuteCommand(name, arguments);
    }
};

// The arguments as a script array (never null).
ConsoleArguments MakeConsoleArguments(const std::vector<ScriptRuntime::String>& words);
// White space as trimming removes it.
bool IsConsoleWhiteSpace(char16_t unit);
// Upper case as the registry folds names ('a'..'z' only).
ScriptRuntime::String ConsoleUpper(const ScriptRuntime::String& text);

void RegisterConsoleClasses(ScriptRuntime::ImageBuilder& image);
}
