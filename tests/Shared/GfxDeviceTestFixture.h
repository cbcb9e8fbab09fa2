#pragma once
// A fixture that gives each test fresh device globals: no current device, id counters at 0, an
// empty texture id map, the built-in names, default capabilities, an empty stand-in trace, and
// no factory or selected API left from another test.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsStandInTrace.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GfxDeviceTestFixture : public ::testing::Test
{
protected:
    GfxDeviceTestFixture()
    {
        ResetAllGfxState();
        Messages().clear();
        GlobalCallbacks::Get().logMessage.Register(&OnLogMessage);
    }
    ~GfxDeviceTestFixture() override
    {
        GlobalCallbacks::Get().logMessage.Unregister(&OnLogMessage);
        ResetAllGfxState();
    }

    // Every message logged while the test runs.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> s_Messages;
        return s_Messages;
    }
    static void OnLogMessage(const std::string& message, const std::string&, int, bool)
    {
        Messages().push_back(message);
    }

    static void ResetAllGfxState()
    {
        ResetGfxDeviceGlobals();
        RecordingGfxDevice::InstallFactory(nullptr);
        SetGfxSelectedAPIQuery(nullptr);
        SetGfxProcessorCountQuery(nullptr);
        SetGraphicsCapsPhysicalMemoryQuery(nullptr);
        GraphicsStandInTrace().clear();
    }
};
