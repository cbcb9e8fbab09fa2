// The ship model on the UI harness, built from a code-built prefab: its defaults and audio set-up,
// the engine glow and the critical flicker, warp and impulse animation events, the critical engine
// effects from the pool, renderer switching and the model names.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/GameAudio.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/presentation/Presentation.h"
#include "game/ui/widgets/ObjectPool.h"
#include "tests/Shared/game/ships/DirectorClips.h"

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"

#include "Platform/SimplexNoise/SimplexNoise.h"
#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const Color kImpulseInert(0.1f, 0.1f, 0.2f, 1);
const Color kImpulseActive(0.3f, 0.5f, 1.0f, 1);
const Color kWarpInert(0.0f, 0.0f, 0.1f, 1);
const Color kWarpActive(0.2f, 0.6f, 0.9f, 1);

void ExpectColor(const Color& actual, const Color& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4) << what;
}

class SpaceShipModelTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ShipModelClasses);
        GameUITest::SetUp();
        RunFrames(2); // the clock's first frames are short
        const std::string source =
            korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/UI-Default.shader");
        std::string hullSource = source;
        const std::string from = "Shader \"UI/Default\"";
        hullSource.replace(hullSource.find(from), from.size(), std::string("Shader \"") + SpaceShipModel::kHullShader + "\"");
        m_HullShader = Wrap<ReravUveruv::Shader>(korvotest::MakeBakedShader(SpaceShipModel::kHullShader, hullSource));
        m_OtherShader = Wrap<ReravUveruv::Shader>(korvotest::MakeBakedShader("Korvo/Plain", source));
        ASSERT_TRUE(m_HullShader && m_OtherShader);
    }
    void TearDown() override
    {
        ObjectPool::Reset();
        Tween::Tweens::KillAll();
        m_HullShader = nullptr;
        m_OtherShader = nullptr;
        GameUITest::TearDown();
    }

    template <class T>
    Ref<T> Wrap(::Object* native)
    {
        if (native == nullptr)
            return nullptr;
        Keep(native);
        return Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(native)));
    }

    Ref<ReravUveruv::Renderer> MakeRenderer(const char* name, const Ref<GameObject>& parent, const Ref<ReravUveruv::Shader>& shader)
    {
        const Ref<GameObject> go = GameObject::New(String(name));
        go->get_transform()->SetParent(parent->get_transform(), false);
        const Ref<ReravUveruv::Renderer> renderer = go->AddComponent<ReravUveruv::MeshRenderer>();
        renderer->set_material(ReravUveruv::Material::New(shader));
        return renderer;
    }

    // Two LOD groups, each with two hulls on the hull shader and one engine glow; the second
    // group also has a hull on another shader and an extra renderer.
    Ref<SpaceShipModel> MakeModel()
    {
        const Ref<GameObject> root = GameObject::New(String("Ship"));
        const Ref<SpaceShipModel> model = root->AddComponent<SpaceShipModel>();
        model->impulseInertColor = kImpulseInert;
        model->impulseActiveColor = kImpulseActive;
        model->warpInertColor = kWarpInert;
        model->warpActiveColor = kWarpActive;
        for (int g = 0; g < 2; ++g)
        {
            lodRenderer lod;
            for (int h = 0; h < 2; ++h)
            {
                shipHull hull;
                hull.renderer = MakeRenderer("Hull", root, m_HullShader);
                hull.material = hull.renderer->get_sharedMaterial();
                lod.hulls.push_back(hull);
            }
            lod.engineRenderers.push_back(MakeRenderer("Engine", root, m_OtherShader));
            if (g == 1)
            {
                shipHull plain;
                plain.renderer = MakeRenderer("Plain hull", root, m_OtherShader);
                plain.material = plain.renderer->get_sharedMaterial();
                lod.hulls.push_back(plain);
                lod.extraRenderers.push_back(MakeRenderer("Extra", root, m_OtherShader));
                lod.engineRenderers.push_back(nullptr); // a missing renderer is skipped
            }
            model->lods.push_back(lod);
        }
        return model;
    }

    static Color EngineGlow(const Ref<SpaceShipModel>& model, size_t lod)
    {
        return model->lods[lod].engineRenderers[0]->get_material()->GetColor(String(SpaceShipModel::kEngineGlowProperty));
    }
    static Color HullColor(const shipHull& hull, const char* property) { return hull.material->GetColor(String(property)); }

    Ref<ReravUveruv::Shader> m_HullShader;
    Ref<ReravUveruv::Shader> m_OtherShader;
};

