// Web sprites over the bundle manager and the content-server double: the names of a picture's
// asset and bundle, when a reference reloads, failures with the error picture, the atlas path with
// its fade, the low-priority throttle and the one bundle each component holds.
#include "tests/game/core/assets/ContentTestSupport.h"

#include "tests/Shared/game/kit/CanvasClasses.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/ui/framework/Lists.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/UILibrary.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/UI/RectTransform.h"

#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::ImageRef;
using Game::WebSprite;
namespace Web = Game::Protocol::WebContent;

// The canvas and picture classes, added before the world starts (this environment is registered
// ahead of the world's, so its SetUp runs first).
class CanvasClasses final : public ::testing::Environment
{
public:
    void SetUp() override { AddCanvasClasses(); }
};
const auto* s_CanvasClasses = ::testing::AddGlobalTestEnvironment(new CanvasClasses());

class WebSpriteTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        if (!IsGfxDevice())
        {
            static RecordingGfxDevice* s_Device = new RecordingGfxDevice(RecordingGfxDeviceOptions());
            s_Device->SetLogging(false);
            SetGfxDevice(s_Device); // textures upload to it
        }
        ReravUveruv::UI::RegisterUILibraryClasses();
        WriteBundles({{"images_crew_a", {{"a", "not a texture"}}, {}},
                      {"images_crew_b", {{"b", "not a texture"}}, {}},
                      {"images_crew_c", {{"c", "not a texture"}}, {}},
                      {"images_crew_d", {{"d", "not a texture"}}, {}},
                      {"atlas1", {{"atlas1", "the atlas"}}, {}}});
        ASSERT_TRUE(StartManager());
        canvas = MakeRect("Pictures"); // no canvas component: nothing is drawn
        log->Take(0, "the manifest has no variant bundles");
        loading = MakeSprite(4, 4);
        error = MakeSprite(4, 4);
        WebSprite::lowPriorityLoads = 0;
        WebSprite::maxLowPriorityLoads = 1;
        ReravUveruv::Time::set_timeScale(1.0f);
    }
    void TearDown() override
    {
        ReravUveruv::Time::set_timeScale(1.0f);
        loading = error = nullptr;
        canvas = nullptr;
        ContentWorld::TearDown();
    }
    Ref<ObjectApiTests::GameObject> MakeRect(const char* name, const Ref<ObjectApiTests::GameObject>& parent = nullptr)
    {
        Korvo::GameObject* native = ProduceObject<Korvo::GameObject>();
        native->SetName(name);
        UI::RectTransform* rect = ProduceObject<UI::RectTransform>();
        native->AddComponentInternal(rect);
        if (parent)
            rect->SetParent(static_cast<::Transform*>(
                static_cast<Korvo::GameObject*>(parent->GetCachedPtr())->QueryComponentTransform()));
        native->Activate();
        objectIDs.push_back(native->GetInstanceID());
        return Ref<ObjectApiTests::GameObject>(static_cast<ObjectApiTests::GameObject*>(Scripting::ScriptingWrapperFor(native)));
    }
    Ref<ReravUveruv::Sprite> MakeSprite(int w, int h)
    {
        Ref<ReravUveruv::Texture2D> texture = ReravUveruv::Texture2D::New(w, h);
        return ReravUveruv::Sprite::Create(texture, ReravUveruv::Rect(0, 0, float(w), float(h)), ReravUveruv::Vector2{0.5f, 0.5f});
    }
    // A web sprite beside an image under the canvas, with the loading and error pictures.
    Ref<WebSprite> MakeWebSprite(bool lowPriority = false)
    {
        Ref<ObjectApiTests::GameObject> go = MakeRect("Picture", canvas);
        Add<ReravUveruv::UI::Image>(go);
        Ref<WebSprite> sprite = Add<WebSprite>(go);
        sprite->loadingImage = loading;
        sprite->errorImage = error;
        sprite->lowPriority = lowPriority;
        return sprite;
    }
    static int RefCount(const char* name)
    {
        const auto& loaded = Game::AssetBundleManager::get_instance()->LoadedBundles();
        const auto found = loaded.find(std::u16string(String(name).Units()));
        return found == loaded.end() ? 0 : found->second->refCount;
    }
    static float Alpha(const Ref<WebSprite>& sprite) { return sprite->get_ImageCom()->get_canvasRenderer()->GetAlpha(); }

    Ref<ObjectApiTests::GameObject> canvas;
    Ref<ReravUveruv::Sprite> loading, error;
};

