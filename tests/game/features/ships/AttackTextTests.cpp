// The attack texts: the pool, the numbers of a hit and the miss text, on the UI harness.
#include "tests/game/features/ships/BattleWidgetTestSupport.h"

#include "game/features/ships/ShipBattleAttackText.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/TextRendering/TextMesh.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using Game::ShipBattleAttackText;
using Game::ShipBattleAttackTextManager;
using Game::WeaponHit;
using ReravUveruv::Vector3;

class AttackTextTest : public BattleWidgetTest
{
protected:
    void SetUp() override
    {
        BattleWidgetTest::SetUp();
        SetLanguageText("battle_attack_miss", "Miss");
        layer = MakeRect("layer");
        built = Game::Screens::BuildAttackTextManager(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Full, MakeRect("canvas"));
        manager = built.root->GetComponent<ShipBattleAttackTextManager>();
        manager->poolSize = 4;
        Frames(1);
    }
    void TearDown() override
    {
        manager = nullptr;
        layer = nullptr;
        BattleWidgetTest::TearDown();
    }
    void MakePool()
    {
        manager->SetupDamageText(layer->get_transform());
        Frames(1); // the texts' Start
    }
    static std::shared_ptr<WeaponHit> Hit(int32_t shield, int32_t hull, bool critical = false)
    {
        auto hit = std::make_shared<WeaponHit>();
        hit->shieldDamage = shield;
        hit->hullDamage = hull;
        hit->isCritical = critical;
        return hit;
    }
    static TextRenderingPrivate::TextMesh& Mesh(const Ref<ShipBattleAttackText>& text)
    {
        return *static_cast<TextRenderingPrivate::TextMesh*>(text->textMesh->GetCachedPtr());
    }
    static bool Shown(const Ref<ShipBattleAttackText>& text) { return text->textRenderer->get_enabled(); }
    // The texts shown now: (font size, text).
    std::vector<std::pair<int, std::string>> ShownTexts() const
    {
        std::vector<std::pair<int, std::string>> shown;
        for (const Ref<ShipBattleAttackText>& text : manager->Texts())
            if (Shown(text))
                shown.emplace_back(Mesh(text).GetFontSize(), Mesh(text).GetText());
        return shown;
    }

    Ref<ReravUveruv::GameObject> layer;
    Ref<ShipBattleAttackTextManager> manager;
};

TEST(AttackTextSizes, FontSizeGrowsWithTheAmount)
{
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 20},     {3000, 20},  {3001, 30},  {5000, 30},  {5001, 45},
                                                            {7000, 45},  {7001, 50},  {12000, 50}, {12001, 55}, {20000, 55},
                                                            {20001, 60}, {900000, 60}};
    for (const auto& [amount, size] : cases)
        EXPECT_EQ(ShipBattleAttackText::FontSizeFor(amount), size) << amount;
}

