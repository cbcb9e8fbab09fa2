// Scene behaviours: facing the camera, the circling and fading lights, the particle burst's count,
// the stopper's distance, the player's indices, the object placed between two others with its
// flare, the success flourish, self-destroying particles, the torpedo's spread, cut and arrival,
// and the line drawing's quads and curves.
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/NearVector.h"
#include "tests/Shared/game/kit/ScriptArrays.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/presentation/LineDrawing.h"
#include "game/presentation/SceneBehaviours.h"
#include "game/presentation/SpaceCamera.h"
#include "game/presentation/Torpedo.h"
#include "game/util/Extensions.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "ReravUveruv.UI/Image.h"

#include "Kits/LensFlare/LensFlare.h"
#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr unsigned kMainCameraTag = 5;

class SceneBehavioursTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        particles.reset();
        GameUITest::TearDown();
    }
    static Ref<ReravUveruv::Camera> MainCamera(const Vector3& at)
    {
        const Ref<GameObject> eye = GameObject::New(String("Main"));
        static_cast<Korvo::GameObject*>(eye->GetCachedPtr())->SetTag(kMainCameraTag);
        eye->get_transform()->set_position(at);
        return eye->AddComponent<ReravUveruv::Camera>();
    }
    static Ref<SpaceCamera> MakeSpaceCamera(const Vector3& at)
    {
        const Ref<GameObject> object = GameObject::New(String("SpaceCamera"));
        object->get_transform()->set_position(at);
        object->AddComponent<ReravUveruv::Camera>();
        const Ref<SpaceCamera> camera = object->AddComponent<SpaceCamera>();
        camera->set_enabled(false); // its place is all these read; its Start needs a whole rig
        return camera;
    }
    static size_t Count(const Ref<ReravUveruv::ParticleSystem>& system)
    {
        return static_cast<::ParticleSystem*>(system->GetCachedPtr())->GetParticleCount();
    }

    std::unique_ptr<GameUITests::GameParticles> particles;
};

TEST_F(SceneBehavioursTest, BillboardsAndLookersFaceTheCamera)
{
    const Ref<ReravUveruv::Camera> camera = MainCamera(Vector3(0, 0, -10));
    camera->get_transform()->set_rotation(ReravUveruv::Quaternion::Euler(0, 30, 0));
    const Ref<Billboard> board = GameObject::New(String("Board"))->AddComponent<Billboard>();
    const Ref<LookAtCamera> looker = GameObject::New(String("Looker"))->AddComponent<LookAtCamera>();
    looker->get_transform()->set_position(Vector3(5, 0, 0));
    RunFrames(1);
    EXPECT_EQ(camera.Get(), board->camera.Get());
    EXPECT_TRUE(Near(-camera->get_transform()->get_forward(), board->get_transform()->get_up())) << "the face (local up) looks back at the camera";
    EXPECT_TRUE(Near((Vector3(0, 0, -10) - Vector3(5, 0, 0)).normalized(), looker->get_transform()->get_forward()));
}

TEST_F(SceneBehavioursTest, LightsCircleAnEllipseAndFadeWithoutBound)
{
    const Ref<GameObject> object = GameObject::New(String("Light"));
    object->get_transform()->set_position(Vector3(1, 2, 3));
    const Ref<ReravUveruv::Light> light = object->AddComponent<ReravUveruv::Light>();
    light->set_intensity(1);
    const Ref<CirclingLight> circling = object->AddComponent<CirclingLight>();
    circling->radiusX = 2;
    circling->radiusZ = 1;
    circling->speed = 0; // the first update: angle 0
    const Ref<LightFader> fader = object->AddComponent<LightFader>();
    EXPECT_EQ(2, fader->fadeRate);
    RunFrames(1);
    EXPECT_TRUE(Near(Vector3(1, 2, 2), object->get_transform()->get_position()));
    EXPECT_NEAR(1 - 2 * ReravUveruv::Time::get_deltaTime(), light->get_intensity(), 1e-4f) << "2 per second";
    circling->speed = float(M_PI) / 2; // a quarter turn per second
    RunFrames(60);
    EXPECT_TRUE(Near(Vector3(3, 2, 3), object->get_transform()->get_position(), 0.05f));
    EXPECT_LE(light->get_intensity(), 0.0f);
}

