#pragma once
// The battle widgets on the UI harness: the screens built by their builders, the particle module,
// the started tweens recorded, and battle units driven frame by frame on the harness's clock.

#include "tests/Shared/ScriptObjectApiTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "tests/game/features/ships/BattleTestSupport.h"

#include "game/features/ships/ShipBattleUnit.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "game/ui/screens/BattleWidgetScreens.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
using ScriptRuntime::Ref;

class BattleWidgetTest : public GameUITests::GameUITest
{
protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        Tween::RecordStarted(true);
        RunFrames(2, kFrame); // the clock's first frames run at its default step
    }
    void TearDown() override
    {
        units.clear();
        battleLog.reset();
        config = nullptr;
        built = Game::Screens::BuiltScreen();
        Tween::RecordStarted(false);
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    // A unit of the description, with the display given; its enemy is a plain unit.
    Game::ShipBattleUnit& MakeUnit(const Ref<Game::UnitSpec>& spec, Game::IShipBattleUnitDisplay* display = nullptr)
    {
        if (!battleLog)
            battleLog = std::make_unique<Game::BattleLog>();
        if (!config)
            config = Game::Battle::MakeTest()->config;
        units.push_back(std::make_unique<Game::ShipBattleUnit>(spec, nullptr, config, battleLog->MakeLogger(0), display));
        return *units.back();
    }
    // Frames of the harness, the units advanced after each (as the battle screen does).
    void Frames(int count, double seconds = kFrame)
    {
        for (int i = 0; i < count; ++i)
        {
            RunFrames(1, seconds);
            for (const auto& unit : units)
                unit->Update();
        }
    }
    // The punches started since the last call, in order.
    static std::vector<std::shared_ptr<Tween::Tweener<ReravUveruv::Vector3>>> TakePunches()
    {
        std::vector<std::shared_ptr<Tween::Tweener<ReravUveruv::Vector3>>> punches;
        for (const Tween::TweenRef& tween : Tween::TakeStarted())
            if (auto punch = std::dynamic_pointer_cast<Tween::Tweener<ReravUveruv::Vector3>>(tween); punch && punch->IsPunch())
                punches.push_back(punch);
        return punches;
    }
    static void ExpectPunch(const std::shared_ptr<Tween::Tweener<ReravUveruv::Vector3>>& punch, ReravUveruv::Vector3 amount, float seconds,
                            int32_t vibrato, float elasticity, Tween::Ease ease)
    {
        ASSERT_TRUE(punch);
        EXPECT_EQ(punch->Punch().amount, amount);
        EXPECT_FLOAT_EQ(float(punch->Duration()), seconds);
        EXPECT_EQ(punch->Punch().vibrato, vibrato);
        EXPECT_EQ(punch->Punch().elasticity, elasticity);
        EXPECT_EQ(punch->GetEase(), ease);
    }
    // Every particle system under the object emits nothing, so a stopped one stops playing at the
    // particle update of its frame.
    static void Quiet(const Ref<ReravUveruv::GameObject>& root)
    {
        const auto systems = root->GetComponentsInChildren<ReravUveruv::ParticleSystem>(true);
        for (size_t i = 0; i < systems->GetLength(); ++i)
            (*systems)[i]->set_maxParticles(0);
    }
    // Takes the logged lines of the type that contain the text; how many there were.
    static int TakeLogged(ReravUveruv::LogType type, const std::string& text)
    {
        auto& entries = UILibraryTests::RecordingLogHandler::Entries();
        const auto taken = std::erase_if(entries, [&](const UILibraryTests::LoggedEntry& entry) {
            return entry.type == type && entry.message.find(text) != std::string::npos;
        });
        return int(taken);
    }
    // The palette's red, blue and gold as 8-bit channels.
    static ReravUveruv::Color Rgb(int r, int g, int b) { return ReravUveruv::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

    Game::Screens::BuiltScreen built;
    std::unique_ptr<GameUITests::GameParticles> particles;
    std::unique_ptr<Game::BattleLog> battleLog;
    Ref<Game::BattleConfig> config;
    std::vector<std::unique_ptr<Game::ShipBattleUnit>> units;
};
} // namespace GameTests
