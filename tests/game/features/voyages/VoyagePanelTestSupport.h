#pragma once
// What the running-voyage and dilemma screens' tests share: the UI harness with the signed-in
// captain and a voyage of the voyage service, the voyage requests on the scripted transport, the
// confirmation popup, the error panel and the two screens as their builders make them.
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
#include "game/ui/screens/VoyageScreens.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Time.h"

#include "Kits/Tween/Tween.h"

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

    // The running-voyage screen and the dilemma screen as their builders make them.
    Ref<Game::VoyageDetailsPanel> MakeDetails()
    {
        details = Game::Screens::BuildVoyageDetailsPanel(Game::Screens::ScreenStyle(), MakeRect("DetailsCanvas")).root->GetComponent<Game::VoyageDetailsPanel>();
        return details;
    }
    Ref<Game::VoyageDilemmaPanel> MakeDilemmaPanel()
    {
        dilemmaPanel = Game::Screens::BuildVoyageDilemmaPanel(Game::Screens::ScreenStyle(), MakeRect("DilemmaCanvas")).root->GetComponent<Game::VoyageDilemmaPanel>();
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
