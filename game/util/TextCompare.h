#pragma once
// The one culture-aware comparison of display texts (names, symbols): letters compare without
// regard to case first, then lower case before upper case, then by code unit; a null text sorts
// before every other. A total order, so sorts stay well defined.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>

namespace Game::TextCompare
{
// Negative, 0 or positive.
int32_t Compare(const ScriptRuntime::String& a, const ScriptRuntime::String& b);
}
