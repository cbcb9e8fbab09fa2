#pragma once
// What the running-voyage and dilemma screens' tests share: the UI harness with the signed-in
// captain and a voyage of the voyage service, the voyage requests on the scripted transport, the
// confirmation popup, the error panel and the two screens with their widgets as a layout holds them.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/StorePanels.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageDilemmaPanel.h"
#include "game/features/voyages/VoyageService.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/StandIns.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/Tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
class VoyagePanelTest : public GameUITests::GameUITest
{
protected:
    using GameObject = ReravUveruv::GameObject;
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;
    using String = ScriptRuntime::String;
    using State = Game::Voyage::State;
    static constexpr double kFrame = 0.02;

    void SetUp() override
    {
        GameUITest::SetUp();
        config = std::make_unique<GameServerConfig>("http://game.test");
        ScriptedTransport::Get().Clear();
        Game::StandInCalls::Clear();
        captain = FileAccount()->character;
        captain->voyages = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Voyage>>>();
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::OwnedCrew>>>();
        Game::NetMsg::ApplyResponse(Game::Json::Read(std::string(R"({"action":"create","config":{"id":1,")") +
                                                     Game::Protocol::ServerConfig::kVoyageLogRefreshSeconds + "\":10}}"),
                                    Game::NetMsgResponse::New(nullptr));
        Game::PurchasePopupPanel::PayabilityCheck() = [](const Ref<Game::Cost>&) { return true; };
        confirmation = MakePanel<Game::ConfirmationPopupPanel>("Confirmation");
        errorPanel = MakePanel<Game::ErrorPanel>("Error");
        RunFrames(2, kFrame);
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        Game::PurchasePopupPanel::PayabilityCheck() = nullptr;
        details = nullptr;
        dilemmaPanel = nullptr;
        confirmation = nullptr;
        errorPanel = nullptr;
        voyage = nullptr;
        Game::VoyageService::Reset();
        Game::VoyageNarrativePlayback::TypingEvent() = nullptr;
        captain = nullptr;
        Game::NetMsg::Reset();
        RunFrames(1, kFrame);
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        config.reset();
        ReravUveruv::Time::set_timeScale(1.0f);
        GameUITest::TearDown();
    }

    // The captain's one voyage, with two seats (skills 1 and 3) and their crew 101 and 102.
    Ref<Game::Voyage> AddVoyage(State state, int32_t hp = 500)
    {
        voyage = ScriptRuntime::New<Game::Voyage>();
        voyage->id = 77;
        voyage->state = state;
        voyage->hp = hp;
        voyage->maxHp = 1000;
        voyage->secondsTilNextEvent = 7;
        voyage->secondsBetweenDilemmas = 100;
        voyage->secondsSinceDilemma = 25;
        AddSeat(Game::Skill(1), 101);
        AddSeat(Game::Skill(3), 102);
        captain->voyages->Add(voyage);
        return voyage;
    }
    Ref<Game::OwnedCrew> AddSeat(Game::Skill skill, int32_t crewId)
    {
        const Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
        crew->id = crewId;
        crew->symbol = String("crew_" + std::to_string(crewId));
        crew->portrait = Game::ImageRef::New(String("portrait_" + std::to_string(crewId)));
        crew->secondImage = Game::ImageRef::New(String("second_" + std::to_string(crewId)));
        const Ref<Game::VoyageCrewSlot> slot = ScriptRuntime::New<Game::VoyageCrewSlot>();
        slot->skill = skill;
        slot->seatedCrew = crew;
        voyage->crewSlots->Add(slot);
        captain->crew->Add(crew);
        return crew;
    }

    Ref<GameObject> Child(const char* name, const Ref<GameObject>& parent) { return MakeRect(name, parent); }
    Ref<ReravUveruv::UI::Text> Label(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<ReravUveruv::UI::Text> text = Child(name, parent)->AddComponent<ReravUveruv::UI::Text>();
        text->set_font(LabelFont());
        return text;
    }
    Ref<ReravUveruv::UI::Button> Button(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> go = Child(name, parent);
        go->AddComponent<ReravUveruv::UI::Image>();
        return go->AddComponent<ReravUveruv::UI::Button>();
    }
    Ref<ReravUveruv::UI::Slider> Slider(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<ReravUveruv::UI::Slider> slider = Child(name, parent)->AddComponent<ReravUveruv::UI::Slider>();
        slider->set_maxValue(1.0f);
        return slider;
    }
    Ref<Game::WebSprite> Sprite(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> go = Child(name, parent);
        go->AddComponent<ReravUveruv::UI::Image>();
        return go->AddComponent<Game::WebSprite>();
    }

