#pragma once
// The class library's text of objects and its composite formatting ("{0} of {1}").

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

class ScriptingException;

namespace ScriptRuntime
{
// An object's text: a string itself, a boxed primitive its value, an exception its full text, any
// other object its class's full name. Null gives the empty text.
std::string ObjectToString(ScriptingObject* object);

// "System.InvalidOperationException: message", each inner exception after " ---> ", then the stack
// of the outermost exception.
std::string ExceptionToString(ScriptingException* exception);

// Composite formatting: "{index[,alignment][:format]}" placeholders, "{{" and "}}" for literal
// braces. The format part applies to boxed numbers in the invariant (C-locale) forms: the standard
// letters C, D, E, F, G, N, P, R and X with an optional precision of up to two digits, and custom
// patterns of 0, #, the point, group and scale commas, %, ';' sections and quoted literals; other
// objects ignore it. A malformed format, a format the number does not take (D or X of a real), or
// an index with no argument raises System.FormatException. A null format raises
// System.ArgumentNullException. A null argument array counts as no arguments.
String FormatComposite(const String& format, Array<Ref<ScriptingObject>>* arguments);
}
