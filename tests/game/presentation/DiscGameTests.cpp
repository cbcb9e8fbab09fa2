// The disc mini-game on a fake board of six rows of five cells: the cells targets and discs take,
// the levels (one of each at level 1, never more than three targets and five in all at level 5),
// a full board that ends the target draws with an error, the disc's bob and flight on the fake
// clock, a target's swallow with a second disc passing through, a miss replaced, a release with no
// target, the camera background's mirror, and the launcher's level reports to a loopback server.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ScriptArrays.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/DiscGame.h"
#include "game/presentation/RenderingStack.h"
#include "game/util/Extensions.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/Tween/Tween.h"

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
}, true);

constexpr int kRows = 6, kColumns = 5;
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
        GameUITest::TearDown();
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

TEST_F(DiscLauncherTest, AFailedReportLeavesTheGameRunning)
{
    server.Route("POST", Protocol::Login::kDiscGamePath, {{500, R"({"error":"no"})", {}}});
    Account::get_Captain()->hiddenGameLevel = 2;
    launcher->SetUpTheGame(game);
    RunFrames(2);
    EXPECT_TRUE(server.Calls().empty()) << "a best of 2: nothing at the start";
    game->levelUpHandler(3);
    expectedCalls = 1;
    ASSERT_TRUE(WaitUntil([&] { return server.Calls().size() == 1; }));
    RunFrames(5);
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