    // The running-voyage screen with every widget the tests read (no log list: the cells are the
    // voyage widgets').
    Ref<Game::VoyageDetailsPanel> MakeDetails()
    {
        details = MakePanel<Game::VoyageDetailsPanel>("Details");
        const Ref<GameObject> root = details->get_gameObject();
        details->TopBar = Child("TopBar", root);
        details->CloseButton = Button("Close", root);
        details->InfoButton = Button("Info", root);
        details->TabButton = Button("Tab", root);
        details->TabButtonLabel = Label("TabLabel", root);
        details->RecallButton = Button("Recall", root);
        details->RecallButtonImage = details->RecallButton->get_gameObject()->GetComponent<ReravUveruv::UI::Image>();
        details->RecallButtonLabel = Label("RecallLabel", details->RecallButton->get_gameObject());
        const Ref<GameObject> purchase = Child("Purchase", root);
        details->PurchaseButton = purchase->AddComponent<Game::BuyButton>();
        purchase->AddComponent<ReravUveruv::UI::Image>();
        details->PurchaseButton->button = purchase->AddComponent<ReravUveruv::UI::Button>();
        details->LogTab = Child("LogTab", root)->AddComponent<ReravUveruv::CanvasGroup>();
        details->StatusTab = Child("StatusTab", root);
        details->ReturningGroup = Child("Returning", root);
        details->FailedGroup = Child("Failed", root);
        details->RecallTimerText = Label("RecallTimer", root);
        details->DurationText = Label("Duration", root);
        details->HpText = Child("Hp", root)->AddComponent<Game::Text::LumitextUI>();
        details->HpBar = Slider("HpBar", root);
        details->DilemmaSlider = Slider("DilemmaSlider", root);
        details->CountdownBar = Slider("Countdown", root);
        details->StateTint = Child("Tint", root)->AddComponent<ReravUveruv::UI::Image>();
        details->ShipImage = Sprite("Ship", root);
        details->BackdropImage = Sprite("Backdrop", root);
        details->CrewSlideA = Child("SlideA", root);
        details->CrewSlideB = Child("SlideB", root);
        details->RestFrameA = Child("RestA", root);
        details->RestFrameB = Child("RestB", root);
        details->PassOverlay = Child("Pass", root)->AddComponent<ReravUveruv::CanvasGroup>();
        details->ShakeTarget = Child("Shake", root)->get_transform();
        details->ContentRoot = Child("Content", root);
        return details;
    }

