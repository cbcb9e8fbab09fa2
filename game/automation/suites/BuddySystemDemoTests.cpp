#include "game/automation/suites/BuddySystemDemoTests.h"

#include "game/automation/framework/Assert.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GameMaster.h"

namespace Game
{
namespace
{
constexpr char kCategory[] = "Debug/Demo";
constexpr char kMismatch[] = "The reaction read back a value other than the one its action test published.";
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef BuddySystemDemoTests::BuddySystemTest_Action()
{
    GameMaster::SetInfoForBuddyTests(kDemoKey, kDemoValue);
    co_yield ScriptRuntime::Ref<ScriptingObject>(StartCoroutine(WaitRealTime(1)).Get());
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef BuddySystemDemoTests::BuddySystemTest_Reaction()
{
    Assert::IsTrue(BuddyHandler::GetValueFromBuddyPrimaryTestForSecondaryTest(kDemoKey) == kDemoValue, kMismatch);
    co_yield ScriptRuntime::Ref<ScriptingObject>(StartCoroutine(WaitRealTime(1)).Get());
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef BuddySystemDemoTests::BuddySystemTest_CounterReaction()
{
    co_yield ScriptRuntime::Ref<ScriptingObject>(StartCoroutine(WaitRealTime(1)).Get());
}

void RegisterBuddySystemDemoTestsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BuddySystemDemoTests>(kAutomationNamespace, "BuddySystemDemoTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DebugClass)
        .Method<&BuddySystemDemoTests::BuddySystemTest_Action>("BuddySystemTest_Action")
        .KORVO_METHOD_ATTRIBUTE(Automation, kCategory)
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action)
        .Method<&BuddySystemDemoTests::BuddySystemTest_Reaction>("BuddySystemTest_Reaction")
        .KORVO_METHOD_ATTRIBUTE(Automation, kCategory)
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "BuddySystemTest_Action")
        .Method<&BuddySystemDemoTests::BuddySystemTest_CounterReaction>("BuddySystemTest_CounterReaction")
        .KORVO_METHOD_ATTRIBUTE(Automation, kCategory)
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::CounterReaction, "BuddySystemTest_Action");
}
}
