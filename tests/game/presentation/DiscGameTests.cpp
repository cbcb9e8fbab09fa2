// The disc mini-game on a fake board of six rows of five cells: the cells targets and discs take,
// the levels (one of each at level 1, never more than three targets and five in all at level 5),
// a full board that ends the target draws with an error, the disc's bob and flight on the fake
// clock, a target's swallow with a second disc passing through, a miss replaced, a release with no
// target, the play scene under the pointer with real colliders and its rendering mode, the rear
// camera as the mirrored background (or the board's own texture), the launcher's level reports to
// a loopback server, and the launcher against a content server without the game's bundle.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ScriptArrays.h"
#include "tests/Shared/game/kit/ServedContent.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/ScriptPhysicsWorld.h"

#include "game/core/account/AccessToken.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/DiscGame.h"
#include "game/presentation/RenderingStack.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/util/Extensions.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/ScriptApi/WebCamTexture.h"

#include "Platform/AVFoundation/Capture.h"
#include "Platform/AVFoundation/CaptureAuthorization.h"
#include "Kits/Tween/Tween.h"
#include "PlatformDependent/iPhonePlayer/ModuleSupport/WebCamTexture.h"
#include "PlatformDependent/iPhonePlayer/iPhoneUserAuthorization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_ExtraClasses = (UILibraryTests::UIExtraClasses() = [] {
    RegisterClass_Renderer();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
    RegisterClass_Collider();
    RegisterClass_BoxCollider();
    RegisterClass_AssetBundle();
    RegisterClass_AssetBundleManifest();
    RegisterClass_WebCamTexture();
}, true);

constexpr int kRows = 6, kColumns = 5;
constexpr unsigned kMainCameraTag = 5;
constexpr char kToken[] = "disc-token";

class DiscGameTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ExtraClasses);
        GameUITest::SetUp();
        ReravUveruv::Random::set_seed(211);
        const Ref<GameObject> object = GameObject::New(String("TheGame"));
        object->SetActive(false); // its Start (the launcher, the camera) is the launcher tests'
        game = object->AddComponent<TheGame>();
        game->discParent = GameObject::New(String("Discs"))->get_transform();
        game->targetParent = GameObject::New(String("Targets"))->get_transform();
        game->rows = ScriptRuntime::NewArray<Row>(kRows);
        for (int r = 0; r < kRows; ++r)
        {
            Row& row = (*game->rows)[size_t(r)];
            row.cells = ScriptRuntime::NewArray<Ref<GameObject>>(kColumns);
            for (int c = 0; c < kColumns; ++c)
            {
                const Ref<GameObject> cell = GameObject::New(String("Cell"));
                cell->get_transform()->set_position(Vector3(float(c) * 10, 0, float(r) * 10));
                (*row.cells)[size_t(c)] = cell;
            }
        }
        const Ref<GameObject> disc = GameObject::New(String("Disc"));
        disc->SetActive(false);
        game->discTemplate = disc->AddComponent<TheGameDisc>();
        game->discTemplate->marker = Child(disc, "Marker")->get_gameObject();
        game->discTemplate->arcPart = Child(disc, "Arc");
        game->discTemplate->spinPart = Child(game->discTemplate->arcPart->get_gameObject(), "Spin");
        game->discTemplate->farCorner = Vector3(40, 2, 60);
        const Ref<GameObject> target = GameObject::New(String("Target"));
        target->SetActive(false);
        game->targetTemplate = target->AddComponent<TheGameTarget>();
        game->targetTemplate->aimPoint = Child(target, "Aim");
        disc->SetActive(true); // the copies run
        target->SetActive(true);
        game->MeasureBoard();
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        game = nullptr;
        GameUITest::TearDown();
        RenderingStack::Reset();
    }
    static Ref<ReravUveruv::Transform> Child(const Ref<GameObject>& parent, const char* name)
    {
        const Ref<GameObject> child = GameObject::New(String(name));
        child->get_transform()->SetParent(parent->get_transform(), false);
        return child->get_transform();
    }
    // Every target of the level hit in turn (its disc with it) while the level lasts; the most
    // targets seen on the board at once and the targets placed.
    std::pair<size_t, int> PlayLevel()
    {
        const int32_t current = game->level;
        size_t most = 0;
        int hits = 0;
        while (game->level == current && !game->targets.empty() && hits < 100)
        {
            most = std::max(most, game->targets.size());
            const Ref<TheGameDisc> disc = game->discs.empty() ? nullptr : game->discs.front();
            if (disc)
                game->discs.erase(game->discs.begin());
            game->OnHit(game->targets.front(), disc);
            ++hits;
        }
        return {most, hits};
    }

    Ref<TheGame> game;
};