TEST_F(SceneBehavioursTest, ABurstEmitsTheCurvesCountEachFrameForItsDuration)
{
    const Ref<GameObject> object = GameObject::New(String("Burst"));
    const Ref<ReravUveruv::ParticleSystem> system = object->AddComponent<ReravUveruv::ParticleSystem>();
    system->set_maxParticles(100000);
    const Ref<ParticleBurst> burst = object->AddComponent<ParticleBurst>();
    EXPECT_EQ(system.Get(), burst->system.Get());
    EXPECT_EQ(100, burst->DueAt(0.5f));
    EXPECT_EQ(0, burst->DueAt(1.01f));
    RunFrames(5);
    EXPECT_EQ(0u, Count(system)) << "it emits only when fired";
    burst->Fire();
    RunFrames(1);
    const size_t first = Count(system);
    EXPECT_GE(first, 100u);
    RunFrames(1);
    EXPECT_EQ(first + 100, Count(system)) << "100 a frame";
    RunFrames(150); // the second is over and its particles have lived out their lifetime
    EXPECT_EQ(0u, Count(system)) << "nothing more after its second";
    burst->Fire();
    RunFrames(1);
    burst->Fire(); // one stream: the count restarts
    RunFrames(1);
    const size_t again = Count(system);
    RunFrames(1);
    EXPECT_EQ(again + 100, Count(system)) << "100 a frame, not 200";

    burst->duration = -1;
    burst->Fire();
    EXPECT_FLOAT_EQ(0.01f, burst->duration);
}

TEST_F(SceneBehavioursTest, PlayersAndStoppersDriveTheirSystems)
{
    const Ref<GameObject> root = GameObject::New(String("Stopper"));
    const Ref<GameObject> child = GameObject::New(String("Sparks"));
    child->get_transform()->SetParent(root->get_transform(), false);
    const Ref<ReravUveruv::ParticleSystem> system = child->AddComponent<ReravUveruv::ParticleSystem>();
    system->get_emission().set_enabled(false); // no particles: a stopped system stops playing at once
    const Ref<ParticleStopper> stopper = root->AddComponent<ParticleStopper>();
    stopper->maxDistance = 50;
    RunFrames(2);
    EXPECT_FALSE(stopper->target) << "no space camera yet: nothing happens";
    const Ref<SpaceCamera> camera = MakeSpaceCamera(Vector3(0, 0, 50));
    system->Stop();
    RunFrames(1);
    EXPECT_EQ(camera->get_transform().Get(), stopper->target.Get());
    EXPECT_TRUE(system->get_isPlaying()) << "at 50";
    camera->get_transform()->set_position(Vector3(0, 0, 50.1f));
    RunFrames(1);
    EXPECT_FLOAT_EQ(50.1f, stopper->lastDistance);
    EXPECT_FALSE(system->get_isPlaying()) << "at 50.1";

    stopper->set_enabled(false);
    const Ref<ParticlePlayer> player = root->AddComponent<ParticlePlayer>();
    player->systems = ArrayOf<Ref<ReravUveruv::ParticleSystem>>({system, nullptr});
    player->PlayParticle(0);
    EXPECT_TRUE(system->get_isPlaying());
    player->StopParticle(0);
    RunFrames(1);
    EXPECT_FALSE(system->get_isPlaying());
    for (int32_t i : {-1, 1, 2})
    {
        player->PlayParticle(i);
        player->StopParticle(i);
        player->InstantiateParticle(i);
    }
    root->get_transform()->set_position(Vector3(7, 0, 0));
    player->InstantiateParticle(0);
    int copies = 0;
    for (const Ref<ReravUveruv::ParticleSystem>& found : *ReravUveruv::Object::FindObjectsOfType<ReravUveruv::ParticleSystem>())
        if (found.Get() != system.Get() && Vector3::Distance(found->get_transform()->get_position(), Vector3(7, 0, 0)) < 1e-4f)
            ++copies;
    EXPECT_EQ(1, copies) << "one copy at the player";
}

