// The texts of the game's written content: every rich text component of the start-up scenes and of
// every scene bundle (bin/Game/Data) draws with a font, its own or the kit's default through the
// settings, and one that is localised names a key the English table has. A failure names the
// object's path and the key.

#include "game/GameClasses.h"
#include "game/core/protocol/LocalisationProtocol.h"
#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/FontAsset.h"
#include "game/text/assets/SpriteAsset.h"
#include "game/text/assets/StyleSheet.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/text/world/Lumitext.h"
#include "game/ui/framework/LanguageManager.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tests/tools/content/WrittenScenes.h"
#include "tools/content/StartupContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Game::Text;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using GameObjectRef = Ref<ReravUveruv::GameObject>;

class ContentTexts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string bundled = zamotest::BundledDataFolder();
        s_Folder = bundled.substr(0, bundled.rfind('/') + 1) + "Game/Data";
        s_Core = &zamotest::StartPlayerWithGame(Game::kGameImageName, [] { Game::RegisterGameClasses(); }, false, s_Folder);
    }
    static void TearDownTestSuite() { zamotest::StopPlayer(*s_Core); }

    // The object's path from its scene's root.
    static std::string PathOf(const GameObjectRef& go)
    {
        std::string path = go->get_name().ToUTF8();
        for (Ref<ReravUveruv::Transform> parent = go->get_transform()->get_parent(); parent; parent = parent->get_parent())
            path = parent->get_gameObject()->get_name().ToUTF8() + "/" + path;
        return path;
    }

    // Every text under the roots has a font; a localised one's key is in the English table.
    static void CheckTexts(const std::string& scene, const std::vector<GameObjectRef>& roots, const Ref<Game::LanguageTable>& english,
                           int& texts)
    {
        const Ref<LumitextFont> fallback = LMT_Settings::LoadDefaultFont();
        const auto check = [&](const GameObjectRef& go, const Ref<LumitextFont>& own) {
            ++texts;
            EXPECT_TRUE(own || fallback) << scene << ": " << PathOf(go) << " has no font";
            // A localised text without a key is given one by its panel's code.
            const Ref<Game::LocalizedText> localised = go->GetComponent<Game::LocalizedText>();
            if (localised && !localised->key.IsEmpty())
            {
                EXPECT_FALSE(english->Get(localised->key).IsNull())
                    << scene << ": " << PathOf(go) << " shows the key '" << localised->key.ToUTF8() << "', which the English table lacks";
            }
        };
        for (const GameObjectRef& root : roots)
        {
            for (const Ref<LumitextUI>& text : *root->GetComponentsInChildren<LumitextUI>(true))
                check(text->get_gameObject(), text->m_fontAsset);
            for (const Ref<Lumitext>& text : *root->GetComponentsInChildren<Lumitext>(true))
                check(text->get_gameObject(), text->m_fontAsset);
        }
    }

    static EngineCore* s_Core;
    static std::string s_Folder;
};
EngineCore* ContentTexts::s_Core = nullptr;
std::string ContentTexts::s_Folder;

TEST_F(ContentTexts, TheKitsSettingsNameTheDefaultFontSpriteAssetAndStyleSheet)
{
    namespace Resource = Game::Protocol::Text::Resource;
    const Ref<LMT_Settings> settings = LMT_Settings::Load();
    ASSERT_TRUE(settings) << "the resources list the settings under " << Resource::kSettings;
    const Ref<LumitextFont> font =
        ReravUveruv::As<LumitextFont>(ReravUveruv::Resources::Load(String(Resource::kDefaultFont)).Get());
    ASSERT_TRUE(font);
    EXPECT_EQ(settings->m_defaultFontAsset.Get(), font.Get()) << "the settings name the font of the fixed path";
    EXPECT_EQ(LMT_Settings::LoadDefaultFont().Get(), font.Get());
    ASSERT_TRUE(settings->m_defaultSpriteAsset);
    EXPECT_EQ(settings->m_defaultSpriteAsset.Get(), ReravUveruv::Resources::Load(String(Resource::kDefaultSpriteAsset)).Get());
    EXPECT_TRUE(settings->m_defaultSpriteAsset->spriteInfoList);
    ASSERT_TRUE(settings->m_defaultStyleSheet);
    EXPECT_EQ(settings->m_defaultStyleSheet.Get(), ReravUveruv::Resources::Load(String(Resource::kDefaultStyleSheet)).Get());
    EXPECT_EQ(LMT_StyleSheet::LoadDefaultStyleSheet().Get(), settings->m_defaultStyleSheet.Get());

    // The font's line-breaking sets come from the two texts of the resources.
    ASSERT_TRUE(font->get_lineBreakingInfo());
    EXPECT_FALSE(font->get_lineBreakingInfo()->leadingCharacters.empty());
    EXPECT_FALSE(font->get_lineBreakingInfo()->followingCharacters.empty());
}

TEST_F(ContentTexts, EveryTextOfTheScenesAndSceneBundlesHasAFontAndItsKeyInEnglish)
{
    const Ref<Game::LanguageTable> english = ReravUveruv::As<Game::LanguageTable>(
        ReravUveruv::Resources::Load(String(std::string(Game::Protocol::Localisation::kResourcePrefix) + "en"),
                                     ReravUveruv::SystemTypeOf<Game::LanguageTable>())
            .Get());
    ASSERT_TRUE(english);
    int texts = 0;
    LogCapture log;

    const int scenes = writtenscenes::ForEachWrittenScene(
        s_Folder, [&](const std::string& name, const std::vector<GameObjectRef>& roots) { CheckTexts(name, roots, english, texts); });
    EXPECT_GT(scenes, 4) << "the UI scene bundles and the map's";
    EXPECT_GT(texts, 100);
    for (const LogCapture::Entry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("has no font asset"), std::string::npos) << entry.message;
}
} // namespace