TEST_F(DiscGameTest, LevelsPlaceTheirTargetsAndDiscsOnTheirHalvesOfTheBoard)
{
    EXPECT_FLOAT_EQ(0, game->minX);
    EXPECT_FLOAT_EQ(40, game->maxX);
    game->NextLevel();
    EXPECT_EQ(1, game->level);
    EXPECT_EQ(1u, game->targets.size());
    EXPECT_EQ(1u, game->discs.size());
    EXPECT_EQ(0, game->toSpawn);
    for (int level = 2; level <= 5; ++level)
    {
        const auto [most, placed] = PlayLevel();
        EXPECT_EQ(level, game->level);
        for (const Ref<TheGameTarget>& target : game->targets)
        {
            EXPECT_LT(target->row, kRows / 2) << "targets on the first half";
            EXPECT_LT(target->column, kColumns - 1) << "never the last cell of a row";
        }
        for (const Ref<TheGameDisc>& disc : game->discs)
        {
            const float z = disc->get_transform()->get_localPosition().z;
            EXPECT_FLOAT_EQ(40, z) << "discs only on row 4: not the middle row 3, not the last";
            EXPECT_FLOAT_EQ(-1, disc->get_transform()->get_localPosition().y);
        }
    }
    const auto [most, placed] = PlayLevel();
    EXPECT_LE(most, 3u) << "at most three targets on the board";
    EXPECT_EQ(5, placed) << "level 5 places five targets in all";
    EXPECT_EQ(6, game->level);
}

TEST_F(DiscGameTest, AFullTargetHalfEndsTheDrawsWithAnError)
{
    for (size_t r = 0; r < game->RowCount(); ++r)
    {
        Row& row = (*game->rows)[r];
        row.cells = ArrayOf<Ref<GameObject>>({(*row.cells)[0], (*row.cells)[1]}); // one usable cell a row: three on the target half
    }
    for (int i = 0; i < 3; ++i)
        game->SpawnTarget();
    EXPECT_EQ(3u, game->targets.size());
    game->SpawnTarget();
    EXPECT_EQ(3u, game->targets.size());
    bool logged = false;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        logged = logged || entry.message == Protocol::Presentation::DiscGame::kBoardFull;
    EXPECT_TRUE(logged);
    game->rows = nullptr;
    game->SpawnTarget(); // no rows at all
    game->SpawnDisc();
}