TEST_F(SceneBehavioursTest, TheFlareSitsBetweenTheTwoObjectsByDistance)
{
    const Ref<SpaceCamera> camera = MakeSpaceCamera(Vector3(0, 0, 0));
    const Ref<GameObject> b = GameObject::New(String("Sun"));
    const Ref<GameObject> parent = GameObject::New(String("Holder"));
    const Ref<GameObject> placed = GameObject::New(String("Flare"));
    placed->get_transform()->SetParent(parent->get_transform(), false);
    const Ref<LensFlare::ProFlare> flare = placed->AddComponent<LensFlare::ProFlare>();
    flare->brightness = 60;
    const Ref<GameObject> object = GameObject::New(String("Between"));
    object->SetActive(false);
    const Ref<PositionBetweenTwoObjects> between = object->AddComponent<PositionBetweenTwoObjects>();
    between->useSpaceCamera = true;
    between->objectB = b->get_transform();
    between->placed = placed->get_transform();
    between->controlFlare = true;
    between->flareFadeStart = 1000;
    between->flareFadeRange = 2000;
    object->SetActive(true);
    b->get_transform()->set_position(Vector3(21000, 0, 0));
    RunFrames(1);
    EXPECT_FALSE(placed->get_transform()->get_parent()) << "a root object";
    EXPECT_EQ(camera->get_transform().Get(), between->objectA.Get());
    EXPECT_FLOAT_EQ(0.45f, between->PlacedFraction(21000));
    EXPECT_NEAR(0.45f * 21000, placed->get_transform()->get_position().x, 0.1f);
    EXPECT_FLOAT_EQ(60, flare->brightness);
    b->get_transform()->set_position(Vector3(2000, 0, 0));
    RunFrames(1);
    EXPECT_NEAR(0.9f * 1000 / 40000 * 2000, placed->get_transform()->get_position().x, 0.01f);
    EXPECT_FLOAT_EQ(30, flare->brightness) << "half way through its fade";

    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(camera->get_gameObject().Get()));
    RunFrames(1); // objectA gone and no space camera: nothing moves
    const Ref<SpaceCamera> again = MakeSpaceCamera(Vector3(1000, 0, 0));
    RunFrames(1);
    EXPECT_EQ(again->get_transform().Get(), between->objectA.Get());
    ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(object.Get()));
    RunFrames(2);
    EXPECT_FALSE(IsLiveObject(placed.Get())) << "the placed object goes with it";
}

TEST_F(SceneBehavioursTest, TheSuccessFlourishFadesInAndBackOut)
{
    const Ref<GameObject> canvas = MakeCanvas("Canvas")->get_gameObject();
    const auto image = [&canvas](const char* name) {
        const Ref<GameObject> go = GameObject::New(String(name));
        go->get_transform()->SetParent(canvas->get_transform(), false);
        const Ref<ReravUveruv::UI::Image> made = go->AddComponent<ReravUveruv::UI::Image>();
        made->set_color(ReravUveruv::Color(1, 0, 0, 1));
        return made;
    };
    const Ref<GameObject> host = GameObject::New(String("Flourish"));
    host->SetActive(false);
    const Ref<SuccessParticleAnim> anim = host->AddComponent<SuccessParticleAnim>();
    anim->graphicA = image("A");
    anim->graphicB = image("B");
    anim->objectA = GameObject::New(String("Sparkle"));
    anim->objectA->SetActive(false);
    host->SetActive(true);
    EXPECT_EQ(0, anim->graphicA->get_color().a);
    EXPECT_EQ(1, anim->graphicA->get_color().r) << "the colour stays";
    EXPECT_EQ(0, anim->graphicB->get_transform()->get_localScale().x);
    EXPECT_TRUE(anim->objectA->get_activeSelf());
    // Speed-based at 1 per second: the fades take 1 s, the scale (a distance of the square root of 3) 1.73 s.
    RunFrames(61);
    EXPECT_NEAR(1, anim->graphicA->get_color().a, 0.02f);
    EXPECT_LT(anim->graphicB->get_transform()->get_localScale().x, 0.9f) << "the scale is still growing";
    RunFrames(44);
    EXPECT_NEAR(1, anim->graphicB->get_transform()->get_localScale().x, 0.02f);
    RunFrames(105);
    EXPECT_NEAR(0, anim->graphicA->get_color().a, 0.02f) << "back out: yoyo";
    host->SetActive(false);
    EXPECT_FALSE(anim->objectA->get_activeSelf());
}

TEST_F(SceneBehavioursTest, ATorpedoKeepsItsShareOfThePathAcrossACutAndArrivesOnce)
{
    const Ref<GameObject> from = GameObject::New(String("Shooter"));
    const Ref<GameObject> to = GameObject::New(String("Target"));
    to->get_transform()->set_position(Vector3(0, 0, 100));
    const Ref<Torpedo> torpedo = GameObject::New(String("Torpedo"))->AddComponent<Torpedo>();
    EXPECT_NEAR(1, torpedo->spreadDir.magnitude(), 1e-4f);
    torpedo->source = from->get_transform();
    torpedo->target = to->get_transform();
    torpedo->speed = 50;
    torpedo->spreadCoefficient = 0.5f;
    torpedo->OnFireStart();
    torpedo->get_transform()->set_position(Vector3(0, 0, 50));
    torpedo->OnCameraCut();
    EXPECT_FLOAT_EQ(0.5f, torpedo->cutProgress);
    from->get_transform()->set_position(Vector3(1000, 0, 0));
    to->get_transform()->set_position(Vector3(1000, 0, 40));
    torpedo->speed = 0; // this frame only the cut moves it
    RunFrames(1);
    EXPECT_TRUE(Near(Vector3(1000, 0, 20), torpedo->get_transform()->get_position()));
    EXPECT_FALSE(torpedo->cutPending);

    std::vector<std::string> events;
    torpedo->OnBeginHit += Projectile::EventHandler::From([&events] { events.push_back("begin"); });
    torpedo->OnEndHit += Projectile::EventHandler::From([&events] { events.push_back("end"); });
    const ScriptRuntime::WeakRef<Torpedo> weak(torpedo);
    torpedo->OnFinished += Projectile::EventHandler::From([&events, weak] {
        events.push_back(weak.Lock()->target ? "finished with a target" : "finished");
    });
    torpedo->speed = 30;
    RunFrames(120);
    EXPECT_EQ((std::vector<std::string>{"begin", "end", "finished"}), events);
    EXPECT_LT(Vector3::Distance(torpedo->get_transform()->get_position(), Vector3(1000, 0, 40)), 0.1f);
    EXPECT_FALSE(torpedo->source);
    const Vector3 rest = torpedo->get_transform()->get_position();
    RunFrames(5);
    EXPECT_TRUE(Near(rest, torpedo->get_transform()->get_position()));
}

