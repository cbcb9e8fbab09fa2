// The framework's configuration file: the heading, sections, wildcard keys, malformed lines and
// typed lookups; the text resources it maps.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/FrameworkConfig.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include "tests/Shared/game/automation/ScriptErrors.h"

#include <gtest/gtest.h>

#include <functional>

namespace GameTests
{
namespace
{
using Game::ConfigReader;
using Game::FileBroker;
using Game::FileResource;
namespace Names = Game::FrameworkConfigNames;


class FrameworkConfigTest : public GameWorld
{
protected:
    void Load(const std::string& text) { AddTextResource(Names::kResource, text); }
};

TEST_F(FrameworkConfigTest, TheHeadingAndTheSecondSectionAreNeverRead)
{
    Load("first=heading\r\nlisted=1\n\nlisted=2\n*suffix_key=wild\nflag=TRUE\nlist=a,b,,d\n[[second\nhidden=yes\n");
    EXPECT_EQ(ConfigReader::GetString("first"), "") << "the first line is a heading";
    EXPECT_EQ(ConfigReader::GetString("listed"), "1") << "the first of a key wins";
    EXPECT_EQ(ConfigReader::GetString("hidden"), "");
    EXPECT_EQ(ConfigReader::SecondaryEntries().size(), 1u);
    EXPECT_EQ(ConfigReader::GetString("key"), "wild") << "a wildcard key answers its suffixes";
    EXPECT_EQ(ConfigReader::GetString("suffix_key"), "wild");
    EXPECT_EQ(ConfigReader::GetString("other"), "");
    EXPECT_TRUE(ConfigReader::GetBool("flag"));
    EXPECT_EQ(Raised([] { ConfigReader::GetBool("listed"); }), "System.FormatException");
    EXPECT_EQ(Raised([] { ConfigReader::GetBool("missing"); }), "System.FormatException");
    EXPECT_EQ(ConfigReader::GetInt("listed"), 1);
    EXPECT_EQ(Raised([] { ConfigReader::GetInt("flag"); }), "System.FormatException");
    EXPECT_EQ(ConfigReader::GetStringList("list"), (std::vector<std::string>{"a", "b", "", "d"}));
    EXPECT_EQ(ConfigReader::GetStringList("missing"), std::vector<std::string>{""});
}

TEST_F(FrameworkConfigTest, ALineWithoutEqualsFailsTheLoadNamingTheLine)
{
    const struct
    {
        std::string text;
        const char* raised;
        size_t primary;
    } cases[] = {
        {"heading\nk=v\nbroken\nlater=1", "System.IndexOutOfRangeException", 1},
        {"heading\n=\n", "", 1},
        {"\xEF\xBB\xBFheading=1\nk=v=w", "", 1},
        {"[[", "", 0},
        {"heading\n" + std::string(1 << 20, 'x'), "System.IndexOutOfRangeException", 0},
        {"heading\n\x01=\x7f", "", 1},
    };
    for (const auto& c : cases)
    {
        Load(c.text);
        std::string message;
        EXPECT_EQ(Raised([] { ConfigReader::Set(); }, &message), c.raised) << c.text.substr(0, 40);
        EXPECT_EQ(ConfigReader::PrimaryEntries().size(), c.primary) << c.text.substr(0, 40);
        if (*c.raised != '\0')
            EXPECT_NE(message.find("line"), std::string::npos) << message.substr(0, 200);
        EXPECT_LT(message.size(), 400u) << "a long line is cut in the message";
    }
    Load("heading\nk=v=w");
    ConfigReader::Set();
    EXPECT_EQ(ConfigReader::GetString("k"), "v") << "text after a second = is dropped";
}

TEST_F(FrameworkConfigTest, ResourcesAreMappedByIdAndAMissingConfigurationReadsEmpty)
{
    EXPECT_EQ(ConfigReader::GetString("anything"), "") << "no resource: empty";
    EXPECT_EQ(Raised([] { ConfigReader::GetBool(Names::kShowHudKey); }), "System.FormatException");
    for (int32_t id : {0, 4, 8})
        EXPECT_EQ(Raised([id] { FileBroker::GetTextResource(FileResource(id)); }), "System.Exception") << id;
    EXPECT_EQ(Raised([] { FileBroker::GetNonKorvoTextResource(FileResource::FrameworkConfig); }), "System.Exception");

    Load(Names::kShipped);
    AddTextResource("automation/report_css", "body {}");
    ConfigReader::Refresh();
    EXPECT_FALSE(ConfigReader::GetBool(Names::kShowHudKey)) << "the shipped file holds the display switch";
    EXPECT_EQ(FileBroker::GetTextResource(FileResource::FrameworkConfig), Names::kShipped);
    EXPECT_EQ(FileBroker::GetTextResource(FileResource::ReportScript), "") << "a missing resource is empty";
    EXPECT_EQ(FileBroker::GetTextResource(FileResource::ReportCss), "") << "the table was made before the resource";
    FileBroker::Set();
    EXPECT_EQ(FileBroker::GetTextResource(FileResource::ReportCss), "body {}");
    EXPECT_TRUE(FileBroker::ReadUnboundFile("/nonexistent/automation.txt").empty());
}
}
}
