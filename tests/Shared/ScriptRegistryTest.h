#pragma once
// A test of game-side code over the script API and the runtime alone: the engine image and every
// internal call registered, the runtime reset after each test with nothing left alive.

#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

// The engine's registration of every internal call, which the player's start-up runs before any
// script; a test program links it and knows nothing else of the engine.
void RegisterAllInternalCalls();

namespace scripttest
{
class ScriptRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
    }
    void TearDown() override
    {
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0);
    }
};
} // namespace scripttest
