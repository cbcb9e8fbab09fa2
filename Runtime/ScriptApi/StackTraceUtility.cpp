#include "Runtime/ScriptApi/StackTraceUtility.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <string_view>

namespace ReravUveruv
{
namespace
{
using namespace StackTraceText;

std::string s_ProjectFolder;
InternalCall<void (*)()> s_NativeUnhandled(
    KORVO_ICALL_SIGNATURE(ReravUveruv_UnhandledExceptionHandler_NativeUnhandledExceptionHandler));

// [SECTION] Marked frames: "void Game::Boss::Enrage(int, const char*) const"
struct ParsedSignature
{
    std::string nameSpace, type, method;
    std::vector<std::string> parameters;
};

// The parts of a qualified C++ name between the "::" outside template brackets.
std::vector<std::string_view> SplitQualifiedName(std::string_view name)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    size_t partStart = 0;
    for (size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] == '<')
            ++depth;
        else if (name[i] == '>')
            --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':')
        {
            parts.push_back(name.substr(partStart, i - partStart));
            partStart = i + 2;
            ++i;
        }
    }
    parts.push_back(name.substr(partStart));
    return parts;
}

// The part after the last "::", with qualifiers and pointer marks dropped.
std::string ShortTypeName(std::string_view text)
{
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' '))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '&' || s.back() == '*'))
            s.remove_suffix(1);
        return s;
    };
    text = trim(text);
    if (text.substr(0, 6) == "const ")
        text = trim(text.substr(6));
    if (text.size() > 6 && text.substr(text.size() - 6) == " const")
        text = trim(text.substr(0, text.size() - 6));
    return std::string(SplitQualifiedName(text).back());
}

bool ParseSignatureText(std::string_view signature, ParsedSignature& out)
{
    // The parameter list opens at the first "(" at template depth 0.
    int depth = 0;
    size_t open = std::string_view::npos;
    for (size_t i = 0; i < signature.size(); ++i)
    {
        const char c = signature[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '(' && depth == 0)
        {
            open = i;
            break;
        }
    }
    if (open == std::string_view::npos)
        return false;
    // The qualified name runs back to a space at depth 0.
    size_t nameStart = 0;
    depth = 0;
    for (size_t i = open; i-- > 0;)
    {
        const char c = signature[i];
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (c == ' ' && depth == 0)
        {
            nameStart = i + 1;
            break;
        }
    }
    std::vector<std::string_view> parts = SplitQualifiedName(signature.substr(nameStart, open - nameStart));
    out.method = parts.back();
    parts.pop_back();
    if (!parts.empty())
    {
        out.type = parts.back();
        parts.pop_back();
    }
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i)
            out.nameSpace += kNamespaceSeparator;
        out.nameSpace += parts[i];
    }
    // Parameters up to the matching ")".
    size_t close = open + 1;
    depth = 0;
    size_t paramStart = open + 1;
    for (; close < signature.size(); ++close)
    {
        const char c = signature[close];
        if (c == '<' || c == '(')
            ++depth;
        else if ((c == '>' || c == ')') && depth > 0)
            --depth;
        else if (c == ')' || (c == ',' && depth == 0))
        {
            const std::string parameter = ShortTypeName(signature.substr(paramStart, close - paramStart));
            if (!parameter.empty() && parameter != "void")
                out.parameters.push_back(parameter);
            paramStart = close + 1;
            if (c == ')')
                break;
        }
    }
    return true;
}

// Anonymous namespaces are left out of the name ("(anonymous namespace)" would also open a bracket).
std::string WithoutAnonymousNamespaces(std::string_view signature)
{
    std::string text(signature);
    for (const char* anonymous : {"(anonymous namespace)::", "{anonymous}::"})
        for (size_t at; (at = text.find(anonymous)) != std::string::npos;)
            text.erase(at, std::strlen(anonymous));
    return text;
}

// A marked frame's signature is static text: each thread parses it once.
const ParsedSignature* ParseSignature(const char* signature)
{
    thread_local std::unordered_map<const char*, std::unique_ptr<ParsedSignature>> t_Parsed;
    auto found = t_Parsed.find(signature);
    if (found == t_Parsed.end())
    {
        auto parsed = std::make_unique<ParsedSignature>();
        if (!ParseSignatureText(WithoutAnonymousNamespaces(signature), *parsed) || parsed->type.empty())
            parsed.reset();
        found = t_Parsed.emplace(signature, std::move(parsed)).first;
    }
    return found->second.get();
}

bool IsNoLocationClass(std::string_view type, std::string_view nameSpace)
{
    for (const auto& pair : kNoLocationClasses)
        if (type == pair[0] && nameSpace == pair[1])
            return true;
    return false;
}

void AppendLocation(std::string& out, const char* file, int line)
{
    std::string_view path(file);
    const std::string& folder = s_ProjectFolder;
    if (!folder.empty() && path.substr(0, folder.size()) == folder)
        path.remove_prefix(folder.size());
    out += kLocationPrefix;
    out += path;
    out += kClassMethodSeparator;
    out += std::to_string(line);
    out += kCloseBracket;
}

