#pragma once
// System.Convert's Base64 forms and System.AppDomain's unhandled-exception event, of the class
// library.

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <string>
#include <string_view>

class ScriptingException;

namespace ScriptRuntime
{
class ImageBuilder;

// Base64 of RFC 4648: the standard alphabet with '=' padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
// False for text that is not Base64: a character outside the alphabet, a length (white space
// left out) that is not a multiple of 4, or misplaced padding.
bool Base64Decode(std::string_view text, std::string& bytes);

class Convert final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Convert, ScriptingObject)
public:
    // ArgumentNullException for null.
    static String ToBase64String(Ref<Array<uint8_t>> bytes);
    // ArgumentNullException for null, FormatException for text that is not Base64.
    static Ref<Array<uint8_t>> FromBase64String(String text);
};

class UnhandledExceptionEventArgs final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(UnhandledExceptionEventArgs, ScriptingObject)
public:
    Ref<ScriptingObject> exceptionObject;
    bool isTerminating = true;
    Ref<ScriptingObject> get_ExceptionObject() { return exceptionObject; }
    bool get_IsTerminating() { return isTerminating; }
};

using UnhandledExceptionEventHandler = Delegate<void(Ref<ScriptingObject>, Ref<UnhandledExceptionEventArgs>)>;

// The one domain: its unhandled-exception event is raised, on the thread where the exception
// escaped, before the unhandled-exception handler runs.
class AppDomain final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AppDomain, ScriptingObject)
public:
    static Ref<AppDomain> get_CurrentDomain();
    void add_UnhandledException(UnhandledExceptionEventHandler handler);
    void remove_UnhandledException(UnhandledExceptionEventHandler handler);
    // Raises the event with the exception; a listener's own exception is dropped.
    static void RaiseUnhandledException(ScriptingException* exception);
    static void ResetForTests();
};

void RegisterConvertClasses(ImageBuilder& image);
}
