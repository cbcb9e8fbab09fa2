#include "tests/Runtime/Zamo/ZamoTestClasses.h"

#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

namespace CacheTests
{
namespace
{
void RegisterGameClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "Game";
    image.Class<Unrelated>(ns, "Unrelated");
    image.Class<PlainStart>(ns, "PlainStart").Messages();
    image.Class<CoroutineStart>(ns, "CoroutineStart").Messages();
    image.Class<CoroutineUpdate>(ns, "CoroutineUpdate").Messages();
    image.Class<UpdateWithParameter>(ns, "UpdateWithParameter").Messages();
    image.Class<MessageShapes>(ns, "MessageShapes").Messages();
    image.Class<WrongTrigger>(ns, "WrongTrigger").Messages();
    image.Class<RenderImageOne>(ns, "RenderImageOne").Messages();
    image.Class<RenderImageWrong>(ns, "RenderImageWrong").Messages();
    image.Class<RenderImageRight>(ns, "RenderImageRight").Messages();
    image.Class<BaseUpdate>(ns, "BaseUpdate").Messages();
    image.Class<DerivedUpdate>(ns, "DerivedUpdate").Messages();
    PrivateBase::Register(image);
    image.Class<InheritsPrivate>(ns, "InheritsPrivate");
    image.Class<Overloads>(ns, "Overloads")
        .Method<&Overloads::UpdateFirst>("Update")
        .Method<&Overloads::UpdateSecond>("Update");
    image.Class<StaticUpdate>(ns, "StaticUpdate").Method<&StaticUpdate::Update>("Update");
    image.Class<AbstractBehaviour>(ns, "AbstractBehaviour");
    image.Class<Settings>(ns, "Settings");
    image.Class<StateBehaviour>(ns, "StateBehaviour").Messages().Attribute<ReravUveruv::SharedBetweenAnimatorsAttribute>();
    image.Class<Networked>(ns, "Networked")
        .Method<&Networked::Ping>("Ping")
        .MethodAttribute<ReravUveruv::RPC>()
        .Method<&Networked::Pong>("Pong");
    image.Class<NetworkedChild>(ns, "NetworkedChild")
        .Method<&NetworkedChild::Ping>("Ping")
        .MethodAttribute<ReravUveruv::RPC>()
        .Method<&NetworkedChild::Shout>("Shout");
    image.Class<Outer>(ns, "Outer");
    image.Class<Inner>(ns, "Inner").DeclaringType<Outer>();
}

// The animator's registration of its slots (the module registers them when it lands).
ScriptingMethod StateChangeValidateCallback(ScriptingMethod method, ScriptingClass*, Object*)
{
    AnimatorChecks().push_back(std::string("state:") + scripting_method_get_name(method));
    return method;
}
ScriptingMethod StateMachineValidateCallback(ScriptingMethod method, ScriptingClass*, Object*)
{
    AnimatorChecks().push_back(std::string("machine:") + scripting_method_get_name(method));
    return method;
}

class AnimatorStandInEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* stateNames[] = {"OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove", "OnStateIK"};
        for (int i = 0; i < 5; ++i)
            RegisterValidateMethodCallback(kZamoStateEnter + i, &StateChangeValidateCallback, stateNames[i]);
        RegisterValidateMethodCallback(kZamoStateMachineEnter, &StateMachineValidateCallback, "OnStateMachineEnter");
        RegisterValidateMethodCallback(kZamoStateMachineExit, &StateMachineValidateCallback, "OnStateMachineExit");
    }
};
const auto* s_AnimatorEnvironment = ::testing::AddGlobalTestEnvironment(new AnimatorStandInEnvironment());
}

std::vector<std::string>& AnimatorChecks()
{
    static std::vector<std::string> s_Checks;
    return s_Checks;
}

void CacheTest::SetUp()
{
    ReravUveruv::RegisterScriptApiClasses();
    if (!ScriptRuntime::FindImage("CacheGame.dll"))
        ScriptRuntime::RegisterImage("CacheGame.dll", &RegisterGameClasses);
    ScriptRuntime::ResetForTests();
    AnimatorChecks().clear();
}

void CacheTest::TearDown()
{
    EXPECT_EQ(0u, GetRegisteredScriptCacheCount()) << "a cache outlived its holders";
    EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "script objects left alive";
}
}