void AppendFrame(std::string& out, std::string_view nameSpace, std::string_view type, std::string_view method,
                 const std::vector<std::string_view>& parameters, const char* file, int line)
{
    if (!nameSpace.empty())
    {
        out += nameSpace;
        out += kNamespaceSeparator;
    }
    out += type;
    out += kClassMethodSeparator;
    out += method;
    out += kOpenBracket;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (i)
            out += kParameterSeparator;
        out += parameters[i];
    }
    out += kCloseBracket;
    if (file && !IsNoLocationClass(type, nameSpace))
        AppendLocation(out, file, line);
    out += kLineEnd;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
bool IsSystemText(std::string_view text)
{
    for (const char* prefix : kSystemPrefixes)
        if (StartsWith(text, prefix))
            return true;
    return false;
}

void RemoveAll(std::string& text, std::string_view what)
{
    if (what.empty())
        return;
    size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos)
        text.erase(at, what.size());
}

// The current stack beginning with the caller of the extraction: the extraction's own thunk frame,
// when it was called through one, is left out.
std::vector<ScriptRuntime::StackFrame> CallerStack()
{
    std::vector<ScriptRuntime::StackFrame> frames = ScriptRuntime::CaptureStack();
    if (!frames.empty() && frames.front().method &&
        frames.front().method->declaringClass == ScriptRuntime::ClassOf<StackTraceUtility>())
        frames.erase(frames.begin());
    return frames;
}

void OnRuntimeUnhandledException(ScriptingException* exception)
{
    UnhandledExceptionHandler::HandleUnhandledException(Ref<ScriptingObject>(), Ref<ScriptingObject>(exception));
}
} // namespace

// [SECTION] StackTraceUtility
void StackTraceUtility::SetProjectFolder(String folder) { s_ProjectFolder = folder.ToUTF8(); }
const std::string& StackTraceUtility::GetProjectFolder() { return s_ProjectFolder; }

String StackTraceUtility::ExtractStackTrace() { return String(ExtractFormattedStackTrace(CallerStack())); }

std::string StackTraceUtility::ExtractFormattedStackTrace(const std::vector<ScriptRuntime::StackFrame>& frames)
{
    std::string out;
    out.reserve(255);
    std::vector<std::string_view> parameters;
    for (const ScriptRuntime::StackFrame& frame : frames)
    {
        parameters.clear();
        if (frame.method)
        {
            const ScriptingClass* type = frame.method->declaringClass;
            if (!type)
                continue;
            for (const ScriptingType* parameter : frame.method->parameters)
                parameters.push_back(parameter && parameter->klass ? std::string_view(parameter->klass->name) : std::string_view());
            AppendFrame(out, type->nameSpace, type->name, frame.method->name, parameters, nullptr, 0);
        }
        else if (frame.function)
        {
            const ParsedSignature* signature = ParseSignature(frame.function);
            if (!signature)
                continue;
            for (const std::string& parameter : signature->parameters)
                parameters.push_back(parameter);
            AppendFrame(out, signature->nameSpace, signature->type, signature->method, parameters, frame.file, frame.line);
        }
    }
    return out;
}

void StackTraceUtility::ExtractStringFromExceptionInternal(Ref<ScriptingObject> exceptionObject, String* message,
                                                           String* stackTrace)
{
    if (!exceptionObject.Get())
        Scripting::RaiseArgumentException("%s", kNullExceptionMessage);
    if (!scripting_class_has_parent(exceptionObject->GetScriptingClass(), ScriptRuntime::ClassOf<ScriptingException>()))
        Scripting::RaiseArgumentException("%s", kNotExceptionMessage);
    ScriptingException* exception = static_cast<ScriptingException*>(exceptionObject.Get());
    std::string trace;
    std::string name;
    if (message)
        *message = String("");
    for (ScriptingException* current = exception; current; current = current->innerException.Get())
    {
        const std::string own = ExtractFormattedStackTrace(current->stackTrace);
        trace = trace.empty() ? own : own + kLineEnd + trace;
        name = current->GetScriptingClass()->name;
        const std::string text = current->message.ToUTF8();
        if (text.find_first_not_of(" \t\r\n\v\f") != std::string::npos)
            name += kTypeMessageSeparator + text;
        if (message)
            *message = String(name);
        if (current->innerException.Get())
            trace = kInnerExceptionPrefix + name + kLineEnd + trace;
    }
    std::string text;
    text.reserve(trace.size() * 2 + 512);
    text += trace;
    text += kLineEnd;
    text += ExtractFormattedStackTrace(CallerStack());
    if (stackTrace)
        *stackTrace = String(text);
}

bool StackTraceUtility::IsSystemStacktraceType(Ref<ScriptingObject> name)
{
    ScriptingObject* object = Scripting::RaiseIfNull(name.Get());
    if (object->GetScriptingClass() != ScriptRuntime::ClassOf<ScriptingString>())
        ScriptRuntime::ThrowCorlibException("InvalidCastException", "Specified cast is not valid.");
    return IsSystemText(scripting_cpp_string_for(static_cast<ScriptingString*>(object)));
}

