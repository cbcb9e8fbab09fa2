#pragma once
// The launch's rig: small registered test classes whose bodies write their names into one log
// (plain tests, a web one pass late, a web circle, a test that goes idle, one that lasts, the Debug
// category, and class orders (one class order's test orders run 1 to 5 across two classes), webs, masterless orders and a buddy pair for the partial-run closure).

#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/TestAttributes.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
// The bodies that ran, in order.
inline std::vector<std::string>& LaunchLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

#define KORVO_LAUNCH_STEP(Name)                                                                                                       \
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Name()                                                                              \
    {                                                                                                                                  \
        LaunchLog().push_back(#Name);                                                                                                  \
        co_yield nullptr;                                                                                                              \
    }

class LoopPlain : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LoopPlain, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(One)
    KORVO_LAUNCH_STEP(Two)
    KORVO_LAUNCH_STEP(Three)
};
// Needy comes first in the catalogue and waits for Provider.
class LoopWeb : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LoopWeb, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(Needy)
    KORVO_LAUNCH_STEP(Provider)
};
class LoopCircle : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LoopCircle, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(CircleX)
    KORVO_LAUNCH_STEP(CircleY)
};
// Idle uses the driver once (as its first find would), passes one assertion and then never ends;
// Lasting keeps using the driver for 330 s of real time.
class LoopIdle : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LoopIdle, ReravUveruv::ViroZizuvadez)
public:
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Idle()
    {
        LaunchLog().push_back("Idle");
        Game::AutomationState().LastUseTimer = Game::AutomationUtcNow();
        Game::Assert::IsTrue(true, "the idle test began");
        for (;;)
            co_yield nullptr;
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Lasting()
    {
        LaunchLog().push_back("Lasting");
        const float end = ReravUveruv::Time::get_realtimeSinceStartup() + 330.0f;
        while (ReravUveruv::Time::get_realtimeSinceStartup() < end)
        {
            Game::AutomationState().LastUseTimer = Game::AutomationUtcNow();
            co_yield nullptr;
        }
    }
};
class LoopDebug : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LoopDebug, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(DebugPasses)
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DebugFails()
    {
        LaunchLog().push_back("DebugFails");
        Game::Assert::IsTrue(false, "the debug test fails");
        co_yield nullptr;
    }
    KORVO_LAUNCH_STEP(DebugNested)
};

// The closure's classes.
class PartialOneA : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PartialOneA, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(A1)
    KORVO_LAUNCH_STEP(A2)
    KORVO_LAUNCH_STEP(A3)
};
class PartialOneB : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PartialOneB, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(B4)
    KORVO_LAUNCH_STEP(B5)
};
class PartialZero : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PartialZero, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(Z1)
};
class PartialTwo : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PartialTwo, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(W1)
};
class PartialWebs : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PartialWebs, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(WebTop)
    KORVO_LAUNCH_STEP(WebMid)
    KORVO_LAUNCH_STEP(WebEnd)
    KORVO_LAUNCH_STEP(WebUnknown)
};
// Masterless orders declared 3, 2, 1, then a test without an order.
class PartialMasterless : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PartialMasterless, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(M3)
    KORVO_LAUNCH_STEP(M2)
    KORVO_LAUNCH_STEP(M1)
    KORVO_LAUNCH_STEP(Free)
};
// Orders 1 and 3: a gap at 2.
class PartialGap : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PartialGap, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(G3)
    KORVO_LAUNCH_STEP(G1)
};
class PartialBuddy : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PartialBuddy, ReravUveruv::ViroZizuvadez)
public:
    KORVO_LAUNCH_STEP(Lead)
    KORVO_LAUNCH_STEP(Follow)
};

#define KORVO_LAUNCH_TEST(C, M, Category) Method<&C::M>(#M).KORVO_METHOD_ATTRIBUTE(Automation, Category)

