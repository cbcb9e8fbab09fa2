#pragma once
// Which server installation the client talks to: the console's persistent override of the game
// server (kept by the local configuration in the player preferences), else the configuration of
// the target a deep link names at start, else the default configuration's game server.

#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class ServerTargets
{
public:
    // Once, after the default configuration is loaded: the deep link's server parameter compared
    // exactly with the target names in order; the first match keeps the token under that target's
    // key, then merges the target's configuration over the default. No match changes nothing.
    // Returns whether a target was chosen.
    static bool ChooseTarget();
};

class ServerOverride
{
public:
    static bool get_HasServerForAssets();
    static ScriptRuntime::String get_ServerForAssets(); // "" when absent
    // The configuration's game server again, and no asset server.
    static void ResetOverride();
    // Every request goes to the server, while the assets keep coming from the game server of the
    // configuration (ResetOverride first, so two overrides in a row remember the configuration's).
    static void OverrideServerWithoutAssets(ScriptRuntime::String server);
    static ScriptRuntime::String Description();
};
}