TEST_F(DiscGameTest, ADiscBobsThenFliesItsArcAndDrops)
{
    game->NextLevel();
    const Ref<TheGameDisc> disc = game->discs.front();
    EXPECT_FALSE(disc->marker->get_activeSelf());
    EXPECT_GE(disc->bobTime, 1.0f);
    EXPECT_LE(disc->bobTime, 1.5f);
    EXPECT_FLOAT_EQ(disc->restPoint.x, disc->get_transform()->get_localPosition().x) << "x follows the cell's share of the board";
    RunFrames(120);
    EXPECT_FALSE(disc->isFlung);
    const float y = disc->get_transform()->get_localPosition().y;
    EXPECT_LE(y, 7.0f);
    EXPECT_GE(y, -5.0f) << "bobbing about the resting point";

    game->selectedDisc = disc;
    game->FlingTowardsTarget(game->targets.front());
    EXPECT_TRUE(disc->isFlung);
    EXPECT_TRUE(game->discs.empty());
    EXPECT_FALSE(game->selectedDisc);
    RunFrames(45);
    EXPECT_NEAR(20, disc->arcPart->get_localPosition().y, 0.05f) << "the top of the arc at 0.75 s";
    RunFrames(14);
    const Vector3 aim = game->targets.front()->aimPoint->get_position();
    EXPECT_NEAR(0, Vector3::Distance(aim, disc->get_transform()->get_position()), 0.05f) << "at the target after 1 s";
    RunFrames(6); // 1.083 s
    EXPECT_NEAR(0, disc->arcPart->get_localPosition().y, 0.05f) << "back down by 1.08 s";
    RunFrames(30);
    EXPECT_NEAR(-200, disc->get_transform()->get_localPosition().y, 0.05f) << "dropped out of view";
}

TEST_F(DiscGameTest, TwoFlightsInThreeSpin)
{
    int spins = 0;
    for (int i = 0; i < 60; ++i)
    {
        const Ref<TheGameDisc> disc = ReravUveruv::Object::Instantiate<TheGameDisc>(game->discTemplate);
        disc->get_gameObject()->SetActive(true);
        disc->FlingTowards(Vector3(0, 0, 0));
        const ReravUveruv::Quaternion before = disc->spinPart->get_rotation();
        RunFrames(12); // the spin starts at 0.1 s
        spins += ReravUveruv::Quaternion::Dot(before, disc->spinPart->get_rotation()) < 0.9999f ? 1 : 0;
        EXPECT_TRUE(std::isfinite(disc->get_transform()->get_position().x)) << "an unspawned copy bobs in place";
        Tween::Tweens::KillAll();
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(disc->get_gameObject().Get()));
    }
    EXPECT_GT(spins, 28);
    EXPECT_LT(spins, 52);
}

TEST_F(DiscGameTest, ATargetSwallowsOneDiscAndLetsTheNextPassThrough)
{
    game->NextLevel();
    const Ref<TheGameTarget> target = game->targets.front();
    const Ref<TheGameDisc> disc = game->discs.front();
    const Ref<ReravUveruv::Collider> first = disc->get_gameObject()->AddComponent<ReravUveruv::BoxCollider>();
    const Ref<TheGameDisc> other = ReravUveruv::Object::Instantiate<TheGameDisc>(game->discTemplate);
    const Ref<ReravUveruv::Collider> second = other->get_gameObject()->AddComponent<ReravUveruv::BoxCollider>();
    RunFrames(60); // grown
    target->OnTriggerEnter(first);
    EXPECT_TRUE(target->isSwallowing);
    EXPECT_TRUE(disc->isBeingSwallowed);
    EXPECT_FLOAT_EQ(0.33f, target->swallowTimer);
    target->OnTriggerEnter(second);
    EXPECT_FALSE(other->isBeingSwallowed) << "already swallowing: it passes through";
    RunFrames(12); // 0.2 s: below the 0.15 s lead
    EXPECT_TRUE(target->triggered);
    EXPECT_FALSE(disc->isSwallowed);
    RunFrames(9);
    EXPECT_TRUE(disc->isSwallowed);
    EXPECT_FALSE(target->isSwallowing);
    RunFrames(62); // the target shrinks away, then the hit
    EXPECT_FALSE(IsLiveObject(target.Get()));
    EXPECT_EQ(2, game->level) << "level 1's only target hit: the next level";
}

TEST_F(DiscGameTest, AMissIsReplacedAndAReleaseWithoutTargetsFlingsNothing)
{
    game->NextLevel();
    const Ref<TheGameDisc> disc = game->discs.front();
    game->OnMissed(disc);
    RunFrames(1);
    EXPECT_FALSE(IsLiveObject(disc.Get()));
    ASSERT_EQ(1u, game->discs.size()) << "replaced";
    EXPECT_NE(disc.Get(), game->discs.front().Get());

    const Ref<TheGameDisc> spare = game->discs.front();
    game->targets.clear();
    game->selectedDisc = spare;
    game->OnMouseUp();
    EXPECT_FALSE(spare->isFlung);
    EXPECT_EQ(1u, game->discs.size());
}

