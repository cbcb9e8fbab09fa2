// Arbitrary bytes as the stored readers of the platform services, the first byte picking one:
//   0  the dictionary-event batch: whatever the text, the loaded list holds only objects
//   1  the typed-event backup: a restore adds only present requests and never throws
//   2  the server's quality-level override read over the start-up level
//   3  a saved quality-level record
//   4  a device snapshot
// After 2 to 4 the level applies and steps: a bad field is logged and left as it was.
// Other modes are free for further readers.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/Analytics.h"
#include "game/platform/CustomEvent.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/platform/Performance.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
struct World
{
    World() { world.reset(new GameTests::GameBenchmarkWorld()); }
    std::unique_ptr<GameTests::GameBenchmarkWorld> world;
    GameTests::GameLogCapture log; // the lines stay off the console
};

// Modes 2 to 4: the quality readers, then the level applied and stepped.
void ReadQuality(uint8_t mode, const std::string& text)
{
    using namespace Game;
    const Json::Value parsed = Json::Read(text);
    if (mode == 2)
    {
        Json::Value config = Json::Value::NewDict();
        config.AsDict()->set_Item("id", Json::Value::Int64(1));
        config.AsDict()->set_Item("quality_level", parsed);
        Json::Value response = Json::Value::NewDict();
        response.AsDict()->set_Item("action", Json::Read("\"create\""));
        response.AsDict()->set_Item("config", config);
        try
        {
            NetMsg::ApplyResponse(response, NetMsgResponse::New(nullptr));
        }
        catch (const ScriptRuntime::ThrownScriptException&)
        {
            return; // a bad entry ends the response
        }
        PerformanceManager::Init();
    }
    else if (mode == 3)
    {
        const ScriptRuntime::Ref<Level> level = ScriptRuntime::New<Level>();
        JsonSerializable::Deserialize(level.Get(), parsed, 1);
        PerformanceManager::set_currentLevel(level);
    }
    else
    {
        const ScriptRuntime::Ref<DeviceInfo> info = ScriptRuntime::New<DeviceInfo>();
        JsonSerializable::Deserialize(info.Get(), parsed, 0);
        (void)info->ToString();
    }
    if (const ScriptRuntime::Ref<PerformanceManager> manager = PerformanceManager::get_instance())
    {
        manager->ApplyLevel(nullptr, true, true);
        manager->ReduceLevel();
        manager->IncreaseLevel();
        (void)JsonSerializable::Serialize(PerformanceManager::get_currentLevel().Get());
    }
}

void Store(const char* key, const std::string& text)
{
    ReravUveruv::PlayerPrefs::SetString(ScriptRuntime::String(key), ScriptRuntime::String(text));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World s_World;
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    namespace Key = Game::Protocol::Analytics;
    switch (data[0])
    {
    case 0:
    {
        Store(Key::kBatchStorageKey, text);
        Game::CustomEventBatchManager::ResetProcessState();
        for (const Game::Json::Value& event : Game::CustomEventBatchManager::LoadBatchFromDisk())
            if (!event.IsDict())
                std::abort();
        (void)Game::CustomEventBatchManager::BatchText();
        break;
    }
    case 1:
    {
        Store(Key::kTypedBatchStorageKey, text);
        const auto manager = std::make_shared<Game::PersistentBatchManager<Game::AnalyticsEventRequest>>(Key::kTypedBatchStorageKey, 100, 60.0, 1.0f);
        const auto* batch = dynamic_cast<const Game::BatchContainer<Game::AnalyticsEventRequest>*>(manager->CurrentBatch().get());
        if (!batch)
            std::abort();
        for (int32_t i = 0; i < batch->Count(); ++i)
            if (!(*batch->Items())[i])
                std::abort();
        manager->BackupEventBatch();
        break;
    }
    case 2:
    case 3:
    case 4: ReadQuality(data[0], text); break;
    default:
        break;
    }
    for (int type = 0; type <= 4; ++type)
        s_World.log.TakeAll(type);
    return 0;
}
