// Localisation: choosing and remembering the language, lookups with formatting, the table's one
// comparator, the loaders, and the keyword formatter (LocalizedTextTests: the texts and voice-overs).
// The built-in tables come from the fixture sources (English, French with the same keys, German).
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/LocalisationProtocol.h"
#include "game/presentation/Presentation.h"
#include "game/ui/framework/LanguageManager.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/ScriptApi/Application.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

#include <utility>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace L10n = Protocol::Localisation;

class LocalisationTest : public GameWorld
{
protected:
    void TearDown() override
    {
        SetHeadlessDeviceProfile(HeadlessDeviceProfile());
        GameWorld::TearDown();
    }
    void SystemLanguage(const char* code)
    {
        HeadlessDeviceProfile profile;
        profile.languages = {code};
        SetHeadlessDeviceProfile(profile);
    }
    void Tables()
    {
        for (const char* code : {"en", "fr", "de"})
            AddBuiltInLanguage(code);
    }
    static std::string Stored() { return ReravUveruv::PlayerPrefs::GetString(String(L10n::kPreferenceKey), String("")).ToUTF8(); }
    static std::string Text(const char* key) { return LanguageManager::Get(String(key)).ToUTF8(); }
    static int Loaders()
    {
        auto found = ReravUveruv::Object::FindObjectsOfType<LanguageLoader>();
        return found ? int(found->GetLength()) : 0;
    }
};

// [SECTION] Choosing the language

TEST_F(LocalisationTest, TheMembersFollowTheSystemLanguageNumbering)
{
    std::string names;
    for (int32_t i = 0; i < LanguageManager::kLanguageCount; ++i)
        names += std::string(LanguageManager::MemberName(ISOLanguage(i))) + " ";
    EXPECT_EQ(names, "AF AR EU BE BG CA ZH CS DA NL EN ET FO FI FR DE EL HE HU IS "
                     "ID IT JA KO LV LT NO PL PT RO RU HR SK SL ES SV TH TR UK VI ");
    for (int32_t system : {40, 41, 42, -1, 1000})
        EXPECT_EQ(LanguageManager::ISOCodeFromSystemLanguage(system), ISOLanguage::EN) << system;
    EXPECT_EQ(LanguageManager::ISOCodeFromSystemLanguage(39), ISOLanguage::VI);
    EXPECT_EQ(LanguageManager::MemberName(ISOLanguage(40)), nullptr);
}

TEST_F(LocalisationTest, AFirstRunTakesTheSystemLanguageAndStoresIt)
{
    Tables();
    SystemLanguage("fr");
    ASSERT_EQ(ReravUveruv::Application::get_systemLanguage(), 14);
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::FR);
    EXPECT_EQ(Stored(), "FR");
    EXPECT_EQ(Text("Title"), "Korvo (fr)");
}

TEST_F(LocalisationTest, ALanguageWithoutATableLoadsEnglish)
{
    Tables();
    SystemLanguage("ja");
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::EN);
    EXPECT_EQ(Stored(), "EN");
    EXPECT_TRUE(log->Take(LogType_Warning, "no built-in table for JA"));
    EXPECT_EQ(Text("Title"), "Korvo");
}

TEST_F(LocalisationTest, TheStoredChoiceComesBeforeTheSystemLanguage)
{
    Tables();
    SystemLanguage("fr");
    ReravUveruv::PlayerPrefs::SetString(String(L10n::kPreferenceKey), String("DE"));
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::DE);
}

TEST_F(LocalisationTest, AStoredChoiceThatNamesNoLanguageFallsBackToTheSystemLanguage)
{
    Tables();
    SystemLanguage("fr");
    ReravUveruv::PlayerPrefs::SetString(String(L10n::kPreferenceKey), String("de"));
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::FR) << "only member names are stored";
    EXPECT_TRUE(log->Take(LogType_Warning, "'de'"));
    EXPECT_EQ(Stored(), "FR");
}

TEST_F(LocalisationTest, CodesInAnyCaseSelectTheSameLanguageAndUnknownOnesChangeNothing)
{
    Tables();
    LanguageManager::SetLanguage(String("de"));
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::DE);
    LanguageManager::SetLanguage(String("FR"));
    LanguageManager::SetLanguage(String("DE"));
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::DE);
    EXPECT_EQ(Stored(), "DE");
    for (const char* bad : {"xx", "", "deu", " de"})
    {
        LanguageManager::SetLanguage(String(bad));
        EXPECT_TRUE(log->Take(LogType_Exception, "ArgumentException")) << "'" << bad << "'";
        EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::DE);
    }
    LanguageManager::SetLanguage(String());
    EXPECT_TRUE(log->Take(LogType_Exception, "ArgumentNullException"));
    EXPECT_EQ(Stored(), "DE");
}

TEST_F(LocalisationTest, SelectingTheLoadedLanguageAgainStartsNothing)
{
    Tables();
    int changes = 0;
    LanguageManager::get_instance()->LanguageChanged += ScriptRuntime::Delegate<void()>::From([&changes] { ++changes; });
    LanguageManager::SetLanguage(String("fr"));
    EXPECT_EQ(changes, 1) << "no bundle manager: the built-in table is announced at once";
    const Ref<LanguageLoader> loader = LanguageManager::get_instance()->ActiveLoader();
    ASSERT_TRUE(loader);
    LanguageManager::SetLanguage(String("fr"));
    LanguageManager::set_CurrentLanguage(ISOLanguage::FR);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(LanguageManager::get_instance()->ActiveLoader().Get(), loader.Get());
    loop->Frame();
    EXPECT_EQ(Loaders(), 1);
}

