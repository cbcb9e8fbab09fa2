// The store portal behind the purchase results: its opening tween of the material float, the reset
// to the animation's first frame, the jackpot and buy-again particles, Start on an open portal, the
// image effects it switches off on its camera, and the results panel driving it.
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/ships/CodeBuiltContent.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/Packs.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StorePortal.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <memory>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr double kFrame = 1.0 / 60.0;

class StorePortalTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
    }
    void TearDown() override
    {
        if (portal && portal->portalMaterial)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(portal->portalMaterial.Get()));
        if (clip)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(clip.Get()));
        clip = nullptr;
        portal = nullptr;
        vignette = nullptr;
        dirt = nullptr;
        host = eye = model = nullptr;
        Tween::Tweens::KillAll();
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }

    static Ref<ReravUveruv::ParticleSystem> Particles(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> host = GameObject::New(String(name));
        host->get_transform()->SetParent(parent->get_transform());
        const Ref<ReravUveruv::ParticleSystem> system = host->AddComponent<ReravUveruv::ParticleSystem>();
        system->set_maxParticles(0); // nothing lingers once stopped
        return system;
    }

    // The portal with every reference, inactive until `Wake` (so its Start runs then).
    void Build(bool openBeforeStart = false)
    {
        host = GameObject::New(String("Portal"));
        host->SetActive(false);
        portal = host->AddComponent<Portava>();
        eye = GameObject::New(String("PortalCamera"));
        portal->portalCamera = eye->AddComponent<ReravUveruv::Camera>();
        vignette = eye->AddComponent<VignetteAndChromaticAberration>();
        dirt = eye->AddComponent<LensDirtiness>();
        model = GameObject::New(String("PortalModel"));
        portal->portalAnimation = model->AddComponent<ReravUveruv::Animation>();
        clip = CodeBuiltContent::Clip("portal_open", 2.0f); // z from 0 to 1
        portal->portalAnimation->AddClip(clip, String("portal_open"));
        portal->portalAnimation->set_clip(clip);
        portal->portalMaterial = ReravUveruv::Material::New(UIMaterial()); // a copy of its own
        portal->openParticles = Particles("open", host);
        portal->jackpotParticles = Particles("jackpot", host);
        portal->buyAgainParticles = Particles("buyAgain", host);
        portal->isOpen = openBeforeStart;
    }
    // Start runs; the particles' own play on waking is stopped.
    void Wake()
    {
        host->SetActive(true);
        RunFrames(1, kFrame);
        for (const Ref<ReravUveruv::ParticleSystem>& system : {portal->openParticles, portal->jackpotParticles, portal->buyAgainParticles})
            if (system)
                system->Stop();
        RunFrames(1, kFrame);
    }
    float Property() const { return portal->portalMaterial->GetFloat(String(Protocol::StorePortal::kOpenProperty)); }
    float ModelZ() const { return model->get_transform()->get_localPosition().z; }
    bool Playing(const Ref<ReravUveruv::ParticleSystem>& system) const { return system->get_isPlaying(); }
    void RunSeconds(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame)
            RunFrames(1, kFrame);
    }

    std::unique_ptr<GameUITests::GameParticles> particles;
    Ref<GameObject> host, eye, model;
    Ref<Portava> portal;
    Ref<VignetteAndChromaticAberration> vignette;
    Ref<LensDirtiness> dirt;
    Ref<ReravUveruv::AnimationClip> clip;
};

TEST_F(StorePortalTest, StartClosesAPortalThatIsNotOpenAndSwitchesTheCamerasEffectsOff)
{
    Build();
    portal->portalMaterial->SetFloat(String(Protocol::StorePortal::kOpenProperty), 0.7f);
    ASSERT_TRUE(vignette->get_enabled());
    ASSERT_TRUE(dirt->get_enabled());
    Wake();
    EXPECT_FALSE(portal->isOpen);
    EXPECT_FALSE(portal->portalCamera->get_enabled()) << "the camera runs only while the portal is open";
    EXPECT_FLOAT_EQ(Property(), 0.0f);
    EXPECT_FALSE(vignette->get_enabled());
    EXPECT_FALSE(dirt->get_enabled());
}

TEST_F(StorePortalTest, StartOnAPortalAlreadyOpenedDoesNotResetIt)
{
    Build(/*openBeforeStart*/ true);
    portal->portalMaterial->SetFloat(String(Protocol::StorePortal::kOpenProperty), 0.7f);
    Wake();
    EXPECT_TRUE(portal->isOpen);
    EXPECT_TRUE(portal->portalCamera->get_enabled());
    EXPECT_FLOAT_EQ(Property(), 0.7f);
    EXPECT_FALSE(vignette->get_enabled()) << "the effects go off either way";
    EXPECT_FALSE(dirt->get_enabled());
}