TEST_F(WebSpriteTest, AssetAndBundleNamesComeFromThePathOrTheAtlas)
{
    const struct
    {
        const char* path;
        const char* atlas;
        const char* asset;
        const char* bundle;
    } cases[] = {
        {"/crew/portraits/rhee.png", "", "rhee", "crew_portraits_rhee"},
        {"crew/portraits/rhee.big.png", "", "rhee", "crew_portraits_rhee"},
        {"//a/b", "", "b", "_a_b"},
        {"plain", "", "plain", "plain"},
        {"dir.v2/file", "", "dir", "dir"},
        {"crew/rhee", "icons", "icons", "icons"},
    };
    for (const auto& c : cases)
    {
        String asset, bundle;
        WebSprite::AssetBundleNamesOf(ImageRef::New(String(c.path), String(c.atlas)), asset, bundle);
        EXPECT_EQ(asset.ToUTF8(), c.asset) << c.path;
        EXPECT_EQ(bundle.ToUTF8(), *c.atlas ? std::string(c.bundle) : std::string(Web::kBundlePrefix) + c.bundle) << c.path;
    }
}

TEST_F(WebSpriteTest, AMissingTextureShowsTheErrorPictureWritesOneLineAndGivesTheBundleBack)
{
    Ref<WebSprite> sprite = MakeWebSprite();
    sprite->set_ImageRef(ImageRef::New(String("/crew/a.png")));
    EXPECT_EQ(sprite->get_CurrentSprite().Get(), loading.Get()) << "the loading picture meanwhile";
    ASSERT_TRUE(Pump([&] { return sprite->get_CurrentSprite().Get() == error.Get(); }));
    EXPECT_TRUE(log->Take(0, "WebSprite: no texture a in bundle images_crew_a"));
    EXPECT_TRUE(sprite->get_LoadingBundle().IsEmpty());
    Frames(2);
    EXPECT_EQ(RefCount("images_crew_a"), 0) << "released through the delayed unload";

    Ref<WebSprite> unlisted = MakeWebSprite();
    unlisted->set_ImageRef(ImageRef::New(String("/nowhere/x.png")));
    ASSERT_TRUE(Pump([&] { return unlisted->get_CurrentSprite().Get() == error.Get(); }));
    EXPECT_TRUE(log->Take(0, "WebSprite: no texture x in bundle images_nowhere_x"));
    log->TakeAll(0); // the manager's own lines about the unlisted bundle
}

TEST_F(WebSpriteTest, TheSameReferenceDoesNotReloadButAPathChangedInPlaceDoes)
{
    Ref<WebSprite> sprite = MakeWebSprite();
    Ref<ImageRef> ref = ImageRef::New(String("/crew/a.png"));
    sprite->set_ImageRef(ref);
    ASSERT_TRUE(Pump([&] { return sprite->get_CurrentSprite().Get() == error.Get(); }));
    sprite->set_ImageRef(ref);
    sprite->set_ImageRef(ImageRef::New(String("/crew/a.png")));
    EXPECT_EQ(sprite->get_CurrentSprite().Get(), error.Get()) << "an equivalent reference: nothing happens";

    ref->path = String("/crew/b.png");
    sprite->set_ImageRef(ref);
    EXPECT_EQ(sprite->get_CurrentSprite().Get(), loading.Get()) << "the changed path reloads";
    ASSERT_TRUE(Pump([&] { return sprite->get_CurrentSprite().Get() == error.Get(); }));
    EXPECT_TRUE(log->Take(0, "bundle images_crew_b"));
    log->TakeAll(0);
}

TEST_F(WebSpriteTest, AnAtlasSpriteIsShownAsACopyAndFadesInUnlessTimeStands)
{
    Ref<ReravUveruv::Sprite> rhee = MakeSprite(8, 8);
    Game::SpriteAtlasInfo::Add(String("crew/rhee"), rhee);
    Ref<WebSprite> sprite = MakeWebSprite();
    sprite->set_ImageRef(ImageRef::New(String("crew/rhee"), String("atlas1")));
    ASSERT_TRUE(Pump([&] { return sprite->get_CurrentSprite() && sprite->get_CurrentSprite().Get() != loading.Get(); }));
    const Ref<ReravUveruv::Sprite> shown = sprite->get_CurrentSprite();
    EXPECT_NE(shown.Get(), rhee.Get()) << "a copy";
    EXPECT_EQ(sprite->get_ImageCom()->get_sprite().Get(), shown.Get());
    EXPECT_EQ(sprite->get_LoadingBundle().ToUTF8(), "atlas1") << "held while shown";
    EXPECT_EQ(RefCount("atlas1"), 1);

    // From nothing a picture fades in over a quarter second, or at once while time stands.
    Ref<WebSprite> fresh = MakeWebSprite();
    fresh->loadingImage = nullptr;
    fresh->get_ImageCom()->get_canvasRenderer()->SetAlpha(0.0f);
    fresh->SetSprite(MakeSprite(2, 2));
    EXPECT_LT(Alpha(fresh), 1.0f) << "the fade has only begun";
    loop->clock.Advance(0.3);
    Frames(2);
    EXPECT_FLOAT_EQ(Alpha(fresh), 1.0f);

    Ref<WebSprite> still = MakeWebSprite();
    still->get_ImageCom()->get_canvasRenderer()->SetAlpha(0.0f);
    ReravUveruv::Time::set_timeScale(0.0f);
    still->SetSprite(MakeSprite(2, 2));
    EXPECT_FLOAT_EQ(Alpha(still), 1.0f);
    still->SetSprite(nullptr);
    EXPECT_FLOAT_EQ(Alpha(still), 0.0f);
    EXPECT_FALSE(still->get_CurrentSprite());

    // An atlas without the sprite: the other error line.
    Ref<WebSprite> missing = MakeWebSprite();
    missing->set_ImageRef(ImageRef::New(String("crew/nobody"), String("atlas1")));
    ASSERT_TRUE(Pump([&] { return missing->get_CurrentSprite().Get() == error.Get(); }));
    EXPECT_TRUE(log->Take(0, "WebSprite: no sprite crew/nobody in the atlas of bundle atlas1"));

    // Disabling gives the bundle back and destroys the copy.
    sprite->set_enabled(false);
    EXPECT_TRUE(sprite->get_LoadingBundle().IsEmpty());
    EXPECT_FALSE(shown) << "destroyed";
    Frames(2);
    EXPECT_EQ(RefCount("atlas1"), 0);
}

