// Arbitrary bytes into the platform services' readers, chosen by the first byte: 0 the server's
// quality-level override read over the start-up level, 1 a saved quality-level record, 2 a device
// snapshot. Every field whose text is bad is logged and left as it was; nothing crashes, and the
// level applies afterwards.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/platform/Performance.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        const uint8_t mode = data[0] % 3;
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        const Game::Json::Value parsed = Game::Json::Read(text);
        using namespace Game;
        if (mode == 0)
        {
            Json::Value response = Json::Value::NewDict();
            Json::Value config = Json::Value::NewDict();
            config.AsDict()->set_Item("id", Json::Read("1"));
            config.AsDict()->set_Item("quality_level", parsed);
            response.AsDict()->set_Item("action", Json::Read("\"create\""));
            response.AsDict()->set_Item("config", config);
            NetMsg::ApplyResponse(response, NetMsgResponse::New(nullptr));
            PerformanceManager::Init();
        }
        else if (mode == 1)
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
    GameTests::FuzzWorld::Leave();
    return 0;
}
