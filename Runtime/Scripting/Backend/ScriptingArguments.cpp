#include "Runtime/Scripting/Backend/ScriptingArguments.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/Logging/LogAssert.h"

#include <cassert>
#include <cstring>

// A debug build (unoptimised) stops at the caller's mistake; an optimised build refuses the argument
// and logs. (Assertions stay on in every build of this project, so NDEBUG cannot tell them apart.)
void ScriptingArguments::RefuseEleventh()
{
#ifndef __OPTIMIZE__
    assert(!"a script call takes at most ten arguments");
#endif
    ErrorString("A script call takes at most 10 arguments; the argument is not added.");
}

void ScriptingArguments::AddPointer(Kind kind, void* pointer)
{
    if (argumentCount >= kMaxArguments)
    {
        RefuseEleventh();
        return;
    }
    const int i = argumentCount++;
    argumentKinds[i] = kind;
    argumentPointers[i] = pointer;
}

void ScriptingArguments::AddString(const char* utf8)
{
    if (argumentCount >= kMaxArguments)
    {
        RefuseEleventh();
        return;
    }
    AddPointer(kString, scripting_string_new(utf8));
}

void ScriptingArguments::AddObject(ScriptingObject* object) { AddPointer(kObject, object); }
void ScriptingArguments::AddStruct(void* value) { AddPointer(kStruct, value); }
void ScriptingArguments::AddArray(ScriptingArray* array) { AddPointer(kArray, array); }
void ScriptingArguments::AddEnum(int value) { AddValue(kEnum, value); }
void ScriptingArguments::AddInt64(long long value) { AddValue(kInt64, value); }
void ScriptingArguments::AddIntPtr(void* value) { AddValue(kIntPtr, value); }

void ScriptingArguments::AdjustArgumentsToMatchMethod(ScriptingMethod method)
{
    if (method.IsNull())
        return;
    const int parameters = scripting_method_get_argument_count(method);
    if (parameters < argumentCount)
        argumentCount = parameters;
}

bool ScriptingArguments::CheckArgumentsAgainstMethod(ScriptingMethod method) const
{
    return !method.IsNull() && argumentCount == scripting_method_get_argument_count(method);
}
