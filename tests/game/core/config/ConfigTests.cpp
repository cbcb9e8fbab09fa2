// The local configuration over text resources and the in-memory PlayerPrefs.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/UserDefaults/UserDefaults.h"

#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>

namespace
{
using Game::Config;
using ReravUveruv::PlayerPrefs;
using ScriptRuntime::String;
namespace Log = Game::Protocol::Log;

std::string Utf8(const String& s) { return s.ToUTF8(); }

std::string Raised(const std::function<void()>& body) { return scripttest::Raised(body).first; }

class ConfigTest : public GameTests::GameWorld
{
protected:
    void Load(const char* name, const std::string& json)
    {
        AddTextResource(name, json);
        Config::Init(String(name));
    }
};

TEST_F(ConfigTest, KeysIgnoreCaseButOverridesAreSeenOnlyUnderTheirOwnSpelling)
{
    Load("config/default", R"({"gameserver":"http://a","Alpha":"  spaced  ","beta":"2"})");
    EXPECT_EQ(Utf8(Config::GetString("GAMESERVER")), "http://a");
    EXPECT_EQ(Utf8(Config::GetString(" gameserver\t")), "http://a") << "GetString trims the key";
    EXPECT_EQ(Utf8(Config::GetString("alpha")), "  spaced  ") << "a file value as it stands";

    PlayerPrefs::SetString("GameServer", "http://override");
    EXPECT_EQ(Utf8(Config::GetString("gameserver")), "http://a");
    EXPECT_EQ(Utf8(Config::GetString("GameServer")), "http://override");
    PlayerPrefs::SetString("beta", "  7  ");
    EXPECT_EQ(Utf8(Config::GetString("beta")), "7") << "an override comes back trimmed";

    Config::SetString("BETA", "  9 ");
    EXPECT_EQ(Utf8(PlayerPrefs::GetString("BETA")), "9");
    Config::Reset("BETA");
    EXPECT_FALSE(PlayerPrefs::HasKey("BETA"));
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(ConfigTest, AnOverrideSavedInOneTestsStoreIsNotSeenByTheNextStore)
{
    Load("config/default", R"({"master_volume":0.25})");
    Config::SetFloat("master_volume", 0.0f);
    PlayerPrefs::Save();
    prefs.reset(); // as the next test starts
    prefs = std::make_unique<GameTests::GamePrefs>();
    EXPECT_FALSE(PlayerPrefs::HasKey("master_volume"));
    EXPECT_FLOAT_EQ(Config::GetFloat("master_volume"), 0.25f);
}

TEST_F(ConfigTest, AStoreBuiltBeforeTheOldOneGoesStaysInUse)
{
    Load("config/default", R"({"master_volume":0.25})");
    prefs.reset(new GameTests::GamePrefs()); // the new store is built before the old one goes
    Config::SetFloat("master_volume", 0.5f);
    EXPECT_TRUE(prefs->Store().hasKey("master_volume"));
}

TEST_F(ConfigTest, UnknownOrUntrimmedKeysLogOneErrorAndRaiseKeyNotFound)
{
    Load("config/default", R"({"k":"v"})");
    EXPECT_EQ(Utf8(Config::GetString(" k ")), "v");
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"SetString", [] { Config::SetString(" k ", "x"); }},
        {"Reset", [] { Config::Reset(" k "); }},
        {"GetString", [] { Config::GetString("missing"); }},
        {"SetBool", [] { Config::SetBool("missing", true); }},
    };
    for (const auto& [name, call] : calls)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Raised(call), "System.Collections.Generic.KeyNotFoundException");
        EXPECT_EQ(log->TakeAll(LogType_Error), 1);
        EXPECT_TRUE(log->Lines().empty());
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("k")) << "nothing was stored";
}

TEST_F(ConfigTest, ATargetFileOverlaysOnlyItsOwnKeysAndKeepsTheFirstSpelling)
{
    Load("config/default", R"({"Alpha":"1","beta":"2","gamma":"3"})");
    Load("config/target", R"({"ALPHA":"9","delta":"4"})");
    std::vector<std::string> names;
    for (const String& key : Config::GetAllValueNames())
        names.push_back(Utf8(key));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma", "delta"}));
    EXPECT_EQ(Utf8(Config::GetString("alpha")), "9");
    EXPECT_EQ(Utf8(Config::GetString("beta")), "2");
}

