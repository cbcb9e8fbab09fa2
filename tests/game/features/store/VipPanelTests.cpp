// The VIP panel on the UI harness as its screen builder makes it: the level display and its progress
// bar, each level's benefits (unlocks, then the values in their order, unchanged values and empty
// headings left out), the highlight following a level change while open, the two buttons, a
// panel destroyed while the account's event still fires; and the panel on Mesa against its golden.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/store/StorePanels.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/VipPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/VipScreens.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::VipPanelText;
using IntArray = Ref<ScriptRuntime::Array<int32_t>>;

IntArray Ints(std::initializer_list<int32_t> values)
{
    IntArray array = ScriptRuntime::NewArray<int32_t>(values.size());
    size_t i = 0;
    for (const int32_t value : values)
        (*array)[i++] = value;
    return array;
}

// The panel's texts, and four levels (thresholds 0, 100, 300, 600). Level 1 unlocks two features
// and raises every value; level 2 raises only the fifth value (and the never-shown tenth); level 3
// raises the bonus alone.
void ConfigureVip()
{
    SetLanguageText(Texts::kLevelFormatKey, "VIP {0}");
    SetLanguageText(Texts::kProgressFormatKey, "{0}/{1}");
    SetLanguageText(Texts::kLevelLabelKey, "Level");
    SetLanguageText(Texts::kUnlocksHeadingKey, "Unlocks");
    SetLanguageText(Texts::kFirstValueHeadingKey, "Bonus");
    SetLanguageText(Texts::kValuesHeadingKey, "Values");
    for (int i = 0; i < VipValues::kArrayCount; ++i)
        SetLanguageText(Texts::kValueFormatKeys[i], "v" + std::to_string(i + 1) + "={0}");
    const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
    made->id = 1;
    NetMsg::OnObjectCreated(*made);
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    config->vip = ScriptRuntime::New<VipConfig>();
    config->vip->pointsPerLevel = Ints({0, 100, 300, 600});
    config->vip->values = ScriptRuntime::New<VipValues>();
    config->vip->values->arrays[0] = Ints({0, 5, 5, 10});
    for (int i = 1; i < VipValues::kArrayCount; ++i)
    {
        const int32_t one = 10 * (i + 1);
        config->vip->values->arrays[i] = Ints({0, one, i == 4 || i == 9 ? one + 1 : one, i == 4 || i == 9 ? one + 1 : one});
    }
    config->vip->unlocks = ScriptRuntime::Dictionary<String, Ref<VipUnlock>>::New();
    for (const auto& [key, level, text] : std::vector<std::tuple<const char*, int32_t, const char*>>{
             {"replicator", 1, "Replicator"}, {"nothing", 0, "Base"}, {"chat", 1, "Fleet chat"}})
    {
        const Ref<VipUnlock> unlock = ScriptRuntime::New<VipUnlock>();
        unlock->level = level;
        unlock->symbol = String(text);
        config->vip->unlocks->Add(String(key), unlock);
    }
}

class VipPanelTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        account = FileAccount();
        ConfigureVip();
    }
    void TearDown() override
    {
        panel = nullptr;
        screen = {};
        account = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    // The panel as its screen builder makes it, on a canvas.
    void Build()
    {
        const Ref<GameObject> canvas = MakeCanvas("vipCanvas")->get_gameObject();
        screen = Screens::BuildVipPanel(Screens::ScreenStyle());
        screen.root->get_transform()->SetParent(canvas->get_transform(), false);
        panel = screen.root->GetComponent<VipPanel>();
        RunFrames(1); // Start
    }
    void Open()
    {
        UIMgr::get_Instance()->GotoPanel<VipPanel>();
        RunFrames(1);
        ASSERT_TRUE(panel->get_Entered());
    }
    std::vector<Ref<VipBenefitsItemLg>> Items() const
    {
        std::vector<Ref<VipBenefitsItemLg>> items;
        for (int32_t i = 0; i < panel->listContainer->get_childCount(); ++i)
            items.push_back(panel->listContainer->GetChild(i)->GetComponent<VipBenefitsItemLg>());
        return items;
    }
    // "heading: body" of each of the item's headings.
    static std::vector<std::string> Headings(const Ref<VipBenefitsItemLg>& item)
    {
        std::vector<std::string> headings;
        for (int32_t i = 0; i < item->container->get_childCount(); ++i)
        {
            const Ref<VipBenefitsItemSm> small = item->container->GetChild(i)->GetComponent<VipBenefitsItemSm>();
            headings.push_back(small->headingText->get_text().ToUTF8() + ": " + small->bodyText->get_text().ToUTF8());
        }
        return headings;
    }
    std::vector<float> Highlights() const
    {
        std::vector<float> alphas;
        for (const Ref<VipBenefitsItemLg>& item : Items())
            alphas.push_back(item->highlight->get_alpha());
        return alphas;
    }
    static std::string TextOf(const Ref<Text::LumitextUI>& label) { return label->get_text().ToUTF8(); }

    Ref<Account> account;
    Ref<VipPanel> panel;
    Screens::BuiltScreen screen;
};

