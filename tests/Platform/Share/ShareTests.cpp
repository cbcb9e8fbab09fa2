// The share sheet: each request's screenshot from the installed capturer (none without one) and
// its three texts, kept in order.
#include "Platform/Share/Share.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
class ShareTest : public ::testing::Test
{
protected:
    void TearDown() override { Share::Reset(); }
};

TEST_F(ShareTest, EachRequestKeepsItsScreenshotAndItsThreeTextsInOrder)
{
    Share::ShareScreenshotWithText("a", "b", "c");
    std::vector<std::string> asked;
    Share::SetCapturer([&asked](const std::string& name) {
        asked.push_back(name);
        return "/data/" + name;
    });
    EXPECT_TRUE(Share::HasCapturer());
    Share::ShareScreenshotWithText("Look", "", "https://x.test");
    Share::SetCapturer([](const std::string&) { return std::string(); });
    Share::ShareScreenshotWithText("refused", "b", "c");

    ASSERT_EQ(Share::Requests().size(), 3u);
    EXPECT_EQ(Share::Requests()[0].screenshot, "") << "no capturer yet";
    EXPECT_EQ(Share::Requests()[0].texts, (std::array<std::string, 3>{"a", "b", "c"}));
    EXPECT_EQ(Share::Requests()[1].screenshot, std::string("/data/") + Share::kScreenshotName);
    EXPECT_EQ(Share::Requests()[1].texts, (std::array<std::string, 3>{"Look", "", "https://x.test"}));
    EXPECT_EQ(Share::Requests()[2].screenshot, "") << "a refused capture";
    EXPECT_EQ(asked, (std::vector<std::string>{Share::kScreenshotName}));

    Share::Reset();
    EXPECT_TRUE(Share::Requests().empty());
    EXPECT_FALSE(Share::HasCapturer());
}
}
