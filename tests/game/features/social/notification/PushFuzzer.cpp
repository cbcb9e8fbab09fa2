// Arbitrary bytes as server pushes through classification and dispatch, as location messages and
// as the message of the day and the location list
// (tests/game/features/social/notification/PushFuzzBody.h): no crash.
#include "tests/game/features/social/notification/PushFuzzBody.h"
#include "tests/Shared/game/kit/GameTestKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    struct World
    {
        GameTests::GameBenchmarkWorld world;
        GameTests::GameLogCapture log; // the lines stay off the console
    };
    static World s_World;
    const ScriptRuntime::Ref<Game::Notification> note = Game::Notification::get_instance();
    GameTests::PushFuzz::Feed(*note, data, size);
    s_World.world.Loop().Frame();
    s_World.log.TakeAll(0);
    s_World.log.TakeAll(2);
    s_World.log.TakeAll(3);
    return 0;
}
