// The captain profile over the scripted transport: the avatar groups and their cells, saving an
// avatar only when it changed, one rename per save, the failed rename's marker, the unsaved-close
// question, the account line for a social user, and leaving unwiring everything.
#include "tests/game/core/account/AccountTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/doubles/SocialSignInFake.h"

#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/config/Config.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Lists.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::CharacterPanel;
using Game::CrewAvatar;
using Game::UIMgr;
using ReravUveruv::UI::Button;
namespace Captain = Game::Protocol::Captain;

class CharacterPanelTest : public AccountWorld
{
protected:
    void SetUp() override
    {
        AccountWorld::SetUp();
        namespace Key = Game::Protocol::ConfigKey;
        namespace OAuth = Game::Protocol::OAuth;
        AddTextResource(Game::Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Key::kGameServer + "\":\"http://game.test\",\"" + Key::kRequestRecording + "\":false,\"" +
                            Key::kRequestRecordingFile + "\":\"\",\"" + OAuth::kServiceAddressKey + "\":\"https://accounts.test\",\"" +
                            OAuth::kClientIdField + "\":\"" + kClientId + "\",\"" + Game::Protocol::AccountPanels::kPlatformAccountsKey + "\":1}");
        Game::Config::Init();
        Game::AccessToken::TokenInstance = Game::AccessToken::New(String("tok"), String("r"), 864000000);
        ScriptedTransport::Get().Clear();
        social.Install();

        captain = FileAccount()->character;
        captain->displayName = String("Jan");
        captain->level = 12;
        Game::Account::get_Instance()->crewAvatars->Add(Avatar("free", true));
        Game::Account::get_Instance()->crewAvatars->Add(Avatar("low", false));
        Game::Account::get_Instance()->crewAvatars->Add(Avatar("high", false));
        Crew("low", 3);
        Crew("high", 40);

        panel = ReravUveruv::GameObject::New(String("Captain"))->AddComponent<CharacterPanel>();
        panel->nameInput = ReravUveruv::GameObject::New(String("Name"))->AddComponent<ReravUveruv::UI::InputField>();
        for (auto [field, name] : {std::pair{&CharacterPanel::closeButton, "Close"}, {&CharacterPanel::avatarSaveButton, "SaveAvatar"},
                                   {&CharacterPanel::nameSaveButton, "SaveName"}, {&CharacterPanel::editNameButton, "Edit"},
                                   {&CharacterPanel::switchAccountButton, "Switch"}, {&CharacterPanel::createAccountButton, "Create"}})
            (*panel).*field = ReravUveruv::GameObject::New(String(name))->AddComponent<Button>();
        panel->nameErrorMarker = ReravUveruv::GameObject::New(String("Marker"))->AddComponent<Button>();
        panel->avatarList = List<Game::VirtualGridList>("Avatars");
        panel->levelUnlocksList = List<Game::VirtualVerticalList>("Unlocks");
        loop->Frame();
    }
    // A list with its scroll view over a content rect and a cell prefab that shows an avatar.
    template <class L>
    static Ref<L> List(const char* name)
    {
        const auto rect = [](const char* rectName) {
            const Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(String(rectName));
            go->AddComponent<ReravUveruv::RectTransform>();
            return go;
        };
        const Ref<ReravUveruv::GameObject> host = rect(name);
        host->SetActive(false);
        const Ref<ReravUveruv::GameObject> content = rect("Content");
        content->get_transform()->SetParent(host->get_transform(), false);
        const Ref<ReravUveruv::UI::ScrollRect> scroll = host->AddComponent<ReravUveruv::UI::ScrollRect>();
        scroll->set_content(ReravUveruv::As<ReravUveruv::RectTransform>(content->get_transform().Get()));
        const Ref<ReravUveruv::GameObject> cell = rect("Cell");
        cell->AddComponent<Game::CrewAvatarDisplay>();
        const Ref<L> list = host->AddComponent<L>();
        list->scrollRect = scroll;
        list->cellPrefab = cell;
        host->SetActive(true);
        return list;
    }
    void TearDown() override
    {
        panel = nullptr;
        captain = nullptr;
        SocialSignIn::Sdk::Reset();
        Game::NetMsg::Reset();
        Game::PlatformService::Reset();
        loop->Frame();
        AccountWorld::TearDown();
    }
    static Ref<CrewAvatar> Avatar(const char* symbol, bool always)
    {
        Ref<CrewAvatar> avatar = ScriptRuntime::New<CrewAvatar>();
        avatar->symbol = String(symbol);
        avatar->listedFirst = always;
        avatar->portrait = Game::ImageRef::New(String("icon"));
        return avatar;
    }
    static void Crew(const char* symbol, int32_t level)
    {
        static int32_t s_Id = 100;
        Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
        crew->id = ++s_Id;
        crew->symbol = String(symbol);
        crew->level = level;
        Game::NetMsg::OnObjectCreated(*crew);
    }
    void Enter() { UIMgr::get_Instance()->GotoPanel<CharacterPanel>(); }
    void Answer(int status, const std::string& body)
    {
        ScriptedTransport::Get().Reply(ScriptedTransport::Get().Count() - 1, status, body);
        loop->Frame();
        loop->Frame();
    }
    size_t Sent(const char* path) const
    {
        size_t count = 0;
        for (size_t i = 0; i < ScriptedTransport::Get().Count(); ++i)
            count += ScriptedTransport::Get().At(i).url.find(path) != std::string::npos;
        return count;
    }
    static Ref<Game::ConfirmationPopupPanel> Confirmation()
    {
        const Ref<Game::ConfirmationPopupPanel> popup = UIMgr::get_Instance()->FindPanel<Game::ConfirmationPopupPanel>();
        return popup && popup->get_Entered() ? popup : nullptr;
    }