// [SECTION] Set-up

TEST_F(SpaceShipModelTest, DefaultsAndStartBuildFourSourcesWithTheEngineLoopsOnTheirGroup)
{
    const Ref<MasterMixer> mixer = GameObject::New(String("Mixer"))->AddComponent<MasterMixer>();
    mixer->groups = {audio->Group("Music"), audio->Group("UI")};
    const Ref<SpaceShipModel> model = MakeModel();
    EXPECT_EQ(model->sizeClass, 1);
    EXPECT_FLOAT_EQ(model->shipZoom.x, 0.6f);
    EXPECT_FLOAT_EQ(model->shipZoom.y, 6.0f);
    EXPECT_FLOAT_EQ(model->cloakFadeTime, 1.5f);
    EXPECT_FLOAT_EQ(model->DecaySpeed, 2.0f);
    EXPECT_EQ(model->inspectPlayerId, -1);
    model->sounds.engineLoop = audio->Clip("engine", 2.0f);
    model->sounds.impulseLoop = audio->Clip("impulse", 2.0f);

    RunFrames(1);
    ASSERT_TRUE(model->started);
    const Ref<ReravUveruv::AudioSource> sources[] = {model->mainAudio, model->engineAudio, model->impulseAudio,
                                                     model->get_weaponAudio()};
    for (const Ref<ReravUveruv::AudioSource>& source : sources)
    {
        ASSERT_TRUE(source);
        EXPECT_FALSE(GameAudio::PlaysOnAwake(source));
    }
    EXPECT_EQ(GameAudio::GroupOf(model->mainAudio), mixer->groups[1]->GetInstanceID());
    EXPECT_EQ(GameAudio::GroupOf(model->get_weaponAudio()), mixer->groups[1]->GetInstanceID());
    for (const Ref<ReravUveruv::AudioSource>& loop : {model->engineAudio, model->impulseAudio})
    {
        EXPECT_TRUE(GameAudio::Loops(loop));
        EXPECT_FLOAT_EQ(GameAudio::SpatialBlend(loop), 1.0f);
        EXPECT_FLOAT_EQ(GameAudio::Native(loop).GetMaxDistance(), 8.0f);
        EXPECT_EQ(GameAudio::GroupOf(loop), mixer->groups[0]->GetInstanceID());
    }
    EXPECT_EQ(GameAudio::ClipOf(model->engineAudio), "engine");
    EXPECT_EQ(GameAudio::ClipOf(model->impulseAudio), "impulse");
    EXPECT_EQ(audio->Playing(model->engineAudio), std::vector<std::string>{"engine"});
}

TEST_F(SpaceShipModelTest, WithoutAMixerOrClipsStartPlaysNothing)
{
    const Ref<SpaceShipModel> model = MakeModel();
    model->sounds.engineLoop = audio->Clip("engine", 2.0f);
    RunFrames(1);
    ASSERT_TRUE(model->started);
    EXPECT_TRUE(audio->Playing(model->engineAudio).empty());
    EXPECT_EQ(GameAudio::GroupOf(model->engineAudio), 0);
}

// [SECTION] Drive effects

