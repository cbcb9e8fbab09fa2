#include "tests/Runtime/Scripting/ScriptingWrapperTestSupport.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace WrapperTests
{
namespace
{
void RegisterGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Camera>("", "Camera");
    image.Class<Settings>("", "Settings");
    image.Class<Ledger>("Game", "Ledger").Method<&Ledger::Close>("Close").Method<&Ledger::Open>("Open");
    image.Class<SubLedger>("Game", "SubLedger").Method<&SubLedger::Close>("Close");
}

ScriptingClass* FrontClassOf(int classID)
{
    switch (classID)
    {
        case 0: return ScriptRuntime::ClassOf<ReravUveruv::Object>();
        case 1: return ScriptRuntime::ClassOf<ReravUveruv::GameObject>();
        case 2: return ScriptRuntime::ClassOf<ReravUveruv::Component>();
        case 4: return ScriptRuntime::ClassOf<ReravUveruv::Transform>();
        case 8: return ScriptRuntime::ClassOf<ReravUveruv::Behaviour>();
        case 20: return ScriptRuntime::ClassOf<ReravUveruv::Camera>();
        default: return nullptr;
    }
}
}

void WrapperTest::SetUp()
{
    ReravUveruv::RegisterScriptApiClasses();
    if (!ScriptRuntime::FindImage("WrapperGame.dll"))
        ScriptRuntime::RegisterImage("WrapperGame.dll", &RegisterGameClasses);
    ScriptRuntime::ResetForTests();
    Scripting::SetClassIDToScriptingClassLookup(&FrontClassOf);
}

void WrapperTest::TearDown()
{
    Scripting::SetClassIDToScriptingClassLookup(nullptr);
    EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "script objects left alive";
}
}