TEST_F(VipPanelTest, EachLevelListsItsUnlocksThenTheValuesItRaisesInTheirOrder)
{
    Build();
    Open();
    EXPECT_EQ(panel->get_Layer(), 4);
    const std::vector<Ref<VipBenefitsItemLg>> items = Items();
    ASSERT_EQ(items.size(), 3u) << "levels 1 to 3; none for level 0";
    const std::string b = Texts::kBullet;
    std::string raised;
    for (const int position : {2, 3, 4, 7, 8, 9, 5, 6, 11})
        raised += (raised.empty() ? "" : "\n") + b + "v" + std::to_string(position) + "=" + std::to_string(10 * position);
    EXPECT_EQ(Headings(items[0]), (std::vector<std::string>{"Unlocks: " + b + "Replicator\n" + b + "Fleet chat", "Bonus: " + b + "v1=5",
                                                            "Values: " + raised}))
        << "two unlocks make one heading; position 10 is never listed";
    EXPECT_EQ(Headings(items[1]), (std::vector<std::string>{"Values: " + b + "v5=51"})) << "unchanged values and empty headings are left out";
    EXPECT_EQ(Headings(items[2]), (std::vector<std::string>{"Bonus: " + b + "v1=10"}));
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i]->level, int32_t(i + 1));
        EXPECT_EQ(TextOf(items[i]->titleText), "Level " + std::to_string(i + 1));
    }
    EXPECT_EQ(TextOf(items[1]->thresholdText), "300");
}

TEST_F(VipPanelTest, TheProgressBarRunsBetweenThresholdsIsFullAtTheTopAndUntouchedAtLevelZero)
{
    Build();
    struct Case
    {
        int32_t level, points;
        bool vip;
        std::string levelText, progress;
        float min, max, value;
    } const cases[] = {
        {1, 150, true, "VIP 1", "150/300", 100, 300, 150},
        {2, 420, true, "VIP 2", "420/600", 300, 600, 420},
        {3, 1234567, true, "VIP 3", "1234567", 0, 1, 1},
        {9, 5, true, "VIP 9", "5", 0, 1, 1}, // beyond the table: the top
        {0, 40, false, "VIP 0", "unchanged", -7, 7, 3},
    };
    for (const Case& c : cases)
    {
        panel->progressSlider->set_minValue(-7);
        panel->progressSlider->set_maxValue(7);
        panel->progressSlider->set_value(3);
        panel->progressText->set_text(String("unchanged"));
        account->vipLevel = c.level;
        account->vipPoints = c.points;
        panel->UpdateLevelDisplay();
        EXPECT_EQ(TextOf(panel->levelText), c.levelText);
        EXPECT_EQ(panel->vipGroup->get_activeSelf(), c.vip) << c.level;
        EXPECT_EQ(panel->nonVipGroup->get_activeSelf(), !c.vip) << c.level;
        EXPECT_EQ(TextOf(panel->progressText), c.progress) << c.level;
        EXPECT_EQ(panel->progressSlider->get_minValue(), c.min) << c.level;
        EXPECT_EQ(panel->progressSlider->get_maxValue(), c.max) << c.level;
        EXPECT_EQ(panel->progressSlider->get_value(), c.value) << c.level;
    }
}