    SocialSignInFake social;
    Ref<CharacterPanel> panel;
    Ref<Game::Character> captain;
};

TEST_F(CharacterPanelTest, AvatarsAreGroupedAndABelowLevelOneCannotBeChosen)
{
    Game::Account::get_Instance()->vipLevel = 0;
    Enter();
    ASSERT_EQ(panel->avatars.size(), 3u);
    // Without a server configuration the minimum level is 0: every crew reaches it.
    EXPECT_EQ(panel->availableAvatarCount, 3);
    EXPECT_EQ(panel->avatarList->ItemCount(), 3);

    // A cell beyond the available ones is shown unavailable and chooses nothing.
    panel->availableAvatarCount = 2;
    Ref<ReravUveruv::GameObject> cell = ReravUveruv::GameObject::New(String("Cell"));
    Ref<Game::CrewAvatarDisplay> display = cell->AddComponent<Game::CrewAvatarDisplay>();
    display->button = cell->AddComponent<Button>();
    panel->SetItem(cell, 2);
    EXPECT_FALSE(display->available);
    display->button->get_onClick()->Invoke();
    EXPECT_FALSE(panel->HasUnsavedAvatar()) << "the captain's current avatar is none, and nothing was chosen";
    panel->SetItem(cell, 0);
    EXPECT_TRUE(display->available);
    display->button->get_onClick()->Invoke();
    EXPECT_EQ(panel->selectedAvatar->symbol.ToUTF8(), "free");
    EXPECT_TRUE(panel->avatarSaveButton->get_interactable());
}

TEST_F(CharacterPanelTest, ChoosingTheCurrentAvatarAgainSavesNothingAndANewOneSavesOnce)
{
    captain->crewAvatar = Avatar("high", false);
    Enter();
    panel->SelectCrewAvatar(Avatar("high", false));
    panel->OnAvatarSubmit();
    EXPECT_EQ(Sent(Captain::kUpdateCrewAvatarPath), 0u);
    panel->SelectCrewAvatar(Avatar("free", true));
    panel->OnAvatarSubmit();
    EXPECT_EQ(Sent(Captain::kUpdateCrewAvatarPath), 1u);
    Answer(200, R"({"action":"data","x":1})");
    EXPECT_FALSE(panel->avatarSaveButton->get_interactable());
}

TEST_F(CharacterPanelTest, EnteringSeveralTimesAndSavingOnceSendsOneRenameAndAFailureKeepsTheEdit)
{
    for (int i = 0; i < 3; ++i)
    {
        Enter();
        panel->Close();
    }
    Enter();
    panel->EditName();
    EXPECT_FALSE(panel->unsavedName) << "the panel's own fill is no edit";
    panel->nameInput->set_text(String("Halvard"));
    EXPECT_TRUE(panel->unsavedName);
    panel->nameSaveButton->get_onClick()->Invoke();
    EXPECT_EQ(Sent(Captain::kUpdateNamePath), 1u);
    Answer(500, "");
    EXPECT_TRUE(panel->nameErrorMarker->get_enabled());
    EXPECT_TRUE(panel->unsavedName) << "the edit stays open";
    log->TakeAll(LogType_Error);
}

TEST_F(CharacterPanelTest, ClosingWithAnUnsavedNameAsksFirstAndWithoutChangesClosesAtOnce)
{
    Enter();
    panel->OnClose();
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(Confirmation());

    Enter();
    panel->nameInput->set_text(String("Morrow"));
    panel->OnClose();
    EXPECT_TRUE(panel->get_Entered());
    ASSERT_TRUE(Confirmation());
    Confirmation()->Confirm();
    EXPECT_FALSE(panel->get_Entered());
}

TEST_F(CharacterPanelTest, ASocialUserShowsTheSwitchButtonAndExitUnwiresEverything)
{
    SocialSignInFake::SignedIn("fb-1");
    Enter();
    EXPECT_TRUE(panel->switchAccountButton->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->createAccountButton->get_gameObject()->get_activeSelf()) << "registration stays hidden";
    EXPECT_TRUE(panel->avatarList->HasSource());
    panel->Close();
    EXPECT_EQ(panel->avatarList->get_ActiveCells(), 0);
    panel->closeButton->get_onClick()->Invoke();
    panel->nameSaveButton->get_onClick()->Invoke();
    panel->switchAccountButton->get_onClick()->Invoke();
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u) << "no handler is left";

    // Without a social user or a signed-in account: the registration button.
    SocialSignIn::Sdk::Get().LogOut();
    Enter();
    EXPECT_TRUE(panel->createAccountButton->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->switchAccountButton->get_gameObject()->get_activeSelf());
}

TEST_F(CharacterPanelTest, WithoutAvatarsTheyAreFetchedAndReplaceTheAccountsList)
{
    Game::Account::get_Instance()->crewAvatars->Clear();
    Enter();
    ASSERT_EQ(Sent(Captain::kCrewAvatarsPath), 1u);
    Answer(200, R"({"action":"data","crew_avatars":[{"id":1,"symbol":"tavin","always_available":true}]})");
    ASSERT_EQ(panel->avatars.size(), 1u);
    EXPECT_EQ(panel->avatars[0]->symbol.ToUTF8(), "tavin");
    EXPECT_EQ(Game::Account::get_Instance()->crewAvatars->Count(), 1);
}
} // namespace
} // namespace GameTests
