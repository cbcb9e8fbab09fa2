// The travel confirmation on the UI harness: its layer, the refusals while the ship travels or for
// an undiscovered place, engage and cancel reporting once with the navigate request on the scripted
// transport, the system note and the ship picture's fallback.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/Map.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class TravelConfirmationTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        config = std::make_unique<GameServerConfig>("http://game.test");
        ScriptedTransport::Get().Clear();
        captain = FileAccount()->character;
        PutOnTheMap("alpha", 0, 0, "alpha_one");
        PutOnTheMap("beta", 10, 10, "beta_one");
        captain->location = ScriptRuntime::New<Location>();
        captain->location->system = String("alpha");
        captain->location->place = String("alpha_one");
        SetLanguageText(TravelConfirmationPopup::kBodyKey, "Travel to {0}?");
        SetLanguageText(TravelConfirmationPopup::kOtherSystemKey, "Another system");
        popup = MakePanel<TravelConfirmationPopup>("Travel");
        popup->titleText = Label("Title");
        popup->bodyText = Label("Body");
        popup->systemNote = Label("Note");
        popup->engageButton = MakeRect("Engage")->AddComponent<ReravUveruv::UI::Button>();
        popup->cancelButton = MakeRect("Cancel")->AddComponent<ReravUveruv::UI::Button>();
        confirmation = MakePanel<ConfirmationPopupPanel>("Confirmation");
        RunFrames(2);
    }
    void TearDown() override
    {
        popup = nullptr;
        confirmation = nullptr;
        captain = nullptr;
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        config.reset();
        GameUITest::TearDown();
    }
    Ref<ReravUveruv::UI::Text> Label(const char* name)
    {
        const Ref<ReravUveruv::UI::Text> text = MakeRect(name)->AddComponent<ReravUveruv::UI::Text>();
        text->set_font(LabelFont());
        return text;
    }
    Ref<NavMapPlace> Place(const char* symbol, const char* name)
    {
        const Ref<NavMapPlace> place = captain->navMap->FindPlace(String(symbol));
        place->name = name ? String(name) : String();
        return place;
    }
    void Ask(const Ref<NavMapPlace>& place)
    {
        TravelConfirmationPopup::Build()
            ->Destination(place)
            ->OnComplete(TravelConfirmationPopup::Completion::From([this](bool engaged) { answers.push_back(engaged); }))
            ->Show();
        RunFrames(1);
    }
    static size_t Navigations(const std::string& place)
    {
        size_t count = 0;
        for (size_t i = 0; i < ScriptedTransport::Get().Count(); ++i)
            if (ScriptedTransport::Get().At(i).url.find("place=" + place) != std::string::npos)
                ++count;
        return count;
    }

    std::unique_ptr<GameServerConfig> config;
    Ref<Character> captain;
    Ref<TravelConfirmationPopup> popup;
    Ref<ConfirmationPopupPanel> confirmation;
    std::vector<bool> answers;
};

TEST_F(TravelConfirmationTest, EngageSendsTheNavigateRequestAndReportsOnce)
{
    EXPECT_EQ(popup->get_Layer(), 9);
    Ask(Place("beta_one", "Beta One"));
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_EQ(TextOf(popup->titleText->get_gameObject()), "BETA ONE");
    EXPECT_EQ(TextOf(popup->bodyText->get_gameObject()), "Travel to Beta One?");
    EXPECT_EQ(TextOf(popup->systemNote->get_gameObject()), "Another system");
    EXPECT_EQ(popup->shownImage->path, String(TravelConfirmationPopup::kDefaultShipImage)) << "no current ship";
    Click(popup->engageButton->get_gameObject());
    Click(popup->engageButton->get_gameObject());
    RunFrames(2);
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Navigations("beta_one"), 1u);
}

TEST_F(TravelConfirmationTest, CancelReportsFalseOnceAndAPlaceOfThisSystemHasNoNote)
{
    Ask(Place("alpha_one", "Alpha One"));
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_EQ(TextOf(popup->systemNote->get_gameObject()), "");
    Click(popup->cancelButton->get_gameObject());
    popup->OnCancelButton();
    RunFrames(2);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
}

TEST_F(TravelConfirmationTest, WhileTravellingOrForAnUndiscoveredPlaceTheStandardConfirmationRefuses)
{
    const Ref<SpaceShip> ship = GameObject::New(String("Ship"))->AddComponent<SpaceShip>();
    ship->model = GameObject::New(String("Model"));
    struct Case
    {
        bool warp, subspace;
        const char* name;
    } const cases[] = {{true, false, "Beta One"}, {false, true, "Beta One"}, {false, false, nullptr}, {false, false, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "null");
        answers.clear();
        ship->inWarp = c.warp;
        ship->inSubspaceTravel = c.subspace;
        Ask(Place("beta_one", c.name));
        EXPECT_FALSE(popup->get_Entered()) << "its own buttons never show";
        ASSERT_TRUE(confirmation->get_Entered());
        EXPECT_TRUE(confirmation->shown->useBigConfirm);
        confirmation->Confirm();
        RunFrames(2);
        EXPECT_EQ(answers, std::vector<bool>{false});
    }
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
}

TEST_F(TravelConfirmationTest, TheOverlayShowsTheCallsToActionAndTheVoyageButtonAfterTheNewPlayerFlow)
{
    const Ref<SectorMapUIPanel> overlay = MakePanel<SectorMapUIPanel>("Overlay");
    overlay->voyageButton = MakeRect("Voyage")->AddComponent<ReravUveruv::UI::Button>();
    overlay->positionLabel = Label("Position");
    overlay->countBadge = MakeRect("Badge")->AddComponent<NotificationIcon>();
    EXPECT_EQ(overlay->get_Layer(), 1);
    for (const bool npe : {false, true})
    {
        FileAccount()->npeComplete = npe;
        overlay->Open();
        RunFrames(2);
        EXPECT_EQ(overlay->voyageButton->get_gameObject()->get_activeSelf(), npe);
        EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, SectorMapUIPanel::kNoVoyageLook))
            << "the voyage button's state set once (this overlay has no look for it)";
        EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, SectorMapUIPanel::kNoVoyageLook));
        EXPECT_EQ(TextOf(overlay->positionLabel->get_gameObject()), CallToActionManager::get_instance()->PositionString().ToUTF8());
        EXPECT_EQ(overlay->shownImage->path, String(TravelConfirmationPopup::kDefaultShipImage));
        overlay->Close();
        RunFrames(2);
    }
    // Left: the manager's events reach it no more.
    overlay->positionLabel->set_text(String("left"));
    CallToActionManager::DispatchEvent(CallToActionManager::get_instance()->CurrentIndexChanged);
    RunFrames(1);
    EXPECT_EQ(TextOf(overlay->positionLabel->get_gameObject()), "left");
}
}
}
