// Any bytes as a launch request: the parse gives a launch type and argument or raises, the
// selection over a fixture catalogue gives a list or raises its named exception, and the
// catalogue stays as it was.
#include "tests/Shared/game/automation/PlayMode.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace
{
class FuzzFleetTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FuzzFleetTests, ReravUveruv::ViroZizuvadez)
public:
    void Fleet_CanJoin() {}
    void Fleet_CanLeave() {}
    void Explicit_Test() {}
};
class FuzzDebugTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FuzzDebugTests, ReravUveruv::ViroZizuvadez)
public:
    void Fleet_CanJoin() {}
    void Demo_Test() {}
};

void RegisterCatalogue(ScriptRuntime::ImageBuilder& image)
{
    using namespace Game;
    image.Class<FuzzFleetTests>(kAutomationNamespace, "FuzzFleetTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&FuzzFleetTests::Fleet_CanJoin>("Fleet_CanJoin").KORVO_METHOD_ATTRIBUTE(Automation, "FleetsAndSquadrons")
        .Method<&FuzzFleetTests::Fleet_CanLeave>("Fleet_CanLeave").KORVO_METHOD_ATTRIBUTE(Automation, "SMOKETEST")
        .KORVO_METHOD_ATTRIBUTE(Automation, "Time Portal/Crew Store")
        .Method<&FuzzFleetTests::Explicit_Test>("Explicit_Test").KORVO_METHOD_ATTRIBUTE(Automation, "Debug")
        .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::ExplicitOnly});
    image.Class<FuzzDebugTests>(kAutomationNamespace, "FuzzDebugTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DebugClass)
        .Method<&FuzzDebugTests::Fleet_CanJoin>("Fleet_CanJoin").KORVO_METHOD_ATTRIBUTE(Automation, "Debug/Demo")
        .Method<&FuzzDebugTests::Demo_Test>("Demo_Test").KORVO_METHOD_ATTRIBUTE(Automation, "Debug/Dependencies");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    GameTests::FuzzWorld::Enter();
    // Out of play, as in the editor's tests: the console keeps its lines and sends none.
    const GameTests::PlayMode mode(false);
    // After the world's classes, which the catalogue's classes derive from.
    static const bool s_Catalogue = (ScriptRuntime::RegisterImage("LaunchCommandFuzzer.dll", &RegisterCatalogue), true);
    (void)s_Catalogue;
    const std::string request(reinterpret_cast<const char*>(data), size);
    try
    {
        const auto [type, argument] = AutomationMaster::ParseLaunchCommand(request);
        AutomationState().launchType = type;
        AutomationMaster::SetAllMethodsInFramework();
        const std::vector<TestEntry> catalogue = AutomationState().AllMethodsInFramework;
        try
        {
            const std::vector<TestEntry> selected = AutomationMaster::GetAllMethodsToRun(argument);
            for (const TestEntry& entry : selected)
                GameTests::FuzzWorld::Check(entry.second != nullptr);
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            GameTests::FuzzWorld::Check(type == LaunchType::SingleMethod || type == LaunchType::MethodList);
            GameTests::FuzzWorld::Check(std::string(thrown.GetTypeName()) == "System.Exception");
        }
        GameTests::FuzzWorld::Check(AutomationState().AllMethodsInFramework == catalogue);
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        GameTests::FuzzWorld::Check(std::string(thrown.GetTypeName()) == "System.IndexOutOfRangeException");
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