TEST_F(SpaceShipModelTest, ImpulseSetsGlowsOnHullShaderHullsAndTheEngineSound)
{
    const Ref<SpaceShipModel> model = MakeModel();
    RunFrames(1);
    model->ImpulseFX(0.4f);
    const Color expected = Color::Lerp(kImpulseInert, kImpulseActive, 0.4f);
    ExpectColor(EngineGlow(model, 0), expected, "engine glow");
    ExpectColor(EngineGlow(model, 1), expected, "second group's engine glow");
    ExpectColor(HullColor(model->lods[0].hulls[1], SpaceShipModel::kImpulseGlowProperty), expected, "hull impulse glow");
    // A hull on another shader keeps its colour.
    ExpectColor(HullColor(model->lods[1].hulls[2], SpaceShipModel::kImpulseGlowProperty), Color(0, 0, 0, 0), "plain hull");
    EXPECT_FLOAT_EQ(model->impulseAudio->get_volume(), 0.6f);
    EXPECT_FLOAT_EQ(model->engineAudio->get_pitch(), 1.2f);
}

TEST_F(SpaceShipModelTest, TheEngineGlowRunsOnlyInCombatAndFlickersByNoiseWhenCritical)
{
    const Ref<SpaceShipModel> model = MakeModel();
    model->engines.push_back(shipEngine{GameObject::New(String("Anchor"))->get_transform(), nullptr, nullptr});
    RunFrames(1);
    model->ImpulseFX(0.0f);
    RunFrames(3);
    ExpectColor(EngineGlow(model, 0), kImpulseInert, "out of combat the glow stays");

    model->inCombat = true;
    RunFrames(1);
    ExpectColor(EngineGlow(model, 0), kImpulseActive, "in combat full impulse");

    model->set_criticalEngineState(true);
    RunFrames(1);
    const float time = ReravUveruv::Time::get_time();
    const float fast = Noise::Generate(time * 95.0f);
    const float slow = Noise::Generate(time * 50.0f + 1.4f);
    ASSERT_NE(fast, 1.0f);
    // Both groups apply the same noisy colour: the result is that of one.
    const Color impulse = Color::Lerp(kImpulseInert, kImpulseActive, fast);
    ExpectColor(EngineGlow(model, 0), impulse, "critical engine glow");
    ExpectColor(EngineGlow(model, 1), impulse, "critical engine glow, second group");
    ExpectColor(HullColor(model->lods[1].hulls[0], SpaceShipModel::kWarpGlowProperty), Color::Lerp(kWarpInert, kWarpActive, slow),
                "critical warp glow");
    EXPECT_FLOAT_EQ(model->engineAudio->get_pitch(), fast * 0.5f + 1.0f);
}

TEST_F(SpaceShipModelTest, CriticalEnginesComeFromThePoolAndFadeEveryHullToTheWarpColourWhenOff)
{
    const Ref<SpaceShipModel> model = MakeModel();
    const Ref<GameObject> criticalFx = GameObject::New(String("Critical fx"));
    criticalFx->SetActive(false);
    for (int i = 0; i < 2; ++i)
    {
        const Ref<GameObject> anchor = GameObject::New(String("Anchor"));
        anchor->get_transform()->SetParent(model->get_transform(), false);
        anchor->get_transform()->set_position(Vector3(float(i), 1, 0));
        model->engines.push_back(shipEngine{anchor->get_transform(), criticalFx, nullptr});
    }
    RunFrames(1);
    model->set_criticalEngineState(true);
    model->set_criticalEngineState(true); // no change: nothing more
    const std::shared_ptr<ObjectPool> pool = ObjectPool::Find(criticalFx);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->get_InUseCount(), 2);
    EXPECT_EQ(pool->get_GroupName().ToUTF8(), SpaceShipModel::kPoolGroup);
    for (const shipEngine& engine : model->engines)
    {
        ASSERT_TRUE(engine.myParticleInstance);
        EXPECT_EQ(engine.myParticleInstance->get_transform()->get_parent(), engine.anchor);
        EXPECT_TRUE(engine.myParticleInstance->get_transform()->get_position() == engine.anchor->get_position());
    }

    // Whatever colour each hull had, off fades it to the running warp colour over 2 s.
    model->lods[1].hulls[2].material->SetColor(String(SpaceShipModel::kWarpGlowProperty), Color(1, 0, 0, 1));
    model->set_criticalEngineState(false);
    EXPECT_EQ(pool->get_InUseCount(), 0);
    EXPECT_FALSE(model->engines[0].myParticleInstance);
    RunFrames(60, 1.0 / 60.0);
    const Color half = HullColor(model->lods[1].hulls[2], SpaceShipModel::kWarpGlowProperty);
    EXPECT_GT(half.r, kWarpActive.r + 0.05f) << "still fading after 1 s";
    RunFrames(62, 1.0 / 60.0);
    for (const lodRenderer& lod : model->lods)
        for (const shipHull& hull : lod.hulls)
            ExpectColor(HullColor(hull, SpaceShipModel::kWarpGlowProperty), kWarpActive, "faded to the warp colour");
}

