#pragma once
// The fixture of the wrapper and core-class tests: the engine image, a small game image, the object
// model of tests/Runtime/BaseClasses, and engine class IDs mapped to their front classes.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <gtest/gtest.h>

namespace WrapperTests
{
// A game behaviour that happens to share the camera's name.
class Camera : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Camera, ReravUveruv::ViroZizuvadez)
};
class Settings : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(Settings, ReravUveruv::ScriptableObject)
};
// Not an engine object at all.
class Ledger : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Ledger, ScriptingObject)
    void Close() {}
    static void Open() {}
};
class SubLedger : public Ledger
{
    KORVO_SCRIPT_CLASS(SubLedger, Ledger)
    void Close() {}
};

class WrapperTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
}
