#include "game/debug/console/ConsoleCommands.h"

#include "game/core/protocol/ConsoleProtocol.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <unordered_map>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Console::Registry;

bool IsConsoleWhiteSpace(char16_t unit)
{
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0x85 || unit == 0xA0 || unit == 0x1680 ||
           (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F ||
           unit == 0x3000;
}

namespace
{
bool IsBlank(const String& text)
{
    for (char16_t unit : text.Units())
        if (!IsConsoleWhiteSpace(unit))
            return false;
    return true;
}

std::u16string Folded(std::u16string_view name)
{
    std::u16string key(name);
    for (char16_t& unit : key)
        unit = ScriptRuntime::AsciiUpper(unit);
    return key;
}

// Names in registration order, and the index of each folded name.
struct Table
{
    std::vector<String> names;
    std::vector<Ref<ConsoleCommand>> commands;
    std::unordered_map<std::u16string, size_t> index;

    void Clear()
    {
        names.clear();
        commands.clear();
        index.clear();
    }
};

Table& Commands()
{
    static Table s_Table;
    return s_Table;
}

[[maybe_unused]] const bool s_ConsoleReset = (ScriptRuntime::RegisterResetHook("ConsoleCommands", [] {
                                                  Commands().Clear();
                                                  Console::onConsoleLog = nullptr;
                                              }),
                                              true);

const ConsoleCommand* Find(const String& name)
{
    if (name.IsNull())
        return nullptr;
    const Table& table = Commands();
    const auto it = table.index.find(Folded(name.Units()));
    return it == table.index.end() ? nullptr : table.commands[it->second].Get();
}
}

Ref<ConsoleCommand> ConsoleCommand::New(const String& description, const String& usage, ConsoleCommandCallback callback)
{
    Ref<ConsoleCommand> command = ScriptRuntime::New<ConsoleCommand>();
    command->m_Description = IsBlank(description) ? String(Texts::kDefaultDescription) : description;
    command->m_Usage = IsBlank(usage) ? String(Texts::kDefaultUsage) : usage;
    command->m_Callback = std::move(callback);
    return command;
}

void ConsoleCommandsDatabase::RegisterCommand(const String& name, ConsoleCommandCallback callback)
{
    RegisterCommand(name, String(""), String(""), std::move(callback));
}

void ConsoleCommandsDatabase::RegisterCommand(const String& name, const String& description, const String& usage,
                                              ConsoleCommandCallback callback)
{
    if (name.IsNull())
        ScriptRuntime::ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: key");
    Table& table = Commands();
    std::u16string key = Folded(name.Units());
    if (table.index.count(key) != 0)
        ScriptRuntime::ThrowCorlibException("ArgumentException", "An element with the same key already exists in the dictionary.");
    Ref<ConsoleCommand> command = ConsoleCommand::New(description, usage, std::move(callback));
    table.index.emplace(std::move(key), table.commands.size());
    table.names.push_back(name);
    table.commands.push_back(std::move(command));
}

void ConsoleCommandsDatabase::RegisterCommand(const std::vector<String>& names, const String& description, const String& usage,
                                              const ConsoleCommandCallback& callback)
{
    for (const String& name : names)
        RegisterCommand(name, description, usage, callback);
}

bool ConsoleCommandsDatabase::TryGetCommand(const String& name, Ref<ConsoleCommand>& command)
{
    const ConsoleCommand* found = Find(name);
    command = Ref<ConsoleCommand>(const_cast<ConsoleCommand*>(found));
    return found != nullptr;
}

bool ConsoleCommandsDatabase::HasCommand(const String& name) { return Find(name) != nullptr; }

Ref<ConsoleCommand> ConsoleCommandsDatabase::GetCommand(const String& name)
{
    const ConsoleCommand* found = Find(name);
    if (found == nullptr)
        ScriptRuntime::Throw(ScriptRuntime::NewException(ScriptRuntime::ClassOf<ScriptRuntime::KeyNotFoundException>(),
                                                         "The given key was not present in the dictionary."));
    return Ref<ConsoleCommand>(const_cast<ConsoleCommand*>(found));
}

std::vector<Ref<ConsoleCommand>> ConsoleCommandsDatabase::AllCommands() { return Commands().commands; }
std::vector<String> ConsoleCommandsDatabase::AllNames() { return Commands().names; }
void ConsoleCommandsDatabase::ClearAll() { Commands().Clear(); }

String ConsoleCommandsDatabase::ExecuteCommand(const String& name, const ConsoleArguments& arguments)
{
    Ref<ConsoleCommand> command;
    if (!TryGetCommand(name, command))
        return UnknownCommandText(name);
    // Held for the call: a handler may clear the table that owns it.
    const ConsoleCommandCallback callback = command->get_callback();
    if (!callback)
        Scripting::RaiseNullException("The command has no handler.");
    return callback(arguments ? arguments : MakeConsoleArguments({}));
}

String ConsoleCommandsDatabase::ExecuteCommand(const String& name, std::initializer_list<String> arguments)
{
    return ExecuteCommand(name, MakeConsoleArguments(std::vector<String>(arguments)));
}

String ConsoleCommandsDatabase::UnknownCommandText(const String& name)
{
    std::u16string text(String(Texts::kUnknownPrefix).Units());
    text += ConsoleUpper(name).Units();
    text += String(Texts::kUnknownSuffix).Units();
    return String(std::u16string_view(text));
}

void Console::Log(const String& message)
{
    ReravUveruv::Debug::Log(Ref<::ScriptingObject>(message.Get()));
    // The listeners as they stand now: one that removes itself still runs this once.
    const OnConsoleLog listeners = onConsoleLog;
    if (listeners)
        listeners.Invoke(message);
}

ConsoleArguments MakeConsoleArguments(const std::vector<String>& words)
{
    ConsoleArguments arguments = ScriptRuntime::NewArray<String>(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        (*arguments)[i] = words[i];
    return arguments;
}

String ConsoleUpper(const String& text) { return String(std::u16string_view(Folded(text.Units()))); }

void RegisterConsoleClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ConsoleCommand>("", "ConsoleCommand"); }
}
