// The built-in language tables: the text files' form, and the English table the game's data folder
// (bin/Game/Data) lists under the localisation's resource path, read as the player reads it.

#include "tools/content/LanguageTables.h"

#include "game/GameClasses.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/automation/pages/StorePages.h"
#include "game/automation/suites/AccountTests.h"
#include "game/automation/suites/FleetTests.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/LocalisationProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/LanguageManager.h"

#include "Runtime/ScriptApi/Object.h"

#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace
{
using ScriptRuntime::String;

class LanguageTables : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string bundled = zamotest::BundledDataFolder();
        const std::string game = bundled.substr(0, bundled.rfind('/') + 1) + "Game/Data";
        s_Core = &zamotest::StartPlayerWithGame(Game::kGameImageName, [] { Game::RegisterGameClasses(); }, false, game);
    }
    static void TearDownTestSuite() { zamotest::StopPlayer(*s_Core); }
    static EngineCore* s_Core;
};
EngineCore* LanguageTables::s_Core = nullptr;

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The English text file, parsed.
LanguageTexts EnglishFileTexts()
{
    LanguageTexts texts;
    std::string error;
    EXPECT_TRUE(ParseLanguageTexts(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tools/content/Languages/en.txt"), texts, error)) << error;
    return texts;
}

TEST_F(LanguageTables, ATextFileIsReadLineByLineAndAnUnusableOneIsRefused)
{
    LanguageTexts texts;
    std::string error;
    ASSERT_TRUE(ParseLanguageTexts("# a note\n\nkey_a\tFirst\r\nkey_b\tTwo\\nlines\nkey_c\t\nkey_d\ta\ttab\n", texts, error)) << error;
    EXPECT_EQ(texts, (LanguageTexts{{"key_a", "First"}, {"key_b", "Two\nlines"}, {"key_c", ""}, {"key_d", "a\ttab"}}));

    const struct
    {
        const char* content;
        const char* error;
    } refused[] = {
        {"key_a\tOne\nno tab here\n", "line 2 has no tab between key and text"},
        {"\tno key\n", "line 1 has an empty key"},
        {"Key_A\tOne\nkey_b\tTwo\nKEY_a\tThree\n", "the key 'Key_A' is given twice"},
    };
    for (const auto& row : refused)
    {
        error.clear();
        EXPECT_FALSE(ParseLanguageTexts(row.content, texts, error)) << row.content;
        EXPECT_EQ(error, row.error) << row.content;
    }
}

TEST_F(LanguageTables, TheDataFolderListsTheEnglishTableWithEveryTextOfItsFile)
{
    const std::vector<BuiltInLanguage> languages = BuiltInLanguages();
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages[0].resourcePath, std::string(Game::Protocol::Localisation::kResourcePrefix) + "en");

    const LanguageTexts texts = EnglishFileTexts();
    ASSERT_FALSE(texts.empty());
    const ScriptRuntime::Ref<Game::LanguageTable> table = ReravUveruv::As<Game::LanguageTable>(
        ReravUveruv::Resources::Load(String(languages[0].resourcePath), ReravUveruv::SystemTypeOf<Game::LanguageTable>()).Get());
    ASSERT_TRUE(table) << "the resources container lists the table";
    EXPECT_TRUE(table->IsWellFormed());
    ASSERT_TRUE(table->keys);
    EXPECT_EQ(table->keys->GetLength(), texts.size());
    for (const auto& [key, text] : texts)
        EXPECT_EQ(table->Get(String(key)).ToUTF8(), text) << key;
}

TEST_F(LanguageTables, TheGameStartsInEnglishWithTheRegistrationsTexts)
{
    ASSERT_TRUE(Game::LanguageManager::HasLanguage(Game::ISOLanguage::EN));
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::EN);
    EXPECT_NE(Game::LanguageManager::Get(String(Game::Protocol::AccountPanels::kRegisteredMessageKey)).ToUTF8().find(Game::AccountContent::kAccountCreated),
              std::string::npos);
    EXPECT_FALSE(Game::LanguageManager::Get(String(Game::Protocol::AccountPanels::kRegisteredTitleKey)).IsEmpty());
    EXPECT_FALSE(Game::LanguageManager::Get(String(Game::Protocol::AccountPanels::kConfirmKey)).IsEmpty());
    // The settings screen's signed-in line carries the name the account suite looks for.
    EXPECT_EQ(Game::LanguageManager::Get(String(Game::Protocol::Hud::kSignedInKey), String("captain@example.com")).ToUTF8(),
              std::string(Game::AccountContent::kSignedInMarker) + "captain@example.com");
}