TEST_F(AttackTextTest, AHitShowsOneNumberPerPartAndAMissItsText)
{
    MakePool();
    ASSERT_EQ(manager->Texts().size(), 4u);
    EXPECT_EQ(manager->Texts()[3]->get_gameObject()->get_name().ToUTF8(), "AttackText3");
    EXPECT_FALSE(Shown(manager->Texts()[0])) << "idle texts are hidden";
    EXPECT_EQ(manager->hitStartColor.a, 1.0f);

    manager->GenerateTextFromHit(Hit(2500, 0), Vector3(10, 20, 0));
    EXPECT_EQ(ShownTexts(), (std::vector<std::pair<int, std::string>>{{20, "2500"}}));
    EXPECT_EQ(manager->Texts()[0]->get_transform()->get_position(), Vector3(10, 20, 0));
    Frames(30);
    manager->GenerateTextFromHit(Hit(3000, 4000), Vector3(0, 0, 0));
    EXPECT_EQ(ShownTexts(), (std::vector<std::pair<int, std::string>>{{20, "3000"}, {30, "4000"}}));

    // A damage number lasts 0.5 s and a miss 0.75 s (frames of 0.02 s).
    Frames(22);
    EXPECT_EQ(ShownTexts().size(), 2u);
    Frames(8);
    EXPECT_TRUE(ShownTexts().empty());
    manager->GenerateTextFromHit(Hit(0, 0), Vector3(0, 0, 0));
    EXPECT_EQ(ShownTexts(), (std::vector<std::pair<int, std::string>>{{20, "Miss"}}));
    Frames(34);
    EXPECT_EQ(ShownTexts().size(), 1u);
    Frames(8);
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(AttackTextTest, ACriticalHitStaysGoldAndAPlainOneBlendsToItsEndColour)
{
    MakePool();
    manager->hitEndColor = ReravUveruv::Color(1, 0, 0, 1);
    manager->GenerateTextFromHit(Hit(0, 900, true), Vector3());
    const Ref<ShipBattleAttackText> critical = manager->Texts()[0];
    const ColorRGBA32 gold(253, 210, 106, 255);
    EXPECT_EQ(Mesh(critical).GetColor(), gold);
    Frames(12);
    EXPECT_EQ(Mesh(critical).GetColor(), gold) << "gold start and end";
    manager->GenerateTextFromHit(Hit(0, 900), Vector3());
    const Ref<ShipBattleAttackText> plain = manager->Texts()[1];
    Frames(12);
    EXPECT_LT(int(Mesh(plain).GetColor().g), 200) << "white blending to red";
    EXPECT_EQ(int(Mesh(plain).GetColor().r), 255);
}

TEST_F(AttackTextTest, ThePoolHandsOutItsTextsRoundRobin)
{
    MakePool();
    for (int i = 0; i < 6; ++i)
        manager->GenerateTextFromHit(Hit(100 + i, 0), Vector3(float(i), 0, 0));
    // The fifth and sixth hits took the first two texts again.
    EXPECT_EQ(Mesh(manager->Texts()[0]).GetText(), "104");
    EXPECT_EQ(Mesh(manager->Texts()[1]).GetText(), "105");
    EXPECT_EQ(Mesh(manager->Texts()[2]).GetText(), "102");
    EXPECT_EQ(manager->Texts()[1]->get_transform()->get_position(), Vector3(5, 0, 0));
    EXPECT_EQ(manager->NextIndex(), 2);

    // Setting up again replaces the pool.
    const Ref<ShipBattleAttackText> old = manager->Texts()[0];
    MakePool();
    EXPECT_EQ(manager->Texts().size(), 4u);
    EXPECT_NE(manager->Texts()[0], old);
    EXPECT_EQ(manager->NextIndex(), 0);
    EXPECT_EQ(layer->get_transform()->get_childCount(), 4);
}

// An animation takes its first step in the frame after its start, its drift drawn then; a text
// handed out again while its earlier animation runs gets a second one beside it (started between
// frames: stepped after the earlier one, as a coroutine started then would be), and the earlier
// one's end hides the newer number.
TEST_F(AttackTextTest, AnEarlierAnimationOfAReusedTextStillEndsIt)
{
    manager->poolSize = 1;
    MakePool();
    const Ref<ShipBattleAttackText> text = manager->Texts()[0];
    text->driftRange = 10.0f;
    ReravUveruv::Random::set_seed(7);
    const float first = ReravUveruv::Random::Range(-10.0f, 10.0f);
    const float second = ReravUveruv::Random::Range(-10.0f, 10.0f);
    ReravUveruv::Random::set_seed(7);
    const auto x = [&] { return text->get_transform()->get_position().x; };

    manager->GenerateTextFromHit(Hit(100, 0), Vector3(0, 0, 0));
    EXPECT_EQ(x(), 0.0f) << "placed; the first step comes with the next frame";
    Frames(1);
    const float dt = ReravUveruv::Time::get_deltaTime();
    EXPECT_NEAR(x(), dt / 0.5f * first, 1e-4f);
    Frames(9);
    manager->GenerateTextFromHit(Hit(200, 0), Vector3(100, 0, 0));
    EXPECT_EQ(x(), 100.0f);
    Frames(1);
    EXPECT_EQ(ShownTexts(), (std::vector<std::pair<int, std::string>>{{20, "200"}}));
    EXPECT_NEAR(x(), 100.0f + dt / 0.5f * second, 1e-3f) << "the newer animation writes last, its drift drawn second";
    Frames(17);
    EXPECT_TRUE(ShownTexts().empty()) << "the earlier animation's end hid the newer number";
    EXPECT_NEAR(x(), 100.0f + 18 * dt / 0.5f * second, 1e-3f) << "the newer one goes on";
    Frames(10);
    EXPECT_EQ(manager->Animations().Count(), 0u);

    // A text deactivated loses its animation, as it would its coroutine.
    manager->GenerateTextFromHit(Hit(300, 0), Vector3());
    text->get_gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(manager->Animations().Count(), 0u);
}

// Once warm, hits make no script object: the animations are records, the numbers one kept string,
// the texts' clearing the null text (the script runtime's allocation counter).
TEST_F(AttackTextTest, WarmHitsMakeNoScriptObject)
{
    MakePool();
    const auto hitFrames = [&](int frames) {
        for (int i = 0; i < frames; ++i)
        {
            manager->GenerateTextFromHit(Hit(i % 3 == 0 ? 2500 + i : 0, 100 + 37 * i, i % 4 == 0), Vector3(float(i), 0, 0));
            if (i % 5 == 0)
                manager->GenerateTextFromHit(Hit(0, 0), Vector3());
            Frames(1);
        }
    };
    hitFrames(60);
    ScriptRuntime::SetAllocationCounting(true);
    hitFrames(100);
    ScriptRuntime::SetAllocationCounting(false);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 0u) << ScriptRuntime::DescribeCountedAllocations();
    EXPECT_FALSE(ShownTexts().empty());
}

