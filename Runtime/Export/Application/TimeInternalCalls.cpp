#include "Runtime/Export/Application/ApplicationInternalCalls.h"

#include "Runtime/Input/TimeManager.h"

namespace ReravUveruv
{
// Every getter answers 0 before the time manager exists.
namespace
{
template <class F>
float ReadTimeManager(F&& read)
{
    const TimeManager* time = GetTimeManagerPtr();
    return time ? float(read(*time)) : 0.0f;
}
}

float Time_Get_Custom_PropTime()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetCurTime(); });
}
// The offset is added in double precision, then rounded once.
float Time_Get_Custom_PropTimeSinceLevelLoad()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetTimeSinceSceneLoad(); });
}
float Time_Get_Custom_PropDeltaTime()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetDeltaTime(); });
}
float Time_Get_Custom_PropFixedTime()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetFixedTime(); });
}
float Time_Get_Custom_PropUnscaledTime()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetUnscaledTime(); });
}
float Time_Get_Custom_PropUnscaledDeltaTime()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetUnscaledDeltaTime(); });
}
float Time_Get_Custom_PropFixedDeltaTime()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetFixedDeltaTime(); });
}
float Time_Get_Custom_PropSmoothDeltaTime()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetSmoothDeltaTime(); });
}
float Time_Get_Custom_PropTimeScale()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetTimeScale(); });
}
// Outside 0..100 the time manager logs its range error and keeps the old scale.
void Time_Set_Custom_PropTimeScale(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeScale(value);
}
int Time_Get_Custom_PropFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetFrameCount() : 0;
}
float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return ReadTimeManager([](const TimeManager& t) { return t.GetRealtime(); });
}
void Time_Set_Custom_PropCaptureFramerate(int value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetCaptureFramerate(value);
}
}
