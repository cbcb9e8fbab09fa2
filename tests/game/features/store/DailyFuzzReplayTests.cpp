// The offers' and daily activities' fuzz seeds replayed in the ordinary test run, each by every
// reader, with the headless wheel rows and entries the fuzz target leaves out.
#include "tests/game/features/store/DailyFuzzBody.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace GameTests
{
namespace
{
class DailyFuzzReplayTest : public GameWorld
{
};

TEST_F(DailyFuzzReplayTest, EverySeedIsReadByEveryReader)
{
    const std::filesystem::path corpus = korvotest::SourceDir() + "/tests/game/features/store/DailyCorpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        SCOPED_TRACE(entry.path().filename().string());
        std::string bytes = korvotest::ReadFileBytes(entry.path().string());
        ASSERT_FALSE(bytes.empty());
        for (int reader = 0; reader < 2; ++reader)
        {
            bytes[0] = char(reader);
            DailyFuzz::ReadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), /*headless=*/true);
        }
        ++inputs;
    }
    EXPECT_GE(inputs, 4);
    log->TakeAll(0);
    log->TakeAll(2);
}
}
}