TEST_F(AttackTextTest, BadHitsAndAMissingPoolShowNothing)
{
    UILibraryTests::RecordingLogHandler::Entries().clear();
    manager->GenerateTextFromHit(Hit(10, 10), Vector3());
    EXPECT_EQ(TakeLogged(ReravUveruv::LogType::Error, "no text pool"), 2) << "one error per requested text without a pool";
    MakePool();
    manager->GenerateTextFromHit(nullptr, Vector3());
    manager->GenerateTextFromHit(Hit(-5, 0), Vector3());
    manager->GenerateTextFromHit(Hit(0, -7), Vector3());
    EXPECT_TRUE(ShownTexts().empty()) << "a negative amount shows no text, and is no miss";
    EXPECT_EQ(manager->NextIndex(), 0);

    // The texts' layer destroyed (its camera gone): requests are skipped.
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(layer.Get()));
    manager->GenerateTextFromHit(Hit(10, 0), Vector3());
    Frames(2);
    manager->RemoveDamageText();
    EXPECT_FALSE(manager->HasPool());
    manager->GenerateTextFromHit(Hit(0, 0), Vector3());
    EXPECT_EQ(TakeLogged(ReravUveruv::LogType::Error, "no text pool"), 1);
    EXPECT_EQ(TakeLogged(ReravUveruv::LogType::Error, ""), 0);

    // The number's text: a plain 0 reads as the miss text; a critical 0 as its number.
    WeaponHit miss;
    EXPECT_EQ(manager->BuildString(0, &miss).ToUTF8(), "Miss");
    miss.isCritical = true;
    EXPECT_EQ(manager->BuildString(0, &miss).ToUTF8(), "0");
    EXPECT_EQ(manager->BuildString(0, nullptr).ToUTF8(), "0");
    SetLanguageText("battle_attack_miss", "");
    miss.isCritical = false;
    EXPECT_EQ(manager->BuildString(0, &miss).ToUTF8(), "0") << "an empty miss text falls back to the number";
}

TEST_F(AttackTextTest, ABareManagerMakesAnEmptyPool)
{
    const auto bare = Game::Screens::BuildAttackTextManager(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Bare, MakeRect("b"));
    const Ref<ShipBattleAttackTextManager> empty = bare.root->GetComponent<ShipBattleAttackTextManager>();
    empty->SetupDamageText(layer->get_transform());
    empty->GenerateTextFromHit(Hit(10, 10), Vector3());
    empty->RemoveDamageText();
    EXPECT_TRUE(empty->Texts().empty());
}
} // namespace
} // namespace GameTests