TEST_F(WebSpriteTest, ASpriteMadeFromATextureHasItsPivotAtTheCornerAnd100PixelsPerUnit)
{
    Ref<ReravUveruv::Texture2D> texture = ReravUveruv::Texture2D::New(16, 8);
    const Ref<ReravUveruv::Sprite> sprite = WebSprite::SpriteOfTexture(texture, String("rhee"));
    ASSERT_TRUE(sprite);
    EXPECT_FLOAT_EQ(sprite->get_pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->get_name().ToUTF8(), "rhee");
    const ReravUveruv::Rect rect = sprite->get_rect();
    EXPECT_EQ(rect.width(), 16.0f);
    EXPECT_EQ(rect.height(), 8.0f);
    const AABB bounds = static_cast<::Sprite*>(sprite->GetCachedPtr())->GetBounds(Vector2f(0, 0), false, false);
    EXPECT_FLOAT_EQ(bounds.GetMin().x, 0.0f) << "the pivot at the corner";
    EXPECT_FLOAT_EQ(bounds.GetMin().y, 0.0f);
    EXPECT_FLOAT_EQ(bounds.GetExtent().x, 0.08f) << "100 pixels per unit";
}

TEST_F(WebSpriteTest, LowPriorityPicturesLoadOneAtATimeAndADisabledOneFreesItsSlotAtOnce)
{
    server->Hold(true);
    Ref<WebSprite> first = MakeWebSprite(true);
    Ref<WebSprite> second = MakeWebSprite(true);
    Ref<WebSprite> urgent = MakeWebSprite(false);
    first->set_ImageRef(ImageRef::New(String("/crew/a.png")));
    second->set_ImageRef(ImageRef::New(String("/crew/b.png")));
    Frames(3);
    EXPECT_EQ(WebSprite::lowPriorityLoads, 1);
    EXPECT_TRUE(first->get_CountedInThrottle());
    EXPECT_EQ(first->get_LoadingBundle().ToUTF8(), "images_crew_a") << "its bundle loads";
    EXPECT_FALSE(second->get_CountedInThrottle()) << "waiting holds no slot";
    EXPECT_TRUE(second->get_LoadingBundle().IsEmpty());

    urgent->set_ImageRef(ImageRef::New(String("/crew/b.png")));
    Frames(2);
    EXPECT_EQ(urgent->get_LoadingBundle().ToUTF8(), "images_crew_b") << "a picture that is not low priority never waits";

    first->set_enabled(false);
    EXPECT_EQ(WebSprite::lowPriorityLoads, 0) << "freed at once";
    EXPECT_TRUE(first->get_LoadingBundle().IsEmpty());
    Frames(2);
    EXPECT_TRUE(second->get_CountedInThrottle()) << "the waiting one goes on";
    EXPECT_EQ(WebSprite::lowPriorityLoads, 1);

    Ref<WebSprite> third = MakeWebSprite(true);
    third->set_ImageRef(ImageRef::New(String("/crew/a.png")));
    Frames(2);
    EXPECT_FALSE(third->get_CountedInThrottle()) << "waits while the second loads";
    server->Hold(false);
    ASSERT_TRUE(Pump([&] { return second->get_CurrentSprite().Get() == error.Get(); }));
    EXPECT_FALSE(second->get_CountedInThrottle()) << "a failure gives the slot back";
    ASSERT_TRUE(Pump([&] { return third->get_CurrentSprite().Get() == error.Get(); })) << "then the third goes on";
    EXPECT_EQ(WebSprite::lowPriorityLoads, 0);

    WebSprite::maxLowPriorityLoads = 0; // no limit
    server->Hold(true);
    first->set_ImageRef(ImageRef::New(String("/crew/c.png")));
    first->set_enabled(true);
    second->set_ImageRef(ImageRef::New(String("/crew/d.png")));
    Frames(2);
    EXPECT_EQ(WebSprite::lowPriorityLoads, 2);
    server->Hold(false);
    ASSERT_TRUE(Pump([&] { return WebSprite::lowPriorityLoads == 0; }));
    log->TakeAll(0);
}
}
}