// [SECTION] Lookups

TEST_F(LocalisationTest, LookupsFoldCaseAndMissingTextsAreEmpty)
{
    Tables();
    const Ref<LanguageManager> manager = LanguageManager::get_instance();
    EXPECT_EQ(Text("title"), "Korvo");
    EXPECT_EQ(Text("TITLE"), "Korvo");
    EXPECT_EQ(Text("absent"), "") << "never the key";
    EXPECT_EQ(LanguageManager::Get(String()).ToUTF8(), "");
    EXPECT_TRUE(manager->GetValueRaw(String("absent")).IsNull());
    String value("stale");
    EXPECT_FALSE(manager->TryGetValue(String("absent"), value));
    EXPECT_EQ(value.ToUTF8(), "");
    EXPECT_TRUE(manager->TryGetValue(String("greeting"), value));
    EXPECT_TRUE(manager->KeyExists(String("Greeting")));

    EXPECT_EQ(LanguageManager::Get(String("greeting"), 5).ToUTF8(), "Hello 5!");
    EXPECT_EQ(LanguageManager::Get(String("crew_count"), 12345).ToUTF8(), "12,345 crew");
    EXPECT_EQ(LanguageManager::Get(String("greeting"), String("Ann"), 2, 3.5).ToUTF8(), "Hello Ann!");
    const Ref<LanguageManager::ObjectArray> none = ScriptRuntime::NewArray<Ref<ScriptingObject>>(0);
    EXPECT_EQ(manager->GetValue(String("greeting"), none).ToUTF8(), "Hello {0}!");
    EXPECT_EQ(manager->GetValue(String("greeting"), nullptr).ToUTF8(), "Hello {0}!");
    EXPECT_EQ(manager->GetValue(String("absent"), none).ToUTF8(), "");

    SetLanguageText("two", "{0} and {1}");
    EXPECT_EQ(scripttest::Raised([] { LanguageManager::Get(String("two"), 1); }).first, "System.FormatException");
}

TEST_F(LocalisationTest, OneComparatorSortsAndSearchesTheTable)
{
    // The keys an ordering by culture and a search by case would disagree on.
    const LanguagePairs pairs = {{"b_x", "1"}, {"B", "2"}, {"a.c", "3"}, {"A_b", "4"}, {"ab", "5"}, {"a_B", "6x"}, {"Z9", "7"}};
    Ref<LanguageTable> table = MakeLanguageTable(pairs);
    ASSERT_TRUE(table->IsWellFormed());
    std::string order;
    for (size_t i = 0; i < table->keys->GetLength(); ++i)
        order += (*table->keys)[i].ToUTF8() + " ";
    EXPECT_EQ(order, "a.c A_b a_B ab B b_x Z9 ") << "letters fold, '.' and '_' by code unit, ties keep their order";
    for (const auto& [key, text] : pairs)
        EXPECT_FALSE(table->Get(String(key)).IsNull()) << key;
    EXPECT_EQ(table->Get(String("B_X")).ToUTF8(), "1");
    EXPECT_EQ(LanguageTable::Compare(u"_", u"a"), -1);
    EXPECT_EQ(LanguageTable::Compare(u"Z", u"_"), 1) << "Z folds to z, above _";

    // Authoring with arrays of different lengths keeps the table.
    table->Set(ScriptRuntime::NewArray<String>(2), ScriptRuntime::NewArray<String>(1));
    EXPECT_TRUE(log->Take(LogType_Error, "2 keys against 1 values"));
    table->Set(nullptr, ScriptRuntime::NewArray<String>(1));
    EXPECT_TRUE(log->Take(LogType_Error, "0 keys against 1 values"));
    EXPECT_EQ(table->keys->GetLength(), pairs.size());

    // Damaged data: no read past the shorter array.
    table->values = ScriptRuntime::NewArray<String>(1);
    EXPECT_FALSE(table->IsWellFormed());
    EXPECT_TRUE(table->Get(String("Z9")).IsNull());
}

TEST_F(LocalisationTest, ADamagedBuiltInTableIsReportedAndReadWithinBounds)
{
    Ref<LanguageTable> table = MakeLanguageTable({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    std::swap((*table->keys)[0], (*table->keys)[2]);
    table->values = ScriptRuntime::NewArray<String>(2);
    AddResourceObject(std::string(L10n::kResourcePrefix) + "en", Ref<ReravUveruv::Object>(table.Get()));
    EXPECT_EQ(Text("c"), "") << "the search may miss, but reads nothing past the values";
    EXPECT_TRUE(log->Take(LogType_Error, "the built-in table of EN is damaged"));
}

TEST_F(LocalisationTest, KeywordsAreSubstitutedAndUnknownOnesKept)
{
    const std::unordered_map<std::u16string, int> numbers = {{u"count", 3}, {u"level", -7}};
    EXPECT_EQ(KeywordFormatter::KeywordFormat(String("%count% ships at %level%, %other% and %% or 50%"), numbers).ToUTF8(),
              "3 ships at -7, %other% and %% or 50%");
    const std::unordered_map<std::u16string, String> names = {{u"name", String("Ann")}, {u"_", String("x")}};
    EXPECT_EQ(KeywordFormatter::KeywordFormat(String("%name%%name% %na me% %_%"), names).ToUTF8(), "AnnAnn %na me% x");
    EXPECT_EQ(KeywordFormatter::KeywordFormat(String(), names).ToUTF8(), KeywordFormatter::NullText());
    EXPECT_EQ(KeywordFormatter::KeywordFormat(String("%name"), names).ToUTF8(), "%name");
}
}
}