TEST_F(DiscGameTest, TheCameraImageIsMirroredByItsRotation)
{
    struct Case
    {
        int32_t rotation;
        Vector3 scale;
    };
    for (const Case& c : {Case{0, Vector3(-1, 1, 1)}, Case{90, Vector3(-1, 1, 1)}, Case{91, Vector3(1, -1, 1)},
                          Case{270, Vector3(1, -1, 1)}, Case{271, Vector3(-1, 1, 1)}})
        EXPECT_EQ(c.scale.y, TheGame::BackgroundScale(c.rotation).y) << c.rotation;
    // Without permission the board keeps its own texture, and toggling twice leaves it there.
    const Ref<GameObject> background = GameObject::New(String("Background"));
    game->backgroundRenderer = background->AddComponent<ReravUveruv::MeshRenderer>();
    game->backgroundRenderer->set_sharedMaterial(ReravUveruv::Material::New(UIMaterial()));
    const Ref<ReravUveruv::Texture> own = game->backgroundRenderer->get_material()->get_mainTexture();
    game->get_gameObject()->SetActive(true);
    game->ToggleCamera();
    RunFrames(3);
    game->ToggleCamera();
    RunFrames(3);
    EXPECT_FALSE(game->cameraOn);
    EXPECT_EQ(own.Get(), game->backgroundRenderer->get_material()->get_mainTexture().Get());
}

// The play scene on the real frame loop: a camera before the board, box colliders on the discs for
// the pointer's ray, and a quad on each for the view test.
TEST_F(DiscGameTest, ThePlaySceneTakesItsModeFlingsTheDiscUnderThePointerAndReplacesAMiss)
{
    ScriptPhysicsWorld physics;
    input->simulateMouseWithTouches = false;
    const Ref<GameObject> eye = GameObject::New(String("Eye"));
    static_cast<Korvo::GameObject*>(eye->GetCachedPtr())->SetTag(kMainCameraTag);
    eye->get_transform()->set_position(Vector3(20, 0, -60)); // looking along z over the board
    eye->AddComponent<ReravUveruv::Camera>();
    const Ref<GameObject> discObject = game->discTemplate->get_gameObject();
    ScriptPhysicsWorld::AddBox(discObject, Vector3(6, 6, 6));
    const Ref<ReravUveruv::Mesh> quad = ReravUveruv::Mesh::New();
    quad->set_vertices(ArrayOf<Vector3>({Vector3(-1, -1, 0), Vector3(1, -1, 0), Vector3(-1, 1, 0), Vector3(1, 1, 0)}));
    quad->set_triangles(ArrayOf<int32_t>({0, 2, 1, 2, 3, 1}));
    discObject->AddComponent<ReravUveruv::MeshFilter>()->set_sharedMesh(quad);
    discObject->AddComponent<ReravUveruv::MeshRenderer>();

    game->get_gameObject()->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(RenderingStack::Modes(), (std::vector<int32_t>{RenderingStack::kSpaceWorld, RenderingStack::kOtherScene}));
    EXPECT_EQ(1, game->level);
    ASSERT_EQ(1u, game->discs.size());
    ASSERT_EQ(1u, game->targets.size());
    const Ref<TheGameDisc> disc = game->discs.front();

    const auto pointer = [&](bool down, const Vector3& world) {
        const Vector3 at = ReravUveruv::Camera::get_main()->WorldToScreenPoint(world);
        input->mousePosition = Vector2f(at.x, at.y);
        input->SetKeyState(IInputManager::kMouse0, down);
        RunFrames(1);
    };
    pointer(true, disc->get_transform()->get_position() + Vector3(40, 40, 0)); // beside it
    EXPECT_FALSE(game->selectedDisc);
    pointer(false, disc->get_transform()->get_position());
    EXPECT_FALSE(disc->isFlung);
    pointer(true, disc->get_transform()->get_position());
    EXPECT_EQ(disc, game->selectedDisc) << "the ray's collider carries the disc";
    pointer(false, disc->get_transform()->get_position());
    EXPECT_TRUE(disc->isFlung) << "released: flung at the only target";
    EXPECT_TRUE(game->discs.empty());

    // No trigger takes it: it drops out of the camera's view, a miss, and a new disc takes its place.
    RunFrames(120);
    EXPECT_FALSE(IsLiveObject(disc.Get()));
    ASSERT_EQ(1u, game->discs.size());
    EXPECT_NE(disc.Get(), game->discs.front().Get());
    EXPECT_EQ(1u, game->targets.size());

    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(game->get_gameObject().Get()));
    EXPECT_EQ(RenderingStack::Modes(), std::vector<int32_t>{RenderingStack::kSpaceWorld}) << "the scene's end gives its mode back";
}

