// The console script interpreter of the admin command set.
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/util/Liveness.h"
#include "game/util/NumberText.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/TextAsset.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ScriptTexts = Protocol::Admin::Script;

namespace
{
std::u16string_view TrimmedView(std::u16string_view text)
{
    while (!text.empty() && IsConsoleWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsConsoleWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

String Trimmed(const String& text) { return String(TrimmedView(text.Units())); }

std::u16string Units(const char* text) { return std::u16string(String(text).Units()); }

bool HasOption(const TolvariCommands::ScriptOptions& options, const char* word)
{
    const String wanted(word);
    return std::any_of(options.begin(), options.end(), [&](const String& option) { return option == wanted; });
}

// A 32-bit integer with white space around and a sign allowed; none for anything else or out of range.
std::optional<int32_t> ParseInt32(std::u16string_view text)
{
    int64_t value = 0;
    if (!TryParseIntegerText(String(TrimmedView(text)).ToUTF8(), INT32_MIN, INT32_MAX, &value))
        return std::nullopt;
    return int32_t(value);
}

std::u16string_view StripAll(std::u16string_view text, char16_t open, char16_t close)
{
    while (!text.empty() && (text.front() == open || text.front() == close))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == open || text.back() == close))
        text.remove_suffix(1);
    return text;
}

String ToLowerAscii(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& unit : lower)
        if (unit >= u'A' && unit <= u'Z')
            unit = char16_t(unit + 32);
    return String(std::u16string_view(lower));
}
}

