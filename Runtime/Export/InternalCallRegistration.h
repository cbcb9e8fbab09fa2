#pragma once
// The list of internal calls: one row per call, its full name without the parameter list
// ("ReravUveruv.TextAsset::get_text") and its native function, grouped by class in the order of the
// classes' full names compared without regard to case. The script side asks with the parameter
// list and the runtime falls back to the name before "(". A call whose body has not landed is
// simply not listed: it fails only when called, with MissingMethodException.

#include <map>
#include <string>

struct InternalCallRow
{
    const char* name;
    const void* function;
};

extern const InternalCallRow kInternalCallRows[];
extern const int kInternalCallRowCount;

// Registers every row (before the runtime starts).
void RegisterAllStrippedInternalCalls();
void RegisterAllInternalCalls();

// The rows per class ("ReravUveruv.Mathf" -> 3).
std::map<std::string, int> CountInternalCallsByClass();