TEST_F(VipPanelTest, ALevelChangeWhileOpenUpdatesTheDisplayAndMovesTheHighlight)
{
    Build();
    account->vipLevel = 1;
    account->vipPoints = 120;
    Open();
    EXPECT_EQ(Highlights(), (std::vector<float>{1, 0, 0}));
    EXPECT_TRUE(Items()[0]->get_gameObject()->get_activeInHierarchy()) << "the items are live copies";
    EXPECT_FALSE(screen.Find("prefabs")->get_activeSelf()) << "while the prefabs stay hidden";
    account->vipLevel = 2;
    account->vipPoints = 350;
    Account::OnVipLevelChange()();
    EXPECT_EQ(Highlights(), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(TextOf(panel->levelText), "VIP 2");
    EXPECT_EQ(TextOf(panel->progressText), "350/600");

    panel->Close();
    RunFrames(1);
    EXPECT_TRUE(Items().empty()) << "leaving clears the list";
    EXPECT_EQ(Account::OnVipLevelChange().Count(), 0u) << "and every listener is gone";
    Open();
    Open(); // entered again: still one item per level and one listener each
    EXPECT_EQ(Items().size(), 3u);
    EXPECT_EQ(Account::OnVipLevelChange().Count(), 4u);
}

TEST_F(VipPanelTest, CloseClosesAndBuyOpensTheCurrencyStoreThenCloses)
{
    Build();
    const Ref<CurrencyStorePanel> store = MakePanel<CurrencyStorePanel>("CurrencyStore");
    Open();
    Click(panel->closeButton->get_gameObject());
    EXPECT_FALSE(panel->get_Entered());
    Open();
    Click(panel->buyButton->get_gameObject());
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(store->get_Entered());
    EXPECT_EQ(store->layoutName.ToUTF8(), Protocol::StorePanels::kCurrencyLayout);
}

TEST_F(VipPanelTest, APanelDestroyedWhileOpenLeavesNoListenerBehind)
{
    Build();
    Open();
    ReravUveruv::Object::DestroyImmediate(panel->get_gameObject());
    RunFrames(1);
    account->vipLevel = 3;
    Account::OnVipLevelChange()(); // nothing left to call
    EXPECT_EQ(Account::OnVipLevelChange().Count(), 0u);
}

TEST_F(VipPanelTest, ABarePanelWithoutConfigurationOpensAndCloses)
{
    ConfigFromServer::get_Instance()->vip = nullptr;
    panel = MakePanel<VipPanel>("Bare");
    RunFrames(1);
    account->vipLevel = 2;
    Open();
    panel->Close();
    EXPECT_FALSE(panel->get_Entered());
}

// [SECTION] The panel as drawn

class VipPanelPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void SetUp() override
    {
        GameUIPictureTest::SetUp();
        account = FileAccount();
        ConfigureVip();
        // One heading a level, so the three items fit the list: the bonus alone rises.
        const Ref<VipConfig> vip = ConfigFromServer::get_Instance()->vip;
        vip->unlocks = ScriptRuntime::Dictionary<String, Ref<VipUnlock>>::New();
        vip->values->arrays[0] = Ints({0, 5, 7, 10});
        for (int i = 1; i < VipValues::kArrayCount; ++i)
            vip->values->arrays[i] = Ints({10, 10, 10, 10});
    }
    void TearDown() override
    {
        account = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        GameUIPictureTest::TearDown();
    }
    Ref<Account> account;
};

TEST_P(VipPanelPictureTest, TheSecondLevelWithItsProgressAndBenefitsMatchesTheGolden)
{
    if (glesMissing)
        return;
    account->vipLevel = 2;
    account->vipPoints = 420;
    Screens::ScreenStyle style;
    style.textFont = TextFont();
    const Ref<GameObject> canvas = Screens::NewCanvas("Vip", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    canvas->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale);
    const Screens::BuiltScreen built = Screens::BuildVipPanel(style);
    built.root->get_transform()->SetParent(canvas->get_transform(), false);
    RunFrames(1);
    UIMgr::get_Instance()->GotoPanel<VipPanel>();
    ASSERT_TRUE(WaitUntil([&] { return built.root->GetComponent<VipPanel>()->get_Entered(); }));
    RunFrames(3);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/store/golden", "vip_panel"));
}

INSTANTIATE_TEST_SUITE_P(Levels, VipPanelPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