inline void RegisterLaunchRig(ScriptRuntime::ImageBuilder& image)
{
    using namespace Game;
    const char* ns = kAutomationNamespace;
    image.Class<LoopPlain>(ns, "LoopPlain")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_LAUNCH_TEST(LoopPlain, One, "LoopRig")
        .KORVO_LAUNCH_TEST(LoopPlain, Two, "LoopRig")
        .KORVO_LAUNCH_TEST(LoopPlain, Three, "LoopRig");
    image.Class<LoopWeb>(ns, "LoopWeb")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_LAUNCH_TEST(LoopWeb, Needy, "LoopWeb").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Provider"})
        .KORVO_LAUNCH_TEST(LoopWeb, Provider, "LoopWeb");
    image.Class<LoopCircle>(ns, "LoopCircle")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_LAUNCH_TEST(LoopCircle, CircleX, "LoopCircle").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"CircleY"})
        .KORVO_LAUNCH_TEST(LoopCircle, CircleY, "LoopCircle").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"CircleX"});
    image.Class<LoopIdle>(ns, "LoopIdle")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_LAUNCH_TEST(LoopIdle, Idle, "LoopIdle")
        .KORVO_LAUNCH_TEST(LoopIdle, Lasting, "LoopLasting");
    image.Class<LoopDebug>(ns, "LoopDebug")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_LAUNCH_TEST(LoopDebug, DebugPasses, "Debug")
        .KORVO_LAUNCH_TEST(LoopDebug, DebugFails, "Debug")
        .KORVO_LAUNCH_TEST(LoopDebug, DebugNested, "Debug/Demo");

    image.Class<PartialOneA>(ns, "PartialOneA")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .KORVO_LAUNCH_TEST(PartialOneA, A1, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_LAUNCH_TEST(PartialOneA, A2, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
        .KORVO_LAUNCH_TEST(PartialOneA, A3, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 3);
    image.Class<PartialOneB>(ns, "PartialOneB")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .KORVO_LAUNCH_TEST(PartialOneB, B4, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 4)
        .KORVO_LAUNCH_TEST(PartialOneB, B5, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 5);
    image.Class<PartialZero>(ns, "PartialZero")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DebugClass)
        .KORVO_CLASS_ATTRIBUTE(DependencyClass, 0)
        .KORVO_LAUNCH_TEST(PartialZero, Z1, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1);
    image.Class<PartialTwo>(ns, "PartialTwo")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DependencyClass, 2)
        .KORVO_LAUNCH_TEST(PartialTwo, W1, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1);
    image.Class<PartialWebs>(ns, "PartialWebs")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_LAUNCH_TEST(PartialWebs, WebTop, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"WebMid"})
        .KORVO_LAUNCH_TEST(PartialWebs, WebMid, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"WebEnd"})
        .KORVO_LAUNCH_TEST(PartialWebs, WebEnd, "Partial")
        .KORVO_LAUNCH_TEST(PartialWebs, WebUnknown, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"NoTestHasThisName", "WebEnd"});
    image.Class<PartialMasterless>(ns, "PartialMasterless")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_LAUNCH_TEST(PartialMasterless, M3, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 3)
        .KORVO_LAUNCH_TEST(PartialMasterless, M2, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
        .KORVO_LAUNCH_TEST(PartialMasterless, M1, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_LAUNCH_TEST(PartialMasterless, Free, "Partial");
    image.Class<PartialGap>(ns, "PartialGap")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_LAUNCH_TEST(PartialGap, G3, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 3)
        .KORVO_LAUNCH_TEST(PartialGap, G1, "Partial").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1);
    image.Class<PartialBuddy>(ns, "PartialBuddy")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_LAUNCH_TEST(PartialBuddy, Lead, "Partial").KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action)
        .KORVO_LAUNCH_TEST(PartialBuddy, Follow, "Partial").KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "Lead");
}
#undef KORVO_LAUNCH_TEST
}