TEST_F(ConfigTest, FileValuesKeepTheirJsonTextAndTypedAccessConverts)
{
    Load("config/default", R"({"int":12,"flag":true,"off":false,"half":1.5,"text":"abc","huge":3000000000,)"
                           R"("neg":"-2147483648","spaced":" 42 ","nul":null,"list":[1],"obj":{"a":1}})");
    EXPECT_EQ(log->TakeAll(LogType_Warning), 3) << "null, array and object members are skipped, one warning each";
    EXPECT_EQ(Raised([] { Config::GetString("nul"); }), "System.Collections.Generic.KeyNotFoundException");
    log->TakeAll(LogType_Error);
    EXPECT_EQ(Utf8(Config::GetString("int")), "12");
    EXPECT_EQ(Utf8(Config::GetString("flag")), "True");
    EXPECT_EQ(Utf8(Config::GetString("off")), "False");
    EXPECT_EQ(Utf8(Config::GetString("half")), "1.5");
    EXPECT_EQ(Config::GetInt("int"), 12);
    EXPECT_EQ(Config::GetInt("text"), 0) << "a text that is no integer";
    EXPECT_EQ(Config::GetInt("half"), 0);
    EXPECT_EQ(Config::GetInt("neg"), INT32_MIN);
    EXPECT_EQ(Config::GetInt("spaced"), 42);
    EXPECT_EQ(Raised([] { Config::GetInt("huge"); }), "System.OverflowException");
    EXPECT_TRUE(Config::GetBool("flag"));
    EXPECT_EQ(Raised([] { Config::GetBool("text"); }), "System.FormatException");
    EXPECT_EQ(Raised([] { Config::GetFloat("text"); }), "System.FormatException");

    Config::SetBool("text", true);
    EXPECT_EQ(Utf8(Config::GetString("text")), "True");
    EXPECT_TRUE(Config::GetBool("text"));
    PlayerPrefs::SetString("text", " fALSe ");
    EXPECT_FALSE(Config::GetBool("text"));
    Config::SetInt("text", -17);
    EXPECT_EQ(Config::GetInt("text"), -17);
}

TEST_F(ConfigTest, AMissingResourceLogsOnceAndANonObjectIsIgnoredSilently)
{
    Load("config/default", R"({"k":"v"})");
    Config::Init(String("config/absent"));
    EXPECT_TRUE(log->Take(LogType_Error, std::string(Log::kConfigResourceMissing) + "config/absent"));
    EXPECT_TRUE(log->Lines().empty());
    Load("config/list", "[1,2]");
    Load("config/text", "\"just text\"");
    Load("config/broken", "{\"k\":");
    EXPECT_TRUE(log->Lines().empty());
    ASSERT_EQ(Config::GetAllValueNames().size(), 1u);
    EXPECT_EQ(Utf8(Config::GetString("k")), "v");
}

// Builds a locale with a decimal comma once; empty when the system cannot.
std::string CommaLocale()
{
    static const std::string s_Name = [] {
        const std::string dir = korvotest::MakeTempDir("game-locale");
        if (dir.empty())
            return std::string();
        const std::string command = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return std::string();
        setenv("LOCPATH", dir.c_str(), 1);
        return std::string("de_DE.UTF-8");
    }();
    return s_Name;
}

TEST_F(ConfigTest, FloatsReadAndWriteInTheCLocaleWhateverTheProcessLocale)
{
    const std::string name = CommaLocale();
    if (name.empty() || !std::setlocale(LC_ALL, name.c_str()))
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    Load("config/default", R"({"volume":0.75,"text":"1,000.5","bad":"0,5"})");
    EXPECT_EQ(Config::GetFloat("volume"), 0.75f);
    EXPECT_EQ(Config::GetFloat("text"), 1000.5f) << "group separators as the C locale reads them";
    EXPECT_EQ(Config::GetFloat("bad"), 5.0f) << "a comma separates groups in the C locale";
    Config::SetFloat("volume", 0.25f);
    EXPECT_EQ(Utf8(PlayerPrefs::GetString("volume")), "0.25");
    EXPECT_EQ(Config::GetFloat("volume"), 0.25f);
    std::setlocale(LC_ALL, "C");
}
}
