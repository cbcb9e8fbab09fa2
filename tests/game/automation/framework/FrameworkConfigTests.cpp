// The framework's configuration file: the heading, sections, wildcard keys, malformed lines and
// typed lookups; the text resources it maps.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/FrameworkConfig.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/automation/ScriptErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

TEST_F(FrameworkConfigTest, CopyingNeverOverwritesAndPostsWhatItDid)
{
    // The class library has no System.IO.IOException: the error falls back to its base.
    constexpr char kFileError[] = "System.Exception";
    const std::string dir = korvotest::MakeTempDir("automation-copy");
    const std::string source = dir + "/source.txt", copy = dir + "/copy.txt";
    EXPECT_EQ(Raised([&] { FileBroker::CopyFile(source, copy); }), kFileError) << "no source";
    ASSERT_EQ(Game::AutoConsole::Lines().size(), 1u);
    EXPECT_EQ(Game::AutoConsole::Lines()[0].first, Game::MessageLevel::Verbose);
    EXPECT_NE(Game::AutoConsole::Lines()[0].second.find(source), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(copy));

    std::ofstream(source) << "report";
    FileBroker::CopyFile(source, copy);
    EXPECT_EQ(korvotest::ReadFileBytes(copy), "report");
    ASSERT_EQ(Game::AutoConsole::Lines().size(), 2u);
    EXPECT_EQ(Game::AutoConsole::Lines()[1].first, Game::MessageLevel::Abridged);

    std::ofstream(source) << "newer";
    EXPECT_EQ(Raised([&] { FileBroker::CopyFile(source, copy); }), kFileError) << "the copy exists";
    EXPECT_EQ(korvotest::ReadFileBytes(copy), "report") << "not overwritten";
    EXPECT_EQ(Game::AutoConsole::Lines().size(), 2u) << "the source was there: no line";
}

TEST_F(FrameworkConfigTest, APlainResourceIsReadFromItsDirectoryAndMadeWhenMissing)
{
    const std::string dir = korvotest::MakeTempDir("automation-plain");
    Load(std::string("heading\n") + Names::kPlainDirectoryKey + "=" + dir + "\n");
    FileBroker::ListPlainResource(FileResource::ReportScript, "notes.txt");
    EXPECT_EQ(FileBroker::GetNonKorvoTextResource(FileResource::ReportScript), "") << "made empty";
    EXPECT_TRUE(std::filesystem::exists(dir + Names::kFileNameSeparator + "notes.txt"));
    EXPECT_EQ(Raised([] { FileBroker::GetNonKorvoTextResource(FileResource::ReportScript); }), "System.Exception")
        << "making it ran Set, which empties the plain table";

    std::ofstream(dir + "/kept.txt", std::ios::binary) << "a\r\nb";
    FileBroker::ListPlainResource(FileResource::ReportCss, "kept.txt");
    EXPECT_EQ(FileBroker::GetNonKorvoTextResource(FileResource::ReportCss), "a\r\nb") << "the whole text";
    EXPECT_EQ(Raised([] { FileBroker::GetNonKorvoTextResource(FileResource::FrameworkConfig); }), "System.Exception");
}

TEST_F(FrameworkConfigTest, SeparatorsAndTheDeviceSaves)
{
    const struct
    {
        int32_t platform;
        const char* codeBase;
        const char* separator;
    } cases[] = {
        {Names::kWindowsEditorPlatform, "C:\\Game\\Bin", Names::kWindowsSeparator},
        {Names::kWindowsEditorPlatform, "C:/Game/Bin", Names::kWindowsAltSeparator},
        {Names::kWindowsEditorPlatform, "", Names::kWindowsAltSeparator},
        {2, "C:\\Game", Names::kSeparator},
        {13, "/opt/game", Names::kSeparator},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileBroker::ChooseSeparator(c.platform, c.codeBase), c.separator) << c.platform << " " << c.codeBase;
    EXPECT_EQ(FileBroker::DirectorySeparator(), Names::kSeparator) << "this host";

    // A device writes nothing: the saves only make sure the tables are set.
    const std::string dir = korvotest::MakeTempDir("automation-saves");
    const std::string path = dir + "/saved.txt";
    std::ofstream(dir + "/kept.txt") << "kept";
    FileBroker::SaveUnboundFile(path, "text");
    FileBroker::SaveConsoleFile("text");
    FileBroker::DeleteFile(dir + "/kept.txt");
    FileBroker::SaveConfig("text");
    FileBroker::SaveNonKorvoTextResource(FileResource::ReportCss, "text");
    FileBroker::SaveNonKorvoTextResource(path, "text");
    FileBroker::SaveTextResource(FileResource::FrameworkConfig, "text");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(dir + "/kept.txt"));
    EXPECT_EQ(FileBroker::GetTextResource(FileResource::FrameworkConfig), "") << "the configuration resource is untouched";
    EXPECT_EQ(FileBroker::DataDirectory(),
              ReravUveruv::Application::get_dataPath().ToUTF8() + Names::kSeparator + Names::kDataDirectory);
}
}
}
