#pragma once
// Which build is running: the source revision, the client version and the build number, read once
// from the build-information text resource. Without the resource or a marker the defaults stand:
// the default revision, the local-build marker as client version, build number 1.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>

namespace Game
{
class BuildVersion
{
public:
    static ScriptRuntime::String get_Revision();
    static ScriptRuntime::String get_ClientVersion();
    static int32_t get_BuildNumber();
    static bool get_isLocalBuild();
    static ScriptRuntime::String get_localBuildMarker();
    static void Load();
};
}
