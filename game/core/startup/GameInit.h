#pragma once
// The start-up component's services that other parts of the game call before it is built in
// full: the environment information overlay, whose text is kept as the overlay would show it.

#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class GameInit
{
public:
    // Shows the text on the environment overlay (the latest text stays shown).
    static void DisplayEnvironentInfo(ScriptRuntime::String info);
    // The overlay's text; null while nothing was shown.
    static ScriptRuntime::String get_EnvironmentInfoText();
    // How many times the overlay was shown.
    static int32_t get_EnvironmentInfoShowCount();
};
}
