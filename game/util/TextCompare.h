#pragma once
// The one culture-aware comparison of display texts (symbols, names): letters compare without
// regard to case first, then lower case before upper case, then by code unit; a null text sorts
// before every other text.

#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game::TextCompare
{
// Negative when a sorts before b, 0 when equal, positive after.
int32_t Compare(const ScriptRuntime::String& a, const ScriptRuntime::String& b);
}
