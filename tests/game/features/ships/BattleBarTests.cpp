// The hull and shield bars and the segmented bar, built by their screen builders with every
// optional reference and with none.
#include "tests/game/features/ships/BattleWidgetTestSupport.h"

#include "game/features/ships/BattleBars.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Layout.h"

#include <cmath>
#include <string>

namespace GameTests
{
namespace
{
using Game::BattleBar;
using Game::ShipBattleBar;
using ReravUveruv::Vector2;

class BattleBarTest : public BattleWidgetTest
{
protected:
    Ref<ShipBattleBar> Bar(Game::Screens::TileRefs refs = Game::Screens::TileRefs::Full)
    {
        built = Game::Screens::BuildShipBattleBar(Game::Screens::ScreenStyle(), refs, MakeRect("canvas"));
        return built.root->GetComponent<ShipBattleBar>();
    }
    static float FillEnd(const Ref<ShipBattleBar>& bar) { return bar->barRect->get_anchorMax().x; }
    static Vector2 Band(const Ref<ShipBattleBar>& bar) { return Vector2(bar->deltaRect->get_anchorMin().x, bar->deltaRect->get_anchorMax().x); }
};

TEST_F(BattleBarTest, ALossShowsARedBandThatClosesAndTheLowPulseKeepsItsFirstTiming)
{
    const Ref<ShipBattleBar> bar = Bar();
    bar->SetMax(1000);
    bar->set_value(1000);
    EXPECT_EQ(Band(bar), Vector2(0, 0)) << "a jump leaves no band";
    bar->AnimateTo(400);
    EXPECT_FLOAT_EQ(FillEnd(bar), 0.4f);
    EXPECT_EQ(Band(bar), Vector2(0.4f, 1.0f));
    EXPECT_EQ(bar->deltaBar->get_color(), Rgb(208, 68, 68));
    ASSERT_TRUE(bar->lowPulse->IsPlaying());
    EXPECT_FLOAT_EQ(bar->lowPulse->duration, 0.75f);
    EXPECT_FLOAT_EQ(bar->lowPulse->interval, 0.2f);
    const std::shared_ptr<Tween::Sequence> playing = bar->lowPulse->get_MasterSequence();
    const double beat = playing->Duration();

    // The trailing value blends at 2 x dt, truncated: 1000 - 600 x 0.04 = 976.
    Frames(1);
    EXPECT_EQ(bar->get_previousValue(), Game::CatchUp(1000, 400, float(kFrame)));
    EXPECT_EQ(bar->get_previousValue(), 976);
    EXPECT_LT(Band(bar).y, 1.0f);
    EXPECT_FLOAT_EQ(Band(bar).x, 0.4f);

    bar->AnimateTo(200);
    EXPECT_FLOAT_EQ(bar->lowPulse->duration, 0.65f) << "below a quarter";
    EXPECT_FLOAT_EQ(bar->lowPulse->interval, 0.0f);
    EXPECT_EQ(bar->lowPulse->get_MasterSequence(), playing) << "the playing pulse is not rebuilt";
    EXPECT_DOUBLE_EQ(playing->Duration(), beat);
    Frames(400);
    EXPECT_EQ(bar->get_previousValue(), 200) << "a loss band closes";
    EXPECT_EQ(Band(bar), Vector2(0, 0));

    // Stopped at half or more and below one point; a new pulse takes the current timing.
    bar->AnimateTo(600);
    EXPECT_FALSE(bar->lowPulse->IsPlaying());
    bar->AnimateTo(100);
    ASSERT_TRUE(bar->lowPulse->IsPlaying());
    EXPECT_NE(bar->lowPulse->get_MasterSequence()->Duration(), beat);
    bar->set_value(0);
    Frames(1);
    EXPECT_FALSE(bar->lowPulse->IsPlaying());
}

TEST_F(BattleBarTest, AGainBandIsBlueAndStopsShortOfItsEnd)
{
    const Ref<ShipBattleBar> bar = Bar();
    bar->SetMax(1000);
    bar->set_value(400);
    bar->AnimateTo(700);
    EXPECT_EQ(Band(bar), Vector2(0.4f, 0.7f));
    EXPECT_EQ(bar->deltaBar->get_color(), Rgb(126, 177, 232));
    Frames(400);
    // The step truncates to 0 once it is below one point: a sliver under 1 / (2 x dt) points.
    EXPECT_LT(bar->get_previousValue(), 700);
    EXPECT_GT(bar->get_previousValue(), 700 - 1.0 / (2 * kFrame));
    EXPECT_GT(Band(bar).x, 0.65f);
    bar->set_value(700);
    EXPECT_EQ(Band(bar), Vector2(0, 0));
}

TEST_F(BattleBarTest, ValuesOutsideTheRangeClampAndABarWithoutMaximumIsEmpty)
{
    const Ref<ShipBattleBar> bar = Bar();
    bar->SetMax(100);
    bar->AnimateTo(-50);
    EXPECT_EQ(FillEnd(bar), 0.0f) << "overkill";
    bar->set_value(150);
    EXPECT_EQ(FillEnd(bar), 1.0f) << "server data above the maximum";

    bar->SetMax(0);
    EXPECT_EQ(TakeLogged(ReravUveruv::LogType::Warning, "without a maximum"), 1);
    bar->set_value(100);
    bar->AnimateTo(10);
    EXPECT_EQ(FillEnd(bar), 0.0f);
    EXPECT_EQ(Band(bar), Vector2(0, 0));
    EXPECT_FALSE(bar->lowPulse->IsPlaying());
    Frames(3);
    for (const float v : {FillEnd(bar), Band(bar).x, Band(bar).y})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(TakeLogged(ReravUveruv::LogType::Error, ""), 0);
}

TEST_F(BattleBarTest, ASegmentedBarSplitsItsMaximumAndSpreadsTheBandOverItsSegments)
{
    built = Game::Screens::BuildBattleBar(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<BattleBar> bar = built.root->GetComponent<BattleBar>();
    bar->barColor = Rgb(90, 170, 255);
    bar->SetSegmented(100, 250);
    ASSERT_EQ(bar->segments.size(), 3u);
    const float full = bar->segments[0]->_defaultWidth;
    const int32_t capacities[] = {100, 100, 50};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(bar->segments[i]->get_Max(), capacities[i]);
        EXPECT_FLOAT_EQ(bar->segments[i]->_layout->get_preferredWidth(), full * float(capacities[i]) / 100.0f);
        EXPECT_FLOAT_EQ(bar->segments[i]->fillGraphic->get_color().a, 205.0f / 255.0f);
    }
    EXPECT_EQ(bar->fillGraphic->get_color(), Rgb(90, 170, 255));

    bar->set_value(230);
    bar->AnimateTo(130);
    auto fill = [&](size_t i) { return bar->segments[i]->fillRect->get_anchorMax().x; };
    auto band = [&](size_t i) {
        return Vector2(bar->segments[i]->deltaRect->get_anchorMin().x, bar->segments[i]->deltaRect->get_anchorMax().x);
    };
    EXPECT_FLOAT_EQ(fill(0), 1.0f);
    EXPECT_FLOAT_EQ(fill(1), 0.3f);
    EXPECT_FLOAT_EQ(fill(2), 0.0f);
    EXPECT_EQ(band(0), Vector2(0, 0));
    EXPECT_EQ(band(1), Vector2(0.3f, 1.0f));
    EXPECT_EQ(band(2), Vector2(0.0f, 0.6f)) << "30 of its 50 points";
    EXPECT_EQ(bar->segments[1]->deltaGraphic->get_color(), Rgb(208, 68, 68));
    EXPECT_EQ(TextOf(built.Find("value")), "52%");
    EXPECT_FLOAT_EQ(bar->segments[0]->fillGraphic->get_color().a, 205.0f / 255.0f);
    Frames(600);
    EXPECT_EQ(band(2), Vector2(0, 0)) << "the band closes as the single bar's does";

    // Halves round to the even neighbour: 12.5 % and 37.5 %.
    bar->SetSegmented(100, 8);
    bar->set_value(1);
    EXPECT_EQ(TextOf(built.Find("value")), "12%");
    bar->set_value(3);
    EXPECT_EQ(TextOf(built.Find("value")), "38%");

    // With the defaults (100 points a segment, 20 segments) 2000 fills the default width.
    bar->SetAbsoluteMax(1000);
    EXPECT_FLOAT_EQ(bar->segmentContainer->get_rect().width(), bar->defaultWidth * 1000.0f / 2000.0f);
    bar->showText = false;
    bar->SetMax(300);
    EXPECT_EQ(bar->valueText->get_color().a, 0.0f);
}

TEST_F(BattleBarTest, BareBarsRunEveryOperation)
{
    const Ref<ShipBattleBar> bar = Bar(Game::Screens::TileRefs::Bare);
    bar->SetMax(100);
    bar->set_value(80);
    bar->AnimateTo(10);
    bar->set_previousValue(90);
    const auto segmented = Game::Screens::BuildBattleBar(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Bare, MakeRect("b"));
    const Ref<BattleBar> plain = segmented.root->GetComponent<BattleBar>();
    plain->SetSegmented(50, 200);
    plain->SetAbsoluteMax(400);
    plain->set_value(120);
    plain->AnimateTo(20);
    Frames(30);
    EXPECT_EQ(bar->get_value(), 10);
    EXPECT_EQ(plain->get_value(), 20);
    EXPECT_TRUE(plain->segments.empty()) << "no segment prefab";
}
} // namespace
} // namespace GameTests
