#include "Runtime/Scripting/Backend/ScriptingArguments.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/Logging/LogAssert.h"

#include <cassert>
#include <cstring>

ScriptingArguments::ScriptingArguments()
{
    std::memset(this, 0, sizeof *this);
}

namespace
{
// A debug build (unoptimised) stops at the caller's mistake; an optimised build refuses the argument
// and logs. (Assertions stay on in every build of this project, so NDEBUG cannot tell them apart.)
bool RefuseEleventh(int count)
{
    if (count < ScriptingArguments::kMaxArguments)
        return false;
#ifndef __OPTIMIZE__
    assert(!"a script call takes at most ten arguments");
#endif
    ErrorString("A script call takes at most 10 arguments; the argument is not added.");
    return true;
}
}

uint64_t* ScriptingArguments::NextValue(Kind kind)
{
    if (RefuseEleventh(argumentCount))
        return nullptr;
    const int i = argumentCount++;
    argumentKinds[i] = kind;
    valueCells[i] = 0;
    argumentPointers[i] = &valueCells[i];
    return &valueCells[i];
}

void ScriptingArguments::AddPointer(Kind kind, void* pointer)
{
    if (RefuseEleventh(argumentCount))
        return;
    const int i = argumentCount++;
    argumentKinds[i] = kind;
    argumentPointers[i] = pointer;
}

void ScriptingArguments::AddBoolean(bool value)
{
    if (uint64_t* cell = NextValue(kBoolean))
        std::memcpy(cell, &value, sizeof value);
}

void ScriptingArguments::AddInt(int value)
{
    if (uint64_t* cell = NextValue(kInt))
        std::memcpy(cell, &value, sizeof value);
}

void ScriptingArguments::AddFloat(float value)
{
    if (uint64_t* cell = NextValue(kFloat))
        std::memcpy(cell, &value, sizeof value);
}

void ScriptingArguments::AddString(const char* utf8)
{
    if (RefuseEleventh(argumentCount))
        return;
    AddPointer(kString, scripting_string_new(utf8));
}

void ScriptingArguments::AddObject(ScriptingObject* object) { AddPointer(kObject, object); }
void ScriptingArguments::AddStruct(void* value) { AddPointer(kStruct, value); }
void ScriptingArguments::AddArray(ScriptingArray* array) { AddPointer(kArray, array); }

void ScriptingArguments::AddEnum(int value)
{
    if (uint64_t* cell = NextValue(kEnum))
        std::memcpy(cell, &value, sizeof value);
}

void ScriptingArguments::AddInt64(long long value)
{
    if (uint64_t* cell = NextValue(kInt64))
        std::memcpy(cell, &value, sizeof value);
}

void ScriptingArguments::AddIntPtr(void* value)
{
    if (uint64_t* cell = NextValue(kIntPtr))
        std::memcpy(cell, &value, sizeof value);
}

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
