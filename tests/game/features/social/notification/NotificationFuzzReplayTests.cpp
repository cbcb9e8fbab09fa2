// The notification client's fuzz seeds replayed in the ordinary test run, each through every reader.
#include "tests/game/features/social/notification/NotificationFuzzBody.h"
#include "tests/Shared/NotificationTestSupport.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace GameTests
{
namespace
{
class NotificationFuzzReplayTest : public GameWorld
{
protected:
    void TearDown() override
    {
        Messaging::SetTransport(nullptr);
        GameWorld::TearDown();
        korvotest::ResetNotificationState();
    }
};

TEST_F(NotificationFuzzReplayTest, EverySeedIsReadByEveryReader)
{
    const std::filesystem::path corpus = korvotest::SourceDir() + "/tests/game/features/social/notification/NotificationCorpus";
    const ScriptRuntime::Ref<Game::Notification> note = Game::Notification::get_instance();
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        SCOPED_TRACE(entry.path().filename().string());
        std::string bytes = korvotest::ReadFileBytes(entry.path().string());
        ASSERT_FALSE(bytes.empty());
        for (int reader = 0; reader < 8; ++reader)
        {
            bytes[0] = char(reader);
            NotificationFuzz::Feed(*note, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            loop->Frame();
        }
        ++inputs;
    }
    EXPECT_GE(inputs, 9);
    note->_pubnub.reset();
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}
}
}
