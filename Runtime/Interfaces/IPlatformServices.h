#pragma once
// The engine's platform services and input as the player and the shell use them: the input
// manager's quit flag and input steps, motion sensing, the hardware report, player preferences,
// crash handling and the camera-permission answer. The input and platform layers
// install theirs with SetPlatformServices; the null one keeps the quit flag and does nothing else.

#include <map>
#include <string>

class IPlatformServices
{
public:
    virtual ~IPlatformServices() {}

    // The input manager's quit flag: set by NotifyPlayerQuit and by the scripts' quit request.
    virtual void SetQuitFlag(bool quit) { m_Quit = quit; }
    virtual bool GetQuitFlag() { return m_Quit; }

    virtual void InputInit() {}
    virtual void InputShutdown() {}
    virtual void InputProcess() {}
    virtual void ResetInput() {}
    virtual void ResetInputAfterPause() {}
    // Turns the stylus and gyroscope feature switches off.
    virtual void RegisterFeatures() {}

    virtual void CoreMotionStart() {}
    virtual void UpdateGyroData() {}
    virtual void SensorsCleanup() {}

    virtual void ReportHardwareInfo() {}
    virtual void ShutdownHardwareInfo() {}

    virtual void SyncPlayerPrefs() {}
    virtual void InitCrashHandling() {}
    // The pending camera-permission request was answered: resume what waits for it.
    virtual void FireAVCaptureAuth() {}

private:
    bool m_Quit = false;
};

void SetPlatformServices(IPlatformServices* services); // null: the null implementation
IPlatformServices& GetPlatformServices();
