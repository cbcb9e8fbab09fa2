#pragma once
// A moment on the application clock (real seconds since start-up, Time.realtimeSinceStartup), as
// a float; 0 means undefined.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <string_view>

namespace Game
{
class IStreamSerializer;

struct Timestamp
{
    float value = 0.0f;

    static float Now();
    // Now plus the seconds; undefined for a negative number.
    static Timestamp FromOffset(float seconds);
    bool IsDefined() const { return value != 0.0f; }
    // Defined and not in the future.
    bool get_IsComplete() const { return IsDefined() && value <= Now(); }
    // The seconds left (0 once complete or undefined).
    float SecondsFromNow() const;
    // The time left as "h:mm:ss" (hours only when there are any: "m:ss").
    ScriptRuntime::String FormatSecondsFromNow() const;
};

namespace JsonSerializableExtensions
{
// When loading and the key is present: a number of seconds from now, stored as FromOffset of it.
// Otherwise nothing (a missing member leaves the timestamp as it was).
void SerializeTimestamp(IStreamSerializer& stream, std::string_view key, Timestamp& timestamp);
}
}