TEST_F(SpaceShipModelTest, CriticalStateWithoutEnginesDoesNothing)
{
    const Ref<SpaceShipModel> model = MakeModel();
    model->set_criticalEngineState(true);
    EXPECT_FALSE(model->get_criticalEngineState());
}

// [SECTION] Warp

TEST_F(SpaceShipModelTest, InWarpActsOnlyOnAChange)
{
    const Ref<SpaceShipModel> model = MakeModel();
    model->animAD = GameObject::New(String("Director"))->AddComponent<AnimationAssistantDirector>();
    model->sounds.warpIn = audio->Clip("warp in", 1.0f);
    RunFrames(1);
    GiveClips(model->animAD, {{"warp", "warp_in", 1.0f}, {"warp", "warp_out", 1.0f}});
    const Ref<ReravUveruv::Animation> anim = model->animAD->anim;
    const String in("warp.warp_in"), out("warp.warp_out");
    model->set_inWarp(false);
    EXPECT_FALSE(anim->IsPlaying(in) || anim->IsPlaying(out)) << "no change";
    model->set_inWarp(true);
    EXPECT_TRUE(anim->IsPlaying(in));
    anim->Stop();
    model->set_inWarp(true);
    EXPECT_FALSE(anim->IsPlaying(in)) << "no change";
    EXPECT_EQ(audio->Playing(model->mainAudio), std::vector<std::string>{"warp in"});
    model->set_inWarp(false); // no warp-out sound: the director still plays
    EXPECT_TRUE(anim->IsPlaying(out));
}

TEST_F(SpaceShipModelTest, AnimateWarpTweensByStateAndFlashesOncePerHullShaderHull)
{
    const Ref<SpaceShipModel> model = MakeModel();
    model->warpFlashFx = GameObject::New(String("Flash"));
    model->get_transform()->set_localScale(Vector3(2, 2, 2));
    RunFrames(1);
    const auto warpEvent = [](int32_t state, float seconds) {
        const Ref<ReravUveruv::AnimationEvent> e = ScriptRuntime::New<ReravUveruv::AnimationEvent>();
        e->set_intParameter(state);
        e->set_floatParameter(seconds);
        return e;
    };
    const int32_t before = Tween::Tweens::ActiveCount();
    model->AnimateWarp(warpEvent(7, 0.5f));
    model->AnimateWarp(warpEvent(-1, 0.5f));
    EXPECT_EQ(Tween::Tweens::ActiveCount(), before) << "other states do nothing";

    model->AnimateWarp(warpEvent(1, 0.5f));
    RunFrames(40, 1.0 / 60.0);
    ExpectColor(HullColor(model->lods[0].hulls[0], SpaceShipModel::kWarpGlowProperty), kWarpActive, "active");
    ExpectColor(HullColor(model->lods[1].hulls[2], SpaceShipModel::kWarpGlowProperty), Color(0, 0, 0, 0), "plain hull untouched");
    model->AnimateWarp(warpEvent(0, 0.5f));
    RunFrames(40, 1.0 / 60.0);
    ExpectColor(HullColor(model->lods[1].hulls[1], SpaceShipModel::kWarpGlowProperty), kWarpInert, "inert");

    // Four hulls use the hull shader: four flashes after the delay, gone 3 s later.
    const auto flashes = [&] {
        int count = 0;
        const Ref<ReravUveruv::Transform> t = model->get_transform();
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            count += t->GetChild(i)->get_gameObject()->get_name().ToUTF8() == "Flash(Clone)" ? 1 : 0;
        return count;
    };
    model->AnimateWarp(warpEvent(2, 0.25f));
    EXPECT_EQ(flashes(), 0);
    RunFrames(20, 1.0 / 60.0);
    EXPECT_EQ(flashes(), 4);
    ExpectColor(HullColor(model->lods[0].hulls[0], SpaceShipModel::kWarpGlowProperty), Color(1, 1, 1, 1), "flash colour");
    const Ref<ReravUveruv::Transform> flash = model->get_transform()->GetChild(model->get_transform()->get_childCount() - 1);
    EXPECT_TRUE(flash->get_localScale() == Vector3(2, 2, 2));
    RunFrames(185, 1.0 / 60.0);
    EXPECT_EQ(flashes(), 0);
}