TEST_F(SceneBehavioursTest, DestroyParticlesRemovesTheObjectAndItsParent)
{
    const Ref<GameObject> parent = GameObject::New(String("Holder"));
    const Ref<GameObject> object = GameObject::New(String("Sparks"));
    object->get_transform()->SetParent(parent->get_transform(), false);
    const Ref<ReravUveruv::ParticleSystem> system = object->AddComponent<ReravUveruv::ParticleSystem>();
    const float duration = system->get_duration(), lifetime = system->get_startLifetime();
    object->get_transform()->SetParent(nullptr);
    object->AddComponent<DestroyParticles>();
    const Ref<GameObject> child = GameObject::New(String("Child"));
    child->get_transform()->SetParent(parent->get_transform(), false);
    child->AddComponent<ReravUveruv::ParticleSystem>();
    child->AddComponent<DestroyParticles>();
    RunFrames(int(std::ceil(duration * 60)) + 2);
    EXPECT_FALSE(IsLiveObject(parent.Get())) << "the parent after the duration";
    EXPECT_TRUE(IsLiveObject(object.Get()));
    RunFrames(int(std::ceil(lifetime * 60)) + 2);
    EXPECT_FALSE(IsLiveObject(object.Get())) << "itself after duration and lifetime";
}

TEST_F(SceneBehavioursTest, LinesAreQuadsAlongTheSegmentAndCurvesJoinTheirPoints)
{
    ReravUveruv::Matrix4x4 m;
    EXPECT_FALSE(LineDrawing::LineQuad(Vector2(3, 4), Vector2(3, 4), 2, m)) << "equal end points draw nothing";
    ASSERT_TRUE(LineDrawing::LineQuad(Vector2(10, 10), Vector2(20, 10), 6, m)); // width 2, antialiased
    const Vector3 corners[] = {m.MultiplyPoint3x4(Vector3(0, 0, 0)), m.MultiplyPoint3x4(Vector3(1, 0, 0)),
                               m.MultiplyPoint3x4(Vector3(0, 1, 0)), m.MultiplyPoint3x4(Vector3(1, 1, 0))};
    EXPECT_TRUE(Near(Vector3(10, 7, 0), corners[0]));
    EXPECT_TRUE(Near(Vector3(20, 7, 0), corners[1]));
    EXPECT_TRUE(Near(Vector3(10, 13, 0), corners[2])) << "6 across, centred on the segment";
    EXPECT_TRUE(Near(Vector3(20, 13, 0), corners[3]));
    LineDrawing::DrawLine(Vector2(0, 0), Vector2(0, 0), ReravUveruv::Color(1, 1, 1, 1), 2, true);
    EXPECT_TRUE(IsLiveObject(LineDrawing::softLineTexture.Get()));
    EXPECT_EQ(3, LineDrawing::softLineTexture->get_height());
    EXPECT_EQ(0, LineDrawing::softLineTexture->GetPixelBilinear(0.5f, 0.0f).a < 0.5f ? 0 : 1) << "a transparent edge";

    EXPECT_TRUE(LineDrawing::BezierPoints(Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 1).empty());
    const std::vector<Vector2> points = LineDrawing::BezierPoints(Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 4);
    ASSERT_EQ(5u, points.size());
    EXPECT_EQ(0, points.front().x);
    EXPECT_EQ(1, points.back().x);
    EXPECT_FLOAT_EQ(0.5f, points[2].x);
    EXPECT_FLOAT_EQ(0.5f, points[2].y) << "the end tangent point is the third control point (0.75 otherwise)";
    EXPECT_EQ(size_t(LineDrawing::kMaxSegments) + 1,
              LineDrawing::BezierPoints(Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 1 << 30).size());
}
}
}
