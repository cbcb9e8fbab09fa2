#pragma once
// What the item screens' tests share: a world on the UI harness whose requests go to the loopback
// game server, with a filed captain holding an item list, the confirmation and special reward
// popups, a payability the test sets for the purchase popup, and the error lines the harness's log
// handler recorded.

#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/core/account/AccessToken.h"
#include "game/features/items/ItemDebug.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/ItemScreens.h"
#include "game/ui/screens/ResultScreens.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include "Kits/Tween/Tween.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace GameTests
{
// The error and exception lines logged so far that contain the text (all of them for "").
inline int ErrorLines(const std::string& text = "")
{
    int count = 0;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if ((entry.type == ReravUveruv::LogType::Error || entry.type == ReravUveruv::LogType::Exception) &&
            entry.message.find(text) != std::string::npos)
            ++count;
    return count;
}

class ItemScreensWorld : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        account = FileAccount();
        account->environment = PlayerEnvironment::New();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        captain = account->character;
        captain->items = ScriptRuntime::New<ScriptRuntime::List<Ref<Item>>>();
        PurchasePopupPanel::PayabilityCheck() = [this](const Ref<Cost>&) { return payable; };
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        revealScreen = Screens::BuiltScreen();
        reveal = nullptr;
        popup = nullptr;
        captain = nullptr;
        account = nullptr;
        PurchasePopupPanel::PayabilityCheck() = nullptr;
        Tween::Tweens::KillAll();
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    // One more stack of the archetype (id 1000 + archetype, + 1 per earlier stack of it).
    Ref<Item> Hold(int32_t archetypeId, int32_t quantity)
    {
        Ref<Item> item = ScriptRuntime::New<Item>();
        item->Init();
        item->id = 1000 + archetypeId;
        for (int32_t i = 0; i < captain->items->Count(); ++i)
            if ((*captain->items)[i]->archetypeId == archetypeId)
                ++item->id;
        item->archetypeId = archetypeId;
        item->quantity = quantity;
        captain->items->Add(item);
        return item;
    }
    Ref<ConfirmationPopupPanel> Popup()
    {
        if (!popup)
        {
            popup = MakePanel<ConfirmationPopupPanel>("Confirmation");
            RunFrames(1);
        }
        return popup;
    }
    // The special reward popup, built by its screen builder on first use.
    Ref<SpecialRewardPopup> Reveal()
    {
        if (!reveal)
        {
            revealScreen = Screens::BuildSpecialRewardPopup(Screens::ScreenStyle(), Screens::TileRefs::Full);
            reveal = revealScreen.root->GetComponent<SpecialRewardPopup>();
            RunFrames(1);
        }
        return reveal;
    }
    // Frames a little apart in real time (transfers run on their own threads) until the condition
    // holds; whether it does.
    bool Await(const std::function<bool()>& done)
    {
        for (int i = 0; i < 1500 && !done(); ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // How many calls of the path the server received.
    size_t CallsTo(const std::string& path) const
    {
        size_t count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path;
        return count;
    }
    // A text in the label font under the parent.
    Ref<ReravUveruv::UI::Text> MakeLabel(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        const Ref<ReravUveruv::UI::Text> text = MakeRect(name, parent)->AddComponent<ReravUveruv::UI::Text>();
        text->set_font(LabelFont());
        return text;
    }
    // A button with its image under the parent.
    Ref<ReravUveruv::UI::Button> MakeButton(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        const Ref<ReravUveruv::GameObject> object = MakeRect(name, parent);
        object->AddComponent<ReravUveruv::UI::Image>();
        return object->AddComponent<ReravUveruv::UI::Button>();
    }
    // The form of the server's last call without the client parameter and the token.
    std::vector<std::pair<std::string, std::string>> LastForm() const
    {
        const std::vector<GameServerDouble::Call> calls = server.Calls();
        std::vector<std::pair<std::string, std::string>> own;
        if (!calls.empty())
            for (const auto& pair : calls.back().form)
                if (pair.first != Protocol::Request::kClientParameter && pair.first != Protocol::Request::kTokenParameter)
                    own.push_back(pair);
        return own;
    }

    // The form of the server's last call of the path (other calls, such as picture downloads, may
    // come after it) without the client parameter and the token.
    std::vector<std::pair<std::string, std::string>> FormOf(const std::string& path) const
    {
        std::vector<std::pair<std::string, std::string>> own;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path)
            {
                own.clear();
                for (const auto& pair : call.form)
                    if (pair.first != Protocol::Request::kClientParameter && pair.first != Protocol::Request::kTokenParameter)
                        own.push_back(pair);
            }
        return own;
    }

    std::unique_ptr<GameUITests::GameParticles> particles;
    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Account> account;
    Ref<Character> captain;
    Ref<ConfirmationPopupPanel> popup;
    Ref<SpecialRewardPopup> reveal;
    Screens::BuiltScreen built, revealScreen;
    bool payable = true;
};
}
