// The game's start-up content over loopback: from loading the first scene to the navigation
// loader's `loaded` (the login scene, the canned player reply, the bundle manager's start, the four
// UI bundles and the map bundle), against the same bundles and their manifest fetched by a bare
// loop of engine WWW requests (the game layer's overhead); and the server configuration's load on
// its own. Wall time; the download cache is emptied before each run.
#include "tests/Shared/TestPaths.h"
#include "tests/game/core/assets/ContentTestSupport.h"
#include "tests/game/core/assets/StartupContentSupport.h"

#include "game/core/assets/NavigationLoader.h"
#include "game/core/assets/SceneLoaders.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/core/startup/LoginMessages.h"
#include "game/ui/screens/StartupScreens.h"
#include "tools/content/StartupContent.h"

#include "Runtime/ScriptApi/Caching.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/WWW.h"
#include "Runtime/VirtualFileSystem/File.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace
{
using namespace GameTests;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct StartupBench
{
    GameBenchmarkWorld world;
    ContentEngine engine;
    std::unique_ptr<ContentServerDouble> server;
    GameServerDouble game;
    StartupContent content;
    std::string root;
    bool ready = false;
    int64_t frames = 0;

    StartupBench()
    {
        root = korvotest::MakeTempDir("startup-bench");
        engine.Start(root);
        CreateDirectory((root + "/served").c_str());
        server.reset(new ContentServerDouble(root + "/served"));
        ready = content.Install(root, server->Folder(), server->BaseUrl(), game.BaseUrl(),
                                [this](const std::string& path, const std::string& text) { world.AddTextResource(path, text); });
        Game::AssetBundleManager::SetStartupComponentExists(true);
        StartupContent::CannedPlayerReply(game);
    }
    // Frames until the condition holds, 1 ms apart (the transfers run on their own threads).
    bool Pump(const std::function<bool()>& done)
    {
        for (int i = 0; i < 20000; ++i)
        {
            if (done())
                return true;
            world.Loop().Frame();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Back to no game: the bundles, the manager, the start-up component and the cache go.
    void Reset()
    {
        if (Game::AssetBundleManager::get_exists())
        {
            Game::AssetBundleManager::get_instance()->UnloadAllBundles();
            Game::AssetBundleManager::DestroySelf();
        }
        Game::GameInit::DestroySelf();
        world.Loop().Frame();
        ReravUveruv::Caching::CleanCache();
    }
};

StartupBench& Bench()
{
    static StartupBench* s_Bench = new StartupBench();
    return *s_Bench;
}

void BM_FirstSceneToLoaded(benchmark::State& state)
{
    StartupBench& bench = Bench();
    if (!bench.ready)
    {
        state.SkipWithError("the start-up content could not be made");
        return;
    }
    bench.frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.Reset();
        bench.frames = 0;
        state.ResumeTiming();
        ReravUveruv::SceneManagement::SceneManager::LoadScene(String(Game::Screens::kFirstScene));
        bool ok = bench.Pump([] {
            return StartupContent::SceneLoaded(Game::Screens::kLoginScene) && !ReravUveruv::Object::FindObjectOfType<Game::LoadLoginScene>();
        });
        bool replied = false;
        Game::LoginMessages::Player(Game::CallbackDelegate::From([&](Ref<Game::NetMsgResponse>) { replied = true; }), {});
        ok = ok && bench.Pump([&] { return replied; });
        StartupContent::PlaceCaptainOnTheMap();
        Ref<Game::AssetConfig> config = Game::AssetConfig::New();
        config->assetHost = String(bench.server->BaseUrl() + "/");
        config->assetPath = String("bench");
        const Ref<Game::AssetBundleManager> manager = Game::AssetBundleManager::get_instance();
        manager->Initialize(config);
        ok = ok && bench.Pump([&] { return manager->get_isReady(); });
        const Ref<Game::NavigationLoader> loader = ReravUveruv::GameObject::New(String("signin"))->AddComponent<Game::NavigationLoader>();
        ok = ok && bench.Pump([&] { return loader->loaded; });
        if (!ok)
        {
            state.SkipWithError("the game was not entered");
            break;
        }
    }
    state.counters["frames"] = double(bench.frames); // of the last run
}
BENCHMARK(BM_FirstSceneToLoaded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BareWWWOfTheSameBundles(benchmark::State& state)
{
    StartupBench& bench = Bench();
    bench.frames = 0;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(bench.server->Folder()))
        if (entry.path().filename() != Game::Protocol::Assets::kShaderBundle) // the game's road does not load it
            names.push_back(entry.path().filename().string());
    for (auto _ : state)
    {
        std::vector<Ref<ReravUveruv::WWW>> requests;
        for (const std::string& name : names)
            requests.push_back(ReravUveruv::WWW::New(String(bench.server->BaseUrl() + "/bench/" + name)));
        bench.Pump([&] {
            for (const Ref<ReravUveruv::WWW>& request : requests)
                if (!request->get_isDone())
                    return false;
            return true;
        });
        for (const Ref<ReravUveruv::WWW>& request : requests)
            request->Dispose();
    }
    state.counters["files"] = double(names.size());
    state.counters["frames"] = double(bench.frames) / double(state.iterations());
}
BENCHMARK(BM_BareWWWOfTheSameBundles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ServerConfigurationLoad(benchmark::State& state)
{
    StartupBench& bench = Bench();
    Game::Config::Init();
    const std::string fixture = korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/game/core/config/ServerConfigCorpus/full.json");
    bench.game.Route("GET", "/config", {{200, fixture, {}}});
    for (auto _ : state)
    {
        state.PauseTiming();
        Game::ConfigFromServer::get_Instance()->loaded = false; // the reply fills the same instance again
        state.ResumeTiming();
        bool done = false;
        Game::NetMsg::Get(String("/config"), Game::CallbackDelegate::From([&](Ref<Game::NetMsgResponse>) { done = true; }), nullptr, nullptr);
        if (!bench.Pump([&] { return done && Game::ConfigFromServer::get_Loaded(); }))
        {
            state.SkipWithError("the configuration did not load");
            break;
        }
    }
    state.counters["bytes"] = double(fixture.size());
}
BENCHMARK(BM_ServerConfigurationLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}
