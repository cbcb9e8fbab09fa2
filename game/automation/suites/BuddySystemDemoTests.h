#pragma once
// BuddySystemDemoTests: the three roles of a two-device exchange. The action test publishes one
// value for its buddy, the reaction on the other device reads it back, the counter-reaction
// follows on the first device.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
class BuddySystemDemoTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BuddySystemDemoTests, ReravUveruv::ViroZizuvadez)
public:
    static constexpr char kDemoKey[] = "demo_value";
    static constexpr char kDemoValue[] = "relayed-by-the-server";

    ReravUveruv::IEnumeratorRef BuddySystemTest_Action();
    ReravUveruv::IEnumeratorRef BuddySystemTest_Reaction();
    ReravUveruv::IEnumeratorRef BuddySystemTest_CounterReaction();
};

void RegisterBuddySystemDemoTestsClasses(ScriptRuntime::ImageBuilder& image);
}
