#pragma once
// Script exceptions. A script exception object derives from System.Exception (ScriptingException);
// throwing one is a C++ exception, ThrownScriptException, that carries a reference to it. The invoke
// operations catch it, and any other std::exception as a System.Exception, into their out-parameter.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <exception>
#include <string>

class ScriptingException : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ScriptingException, ScriptingObject)

    ScriptRuntime::String message;
    ScriptRuntime::Ref<ScriptingException> innerException;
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
    X(NullReferenceException, SystemException)                     \
    X(OutOfMemoryException, SystemException)                       \
    X(TypeLoadException, SystemException)                          \
    X(MemberAccessException, SystemException)                      \
    X(MissingMemberException, MemberAccessException)               \
    X(MissingMethodException, MissingMemberException)              \
    X(TargetParameterCountException, SystemException)

#define KORVO_DECLARE_EXCEPTION(name, base)                         \
    class name : public base                                        \
    {                                                               \
        KORVO_SCRIPT_CLASS(name, base)                              \
    };
KORVO_CORLIB_EXCEPTIONS(KORVO_DECLARE_EXCEPTION)
#undef KORVO_DECLARE_EXCEPTION
}
