// The start-up content's labels' font: the game's data folder (bin/Game/Data) lists the rich text
// kit's font asset under the kit's default font path, so a label without a font of its own gets it.

#include "game/GameClasses.h"
#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/FontAsset.h"
#include "game/text/canvas/LumitextUI.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Game::Text;

class StartupFontResource : public ::testing::Test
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
EngineCore* StartupFontResource::s_Core = nullptr;

TEST_F(StartupFontResource, TheKitsDefaultFontPathGivesTheLabelsFont)
{
    const ScriptRuntime::Ref<LumitextFont> font = ReravUveruv::As<LumitextFont>(
        ReravUveruv::Resources::Load(ScriptRuntime::String(Game::Protocol::Text::Resource::kDefaultFont)).Get());
    ASSERT_TRUE(font) << "the resources container lists the font asset";
    EXPECT_EQ(font->get_name().ToUTF8(), "Default");
    ASSERT_TRUE(font->get_characterDictionary());
    for (int32_t code : {int32_t('0'), int32_t('9'), int32_t('A'), int32_t('~')})
        EXPECT_EQ(font->get_characterDictionary()->count(code), 1u) << code;
    EXPECT_TRUE(font->atlas && font->material);

    // A label made without a font takes the same asset when it wakes.
    const ScriptRuntime::Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(ScriptRuntime::String("Label"));
    const ScriptRuntime::Ref<LumitextUI> label = go->AddComponent<LumitextUI>();
    EXPECT_EQ(label->get_font().Get(), font.Get());
    ReravUveruv::Object::DestroyImmediate(go);
}
}
