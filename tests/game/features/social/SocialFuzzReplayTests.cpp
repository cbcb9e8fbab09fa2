// The social records' fuzz seeds replayed in the ordinary test run.
#include "tests/game/features/social/SocialFuzzBody.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace GameTests
{
namespace
{
class SocialFuzzReplayTest : public GameWorld
{
protected:
    void TearDown() override
    {
        Game::NetMsg::Reset();
        GameWorld::TearDown();
    }
};

TEST_F(SocialFuzzReplayTest, EverySeedIsReadByEveryReader)
{
    const std::filesystem::path corpus = korvotest::SourceDir() + "/tests/game/features/social/SocialRecordsCorpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        SCOPED_TRACE(entry.path().filename().string());
        std::string bytes = korvotest::ReadFileBytes(entry.path().string());
        ASSERT_FALSE(bytes.empty());
        // The seed's own reader, then every other one on the same JSON.
        for (int reader = 0; reader < 7; ++reader)
        {
            bytes[0] = char(reader);
            SocialFuzz::ReadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
        ++inputs;
    }
    EXPECT_GE(inputs, 8);
    log->TakeAll(0);
    log->TakeAll(2);
}
}
}
