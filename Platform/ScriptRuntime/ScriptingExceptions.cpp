// The shadow stack, the raise operations and the unhandled-exception entry point.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingConvert.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace ScriptRuntime
{
thread_local constinit ShadowStack t_ShadowStack;

std::vector<StackFrame> CaptureStack()
{
    const ShadowStack& stack = t_ShadowStack;
    const int kept = stack.depth < ShadowStack::kCapacity ? stack.depth : ShadowStack::kCapacity;
    std::vector<StackFrame> frames;
    frames.reserve(size_t(kept));
    for (int i = kept - 1; i >= 0; --i)
    {
        const uintptr_t entry = stack.entries[i];
        if ((entry & 1u) == 0)
            frames.push_back({reinterpret_cast<const ScriptingMethodRecord*>(entry), nullptr, nullptr, 0});
        else
        {
            const StackFrameSite* site = reinterpret_cast<const StackFrameSite*>(entry & ~uintptr_t(1));
            frames.push_back({nullptr, site->function, site->file, site->line});
        }
    }
    return frames;
}

int StackDepth()
{
    return t_ShadowStack.depth;
}

std::string FormatStack(const std::vector<StackFrame>& frames)
{
    std::string text;
    for (const StackFrame& frame : frames)
    {
        if (frame.method)
        {
            text += FullName(frame.method->declaringClass) + ":" + frame.method->name + "(";
            for (size_t i = 0; i < frame.method->parameters.size(); ++i)
                text += (i ? "," : "") + FullName(frame.method->parameters[i]->klass);
            text += ")";
        }
        else
        {
            text += frame.function ? frame.function : "";
            if (frame.file)
                text += Format(" (at %s:%d)", frame.file, frame.line);
        }
        text += "\n";
    }
    return text;
}

// [SECTION] Unhandled exceptions
namespace
{
std::atomic<bool> s_NoExceptions{false};
std::atomic<UnhandledExceptionHandler> s_UnhandledHandler{nullptr};
std::atomic<AssemblyImageLookup> s_AssemblyImages{nullptr};
}

void SetNoExceptionsMode(bool on)
{
    s_NoExceptions.store(on);
}

bool IsNoExceptionsMode()
{
    return s_NoExceptions.load();
}

UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    return s_UnhandledHandler.exchange(handler);
}

void UnhandledException(ScriptingException* exception)
{
    AppDomain::RaiseUnhandledException(exception);
    if (UnhandledExceptionHandler handler = s_UnhandledHandler.load())
        handler(exception);
    else
    {
        const std::string type = exception ? FullName(exception->GetScriptingClass()) : "System.Exception";
        const std::string message = exception ? exception->message.ToUTF8() : std::string();
        std::fprintf(stderr, "Unhandled script exception: %s: %s\n%s", type.c_str(), message.c_str(),
                     exception ? FormatStack(exception->stackTrace).c_str() : "");
    }
    std::abort();
}

void SetAssemblyImageLookup(AssemblyImageLookup lookup)
{
    s_AssemblyImages.store(lookup);
}

ScriptingImage* ImageFromAssemblyIndex(int assemblyIndex)
{
    if (AssemblyImageLookup lookup = s_AssemblyImages.load())
        return lookup(assemblyIndex);
    return assemblyIndex == 0 ? FindImage(kEngineAssemblyName) : nullptr;
}
}

// [SECTION] Raising
namespace Scripting
{
namespace
{
// Formats into the fixed buffer of a raise: a longer message is cut to kMaxExceptionMessage bytes.
struct RaiseMessage
{
    char text[kMaxExceptionMessage + 1];
    RaiseMessage(const char* format, va_list args)
    {
        text[0] = '\0';
        if (format)
            std::vsnprintf(text, sizeof text, format, args);
    }
};

[[noreturn]] void RaiseIn(ScriptingImage* image, const char* nameSpace, const char* className,
                          const RaiseMessage& message)
{
    ScriptingClass* klass = ScriptRuntime::FindClassInImage(image, nameSpace, className);
    ScriptingClass* base = ScriptRuntime::ClassOf<ScriptingException>();
    if (!klass || !scripting_class_has_parent(klass, base))
        klass = base;
    ScriptRuntime::Throw(ScriptRuntime::NewException(klass, message.text));
}
}

void RaiseDotNetExceptionImpl(const char* nameSpace, const char* className, const char* format, va_list args)
{
    RaiseIn(scripting_get_corlib(), nameSpace, className, RaiseMessage(format, args));
}

#define KORVO_RAISE_BODY(image, nameSpace, className) \
    va_list args;                                     \
    va_start(args, format);                           \
    const RaiseMessage message(format, args);         \
    va_end(args);                                     \
    RaiseIn(image, nameSpace, className, message);

void RaiseDotNetException(const char* nameSpace, const char* className, const char* format, ...)
{
    KORVO_RAISE_BODY(scripting_get_corlib(), nameSpace, className)
}

void RaiseNullException(const char* format, ...)
{
    KORVO_RAISE_BODY(scripting_get_corlib(), "System", "NullReferenceException")
}

void RaiseArgumentException(const char* format, ...)
{
    KORVO_RAISE_BODY(scripting_get_corlib(), "System", "ArgumentException")
}

void RaiseInvalidOperationException(const char* format, ...)
{
    KORVO_RAISE_BODY(scripting_get_corlib(), "System", "InvalidOperationException")
}

void RaiseSecurityException(const char* format, ...)
{
    KORVO_RAISE_BODY(scripting_get_corlib(), "System.Security", "SecurityException")
}

void RaiseZamoException(const char* format, ...)
{
    KORVO_RAISE_BODY(ScriptRuntime::ImageFromAssemblyIndex(0), kEngineNameSpace, "KorvoException")
}
#undef KORVO_RAISE_BODY

void RaiseNullExceptionObject(ScriptingObject*)
{
    ScriptRuntime::Throw(ScriptRuntime::NewException(
        ScriptRuntime::FindClassInImage(scripting_get_corlib(), "System", "NullReferenceException"), ""));
}
}
