#pragma once
// The frame's game time. The time manager installs its side when it is linked into the program;
// without one, time does not move and no fixed step runs.

class IPlayerLoopTime
{
public:
    virtual ~IPlayerLoopTime() {}
    // One frame of time; vSyncFrameRate is 0 without vertical sync.
    virtual void Update(int vSyncFrameRate) = 0;
    virtual bool StepFixedTime() = 0;
    virtual float GetTimeScale() = 0;
    virtual void ResetTime(bool worldPlaying) = 0;
    virtual void SetPause(bool paused) = 0;
};
void SetPlayerLoopTime(IPlayerLoopTime* time);
IPlayerLoopTime* GetPlayerLoopTime();
