#pragma once
// The registration of every internal call, generated from the rows of
// Runtime/ScriptApi/Bindings/InternalCallTable.h: one function Register_<Id> per row, whose only work
// is one scripting_add_internal_call with the full name without parameter list
// ("ReravUveruv.TextAsset::get_text") and the thunk. The script side asks with the parameter list and
// the runtime falls back to the name before "(". A call whose body has not landed has no row: it
// fails only when called, with MissingMethodException.

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"

#include <map>
#include <string>

struct InternalCallRow
{
    const char* name;      // "ReravUveruv.Mathf::NextPowerOfTwo"
    const char* signature; // "ReravUveruv.Mathf::NextPowerOfTwo(System.Int32)"
    const char* registrationName; // "Register_ReravUveruv_Mathf_NextPowerOfTwo"
    const char* thunkName; // "Mathf_CUSTOM_NextPowerOfTwo"
    const void* function;
};

extern const InternalCallRow kInternalCallRows[];
extern const int kInternalCallRowCount;
// Calls registered besides the table's rows (the class library's wall time, the event dispatch's
// component query, the advertising-identifier plugin's getIdfa).
constexpr int kInternalCallsOutsideTheTable = 3;

#define KORVO_DECLARE_ICALL_REGISTRATION(Id, className, methodName, parameters, thunk) void Register_##Id();
KORVO_INTERNAL_CALL_LISTS(KORVO_DECLARE_ICALL_REGISTRATION)
#undef KORVO_DECLARE_ICALL_REGISTRATION

// Calls every registration function once, in table order (before the runtime starts).
void RegisterAllStrippedInternalCalls();
void RegisterAllInternalCalls();

// The rows per class ("ReravUveruv.Mathf" -> 4).
std::map<std::string, int> CountInternalCallsByClass();
