#pragma once
// Script exceptions. A script exception object derives from System.Exception (ScriptingException);
// throwing one is a C++ exception, ThrownScriptException, that carries a reference to it. The invoke
// operations catch it, and any other std::exception as a System.Exception, into their out-parameter.
// An exception copies the shadow stack when it is made.
//
// The raise operations of namespace Scripting format a message (at most 5,119 characters), make the
// exception and throw it; they never return. Internal-call bodies raise and do not catch.

#include "Platform/ScriptRuntime/ScriptingStack.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdarg>
#include <exception>
#include <string>
#include <vector>

class ScriptingException : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ScriptingException, ScriptingObject)

    ScriptRuntime::String message;
    ScriptRuntime::Ref<ScriptingException> innerException;
    // The shadow stack when the exception was made, innermost first.
    std::vector<ScriptRuntime::StackFrame> stackTrace;
    int32_t hResult = int32_t(0x80131500);

    ScriptingException() : stackTrace(ScriptRuntime::CaptureStack()) {}
};

namespace ScriptRuntime
{
class ThrownScriptException : public std::exception
{
public:
    explicit ThrownScriptException(Ref<ScriptingException> exception);
    const char* what() const noexcept override { return m_What.c_str(); }
    ScriptingException* GetException() const { return m_Exception.Get(); }
    // "System.NullReferenceException"
    std::string GetTypeName() const;

private:
    Ref<ScriptingException> m_Exception;
    std::string m_What;
};

// A new exception of the class (System.Exception or a subclass) with the message.
ScriptingException* NewException(ScriptingClass* exceptionClass, const char* message);
// A new exception of the corlib class of that name ("NullReferenceException"); System.Exception
// when there is none.
ScriptingException* NewCorlibException(const char* className, const char* message);
[[noreturn]] void Throw(ScriptingException* exception);
[[noreturn]] void ThrowCorlibException(const char* className, const char* message);

// The exception a boundary stores for the current C++ exception: the carried script exception, or a
// System.Exception with the message of a std::exception.
ScriptingException* ExceptionFromCurrent();

// The runtime's no-exceptions mode: an exception that reaches an engine boundary is fatal and goes to
// the unhandled-exception entry point, which does not return. The handler is replaceable; the
// default logs to standard error and aborts. A handler that returns aborts too.
void SetNoExceptionsMode(bool on);
bool IsNoExceptionsMode();
using UnhandledExceptionHandler = void (*)(ScriptingException* exception);
// Returns the handler it replaces; null restores the default.
UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);
[[noreturn]] void UnhandledException(ScriptingException* exception);

// The exception classes of the class library, one C++ type each.
#define KORVO_CORLIB_EXCEPTIONS(X)                                  \
    X(SystemException, ScriptingException)                         \
    X(ArgumentException, SystemException)                          \
    X(ArgumentNullException, ArgumentException)                    \
    X(ArgumentOutOfRangeException, ArgumentException)              \
    X(IndexOutOfRangeException, SystemException)                   \
    X(InvalidCastException, SystemException)                       \
    X(InvalidOperationException, SystemException)                  \
    X(NotSupportedException, SystemException)                      \
    X(NotImplementedException, SystemException)                    \
    X(NullReferenceException, SystemException)                     \
    X(OutOfMemoryException, SystemException)                       \
    X(TypeLoadException, SystemException)                          \
    X(MemberAccessException, SystemException)                      \
    X(MissingMemberException, MemberAccessException)               \
    X(MissingMethodException, MissingMemberException)              \
    X(TargetParameterCountException, SystemException)             \
    X(FormatException, SystemException)                            \
    X(ArithmeticException, SystemException)                        \
    X(OverflowException, ArithmeticException)

#define KORVO_DECLARE_EXCEPTION(name, base)                         \
    class name : public base                                        \
    {                                                               \
        KORVO_SCRIPT_CLASS(name, base)                              \
    };
KORVO_CORLIB_EXCEPTIONS(KORVO_DECLARE_EXCEPTION)
KORVO_DECLARE_EXCEPTION(SecurityException, SystemException) // System.Security
KORVO_DECLARE_EXCEPTION(MarshalDirectiveException, SystemException) // System.Runtime.InteropServices
#undef KORVO_DECLARE_EXCEPTION

// The image the class of RaiseZamoException is looked up in: the script manager's assembly of index
// 0. Until one is installed, the engine image ("ReravUveruv.dll").
using AssemblyImageLookup = ScriptingImage* (*)(int assemblyIndex);
void SetAssemblyImageLookup(AssemblyImageLookup lookup);
ScriptingImage* ImageFromAssemblyIndex(int assemblyIndex);
}

#define KORVO_RAISE_FORMAT __attribute__((format(printf, 1, 2)))
namespace Scripting
{
// The longest message a raise keeps, in bytes of UTF-8.
inline constexpr size_t kMaxExceptionMessage = 5119;

// Raises an exception of the class named in the class library.
[[noreturn]] void RaiseDotNetExceptionImpl(const char* nameSpace, const char* className, const char* format,
                                           va_list args);
[[noreturn]] void RaiseDotNetException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseNullException(const char* format, ...) KORVO_RAISE_FORMAT;
[[noreturn]] void RaiseArgumentException(const char* format, ...) KORVO_RAISE_FORMAT;
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) KORVO_RAISE_FORMAT;
[[noreturn]] void RaiseSecurityException(const char* format, ...) KORVO_RAISE_FORMAT;
// ReravUveruv.KorvoException, from the image of assembly index 0.
[[noreturn]] void RaiseZamoException(const char* format, ...) KORVO_RAISE_FORMAT;
// A null-reference exception with an empty message; the object is not consulted.
[[noreturn]] void RaiseNullExceptionObject(ScriptingObject* object);

// The argument when it is not null; otherwise a null-reference exception with the message "(null)".
template <class T>
T* RaiseIfNull(T* pointer)
{
    if (!pointer)
        RaiseNullException("(null)");
    return pointer;
}
}
#undef KORVO_RAISE_FORMAT