    // The dilemma screen with its animation component and the layout's nesting: each option's root
    // and locked button under a slot of their own, the notice and the second resolution object
    // with their inner content (the first child of the first child).
    Ref<Game::VoyageDilemmaPanel> MakeDilemmaPanel()
    {
        dilemmaPanel = MakePanel<Game::VoyageDilemmaPanel>("Dilemma");
        const Ref<GameObject> root = dilemmaPanel->get_gameObject();
        const Ref<Game::DilemmaPanelAnimation> animation = root->AddComponent<Game::DilemmaPanelAnimation>();
        // Under one content object: entering a panel turns its direct children on.
        const Ref<GameObject> content = Child("Content", root);
        animation->RevealA = Child("RevealA", content);
        animation->RevealB = Child("RevealB", content);
        animation->RevealGroup = Child("RevealGroup", content);
        Child("GroupChild0", animation->RevealGroup)->SetActive(false);
        Child("GroupChild1", animation->RevealGroup);
        animation->ResolutionFrame = Child("ResolutionFrame", root);
        for (GameObject* hidden : {animation->RevealA.Get(), animation->RevealB.Get(), animation->RevealGroup.Get()})
            hidden->SetActive(false);
        dilemmaPanel->BackdropImage = Sprite("Backdrop", root);
        dilemmaPanel->MainCrewImage = Sprite("MainCrew", root);
        dilemmaPanel->DilemmaImageA = Sprite("ImageA", root);
        dilemmaPanel->DilemmaImageB = Sprite("ImageB", root);
        dilemmaPanel->TitleText = Label("Title", root);
        dilemmaPanel->BodyText = Label("Body", root);
        dilemmaPanel->OutcomeText = Label("Outcome", root);
        dilemmaPanel->SpareText = Label("Spare", root);
        for (size_t j = 0; j < 3; ++j)
        {
            const Ref<GameObject> slot = Child(("Slot" + std::to_string(j)).c_str(), root);
            const Ref<ReravUveruv::UI::Button> option = Button(("Option" + std::to_string(j)).c_str(), slot);
            dilemmaPanel->OptionRoots[j] = option->get_gameObject();
            dilemmaPanel->OptionTexts[j] = Label("Text", option->get_gameObject());
            dilemmaPanel->OptionCrewImages[j] = Sprite("Crew", option->get_gameObject());
            dilemmaPanel->LockedOptionButtons[j] = Button(("Locked" + std::to_string(j)).c_str(), slot);
        }
        dilemmaPanel->LockedNotice = Child("Notice", root);
        Child("NoticeInner", Child("NoticeFrame", dilemmaPanel->LockedNotice));
        dilemmaPanel->NoticeCloseButton = Button("NoticeClose", root);
        dilemmaPanel->AlertObject = Child("Alert", root);
        dilemmaPanel->IntroObjectB = Child("IntroB", root);
        dilemmaPanel->IntroObjectC = Child("IntroC", root);
        dilemmaPanel->ResolutionObjectA = Child("ResolutionA", root);
        dilemmaPanel->ResolutionObjectB = Child("ResolutionB", root);
        Child("ResolutionInner", Child("ResolutionFrameB", dilemmaPanel->ResolutionObjectB));
        dilemmaPanel->ReturnButton = Button("Return", root);
        return dilemmaPanel;
    }

    // Requests sent since the transport was cleared: "METHOD path".
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < ScriptedTransport::Get().Count(); ++i)
        {
            const ScriptedTransport::Request& request = ScriptedTransport::Get().At(i);
            std::string path = request.url.substr(request.url.find('/', request.url.find("//") + 2));
            path = path.substr(0, path.find('?'));
            out.push_back(request.method + " " + path);
        }
        return out;
    }
    size_t Sent() const { return ScriptedTransport::Get().Count(); }
    const ScriptedTransport::Request& At(size_t i) const { return ScriptedTransport::Get().At(i); }
    // Answers request i and lets the answer arrive.
    void Answer(size_t i, int status, const std::string& body = "{}")
    {
        ScriptedTransport::Get().Reply(i, status, body);
        RunFrames(2, kFrame);
    }
    static std::string LogBody(const std::vector<std::string>& entries)
    {
        std::string list;
        for (size_t i = 0; i < entries.size(); ++i)
            list += (i ? "," : "") + entries[i];
        return std::string(R"({"action":"data",")") + Game::Protocol::Voyage::kEvents + "\":[" + list + "]}";
    }
    static std::string Entry(const char* encounterType, const char* text = "line")
    {
        namespace Key = Game::Protocol::Voyage;
        return std::string("{\"") + Key::kText + "\":\"" + text + "\",\"" + Key::kEncounterType + "\":\"" + encounterType + "\"}";
    }
    static bool Shown(const Ref<GameObject>& go) { return go && go->get_activeSelf(); }
    template <class T>
    static bool Shown(const Ref<T>& component)
    {
        return component && component->get_gameObject()->get_activeSelf();
    }
    static bool Locked() { return Game::UIMgr::get_Instance()->get_IsUILocked(); }

    std::unique_ptr<GameServerConfig> config;
    Ref<Game::Character> captain;
    Ref<Game::Voyage> voyage;
    Ref<Game::VoyageDetailsPanel> details;
    Ref<Game::VoyageDilemmaPanel> dilemmaPanel;
    Ref<Game::ConfirmationPopupPanel> confirmation;
    Ref<Game::ErrorPanel> errorPanel;
};
} // namespace GameTests