TEST_F(SpaceShipModelTest, AnimateImpulseTweensEngineMainColourAndEveryHull)
{
    const Ref<SpaceShipModel> model = MakeModel();
    RunFrames(1);
    const Ref<ReravUveruv::AnimationEvent> e = ScriptRuntime::New<ReravUveruv::AnimationEvent>();
    e->set_intParameter(1);
    e->set_floatParameter(0.2f);
    model->AnimateImpulse(e);
    RunFrames(20, 1.0 / 60.0);
    ExpectColor(model->lods[0].engineRenderers[0]->get_material()->GetColor(String(SpaceShipModel::kMainColorProperty)),
                kImpulseActive, "engine main colour");
    ExpectColor(HullColor(model->lods[1].hulls[2], SpaceShipModel::kImpulseGlowProperty), kImpulseActive, "every hull, any shader");
}

// [SECTION] Renderers and names

TEST_F(SpaceShipModelTest, SetRenderersSwitchesEveryGroupAndTheShield)
{
    const Ref<SpaceShipModel> model = MakeModel();
    model->shieldRenderer = MakeRenderer("Shield", model->get_gameObject(), m_OtherShader);
    model->DisableAllRenderers();
    for (const lodRenderer& lod : model->lods)
    {
        for (const shipHull& hull : lod.hulls)
            EXPECT_FALSE(hull.renderer->get_enabled());
        EXPECT_FALSE(lod.engineRenderers[0]->get_enabled());
        for (const Ref<ReravUveruv::Renderer>& extra : lod.extraRenderers)
            EXPECT_FALSE(extra->get_enabled());
    }
    EXPECT_FALSE(model->shieldRenderer->get_enabled());
    model->EnableAllRenderers();
    EXPECT_TRUE(model->lods[1].extraRenderers[0]->get_enabled());
    EXPECT_TRUE(model->shieldRenderer->get_enabled());
}

TEST_F(SpaceShipModelTest, ModelNamesKeepTheNameWithAVariantLevelOrWithoutTheAlternativeBundle)
{
    const String name("ship_hd_cruiser");
    AssetBundleManager::set_variantLevel(2);
    EXPECT_EQ(SpaceShipModel::GetModelName(name, true).ToUTF8(), "ship_hd_cruiser");
    AssetBundleManager::set_variantLevel(0);
    // No manager and so no alternative bundle.
    EXPECT_EQ(SpaceShipModel::GetModelName(name, false).ToUTF8(), "ship_hd_cruiser");
    EXPECT_EQ(SpaceShipModel::GetModelName(String(""), false).ToUTF8(), "");
}

TEST_F(SpaceShipModelTest, DestroyingTheModelStopsItsFlashAndDropsItsReferences)
{
    const Ref<SpaceShipModel> model = MakeModel();
    model->warpFlashFx = GameObject::New(String("Flash"));
    RunFrames(1);
    const Ref<ReravUveruv::AnimationEvent> e = ScriptRuntime::New<ReravUveruv::AnimationEvent>();
    e->set_intParameter(2);
    e->set_floatParameter(0.1f);
    model->AnimateWarp(e);
    ReravUveruv::Object::Destroy(model->get_gameObject());
    RunFrames(20, 1.0 / 60.0);
    EXPECT_TRUE(model->lods.empty());
    EXPECT_FALSE(model->mainAudio);
    EXPECT_FALSE(ErrorWasLogged());
}
}
}
