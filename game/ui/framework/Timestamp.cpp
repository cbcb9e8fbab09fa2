#include "game/ui/framework/Timestamp.h"

#include <algorithm>
#include <limits>

#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>
#include <cstdio>
#include <cwctype>

namespace Game
{
namespace
{
namespace Ui = Protocol::Ui;
constexpr int64_t kTicksPerSecond = 10000000;

int64_t s_OriginTicks = 0;
bool s_HasOrigin = false;
[[maybe_unused]] const bool s_OriginReset = (ScriptRuntime::RegisterResetHook("Timestamp.origin", [] { s_HasOrigin = false; }), true);

int64_t LocalTicksNow() { return ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_now()); }

template <class... A>
ScriptRuntime::String Printed(const char* format, A... values)
{
    char text[96];
    std::snprintf(text, sizeof text, format, values...);
    return ScriptRuntime::String(text);
}

struct Split
{
    long long days, hours, minutes, seconds;
};
Split SplitSeconds(double seconds)
{
    const long long total = seconds > 0 ? (long long)std::min(seconds, 9.2e18) : 0;
    return Split{total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
}

ScriptRuntime::DateTime UtcFromTicks(int64_t ticks)
{
    return ScriptRuntime::DateTime{uint64_t(ticks) | (uint64_t(1) << ReravUveruv::kDateTimeKindShift)};
}
}

float Timestamp::get_realtimeSinceStartup()
{
    const int64_t now = LocalTicksNow();
    if (!s_HasOrigin)
    {
        s_OriginTicks = now - kTicksPerSecond;
        s_HasOrigin = true;
    }
    return float(double(now - s_OriginTicks) / double(kTicksPerSecond));
}

Timestamp Timestamp::FromOffset(float seconds)
{
    if (!(seconds >= 0.0f))
        return Timestamp();
    return Timestamp(get_realtimeSinceStartup() + seconds);
}

float Timestamp::get_SecondsFromNow() const { return std::max(0.0f, time - get_realtimeSinceStartup()); }
float Timestamp::get_SecondsToNow() const { return std::max(0.0f, get_realtimeSinceStartup() - time); }

ScriptRuntime::String Timestamp::FormatSecondsFromNow() const { return FormatSecondsFromNow(std::trunc(get_SecondsFromNow())); }

ScriptRuntime::String Timestamp::FormatSecondsFromNow(double seconds)
{
    const Split s = SplitSeconds(seconds);
    if (s.days > 0)
        return Printed(Ui::kTimeLeftDays, s.days, s.hours, s.minutes);
    if (s.hours > 0)
        return Printed(Ui::kTimeLeftHours, s.hours, s.minutes, s.seconds);
    if (s.minutes > 0)
        return Printed(Ui::kTimeLeftMinutes, s.minutes, s.seconds);
    return Printed(Ui::kTimeLeftSeconds, s.seconds);
}

ScriptRuntime::String Timestamp::FormatSecondsFromNowShort() const
{
    return FormatSecondsFromNowShort(std::trunc(get_SecondsFromNow()));
}

ScriptRuntime::String Timestamp::FormatSecondsFromNowShort(double seconds)
{
    const Split s = SplitSeconds(seconds);
    if (s.days > 0)
        return Printed(Ui::kTimeLeftShortDays, s.days, s.hours);
    if (s.hours > 0)
        return Printed(Ui::kTimeLeftShortHours, s.hours, s.minutes);
    return Printed(Ui::kTimeLeftShortMinutes, s.minutes);
}

ScriptRuntime::DateTime TimeUtil::get_epoch() { return UtcFromTicks(ReravUveruv::kDateTimeTicksAtUnixEpoch); }

ScriptRuntime::String TimeUtil::SecsToString(int32_t seconds)
{
    if (seconds > 3600)
        return Printed(Ui::kClockHours, seconds / 3600, seconds / 60 - (seconds / 3600) * 60, seconds % 60);
    return Printed(Ui::kClockMinutes, seconds / 60, seconds % 60);
}

ScriptRuntime::DateTime TimeUtil::TimeSinceHeartbeat(int64_t seconds)
{
    return UtcFromTicks(ReravUveruv::kDateTimeTicksAtUnixEpoch + seconds * kTicksPerSecond);
}

ScriptRuntime::DateTime TimeUtil::TimeSinceEpoch(int64_t milliseconds)
{
    return UtcFromTicks(ReravUveruv::kDateTimeTicksAtUnixEpoch + milliseconds * (kTicksPerSecond / 1000));
}

ScriptRuntime::String TimeUtil::FormatTimeAgo(ScriptRuntime::DateTime when)
{
    const int64_t now = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow());
    const double seconds = std::fabs(double(now - ReravUveruv::DateTimeTicks(when)) / double(kTicksPerSecond));
    return FormatTimeAgo(int64_t(std::nearbyint(seconds)));
}

ScriptRuntime::String TimeUtil::FormatTimeAgo(int64_t seconds)
{
    // The moment and the second reading of the clock are one reading here: the difference is the
    // seconds given, and the text is the same for a moment ahead.
    const int64_t delta = seconds < 0 ? -seconds : seconds;
    const int64_t days = delta / 86400;
    auto number = [](int64_t n, const char* suffix) { return ScriptRuntime::String(std::to_string(n) + suffix); };
    if (delta < 60)
        return delta % 60 == 1 ? ScriptRuntime::String(Ui::kAgoOneSecond) : number(delta % 60, Ui::kAgoSeconds);
    if (delta < 120)
        return ScriptRuntime::String(Ui::kAgoOneMinute);
    if (delta < 2700)
        return number(delta / 60 % 60, Ui::kAgoMinutes);
    if (delta < 5400)
        return ScriptRuntime::String(Ui::kAgoOneHour);
    if (delta < 86400)
        return number(delta / 3600 % 24, Ui::kAgoHours);
    if (delta < 172800)
        return ScriptRuntime::String(Ui::kAgoYesterday);
    if (delta < 2592000)
        return number(days, Ui::kAgoDays);
    if (delta < 31104000)
    {
        const int64_t months = days / 30;
        return months < 2 ? ScriptRuntime::String(Ui::kAgoOneMonth) : number(months, Ui::kAgoMonths);
    }
    const int64_t years = days / 365;
    return years < 2 ? ScriptRuntime::String(Ui::kAgoOneYear) : number(years, Ui::kAgoYears);
}

ScriptRuntime::String FormatUtil::SnakeToTitleCase(const ScriptRuntime::String& text)
{
    if (text.IsNull())
        return text;
    std::u16string out(text.Units());
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (out[i] == u'_')
            out[i] = u' ';
        else if (i == 0 || out[i - 1] == u' ')
            out[i] = char16_t(std::towupper(wint_t(out[i])));
    }
    return ScriptRuntime::String(std::u16string_view(out));
}

bool JsonSerializableExtensions::SerializeTimestamp(IStreamSerializer& stream, std::string_view key, Timestamp& timestamp)
{
    if (!stream.isLoading() || !stream.HasKey(key))
        return false;
    const Json::Value value = stream.GetValue(key);
    if (value.IsNull())
    {
        timestamp = Timestamp();
        return true;
    }
    double seconds = 0;
    if (!Detail::ToDouble(value, seconds))
    {
        IStreamSerializer::LogError(FormatLogLine(Protocol::Log::kSerializeWrongKind, {std::string(key), "seconds", Detail::KindName(value)}));
        return false;
    }
    // An offset beyond float's range is held to its largest (a double out of range converts undefined).
    timestamp = Timestamp::FromOffset(float(std::min(seconds, double(std::numeric_limits<float>::max()))));
    return true;
}
}
