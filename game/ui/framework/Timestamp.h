#pragma once
// Timestamp: a moment on the application clock, the seconds of the local wall clock (through the
// engine's injectable clock, SystemClock) since the clock's origin, as a 32-bit float; 0 or less is
// undefined, the default. The server sends every moment as seconds from its response; FromOffset
// makes them points on this clock, so timers compare and count down without asking again.
//
// The origin is read once, at the first use in the process, and set one second before that
// reading, so the clock's first moment is already a defined time. A float holds the clock to about
// a millisecond for the first hours and to 1 s after about 97 days (2^23 s) of running; timers
// need whole seconds. Changing the device clock moves the application clock by as much.
//
// TimeUtil: server epoch values as calendar times, and how long ago something happened.
// FormatUtil: identifiers with underscores as titles.

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <string_view>

namespace Game
{
class IStreamSerializer;

struct Timestamp
{
    float time = 0.0f;

    Timestamp() = default;
    explicit Timestamp(float at) : time(at) {}

    // The application clock now.
    static float get_realtimeSinceStartup();
    static float Now() { return get_realtimeSinceStartup(); }
    // Now plus the seconds when they are 0 or more; undefined for a negative number (or NaN).
    static Timestamp FromOffset(float seconds);

    bool get_IsDefined() const { return time > 0.0f; }
    bool IsDefined() const { return get_IsDefined(); }
    // max(0, time - now) and max(0, now - time).
    float get_SecondsFromNow() const;
    float SecondsFromNow() const { return get_SecondsFromNow(); }
    float get_SecondsToNow() const;
    // Defined, and the moment has come / lies ahead. An undefined one is neither.
    bool get_IsComplete() const { return get_IsDefined() && get_SecondsFromNow() <= 0.0f; }
    bool get_IsIncomplete() const { return get_IsDefined() && get_SecondsFromNow() > 0.0f; }

    // The time left, truncated to whole seconds: days "{0}d {1}h {2}m", hours "h:mm:ss", minutes
    // "m:ss", seconds "0:ss"; the short form "{0}d {1}h", "{0}h {1}m" or "{0}m".
    ScriptRuntime::String FormatSecondsFromNow() const;
    static ScriptRuntime::String FormatSecondsFromNow(double seconds);
    ScriptRuntime::String FormatSecondsFromNowShort() const;
    static ScriptRuntime::String FormatSecondsFromNowShort(double seconds);

    friend bool operator<(Timestamp a, Timestamp b) { return a.time < b.time; }
    friend bool operator>(Timestamp a, Timestamp b) { return a.time > b.time; }
    friend bool operator<=(Timestamp a, Timestamp b) { return a.time <= b.time; }
    friend bool operator>=(Timestamp a, Timestamp b) { return a.time >= b.time; }
};

class TimeUtil
{
public:
    // 1970-01-01 00:00:00 UTC.
    static ScriptRuntime::DateTime get_epoch();
    // "h:mm:ss" above 3600 seconds, else "m:ss" (3600 shows as 60:00).
    static ScriptRuntime::String SecsToString(int32_t seconds);
    static ScriptRuntime::DateTime TimeSinceHeartbeat(int64_t seconds);
    static ScriptRuntime::DateTime TimeSinceEpoch(int64_t milliseconds);
    // How long ago (or ahead: the same text) the moment is from UTC now.
    static ScriptRuntime::String FormatTimeAgo(ScriptRuntime::DateTime when);
    static ScriptRuntime::String FormatTimeAgo(int64_t seconds);
};

class FormatUtil
{
public:
    // "crew_member_name" gives "Crew Member Name"; null stays null. Nothing is lower-cased.
    static ScriptRuntime::String SnakeToTitleCase(const ScriptRuntime::String& text);
};

namespace JsonSerializableExtensions
{
// Loading only, and only when the key is present: null gives the undefined timestamp, any other
// value is seconds from now (FromOffset). True when it read the field. Timestamps are never saved.
bool SerializeTimestamp(IStreamSerializer& stream, std::string_view key, Timestamp& timestamp);
}
}