String StackTraceUtility::PostprocessStacktrace(String stackTrace, bool strip)
{
    if (stackTrace.IsNull())
        return String("");
    const std::string input = stackTrace.ToUTF8();
    std::vector<std::string> lines;
    for (size_t start = 0;;)
    {
        const size_t end = input.find('\n', start);
        std::string_view line = std::string_view(input).substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && std::strchr(" \t\r\v\f", line.front()))
            line.remove_prefix(1);
        while (!line.empty() && std::strchr(" \t\r\v\f", line.back()))
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string out;
    out.reserve(input.size());
    const std::string& folder = s_ProjectFolder;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        if (line.empty() || StartsWith(line, kMarkers[1]))
            continue;
        if (strip && StartsWith(line, kMarkers[2]))
            break;
        if (strip && i + 1 < lines.size() && IsSystemText(line))
        {
            if (IsSystemText(lines[i + 1]))
                continue;
            const size_t cut = line.find(kMarkers[3]);
            if (cut != std::string::npos)
                line.erase(cut);
        }
        if (line.find(kMarkers[4]) != std::string::npos || line.find(kMarkers[5]) != std::string::npos ||
            line.find(kMarkers[6]) != std::string::npos)
            continue;
        if (strip && StartsWith(line, kMarkers[7]) && EndsWith(line, kMarkers[8]))
            continue;
        if (StartsWith(line, kMarkers[9]))
            line.erase(0, 3);
        const size_t from = line.find(kMarkers[10]);
        if (from != std::string::npos)
        {
            const size_t to = line.find(kMarkers[8], from);
            if (to != std::string::npos && to > from)
                line.erase(from, to + std::strlen(kMarkers[8]) - from);
        }
        RemoveAll(line, kMarkers[11]);
        if (folder.empty())
            Scripting::RaiseArgumentException("%s", "String cannot be of zero length.\nParameter name: oldValue");
        RemoveAll(line, folder);
        for (char& c : line)
            if (c == '\\')
                c = '/';
        const size_t at = line.rfind(kMarkers[12]);
        if (at != std::string::npos)
        {
            line.replace(at, 5, kLocationPrefix);
            line += kCloseBracket;
        }
        out += line;
        out += kLineEnd;
    }
    return String(out);
}

// [SECTION] UnhandledExceptionHandler
void UnhandledExceptionHandler::RegisterUECatcher()
{
    ScriptRuntime::SetUnhandledExceptionHandler(&OnRuntimeUnhandledException);
}

void UnhandledExceptionHandler::HandleUnhandledException(Ref<ScriptingObject>, Ref<ScriptingObject> exceptionObject)
{
    ScriptingObject* object = exceptionObject.Get();
    if (object && scripting_class_has_parent(object->GetScriptingClass(), ScriptRuntime::ClassOf<ScriptingException>()))
        PrintException(String(kUnhandledExceptionTitle), Ref<ScriptingException>(static_cast<ScriptingException*>(object)));
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::PrintException(String title, Ref<ScriptingException> exception)
{
    if (!exception.Get())
        return;
    Debug::LogError(Ref<ScriptingObject>(String(title.ToUTF8() + ScriptRuntime::ExceptionToString(exception.Get())).Get()));
    for (ScriptingException* inner = exception->innerException.Get(); inner; inner = inner->innerException.Get())
        Debug::LogError(Ref<ScriptingObject>(String(kInnerExceptionTitle + ScriptRuntime::ExceptionToString(inner)).Get()));
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler() { s_NativeUnhandled(); }

// [SECTION] KorvoException
Ref<KorvoException> KorvoException::New() { return New(String(kKorvoExceptionDefaultMessage), Ref<ScriptingException>()); }
Ref<KorvoException> KorvoException::New(String message) { return New(std::move(message), Ref<ScriptingException>()); }
Ref<KorvoException> KorvoException::New(String message, Ref<ScriptingException> inner)
{
    Ref<KorvoException> exception(static_cast<KorvoException*>(ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<KorvoException>())));
    exception->message = std::move(message);
    exception->innerException = std::move(inner);
    exception->hResult = kHResult;
    return exception;
}
void KorvoException::Init()
{
    message = String(kKorvoExceptionDefaultMessage);
    hResult = kHResult;
}

// [SECTION] Registration
void RegisterStackTraceClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StackTraceUtility>(kEngineNameSpace, "StackTraceUtility")
        .TypeAttributes(kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder")
        .Method<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace")
        .Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal")
        .Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace")
        .Method<&StackTraceUtility::IsSystemStacktraceType>("IsSystemStacktraceType");
    image.Class<UnhandledExceptionHandler>(kEngineNameSpace, "UnhandledExceptionHandler")
        .TypeAttributes(kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&UnhandledExceptionHandler::RegisterUECatcher>("RegisterUECatcher")
        .Method<&UnhandledExceptionHandler::HandleUnhandledException>("HandleUnhandledException")
        .Method<&UnhandledExceptionHandler::PrintException>("PrintException")
        .Method<&UnhandledExceptionHandler::NativeUnhandledExceptionHandler>("NativeUnhandledExceptionHandler");
}
}
