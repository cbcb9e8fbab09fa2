#include "tests/Runtime/Director/DirectorTestSupport.h"

#include "Runtime/Jobs/Jobs.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include <cstring>

namespace DirectorTests
{
KORVO_IMPLEMENT_CLASS(TestPlayer, false)

namespace
{
void RegisterTestObjectClasses()
{
    RegisterClass_DirectorPlayer();
    RegisterClass_TestPlayer();
}

void RegisterDirectorGameClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "DirectorGame";
    image.Class<PrepareOnly>(ns, "PrepareOnly").Method<&PrepareOnly::PrepareFrame>("PrepareFrame");
    image.Class<PrepareOnlyChild>(ns, "PrepareOnlyChild");
    image.Class<NoOverrides>(ns, "NoOverrides").Method<&NoOverrides::Unrelated>("Unrelated");
    image.Class<AllFour>(ns, "AllFour")
        .Method<&AllFour::PrepareFrame>("PrepareFrame")
        .Method<&AllFour::ProcessFrame>("ProcessFrame")
        .Method<&AllFour::OnSetTime>("OnSetTime")
        .Method<&AllFour::OnSetPlayState>("OnSetPlayState");
    image.Class<Throwing>(ns, "Throwing").Method<&Throwing::PrepareFrame>("PrepareFrame");
    image.Class<RunsHook>(ns, "RunsHook").Method<&RunsHook::PrepareFrame>("PrepareFrame");
}
}

std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

std::vector<ScriptFrameData>& ScriptFrames()
{
    static std::vector<ScriptFrameData> s_Frames;
    return s_Frames;
}

namespace
{
// The script view has the engine view's layout.
ScriptFrameData EngineView(const ScriptFrame& data)
{
    ScriptFrameData view;
    static_assert(sizeof(view) == sizeof(data));
    std::memcpy(&view, &data, sizeof(view));
    return view;
}
}

void PrepareOnly::PrepareFrame(ScriptFrame data)
{
    ScriptCalls().push_back("PrepareOnly.PrepareFrame");
    ScriptFrames().push_back(EngineView(data));
}

void AllFour::PrepareFrame(ScriptFrame data)
{
    ScriptCalls().push_back("PrepareFrame");
    ScriptFrames().push_back(EngineView(data));
}

void AllFour::ProcessFrame(ScriptFrame, ScriptRuntime::Ref<ScriptingObject> playerData)
{
    ScriptCalls().push_back(playerData ? "ProcessFrame(data)" : "ProcessFrame(null)");
}

void AllFour::OnSetTime(float time)
{
    ScriptCalls().push_back("OnSetTime(" + std::to_string(time) + ")");
}

void AllFour::OnSetPlayState(ScriptPlayState state)
{
    ScriptCalls().push_back("OnSetPlayState(" + std::to_string(int(state)) + ")");
}

void RunsHook::PrepareFrame(ScriptFrame)
{
    ScriptCalls().push_back("RunsHook.PrepareFrame");
    if (s_Hook != nullptr)
        s_Hook();
}

void Throwing::PrepareFrame(ScriptFrame)
{
    ScriptCalls().push_back("Throwing.PrepareFrame");
    Scripting::RaiseInvalidOperationException("the script playable failed");
}

std::vector<std::string>& StageCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void RecordStageA(const dynamic_array<DirectorJob>& jobs)
{
    StageCalls().push_back("A:" + std::to_string(jobs.size()));
}

void RecordStageB(const dynamic_array<DirectorJob>& jobs)
{
    StageCalls().push_back("B:" + std::to_string(jobs.size()));
}

void InitializeDirectorTestWorld()
{
    InitializeObjectModelWithTimeManager(&RegisterTestObjectClasses);
    ReravUveruv::RegisterScriptApiClasses();
    if (!ScriptRuntime::FindImage("DirectorGame.dll"))
        ScriptRuntime::RegisterImage("DirectorGame.dll", &RegisterDirectorGameClasses);
}

void DirectorFixture::SetUpTestSuite()
{
    InitializeDirectorTestWorld();
}

void DirectorFixture::SetUp()
{
    ScriptRuntime::ResetForTests();
    world = new VirtualTimeFixture(false);
    DestroyDirectorManager();
    GetDirectorManager();
    ScriptCalls().clear();
    ScriptFrames().clear();
    StageCalls().clear();
}

void DirectorFixture::TearDown()
{
    for (PlayableController* controller : controllers)
        controller->Destroy();
    controllers.clear();
    GetDirectorManager().StopPlayableControllersScheduledForRemoval();
    for (TestPlayer* player : players)
        DestroySingleObject(player);
    players.clear();
    DestroyDirectorManager();
    if (JobQueueCreated())
        DestroyJobQueue();
    delete world;
    world = nullptr;
    ScriptRuntime::ResetForTests();
}

TestPlayer* DirectorFixture::NewPlayer(std::vector<StageDesc> stages, bool baseStages)
{
    TestPlayer* player = ProduceObject<TestPlayer>();
    player->stages = std::move(stages);
    player->useBaseStages = baseStages;
    players.push_back(player);
    return player;
}

PlayableController* DirectorFixture::PlayController(Playable* root, TestPlayer* player, DirectorStage prepare,
                                                    DirectorUpdateMode mode)
{
    PlayableController* controller = KORVO_NEW(PlayableController, kMemDirector)();
    controller->SetTimeUpdateMode(mode);
    controller->SetPrepareStage(prepare);
    controller->Bind(root, player, -1, nullptr);
    controller->Play();
    controllers.push_back(controller);
    return controller;
}
}
