// Arbitrary bytes through the notification client's report handling and the chat's receive path
// (tests/game/features/social/notification/NotificationFuzzBody.h): no crash, the queues in bounds.
#include "tests/game/features/social/notification/NotificationFuzzBody.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    struct World
    {
        GameTests::GameBenchmarkWorld world;
        GameTests::GameLogCapture log; // the lines stay off the console
    };
    static World s_World;
    const ScriptRuntime::Ref<Game::Notification> note = Game::Notification::get_instance();
    GameTests::NotificationFuzz::Feed(*note, data, size);
    s_World.world.Loop().Frame();
    return 0;
}
