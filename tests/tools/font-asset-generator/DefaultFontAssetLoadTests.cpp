// The game's default font asset, as the content build writes it, loaded by the engine from the
// bundled data with the game image: the script asset comes back enabled with its maps built, its
// atlas and its material over the kit's shader.

#include "game/GameClasses.h"
#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/FontAsset.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Game::Text;

class DefaultFontAssetLoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Core = &zamotest::StartPlayerWithGame(Game::kGameImageName, [] { Game::RegisterGameClasses(); });
    }
    static void TearDownTestSuite() { zamotest::StopPlayer(*s_Core); }
    static EngineCore* s_Core;
};
EngineCore* DefaultFontAssetLoad::s_Core = nullptr;

TEST_F(DefaultFontAssetLoad, TheAssetLoadsEnabledWithItsMapsAtlasAndMaterial)
{
    // The whole file, as a load of the asset file reads it (the script asset before the font).
    GetPersistentManager().LoadFileCompletely("lumitext default font");
    const int id = GetPersistentManager().GetInstanceIDFromPathAndFileID("lumitext default font", 2);
    Object* native = Object::IDToPointer(id);
    ASSERT_NE(nullptr, native);
    ASSERT_TRUE(native->IsDerivedFrom(kScriptBehaviourClassID));
    auto* font = dynamic_cast<LumitextFont*>(static_cast<::ViroZizuvadez*>(native)->GetInstance());
    ASSERT_NE(nullptr, font);
    EXPECT_EQ("Default", font->get_name().ToUTF8());
    ASSERT_TRUE(font->get_fontInfo() != nullptr);
    EXPECT_EQ(32.0f, font->get_fontInfo()->pointSize);
    EXPECT_EQ(95, font->get_fontInfo()->characterCount);
    auto characters = font->get_characterDictionary();
    ASSERT_TRUE(characters != nullptr) << "OnEnable builds the maps on load";
    for (int32_t code : {int32_t('A'), int32_t('~'), 160, 10, 9})
        EXPECT_EQ(1u, characters->count(code)) << code;
    ASSERT_TRUE(font->get_kerningDictionary() != nullptr);
    EXPECT_FALSE(font->get_kerningDictionary()->empty()) << "DejaVu Sans has kerning pairs";
    ASSERT_TRUE(font->atlas != nullptr);
    EXPECT_EQ(int32_t(font->get_fontInfo()->atlasWidth), font->atlas->get_width());
    ASSERT_TRUE(font->material != nullptr);
    EXPECT_EQ(ScriptRuntime::String("Default Material"), font->material->get_name());
    EXPECT_EQ(Game::Text::LMT_TextUtilities::GetSimpleHashCode(ScriptRuntime::String("Default")), font->fontHashCode);
}
}
