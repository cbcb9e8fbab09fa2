#pragma once
// The game world on a device the test describes: a screen of its own (size, density), and the
// headless device profile (memory, platform, model, advertising identifier), both restored after.

#include "tests/Shared/TestScreenManager.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Misc/PlayerLoop.h"

namespace GameTests
{
// Before the world initialises the classes, so the quality settings are themselves.
inline const bool kQualitySettingsRegistered = (RegisterClass_QualitySettings(), true);

class DeviceWorld : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        m_Previous = GetScreenManagerPtr();
        screen.SetResolutionImmediate(1136, 640, true, 60);
        screen.dpi = 326;
        SetScreenManager(&screen);
        quality = ProduceObject<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(kQualitySettings, quality);
        m_ShaderLevel = GetGraphicsCaps().shaderLevel;
    }
    void TearDown() override
    {
        GameWorld::TearDown();
        SetManagerPtrInContext(kQualitySettings, nullptr);
        DestroySingleObject(quality);
        GetGraphicsCaps().shaderLevel = m_ShaderLevel;
        SetScreenManager(m_Previous);
        ResetDeviceSettingsForTests();
    }
    void SetDevice(int memoryMB, int platform = 8, const char* model = "iPhone7,2")
    {
        HeadlessDeviceProfile profile = GetHeadlessDeviceProfile();
        profile.physicalMemoryMB = memoryMB;
        profile.runtimePlatform = platform;
        profile.model = model;
        SetHeadlessDeviceProfile(profile);
    }
    // One frame of the given length on the virtual clock.
    void FrameOf(double seconds)
    {
        loop->clock.Advance(seconds);
        PlayerLoop(true, false, nullptr);
    }
    // The resolution a script asked for, applied as the frame's end would.
    void ApplyRequestedResolution() { screen.SetRequestedResolution(); }

    TestScreenManager screen;
    QualitySettings* quality = nullptr;

private:
    ScreenManager* m_Previous = nullptr;
    int m_ShaderLevel = 0;
};
}
