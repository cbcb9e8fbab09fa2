// The console's UI switches: the storefront replacements of the server configuration, the reset
// request, the scroll sensitivity of every scroll view by axis, and the button helper's listeners.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/store/CommerceConfig.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace PreviewCases
{
using Game::TolvariCommands;
namespace Texts = Game::Protocol::Admin::Preview;

class PreviewCommandsTest : public AdminCommandRig
{
protected:
    Ref<Game::CommerceConfig> GiveCommerce()
    {
        const Ref<Game::RootObject> made = Game::NetMsg::NewObject(String(Game::Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        Game::NetMsg::OnObjectCreated(*made);
        const Ref<Game::ConfigFromServer> config = Game::ConfigFromServer::get_Instance();
        config->gameConfig = ScriptRuntime::New<Game::Store::Config>();
        config->gameConfig->commerce = ScriptRuntime::New<Game::CommerceConfig>();
        config->gameConfig->commerce->storefronts = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::StoreFronts>>>();
        for (const char* name : {"front", "other"})
        {
            const Ref<Game::StoreFronts> entry = ScriptRuntime::New<Game::StoreFronts>();
            entry->name = String(name);
            entry->layout = String("normal");
            config->gameConfig->commerce->storefronts->Add(entry);
        }
        return config->gameConfig->commerce;
    }
    static Ref<ReravUveruv::UI::ScrollRect> View(bool horizontal, bool vertical)
    {
        const Ref<ReravUveruv::UI::ScrollRect> view = ReravUveruv::GameObject::New(String("View"))->AddComponent<ReravUveruv::UI::ScrollRect>();
        view->set_horizontal(horizontal);
        view->set_vertical(vertical);
        view->set_scrollSensitivity(1.0f);
        return view;
    }
};

TEST_F(PreviewCommandsTest, StorefrontsListReplaceAndReset)
{
    const std::string usage = std::string(Texts::kUsagePrefix) + commands->OwnHelp("Storefront").ToUTF8();
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"replace", "front", "sale"}), usage) << "no commerce configuration yet";
    const Ref<Game::CommerceConfig> commerce = GiveCommerce();
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"replace", "nowhere", "sale"}), Texts::kReplaced);
    EXPECT_EQ((*commerce->storefronts)[0]->layout.ToUTF8(), "normal");
    EXPECT_EQ((*commerce->storefronts)[1]->layout.ToUTF8(), "normal");
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"replace", "front", "sale"}), Texts::kReplaced);
    EXPECT_EQ((*commerce->storefronts)[0]->layout.ToUTF8(), "sale");
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {}), "");
    EXPECT_EQ(printed, (std::vector<std::string>{"front -> sale", "other -> normal"}));
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {Texts::kResetWord}), Texts::kReset);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].path, Game::Protocol::Tutorial::kResetStorefrontsPath);
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"RESET"}), usage);
    EXPECT_EQ(Run(&TolvariCommands::Storefront, {"replace", "front"}), usage);
}

TEST_F(PreviewCommandsTest, TheScrollSensitivityGoesToTheViewsOfTheAxisOrToAll)
{
    const Ref<ReravUveruv::UI::ScrollRect> across = View(true, false);
    const Ref<ReravUveruv::UI::ScrollRect> down = View(false, true);
    const Ref<ReravUveruv::UI::ScrollRect> off = View(false, false);
    off->get_gameObject()->SetActive(false);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {"h", "4"}), std::string(Texts::kHorizontalPrefix) + Texts::kScrollSet + "4");
    EXPECT_EQ(across->get_scrollSensitivity(), 4.0f);
    EXPECT_EQ(down->get_scrollSensitivity(), 1.0f);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {"v", "2.5"}), std::string(Texts::kVerticalPrefix) + Texts::kScrollSet + "2.5");
    EXPECT_EQ(down->get_scrollSensitivity(), 2.5f);
    EXPECT_EQ(across->get_scrollSensitivity(), 4.0f);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {"x", "7"}), std::string(Texts::kScrollSet) + "7") << "no axis: every view";
    for (const auto& view : {across, down, off})
        EXPECT_EQ(view->get_scrollSensitivity(), 7.0f);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {"3", "h", "v"}), std::string(Texts::kScrollSet) + "3");
    EXPECT_EQ(off->get_scrollSensitivity(), 3.0f);
    EXPECT_ANY_THROW(Run(&TolvariCommands::SetScroll, {"h", "fast"}));
    EXPECT_EQ(across->get_scrollSensitivity(), 3.0f);
    EXPECT_EQ(Run(&TolvariCommands::SetScroll, {}), std::string(Texts::kScrollUsage1) + Texts::kScrollUsage2 + Texts::kScrollUsage3);
}

TEST_F(PreviewCommandsTest, EachButtonHelperRunAddsOneListenerToEveryButton)
{
    const Ref<ReravUveruv::UI::Button> button = ReravUveruv::GameObject::New(String("Go"))->AddComponent<ReravUveruv::UI::Button>();
    const int before = button->get_onClick()->GetCallCount();
    EXPECT_EQ(Run(&TolvariCommands::ButtonHelperCommand, {}), "");
    EXPECT_EQ(Run(&TolvariCommands::ButtonHelperCommand, {"x"}), "");
    EXPECT_EQ(button->get_onClick()->GetCallCount(), before + 2);
    button->get_onClick()->Invoke();
    EXPECT_TRUE(log->Take(3, Texts::kButtonHelperLine));
    EXPECT_TRUE(log->Take(3, Texts::kButtonHelperLine));
}

TEST_F(PreviewCommandsTest, ThePurchasePopupReadsItsAmountBeforeShowingAndTheLevelUpNeedsNoPanel)
{
    namespace Rewarded = Game::Protocol::Admin::RewardPreview;
    EXPECT_NE(Run(&TolvariCommands::ShowPurchasePopup, {"v"}).find("Usage: "), std::string::npos);
    EXPECT_ANY_THROW(Run(&TolvariCommands::ShowPurchasePopup, {"v", "lots"}));
    EXPECT_EQ(Run(&TolvariCommands::ShowPurchasePopup, {"v", "40"}), Rewarded::kPurchaseShown);
    EXPECT_EQ(Run(&TolvariCommands::ShowLevelUpRewards, {"ignored"}), Rewarded::kLevelUpShown);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(PreviewCommandsTest, ToggleMaskWithoutAMaskPanelSaysItIsHidden)
{
    EXPECT_EQ(Run(&TolvariCommands::ToggleMask, {}), Texts::kMaskHidden);
}
}
}