// Each currency has its short name, and an honor price reads as the honor hall's look-up writes it.
TEST_F(LanguageTables, TheCurrenciesHaveTheirShortNamesAndAnHonorPriceReadsAsTheHonorHallLooksForIt)
{
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::EN);
    for (const char* key : Game::Protocol::Currencies::kShortNameKeys)
        EXPECT_FALSE(Game::LanguageManager::Get(String(key)).IsEmpty()) << key;
    const std::string shown = std::string("150") + Game::Protocol::BuyButtonText::kCostSeparator +
                              Game::CurrencyUtils::ToLocalizedShortName(Game::Currency::Honor).ToUTF8();
    EXPECT_EQ(shown, Game::GameSideDetail::Format(Game::StorePageNames::kHonorPriceFormat, {"150"}));
}

// The fleet hub shows its enrollment states and its name and invitation answers in words the fleet
// suite reads: the three states by their names, a refused name as taken, an invitation as sent,
// the answer to an application (the second join popup) as sent and the others' not.
TEST_F(LanguageTables, TheFleetHubsTextsReadAsTheFleetSuiteLooksForThem)
{
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::EN);
    const auto lowered = [](const char* key) { return Lowered(Game::LanguageManager::Get(String(key)).ToUTF8()); };
    namespace Hub = Game::Protocol::FleetHub;
    namespace Squads = Game::Protocol::FleetSquads;
    namespace Suite = Game::FleetTestTexts;
    const char* const states[] = {Hub::kOpenNameKey, Hub::kRestrictedNameKey, Hub::kClosedNameKey};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lowered(states[i]), Suite::kEnrollmentStates[i]) << states[i];
    EXPECT_EQ(lowered(Hub::kRestrictedNameKey), Suite::kTargetEnrollment);
    for (const char* key : {Hub::kNameRefusedKey, Squads::kNameTakenKey})
        EXPECT_NE(lowered(key).find(Suite::kTakenMarker), std::string::npos) << key;
    EXPECT_EQ(lowered(Squads::kNameAvailableKey).find(Suite::kTakenMarker), std::string::npos);
    for (const char* key : {Hub::kInviteSentKey, Squads::kInviteSentKey})
        EXPECT_NE(lowered(key).find(Suite::kInviteSentMarker), std::string::npos) << key;
    EXPECT_NE(lowered(Hub::kJoinRefusedSecondKey).find(Suite::kApplicationSentMarker), std::string::npos);
    EXPECT_EQ(lowered(Hub::kJoinRefusedFirstKey).find(Suite::kApplicationSentMarker), std::string::npos);
}
// The error panel, the chat screen, the top bar and the top menu show a text for every key they
// look up: none of them shows an empty label in English.
TEST_F(LanguageTables, TheErrorPanelChatTopBarAndMenuHaveATextForEveryKeyTheyShow)
{
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::EN);
    namespace Ui = Game::Protocol::Ui;
    namespace Hud = Game::Protocol::Hud;
    namespace Chat = Game::Protocol::Chat;
    std::vector<std::string> keys = {
        Ui::kGenericErrorTitleKey, Ui::kGenericErrorKey, Ui::kErrorListHeadingKey, Ui::kServerErrorTitleKey, Ui::kServerErrorKey,
        Ui::kClientErrorTitleKey, Ui::kClientErrorKey, Ui::kUpdateTitleKey, Ui::kUpdateMessageKey, Ui::kBanTitleKey, Ui::kBanTextKey,
        Ui::kBanReasonKey, Ui::kBanTimeLeftKey, Ui::kBanPermanentKey, Ui::kConfirmKey, Ui::kCancelKey, Ui::kFeatureUnlockLevelKey,
        Chat::kGameChatTitleKey, Chat::kSquadronLabelKey, Chat::kFleetLabelKey, Chat::kLocationLabelKey, Chat::kEventLabelKey,
        Chat::kTimeFormatKey, Chat::kPrivatePlaceholderTitle, Hud::kHonorStoreTitleKey, Hud::kHonorStoreMessageKey,
        Hud::kDailyActivitiesTitleKey, Hud::kDailyActivitiesMessageKey, Hud::kNoPurchasesMessageKey, Hud::kOkKey,
        Hud::kInfoTitleKey, Hud::kInfoMessageKey, Hud::kVipLevelKey, Hud::kQuitTitleKey, Hud::kQuitMessageKey,
        Hud::kRecordingPreviewTitleKey, Hud::kRecordingPreviewMessageKey, Hud::kFeatureLockedTitleKey, Hud::kCharacterLockedKey};
    // The statuses the error panel has texts of its own for.
    for (const int status : {400, 401, 403, 404, 408, 426, 503})
        for (std::string key : {std::string(Ui::kStatusErrorTitleKey), std::string(Ui::kStatusErrorKey)})
            keys.push_back(key.replace(key.find("{0}"), 3, std::to_string(status)));
    for (const std::string& key : keys)
        EXPECT_FALSE(Game::LanguageManager::Get(String(key)).IsEmpty()) << key;
}

