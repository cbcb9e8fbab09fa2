// 200 web sprites switching between two pictures of an atlas whose bundle is already loaded, until
// every one shows its new picture, against the same count of direct Image::set_sprite calls and one
// frame. Compare the two times (ratio).
#include "tests/game/core/assets/ContentTestSupport.h"

#include "tests/Shared/game/kit/CanvasClasses.h"

#include "game/core/config/WebSprite.h"
#include "game/ui/framework/Lists.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/UILibrary.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/UI/RectTransform.h"

#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using GameTests::Ref;
using GameTests::String;
using Game::ImageRef;
using Game::WebSprite;
constexpr int kSprites = 200;

// The bundle world outside a test, with the picture classes and a recording device; made once.
class SwitchWorld final : public GameTests::ContentWorld
{
public:
    void TestBody() override {}

    SwitchWorld()
    {
        GameTests::AddCanvasClasses();
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        SetGfxDevice(new RecordingGfxDevice(RecordingGfxDeviceOptions()));
        ReravUveruv::UI::RegisterUILibraryClasses();
        WriteBundles({{"atlas1", {{"atlas1", "the atlas"}}, {}}});
        log->TakeAll(0);
        if (!StartManager())
            std::abort();
        Game::AssetBundleManager::get_instance()->LoadAssetBundle(String("atlas1")); // kept loaded
        Pump([] { return !Game::AssetBundleManager::get_instance()->get_isLoading(); });
        for (int i = 0; i < 2; ++i)
        {
            pictures[i] = MakeSprite();
            Game::SpriteAtlasInfo::Add(String(i ? "s1" : "s0"), pictures[i]);
            refs[i] = ImageRef::New(String(i ? "s1" : "s0"), String("atlas1"));
        }
        Korvo::GameObject* parent = MakeRect(nullptr);
        for (int i = 0; i < kSprites; ++i)
        {
            Korvo::GameObject* go = MakeRect(parent);
            Ref<ObjectApiTests::GameObject> wrapper(static_cast<ObjectApiTests::GameObject*>(Scripting::ScriptingWrapperFor(go)));
            images.push_back(Add<ReravUveruv::UI::Image>(wrapper));
            sprites.push_back(Add<WebSprite>(wrapper));
        }
    }

    Korvo::GameObject* MakeRect(Korvo::GameObject* parent)
    {
        Korvo::GameObject* native = ProduceObject<Korvo::GameObject>();
        UI::RectTransform* rect = ProduceObject<UI::RectTransform>();
        native->AddComponentInternal(rect);
        if (parent)
            rect->SetParent(static_cast<::Transform*>(parent->QueryComponentTransform()));
        native->Activate();
        return native;
    }
    static Ref<ReravUveruv::Sprite> MakeSprite()
    {
        return ReravUveruv::Sprite::Create(ReravUveruv::Texture2D::New(8, 8), ReravUveruv::Rect(0, 0, 8, 8),
                                           ReravUveruv::Vector2{0.5f, 0.5f});
    }
    bool AllShow(int which) const
    {
        for (const Ref<WebSprite>& sprite : sprites)
        {
            const Ref<ReravUveruv::Sprite> shown = sprite->get_CurrentSprite();
            if (!shown || shown->get_texture().Get() != pictures[which]->get_texture().Get())
                return false;
        }
        return true;
    }
    void Frame() { loop->Frame(); }

    Ref<ReravUveruv::Sprite> pictures[2];
    Ref<ImageRef> refs[2];
    std::vector<Ref<ReravUveruv::UI::Image>> images;
    std::vector<Ref<WebSprite>> sprites;
};

SwitchWorld& World()
{
    static SwitchWorld* s_World = new SwitchWorld(); // kept until the process ends
    return *s_World;
}

void BM_WebSpriteSwitch(benchmark::State& state)
{
    SwitchWorld& world = World();
    int which = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        which = 1 - which;
        for (const Ref<WebSprite>& sprite : world.sprites)
            sprite->set_ImageRef(world.refs[which]);
        do
        {
            world.Frame();
            ++frames;
        } while (!world.AllShow(which) && frames < 1000000);
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WebSpriteSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectSetSprite(benchmark::State& state)
{
    SwitchWorld& world = World();
    int which = 0;
    for (auto _ : state)
    {
        which = 1 - which;
        for (const Ref<ReravUveruv::UI::Image>& image : world.images)
            image->set_sprite(world.pictures[which]);
        world.Frame();
    }
}
BENCHMARK(BM_DirectSetSprite)->Unit(benchmark::kMillisecond)->UseRealTime();
}
