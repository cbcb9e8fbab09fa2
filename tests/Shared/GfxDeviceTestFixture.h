#pragma once
// A fixture that gives each test fresh device globals: no current device, id counters at 0, an
// empty texture id map, the built-in names, default capabilities, an empty stand-in trace, and
// no factory or selected API left from another test.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/GraphicsStandInTrace.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

class GfxDeviceTestFixture : public ::testing::Test
{
protected:
    GfxDeviceTestFixture() { ResetAllGfxState(); }
    ~GfxDeviceTestFixture() override { ResetAllGfxState(); }

    static void ResetAllGfxState()
    {
        ResetGfxDeviceGlobals();
        RecordingGfxDevice::InstallFactory(nullptr);
        SetGfxSelectedAPIQuery(nullptr);
        SetGraphicsCapsPhysicalMemoryQuery(nullptr);
        GraphicsStandInTrace().clear();
    }
};
