// The buy button on the UI harness: the cost text and icon of Set and SetManual, hidden without a
// cost, the saved colours put back before every setting, SetColor, and the price animation on the
// virtual clock (pause, punch, the switch at the punch's start, kills).
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/TileParts.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Transform.h"

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ReravUveruv::UI::ColorBlock;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Colours a label keeps exactly (it holds 8 bits a channel).
constexpr float Byte(int value) { return float(value) / 255.0f; }
const Color kCaption(Byte(20), Byte(40), Byte(60), 1.0f);
const Color kCostColor(Byte(80), Byte(100), Byte(120), 1.0f);
const Color kIconColor(Byte(140), Byte(160), Byte(180), 1.0f);
const Color kNormal(Byte(51), Byte(51), Byte(51), 1.0f);

Ref<Cost> MakeCost(Currency currency, int32_t amount)
{
    const Ref<Cost> cost = New<Cost>();
    cost->currency = int32_t(currency);
    cost->amount = amount;
    return cost;
}

class BuyButtonTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        FileAccount();
        SetLanguageText(Protocol::Currencies::kShortNameKeys[int32_t(Currency::Credits)], "Cr");
    }
    void TearDown() override
    {
        buy = nullptr;
        built = Screens::BuiltScreen();
        Tween::Tweens::KillAll();
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects(); // while the job queue lives
        GameUITest::TearDown();
    }
    // A button as the screens build it, with an icon; its colours set before Start saves them.
    void Build(bool manageColors)
    {
        const Ref<ReravUveruv::GameObject> canvas = MakeCanvas("buyCanvas")->get_gameObject();
        buy = Screens::Parts::NewBuyButton(built, "buy", canvas, Screens::ScreenStyle());
        buy->currencyIcon = Screens::Parts::NewWebSprite(built, "buy.icon", buy->costGroup);
        buy->manageColors = manageColors;
        buy->label->set_color(kCaption);
        buy->costLabel->set_color(kCostColor);
        buy->currencyIcon->get_ImageCom()->set_color(kIconColor);
        ColorBlock block = buy->button->get_colors();
        block.set_normalColor(kNormal);
        buy->button->set_colors(block);
        RunFrames(1); // Start
    }
    std::string CostText() const { return buy->costLabel->get_text().ToUTF8(); }
    bool CostShown() const { return buy->costLabel->get_gameObject()->get_activeSelf(); }
    bool IconShown() const { return buy->currencyIcon->get_gameObject()->get_activeSelf(); }
    float Scale() const { return buy->costLabel->get_transform()->get_localScale().x; }
    Color IconColor() const { return buy->currencyIcon->get_ImageCom()->get_color(); }
    // Runs frames of 0.1 s up to the time since the last call.
    void RunTo(double seconds)
    {
        while (m_Clock + 0.05 < seconds)
        {
            RunFrames(1, 0.1);
            m_Clock += 0.1;
        }
    }
    void StartClock() { m_Clock = 0.0; }

    Screens::BuiltScreen built;
    Ref<BuyButton> buy;

private:
    double m_Clock = 0.0;
};

