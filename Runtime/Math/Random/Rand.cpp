#include "Runtime/Math/Random/Rand.h"

#include <ctime>

// Sixteen bytes and a clock read: cheap enough for a static initialiser.
static Rand s_ScriptingRand(uint32_t(std::time(nullptr)));

Rand& GetScriptingRand()
{
    return s_ScriptingRand;
}