// The board's background over the synthetic capture devices, with the camera's permission decided
// beforehand (a decided status is answered at once).
class DiscCameraTest : public DiscGameTest
{
protected:
    void SetUp() override
    {
        DiscGameTest::SetUp();
        ResetCapture();
        const Ref<GameObject> background = GameObject::New(String("Background"));
        game->backgroundRenderer = background->AddComponent<ReravUveruv::MeshRenderer>();
        game->backgroundRenderer->set_sharedMaterial(ReravUveruv::Material::New(UIMaterial()));
        game->backgroundTransform = background->get_transform();
        own = game->backgroundRenderer->get_material()->get_mainTexture();
        game->get_gameObject()->SetActive(true); // no launcher: no camera at start
        RunFrames(1);
    }
    void TearDown() override
    {
        if (game && IsLiveObject(game->cameraTexture.Get()))
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(game->cameraTexture.Get()));
        own = nullptr;
        DiscGameTest::TearDown();
        ResetCapture();
    }
    static void ResetCapture()
    {
        ResetUserAuthorizationForTests();
        ResetAVCaptureAuthorizationForTests();
        ResetAVCaptureForTests();
        ClearRegisteredWebCamDevicesForTests();
    }
    static void AddCamera(const char* name, AVCaptureDevicePosition position)
    {
        AVCaptureDeviceDescription camera;
        camera.name = name;
        camera.position = position;
        camera.frameSizes = {{32, 24}};
        AddAVCaptureDeviceForTests(camera);
    }
    ReravUveruv::Texture* Shown() const { return game->backgroundRenderer->get_material()->get_mainTexture().Get(); }

    Ref<ReravUveruv::Texture> own;
};

TEST_F(DiscCameraTest, WithPermissionTheRearCameraIsTheMirroredBackgroundUntilToggledOff)
{
    AddCamera("Front Camera", AVCaptureDevicePositionFront);
    AddCamera("Back Camera", AVCaptureDevicePositionBack);
    SetAVCaptureAuthorizationStatusForTests(kAVMediaVideo, kAVAuthorizationStatusAuthorized);
    game->ToggleCamera();
    RunFrames(2);
    ASSERT_TRUE(game->cameraOn);
    EXPECT_EQ(game->cameraStatus, Protocol::Presentation::DiscGame::kCameraGranted);
    ASSERT_TRUE(game->cameraTexture);
    EXPECT_EQ(static_cast<ReravUveruv::Texture*>(game->cameraTexture.Get()), Shown());
    EXPECT_EQ(TheGame::BackgroundScale(game->cameraTexture->get_videoRotationAngle()), game->backgroundTransform->get_localScale())
        << "mirrored by the image's rotation";

    game->ToggleCamera();
    EXPECT_FALSE(game->cameraOn);
    EXPECT_EQ(own.Get(), Shown()) << "the board's own texture back";
    const Ref<ReravUveruv::WebCamTexture> first = game->cameraTexture;
    game->ToggleCamera();
    RunFrames(1);
    EXPECT_TRUE(game->cameraOn);
    EXPECT_EQ(first, game->cameraTexture) << "the same camera again";
    EXPECT_EQ(static_cast<ReravUveruv::Texture*>(first.Get()), Shown());
}

