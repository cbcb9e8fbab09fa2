#include "tests/game/platform/AnalyticsTestSupport.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/PlatformService.h"

#include "Runtime/ScriptApi/Application.h"

#include <chrono>
#include <thread>

namespace GameTests
{
void AnalyticsTest::SetUp()
{
    GameWorld::SetUp();
    SetWallTime(1.8e9, 0);
    server = std::make_unique<AnalyticsServerDouble>();
}

void AnalyticsTest::TearDown()
{
    Game::PlatformService::Reset();
    loop->Frame();
    GameWorld::TearDown();
    server.reset();
}

void AnalyticsTest::BatchSettings(int32_t delay, int32_t limit)
{
    const ScriptRuntime::Ref<Game::ConfigFromServer> config = Game::ConfigFromServer::get_Instance();
    config->analyticsBatchDelay = delay;
    config->analyticsBatchLimit = limit;
}

void AnalyticsTest::Pump()
{
    loop->Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool AnalyticsTest::PumpUntilRequests(size_t count) { return server->WaitFor(count, [this] { Pump(); }); }

void AnalyticsTest::PumpFor(double seconds)
{
    for (double done = 0.0; done < seconds; done += 0.02)
        Pump();
}

std::string AnalyticsTest::Stored(const char* key)
{
    const ScriptRuntime::String text = ReravUveruv::PlayerPrefs::GetString(ScriptRuntime::String(key), ScriptRuntime::String("<absent>"));
    return text.ToUTF8();
}
}