String TolvariCommands::RunScript(const ConsoleArguments& arguments)
{
    ScriptOptions options;
    String name;
    std::vector<String> scriptArguments;
    if (arguments)
        for (const String& argument : *arguments)
        {
            if (!name.IsNull())
                scriptArguments.push_back(argument);
            else if (!argument.IsEmpty() && argument.Units().front() == ScriptTexts::kOptionPrefix)
                options.push_back(ToLowerAscii(argument.Units().substr(1)));
            else
                name = argument.IsNull() ? String("") : argument;
        }
    if (name.IsNull())
        return String(ScriptTexts::kNoScript);

    std::u16string path = Units(ScriptTexts::kFolderPrefix) + std::u16string(name.Units());
    const std::u16string suffix = Units(ScriptTexts::kFileSuffix);
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        path.resize(path.size() - 4);
    const Ref<ReravUveruv::TextAsset> asset = ReravUveruv::Resources::Load<ReravUveruv::TextAsset>(String(std::u16string_view(path)));
    if (!IsLive(asset))
        return String(std::u16string_view(Units(ScriptTexts::kNotFound) + path));

    const String text = asset->get_text();
    std::vector<String> lines;
    const std::u16string_view units = text.Units();
    size_t begin = 0;
    for (;;)
    {
        const size_t end = units.find(u'\n', begin);
        lines.emplace_back(units.substr(begin, end == std::u16string_view::npos ? std::u16string_view::npos : end - begin));
        if (end == std::u16string_view::npos)
            break;
        begin = end + 1;
    }
    scriptLines = MakeConsoleArguments(lines);
    scriptLineIndex = 0;
    StartCoroutine(RunScriptLines(std::move(options), MakeConsoleArguments(scriptArguments)));
    return String("");
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TolvariCommands::RunScriptLines(ScriptOptions options, ConsoleArguments scriptArguments)
{
    const bool verbose = HasOption(options, ScriptTexts::kVerboseOption);
    for (;;)
    {
        if (!scriptLines || scriptLineIndex < 0 || size_t(scriptLineIndex) >= scriptLines->GetLength())
        {
            scriptLines = nullptr;
            if (verbose)
                Console::Log(String(ScriptTexts::kFinished));
            co_return;
        }
        const String line = Trimmed((*scriptLines)[size_t(scriptLineIndex)]);
        ++scriptLineIndex;
        try
        {
            if (verbose)
                Console::Log(String(std::u16string_view(Units(ScriptTexts::kLineEchoPrefix) + std::u16string(line.Units()))));
            InterpretLine(line, scriptArguments);
        }
        catch (...)
        {
            // The line's error stops the script here; its lines stay until the next RunScript.
            ReravUveruv::Debug::LogException(Ref<ScriptingException>(ScriptRuntime::ExceptionFromCurrent()));
            co_return;
        }
        if (!IsLive(Ref<TolvariCommands>(this)))
            co_return;
        while (asyncCommandInProcess)
            co_yield nullptr;
    }
}

void TolvariCommands::InterpretLine(const String& line, const ConsoleArguments& scriptArguments)
{
    if (LineIsComment(line) || LineIsEmpty(line) || ProcessLine(line))
        return;
    ExecuteCommandFromLine(line, scriptArguments);
}

bool TolvariCommands::LineIsComment(const String& line)
{
    const std::u16string_view trimmed = TrimmedView(line.Units());
    const std::u16string marker = Units(ScriptTexts::kCommentMarker);
    return trimmed.substr(0, marker.size()) == marker;
}

bool TolvariCommands::LineIsEmpty(const String& line) { return TrimmedView(line.Units()).empty(); }

bool TolvariCommands::ProcessLine(const String& line)
{
    std::u16string_view rest = line.Units();
    if (rest.empty() || rest.front() != ScriptTexts::kDirectiveMarker)
        return false;
    while (!rest.empty() && rest.front() == ScriptTexts::kDirectiveMarker)
        rest.remove_prefix(1);
    const size_t equals = rest.find(ScriptTexts::kAssignment);
    if (equals == std::u16string_view::npos)
    {
        if (rest != String(ScriptTexts::kClearKeyword).Units())
            return false;
        scriptVariables->Clear();
        return true;
    }
    const String name(TrimmedView(rest.substr(0, equals)));
    std::u16string_view valuePart = rest.substr(equals + 1);
    valuePart = valuePart.substr(0, valuePart.find(ScriptTexts::kAssignment));
    const String value = Trimmed(EvaluateExpression(String(TrimmedView(valuePart))));
    scriptVariables->Add(name, value);
    return true;
}

String TolvariCommands::EvaluateExpression(const String& value)
{
    const std::u16string_view units = value.Units();
    if (units.empty() || units.front() != u'<' || units.back() != u'>')
        return value;
    const String symbol(StripAll(units, u'<', u'>'));
    const Ref<Account> account = Account::get_Instance();
    const int32_t id = account && account->character ? account->character->GetIdForSymbol(symbol) : 0;
    return String(std::to_string(id));
}

void TolvariCommands::ExecuteCommandFromLine(const String& line, const ConsoleArguments& scriptArguments)
{
    std::vector<String> pieces;
    const std::u16string_view units = line.Units();
    size_t begin = 0;
    for (size_t i = 0; i <= units.size(); ++i)
        if (i == units.size() || units[i] == u' ' || units[i] == u',' || units[i] == u'\t')
        {
            pieces.emplace_back(units.substr(begin, i - begin));
            begin = i + 1;
        }
    const String name = pieces.front();
    std::vector<String> arguments;
    for (size_t i = 1; i < pieces.size(); ++i)
        arguments.push_back(ProcessArgument(pieces[i], scriptArguments));
    const Ref<TolvariCommands> self(this);
    Console::Log(ConsoleCommandsDatabase::ExecuteCommand(name, MakeConsoleArguments(arguments)));
}

String TolvariCommands::ProcessArgument(const String& argument, const ConsoleArguments& scriptArguments)
{
    const std::u16string_view units = argument.Units();
    if (units.empty() || units.front() != u'{' || units.back() != u'}')
        return argument;
    const std::u16string_view key = StripAll(units, u'{', u'}');
    if (const std::optional<int32_t> index = ParseInt32(key))
    {
        const int32_t count = scriptArguments ? int32_t(scriptArguments->GetLength()) : 0;
        if (*index >= count)
            return String("");
        if (*index < 0)
            Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "Index was outside the bounds of the array.");
        return (*scriptArguments)[size_t(*index)];
    }
    String value;
    if (scriptVariables->TryGetValue(String(key), value))
        return value;
    return String(key);
}
}