TEST_F(DiscCameraTest, WithoutPermissionOrWithoutARearCameraTheBoardKeepsItsTexture)
{
    namespace Texts = Protocol::Presentation::DiscGame;
    struct Case
    {
        const char* name;
        AVAuthorizationStatus status;
        bool rear;
        const char* cameraStatus;
    };
    for (const Case& c : {Case{"refused", kAVAuthorizationStatusDenied, true, Texts::kCameraRefused},
                          Case{"front camera only", kAVAuthorizationStatusAuthorized, false, Texts::kCameraGranted}})
    {
        SCOPED_TRACE(c.name);
        ResetCapture();
        AddCamera("Front Camera", AVCaptureDevicePositionFront);
        if (c.rear)
            AddCamera("Back Camera", AVCaptureDevicePositionBack);
        SetAVCaptureAuthorizationStatusForTests(kAVMediaVideo, c.status);
        game->ToggleCamera();
        RunFrames(2);
        EXPECT_FALSE(game->cameraOn);
        EXPECT_FALSE(game->cameraTexture);
        EXPECT_EQ(game->cameraStatus, c.cameraStatus);
        EXPECT_EQ(own.Get(), Shown());
        EXPECT_EQ(Vector3(1, 1, 1), game->backgroundTransform->get_localScale()) << "no mirror without the camera";
    }
}

class DiscLauncherTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken(kToken);
        config = std::make_unique<GameServerConfig>(server.BaseUrl());
        AccessToken::TokenInstance = AccessToken::New(String(kToken));
        server.Route("POST", Protocol::Login::kDiscGamePath, {{200, "{}", {}}});
        const Ref<Account> account = FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        const Ref<GameObject> object = GameObject::New(String("Launcher"));
        object->SetActive(false);
        launcher = object->AddComponent<TheGameLauncherPanel>();
        const Ref<GameObject> gameObject = GameObject::New(String("TheGame"));
        gameObject->SetActive(false);
        game = gameObject->AddComponent<TheGame>();
    }
    void TearDown() override
    {
        WaitUntil([&] { return server.Calls().size() >= expectedCalls; });
        launcher = nullptr;
        game = nullptr;
        config.reset();
        // A canvas's batches wait on the job queue, which goes first in the harness's tear-down.
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
        RenderingStack::Reset();
    }
    std::vector<std::string> Levels() const
    {
        std::vector<std::string> levels;
        for (const GameServerDouble::Call& call : server.Calls())
            for (const auto& [key, value] : call.form)
                if (key == Protocol::Login::kLevelParameter)
                    levels.push_back(value);
        return levels;
    }

    GameServerDouble server;
    std::unique_ptr<GameServerConfig> config;
    Ref<TheGameLauncherPanel> launcher;
    Ref<TheGame> game;
    size_t expectedCalls = 0;
};