TEST_F(BuyButtonTest, SetShowsTheAmountAndShortNameAndHidesTheCostWithoutOne)
{
    Build(false);
    const std::string credits = "Cr";
    struct Case
    {
        const char* name;
        Ref<Cost> cost;
        bool shown;
        std::string text;
    } const cases[] = {
        {"credits", MakeCost(Currency::Credits, 120), true, "120" + std::string(Protocol::BuyButtonText::kCostSeparator) + credits},
        {"no cost", nullptr, false, ""},
        {"zero", MakeCost(Currency::Credits, 0), false, ""},
        {"again", MakeCost(Currency::Credits, 5), true, "5" + std::string(Protocol::BuyButtonText::kCostSeparator) + credits},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        buy->Set(String("Buy"), c.cost);
        EXPECT_EQ(buy->label->get_text().ToUTF8(), "Buy");
        EXPECT_EQ(CostShown(), c.shown);
        EXPECT_EQ(IconShown(), c.shown);
        EXPECT_EQ(buy->costGroup->get_activeSelf(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(CostText(), c.text);
            EXPECT_EQ(IconColor(), Color::white());
            ASSERT_TRUE(buy->currencyIcon->get_ImageRef());
            EXPECT_EQ(buy->currencyIcon->get_ImageRef()->path, CurrencyUtils::ToIconRef(Currency::Credits)->path);
        }
    }
}

TEST_F(BuyButtonTest, SetManualTakesTheAmountWithACurrencyTextOrAWholeCostText)
{
    Build(false);
    buy->Set(String("Buy"), nullptr);
    const Ref<ImageRef> icon = ImageRef::New(String("icon_energy"));
    buy->SetManual(String("Warp"), 40, icon, String("Energy"));
    EXPECT_EQ(CostText(), "40" + std::string(Protocol::BuyButtonText::kCostSeparator) + "Energy");
    EXPECT_TRUE(CostShown()) << "shown again after a hidden cost";
    EXPECT_TRUE(IconShown());
    EXPECT_EQ(buy->currencyIcon->get_ImageRef()->path, icon->path);
    buy->SetManual(String("Warp"), 40, icon, String());
    EXPECT_EQ(CostText(), "40") << "no separator without a currency text";
    buy->SetManual(String("Scan"), String("03:10"), nullptr);
    EXPECT_EQ(buy->label->get_text().ToUTF8(), "Scan");
    EXPECT_EQ(CostText(), "03:10");
    EXPECT_EQ(buy->ShownPrices().first.ToUTF8(), "03:10");
}

TEST_F(BuyButtonTest, ManagedColoursAreSavedInStartAndPutBackByEverySetter)
{
    Build(true);
    const auto dirty = [&] {
        buy->label->set_color(Color::white());
        buy->costLabel->set_color(Color::white());
        buy->currencyIcon->get_ImageCom()->set_color(Color(0, 0, 0, 1));
        buy->SetColor(Color(1, 0, 0, 1), Color(0, 1, 0, 1));
    };
    const std::function<void()> setters[] = {
        [&] { buy->Set(String("a"), nullptr); },
        [&] { buy->SetManual(String("b"), 3, nullptr, String("x")); },
        [&] { buy->SetManual(String("c"), String("9"), nullptr); },
        [&] { buy->SetAnimated(String("d"), String("9"), String("7"), nullptr); },
        [&] { buy->RestoreColors(); },
    };
    for (size_t i = 0; i < std::size(setters); ++i)
    {
        SCOPED_TRACE(i);
        dirty();
        setters[i]();
        EXPECT_EQ(buy->label->get_color(), kCaption);
        EXPECT_EQ(buy->costLabel->get_color(), kCostColor);
        EXPECT_EQ(buy->button->get_colors().get_normalColor(), kNormal);
        if (i != 0) // Set with no cost hides the icon but still restores it; the others keep theirs
            EXPECT_EQ(IconColor(), kIconColor);
    }
}

TEST_F(BuyButtonTest, UnmanagedColoursStayAsOtherCodeSetThem)
{
    Build(false);
    buy->label->set_color(Color(1, 0, 0, 1));
    buy->SetManual(String("a"), String("9"), nullptr);
    buy->RestoreColors();
    EXPECT_EQ(buy->label->get_color(), Color(1, 0, 0, 1));
}

TEST_F(BuyButtonTest, SetColorChangesNormalAndOptionallyHighlightedKeepingTheRest)
{
    Build(false);
    ColorBlock block = buy->button->get_colors();
    block.set_highlightedColor(Color(0, 0, 1, 1));
    block.set_pressedColor(Color(0, 1, 1, 1));
    block.set_disabledColor(Color(1, 1, 0, 1));
    block.set_colorMultiplier(2.0f);
    block.set_fadeDuration(0.25f);
    buy->button->set_colors(block);

    buy->SetColor(Color(1, 0, 0, 1));
    ColorBlock after = buy->button->get_colors();
    EXPECT_EQ(after.get_normalColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(after.get_highlightedColor(), Color(0, 0, 1, 1)) << "kept without a highlighted colour";
    buy->SetColor(Color(0, 1, 0, 1), Color(1, 0, 1, 1));
    after = buy->button->get_colors();
    EXPECT_EQ(after.get_normalColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(after.get_highlightedColor(), Color(1, 0, 1, 1));
    EXPECT_EQ(after.get_pressedColor(), Color(0, 1, 1, 1));
    EXPECT_EQ(after.get_disabledColor(), Color(1, 1, 0, 1));
    EXPECT_EQ(after.get_colorMultiplier(), 2.0f);
    EXPECT_EQ(after.get_fadeDuration(), 0.25f);
}

TEST_F(BuyButtonTest, TheAnimationPausesThenPunchesAndSwitchesTheTextAtThePunchStart)
{
    for (const bool managed : {true, false})
    {
        SCOPED_TRACE(managed ? "managed" : "unmanaged");
        Build(managed);
        ColorBlock highlightBlock = ColorBlock::get_defaultColorBlock();
        highlightBlock.set_normalColor(Color(0, 0, 1, 1));
        buy->animationColors = highlightBlock;
        buy->SetAnimated(String("Start"), String("20"), String("15"), nullptr);
        ASSERT_TRUE(buy->get_Sequence());
        StartClock();
        RunTo(0.9);
        EXPECT_EQ(CostText(), "20") << "still pausing";
        EXPECT_EQ(Scale(), 1.0f);
        EXPECT_EQ(buy->label->get_color(), kCaption);
        RunTo(1.5);
        EXPECT_EQ(CostText(), "15");
        EXPECT_GT(Scale(), 1.0f) << "punching";
        EXPECT_LE(Scale(), 1.0f + BuyButton::kPunchScale);
        const Color highlight = UIColor::Get(Protocol::BuyButtonText::kHighlightEntry);
        EXPECT_EQ(buy->label->get_color(), managed ? highlight : kCaption);
        EXPECT_EQ(buy->costLabel->get_color(), managed ? highlight : kCostColor);
        EXPECT_EQ(IconColor(), managed ? highlight : kIconColor);
        EXPECT_EQ(buy->button->get_colors().get_normalColor(), managed ? Color(0, 0, 1, 1) : kNormal);
        RunTo(2.3);
        EXPECT_FLOAT_EQ(Scale(), 1.0f) << "a punch ends where it began";
        EXPECT_FALSE(buy->get_Sequence()->IsActive());
        EXPECT_EQ(CostText(), "15");
    }
}

TEST_F(BuyButtonTest, AKillBeforeTheSwitchNeverShowsTheNewTextAndAKillDuringThePunchResetsTheScale)
{
    Build(true);
    buy->SetAnimated(String("Start"), String("20"), String("15"), nullptr);
    StartClock();
    RunTo(0.5);
    buy->Set(String("Start"), MakeCost(Currency::Kairons, 3));
    const std::string set = CostText();
    RunTo(2.5);
    EXPECT_EQ(CostText(), set) << "the killed animation never switched";
    EXPECT_EQ(buy->label->get_color(), kCaption);
    EXPECT_FALSE(buy->get_Animated());

    buy->SetAnimated(String("Start"), String("20"), String("15"), nullptr);
    StartClock();
    RunTo(1.3);
    ASSERT_GT(Scale(), 1.0f);
    buy->SetManual(String("Start"), String("8"), nullptr);
    EXPECT_EQ(Scale(), 1.0f) << "the kill returns the scale";
    EXPECT_EQ(buy->label->get_color(), kCaption) << "and the highlight";
    RunTo(2.5);
    EXPECT_EQ(CostText(), "8");
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(BuyButtonTest, ADestroyedButtonEndsItsAnimationQuietly)
{
    Build(true);
    buy->SetAnimated(String("Start"), String("20"), String("15"), nullptr);
    const Ref<Text::LumitextUI> cost = buy->costLabel;
    ReravUveruv::Object::DestroyImmediate(buy.Get());
    StartClock();
    RunTo(2.5);
    EXPECT_EQ(cost->get_text().ToUTF8(), "20");
}
}
}