TEST_F(StorePortalTest, OpeningTweensTheMaterialFloatFromZeroToOneOverOnePointThreeSeconds)
{
    Build();
    Wake();
    portal->PortalOpen();
    EXPECT_TRUE(portal->isOpen);
    EXPECT_TRUE(portal->portalCamera->get_enabled());
    EXPECT_TRUE(portal->portalAnimation->IsPlaying(String("portal_open")));
    EXPECT_TRUE(Playing(portal->openParticles));
    EXPECT_FALSE(Playing(portal->jackpotParticles));
    ASSERT_TRUE(portal->OpeningTween());
    EXPECT_DOUBLE_EQ(portal->OpeningTween()->Duration(), double(Portava::kOpenSeconds));
    RunSeconds(0.65);
    EXPECT_GT(Property(), 0.05f);
    EXPECT_LT(Property(), 0.95f);
    RunSeconds(0.75);
    EXPECT_FLOAT_EQ(Property(), 1.0f);
}

TEST_F(StorePortalTest, ResetMidOpeningPutsTheAnimationOnItsFirstFrameAndTheNextOpenStartsFromZero)
{
    Build();
    Wake();
    portal->PortalOpen();
    portal->Jackpot();
    portal->BuyAgain();
    RunSeconds(1.0);
    ASSERT_GT(ModelZ(), 0.2f) << "the clip has moved the model";
    ASSERT_GT(Property(), 0.2f);

    portal->PortalReset();
    EXPECT_FALSE(portal->isOpen);
    EXPECT_FALSE(portal->portalCamera->get_enabled());
    EXPECT_FALSE(portal->portalAnimation->IsPlaying(String("portal_open")));
    EXPECT_FLOAT_EQ(ModelZ(), 0.0f) << "sampled at its first frame";
    EXPECT_FLOAT_EQ(Property(), 0.0f);
    RunFrames(1, kFrame);
    EXPECT_FALSE(Playing(portal->openParticles));
    EXPECT_FALSE(Playing(portal->jackpotParticles));
    EXPECT_TRUE(Playing(portal->buyAgainParticles)) << "the buy-again cue is left to finish";
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(Property(), 0.0f) << "the old opening does not run on after the reset";

    portal->PortalOpen();
    EXPECT_FLOAT_EQ(Property(), 0.0f);
    RunFrames(1, kFrame);
    EXPECT_LT(ModelZ(), 0.05f) << "the animation starts again from its first frame";
    EXPECT_LT(Property(), 0.05f);
}

TEST_F(StorePortalTest, JackpotAndBuyAgainEachPlayOnlyTheirOwnParticles)
{
    Build();
    Wake();
    portal->Jackpot();
    EXPECT_TRUE(Playing(portal->jackpotParticles));
    EXPECT_FALSE(Playing(portal->buyAgainParticles));
    EXPECT_FALSE(Playing(portal->openParticles));
    portal->BuyAgain();
    EXPECT_TRUE(Playing(portal->buyAgainParticles));
    EXPECT_FALSE(portal->isOpen) << "neither opens the portal";
}

TEST_F(StorePortalTest, APortalWithoutItsPartsOpensAndResetsWithoutFault)
{
    const Ref<GameObject> bare = GameObject::New(String("Bare"));
    const Ref<Portava> empty = bare->AddComponent<Portava>();
    RunFrames(1, kFrame);
    empty->PortalOpen();
    empty->Jackpot();
    empty->BuyAgain();
    EXPECT_TRUE(empty->isOpen);
    empty->PortalReset();
    EXPECT_FALSE(empty->isOpen);
}

TEST_F(StorePortalTest, TheResultsPanelOpensThePortalOnEnterAndResetsItOnExit)
{
    Build();
    Wake();
    const Ref<PurchaseResultsPanel> panel = MakePanel<PurchaseResultsPanel>("Results");
    panel->portal = portal;
    panel->rewards = ScriptRuntime::New<ScriptRuntime::List<Ref<RewardWrapper>>>();
    UIMgr::get_Instance()->GotoPanel<PurchaseResultsPanel>();
    RunFrames(1, kFrame);
    EXPECT_TRUE(portal->isOpen);
    EXPECT_TRUE(Playing(portal->openParticles));
    panel->Close();
    RunFrames(2, kFrame);
    EXPECT_FALSE(portal->isOpen);
    EXPECT_FLOAT_EQ(Property(), 0.0f);
    EXPECT_FALSE(Playing(portal->openParticles));
}
}
}