TEST_F(DiscLauncherTest, AFirstLaunchReportsLevel1OnceAndLaterLevelsOnlyAboveTheBest)
{
    launcher->SetUpTheGame(game);
    expectedCalls = 1;
    ASSERT_TRUE(WaitUntil([&] { return server.Calls().size() == 1; }));
    EXPECT_EQ(std::vector<std::string>{"1"}, Levels());
    game->levelUpHandler(1);
    game->levelUpHandler(2);
    expectedCalls = 2;
    ASSERT_TRUE(WaitUntil([&] { return server.Calls().size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), Levels()) << "1 is not reported twice";

    Account::get_Captain()->hiddenGameLevel = 4;
    launcher->reportedLevel = 0;
    game->levelUpHandler(4);
    game->levelUpHandler(3);
    RunFrames(3);
    EXPECT_EQ(2u, server.Calls().size()) << "a level equal to the best is not reported again";
}

// The launcher against a content server whose manifest lacks the game's bundle.
class DiscLauncherContentTest : public DiscLauncherTest
{
protected:
    void SetUp() override
    {
        DiscLauncherTest::SetUp();
        ASSERT_TRUE(content.Start("disc-launcher", {ContentBundle{"other", {}, {}}}));
        ASSERT_TRUE(WaitUntil([] { return AssetBundleManager::get_instance()->get_isReady(); }));
    }
    void TearDown() override
    {
        content.Stop(*loop);
        DiscLauncherTest::TearDown();
        content.Finish();
    }
    ServedContent content;
};

TEST_F(DiscLauncherContentTest, WithoutItsBundleTheLauncherClosesWithALogAndItsExitEndsTheSceneThatFoundItByName)
{
    namespace Texts = Protocol::Presentation::DiscGame;
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<TheGameLauncherPanel> panel = MakePanel<TheGameLauncherPanel>("Launcher");
    RunFrames(1);
    const auto missingBundle = [] {
        int count = 0;
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            count += entry.message == Texts::kMissingBundle ? 1 : 0;
        return count;
    };
    ASSERT_EQ(panel, manager->GotoPanelByName(Texts::kLauncherName));
    EXPECT_EQ(panel, manager->PanelOnLayer(TheGameLauncherPanel::kLayer));
    ASSERT_TRUE(WaitUntil([&] { return missingBundle() == 1; }));
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(manager->PanelOnLayer(TheGameLauncherPanel::kLayer)) << "layer 6 closed again";

    // The play scene finds the launcher by its registered name and covers the world with mode 2.
    game->get_gameObject()->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(panel, game->launcher.Lock());
    EXPECT_EQ(game, panel->game.Lock());
    EXPECT_TRUE(game->levelUpHandler);
    EXPECT_EQ(RenderingStack::Modes(), (std::vector<int32_t>{RenderingStack::kSpaceWorld, RenderingStack::kOtherScene}));
    expectedCalls = 1; // a best of 0: level 1 reported

    // Shown again, it fails again, and its exit takes the running scene down with its mode.
    manager->GotoPanelByName(Texts::kLauncherName);
    ASSERT_TRUE(WaitUntil([&] { return missingBundle() == 2; }));
    EXPECT_FALSE(IsLiveObject(game.Get()));
    EXPECT_EQ(RenderingStack::Modes(), std::vector<int32_t>{RenderingStack::kSpaceWorld});
}

TEST_F(DiscLauncherTest, AFailedReportLeavesTheGameRunning)
{
    server.Route("POST", Protocol::Login::kDiscGamePath, {{500, R"({"error":"no"})", {}}});
    const Screens::BuiltScreen error = Screens::BuildErrorPanel(Screens::ScreenStyle());
    error.root->get_transform()->SetParent(MakeCanvas("canvas")->get_transform(), false);
    const auto errorShown = [] {
        const Ref<ErrorPanel> shown = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return shown && shown->get_Entered();
    };
    Account::get_Captain()->hiddenGameLevel = 2;
    launcher->SetUpTheGame(game);
    RunFrames(2);
    EXPECT_TRUE(server.Calls().empty()) << "a best of 2: nothing at the start";
    game->levelUpHandler(3);
    expectedCalls = 1;
    ASSERT_TRUE(WaitUntil([&] { return server.Calls().size() == 1; }));
    EXPECT_TRUE(WaitUntil(errorShown)) << "the standard error";
    EXPECT_TRUE(IsLiveObject(game.Get()));
    EXPECT_TRUE(game->levelUpHandler) << "the game goes on";

    Account::get_Captain()->hiddenGameLevel = -1;
    launcher->SetUpTheGame(game);
    bool logged = false;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        logged = logged || entry.message == Protocol::Presentation::DiscGame::kNegativeLevel;
    EXPECT_TRUE(logged) << "a negative level closes the launcher with a log";
}
}
}