// Every text the daily activities, their entries, the monthly cards and the login calendar show
// is in the English table.
TEST_F(LanguageTables, TheDailyScreensTextsAreInTheEnglishTable)
{
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::EN);
    namespace Entry = Game::Protocol::DailyEntry;
    namespace Screen = Game::Protocol::DailyScreen;
    namespace Calendar = Game::Protocol::DailyRewards;
    std::vector<const char*> keys = {Entry::kClaimKey, Entry::kLoginRewardKey, Entry::kGoToKey, Entry::kLoginWaitKey, Entry::kBoostWindowKey,
                                     Entry::kBoostCountdownKey, Entry::kLockedTitleKey, Entry::kCadetLockedKey, Entry::kGauntletLockedKey,
                                     Entry::kFleetLockedKey, Entry::kEventLockedKey, Entry::kNoEventTitleKey, Entry::kNoEventMessageKey,
                                     Screen::kRefreshKey, Screen::kTitleKey, Screen::kDailyTabKey, Screen::kAchievementTabKey, Screen::kEmptyKey,
                                     Calendar::kStatusKey, Calendar::kTitleKey, Calendar::kClaimKey};
    // The cards' localised texts by place (4 to 8 and 10 to 13; the others are symbols).
    for (const auto& card : {Game::Protocol::MonthlyCards::kFirst, Game::Protocol::MonthlyCards::kSecond})
        for (int place : {4, 5, 6, 7, 8, 10, 11, 12, 13})
            if (*card[place - 1])
                keys.push_back(card[place - 1]);
    for (const char* key : keys)
    {
        const String text = Game::LanguageManager::Get(String(key));
        EXPECT_TRUE(!text.IsEmpty() && text.ToUTF8() != key) << key;
    }
}
// Every key the game's code looks up (tools/content/language_keys.txt, which
// tools/content/language_keys.py writes from the code) has its English text, and no text asks
// for an argument beyond those its look-up passes.
TEST_F(LanguageTables, EveryKeyTheCodeLooksUpHasAnEnglishTextWithTheArgumentsItIsGiven)
{
    std::map<std::string, std::string> english;
    for (const auto& [key, text] : EnglishFileTexts())
        english[Lowered(key)] = text;

    std::istringstream lines(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tools/content/language_keys.txt"));
    const std::regex placeholder(R"(\{(\d+)[^}]*\})");
    size_t listed = 0;
    for (std::string line; std::getline(lines, line);)
    {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        ++listed;
        const std::string key = line.substr(0, tab), passed = line.substr(tab + 1);
        const auto found = english.find(Lowered(key));
        if (found == english.end())
        {
            ADD_FAILURE() << "en.txt has no text for the key " << key;
            continue;
        }
        if (passed.empty())
            continue;
        int highest = -1;
        for (std::sregex_iterator it(found->second.begin(), found->second.end(), placeholder), end; it != end; ++it)
            highest = std::max(highest, std::stoi((*it)[1].str()));
        EXPECT_LT(highest, std::stoi(passed)) << key << ": \"" << found->second << "\" is given " << passed << " argument(s)";
    }
    EXPECT_GT(listed, 400u) << "the list of looked-up keys is read";
}
} // namespace
