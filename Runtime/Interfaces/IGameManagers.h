#pragma once
// What the player needs of the object model's managers and messages: the settings and global
// managers loaded from "globalgamemanagers", the settings values the shell reads, the time manager's
// reset and pause, and messages sent to every object.
//
// The object model installs its implementation with SetGameManagers. The null one has no
// serialized-file reader behind it: loading the settings fails with a text that says so, and every
// settings query answers as if no manager existed.

#include <string>
#include <vector>

// Messages sent to every object by the player.
extern const char* const kPlayerPauseMessage; // "OnApplicationPause", bool argument
extern const char* const kPlayerFocusMessage; // "OnApplicationFocus", bool argument
extern const char* const kPlayerQuitMessage;  // "OnApplicationQuit", no argument

class IGameManagers
{
public:
    virtual ~IGameManagers() {}

    // Error texts, empty on success.
    virtual std::string PlayerLoadSettingsAndInput(const std::string& path);
    virtual std::string PlayerLoadGlobalManagers(const char* managersPath, const char* assetsPath, unsigned slotMask)
    {
        return std::string();
    }

    // Manager-context slot 0 is filled.
    virtual bool PlayerSettingsExist() { return false; }
    virtual bool BuildSettingsExist() { return false; }
    // The build settings' engine version text, for example "5.3.4f1".
    virtual std::string GetBuildSettingsVersion() { return std::string(); }
    // The build settings' scene paths, the first scene first.
    virtual std::vector<std::string> GetBuildSettingsScenes() { return {}; }
    // m_GraphicsAPIs of the build settings (renderer numbers 8, 11, 16).
    virtual std::vector<int> GetGraphicsAPIs() { return {}; }
    virtual int GetDefaultScreenOrientation() { return 4; }
    virtual int GetAppBackgroundBehavior() { return 0; }
    virtual int GetTargetFrameRate() { return -1; }
    // The current quality level's anti-aliasing sample count; false when no quality settings exist.
    virtual bool GetQualityAntiAliasing(int& samples) { return false; }
    // 0 gamma, 1 linear.
    virtual int GetActiveColorSpace() { return 0; }
    virtual int GetAccelerometerFrequency() { return 60; }
    virtual bool GetDisableDepthAndStencilBuffers() { return false; }
    virtual bool GetUseOSAutorotation() { return true; }
    // The player settings' m_MobileMTRendering: the device runs behind a render thread.
    virtual bool GetMobileMTRendering() { return false; }
    // The player settings' auto-rotation flags by index: 0 portrait, 1 portrait upside down,
    // 2 landscape right, 3 landscape left.
    virtual bool GetAutoRotationAllowed(int orientationIndex) { return true; }

    // The time manager (absent: nothing happens).
    virtual void ResetTime(bool) {}
    virtual void SetTimePause(bool) {}

    // Sends a message to every object. hasArgument false sends it without an argument.
    virtual void SendMessageToEveryObject(const char* message, bool hasArgument, bool argument) {}
    // The network manager and the master-server interface, when loaded, handle the application quit.
    virtual void NetworkOnApplicationQuit() {}
};

void SetGameManagers(IGameManagers* managers); // null: the null implementation
IGameManagers& GetGameManagers();
bool HasGameManagers(); // false while the null implementation serves
