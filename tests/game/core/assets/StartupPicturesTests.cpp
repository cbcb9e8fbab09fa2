// The start-up content's pictures over the loopback content double: each picture's path gives the
// bundle and asset a web sprite asks for, the manifest lists the bundle, and its asset is a texture
// named after the picture's last part, so a picture shown on a reward reads as that name.
#include "tests/game/core/assets/ContentTestSupport.h"

#include "tools/content/StartupContent.h"
#include "tools/content/StartupPictures.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/WebSprite.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
class StartupPicturesTest : public ContentWorld
{
};

TEST_F(StartupPicturesTest, EachPictureLoadsAsATextureNamedAfterItsLastPart)
{
    const std::vector<ContentBundle> pictures = StartupPictureBundles();
    const std::vector<std::string> paths = StartupPictures::Paths();
    ASSERT_EQ(pictures.size(), paths.size());
    WriteBundles(pictures);
    ASSERT_TRUE(StartManager());
    log->Take(0, "the manifest has no variant bundles");
    const Ref<Game::AssetBundleManager> manager = Game::AssetBundleManager::get_instance();
    // A portrait, an icon and an item, as the game asks for them.
    for (const std::string& path : {StartupPictures::CrewPortrait("crew_vekra"), StartupPictures::CrewIcon("crew_behold_legendary_2"),
                                    StartupPictures::ItemImage("wheel_reward_1")})
    {
        SCOPED_TRACE(path);
        String asset, bundle;
        Game::WebSprite::AssetBundleNamesOf(Game::ImageRef::New(String(path)), asset, bundle);
        EXPECT_TRUE(manager->AssetBundleExists(bundle)) << bundle.ToUTF8();
        const Ref<Game::AssetBundleLoadAssetOperation> operation = manager->LoadAssetAsync(bundle, asset);
        ASSERT_TRUE(operation);
        ASSERT_TRUE(Pump([&] { return operation->IsDone(); }));
        const Ref<ReravUveruv::Texture2D> texture = ReravUveruv::As<ReravUveruv::Texture2D>(operation->GetAsset().Get());
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->get_name().ToUTF8(), path.substr(path.rfind('/') + 1));
        EXPECT_GT(texture->get_width(), 0);
        // The sprite a web sprite shows of it.
        const Ref<ReravUveruv::Sprite> sprite = Game::WebSprite::SpriteOfTexture(texture, asset);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->get_texture().Get(), texture.Get());
        manager->UnloadAssetBundleDelayed(bundle);
    }
}

// The icon of a crew member carries its portrait's name before its last "_", and every picture
// has a bundle of its own.
TEST_F(StartupPicturesTest, ACrewIconCarriesItsPortraitsNameAndEachPictureHasItsOwnBundle)
{
    const std::string icon = StartupPictures::CrewIcon("crew_oduna");
    const std::string portrait = StartupPictures::CrewPortrait("crew_oduna");
    const std::string iconName = icon.substr(icon.rfind('/') + 1);
    EXPECT_EQ(iconName.substr(0, iconName.rfind('_')), portrait.substr(portrait.rfind('/') + 1));
    std::vector<std::string> names;
    for (const ContentBundle& bundle : StartupPictureBundles())
        names.push_back(bundle.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}
}
}
