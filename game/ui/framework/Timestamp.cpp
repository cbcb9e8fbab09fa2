#include "game/ui/framework/Timestamp.h"

#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/Time.h"

#include <cmath>
#include <cstdio>

namespace Game
{
float Timestamp::Now() { return ReravUveruv::Time::get_realtimeSinceStartup(); }

Timestamp Timestamp::FromOffset(float seconds)
{
    if (!(seconds >= 0.0f))
        return Timestamp();
    return Timestamp{Now() + seconds};
}

float Timestamp::SecondsFromNow() const
{
    if (!IsDefined())
        return 0.0f;
    const float left = value - Now();
    return left > 0.0f ? left : 0.0f;
}

ScriptRuntime::String Timestamp::FormatSecondsFromNow() const
{
    const long total = long(std::ceil(SecondsFromNow()));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return ScriptRuntime::String(text);
}

void JsonSerializableExtensions::SerializeTimestamp(IStreamSerializer& stream, std::string_view key, Timestamp& timestamp)
{
    if (!stream.isLoading() || !stream.HasKey(key))
        return;
    float seconds = 0.0f;
    if (stream.Serialize(key, seconds))
        timestamp = Timestamp::FromOffset(seconds);
}
}
