// The support panels: the ticket form's checks on every change, the ticket's body and its post to
// the help-desk kit with the lock held until the answer, and the contact panel's three ways out.
#include "tests/game/core/account/AccountTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/SupportPanels.h"
#include "game/core/config/Config.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "PlatformDependent/CommonApple/PlatformUtility.h"
#include "Platform/OutsideKits/OutsideKits.h"

#include "game/core/protocol/PlatformServicesProtocol.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::ContactSupportPanel;
using Game::SupportTicketPanel;
using Game::UIMgr;
using ReravUveruv::UI::Button;
using ReravUveruv::UI::InputField;
namespace Support = Game::Protocol::Support;
namespace OAuth = Game::Protocol::OAuth;
using TicketJson = Game::Json::Value;
constexpr int64_t kAccountId = 4711;
constexpr char kPrompt[] = "Tell us what happened";
constexpr char kLocalesUrl[] = "https://help.test/locales";
constexpr char kTicketsUrl[] = "https://help.test/tickets";
namespace Desk = Game::Protocol::HelpDesk;

class SupportPanelTest : public AccountWorld
{
protected:
    void SetUp() override
    {
        AccountWorld::SetUp();
        AddTextResource(Game::Protocol::ConfigResource::kDefault, std::string("{\"") + OAuth::kServiceAddressKey +
                                                                     "\":\"https://accounts.test\",\"" + OAuth::kClientIdField +
                                                                     "\":\"" + kClientId + "\",\"" + Desk::kLocalesAddressKey + "\":\"" +
                                                                     kLocalesUrl + "\",\"" + Desk::kTicketAddressKey + "\":\"" +
                                                                     kTicketsUrl + "\",\"" + Desk::kCredentialSuffixKey + "\":\"/token:x\"}");
        Game::Config::Init();
        ScriptedTransport::Get().Clear();
        SetLanguageText(Support::kDescriptionPromptKey, kPrompt);
        SetLanguageText(Support::kDefaultSubjectKey, "Help");
        SetLanguageText(Support::kSentTitleKey, "Ticket sent");
        SetLanguageText(Support::kFailedTitleKey, "Ticket not sent");
        SetLanguageText(Support::kFailedMessageKey, "Please try again later.");
        FileAccount()->playerId = kAccountId;
        OutsideKits::KitLog::Clear();

        ticket = ReravUveruv::GameObject::New(String("Ticket"))->AddComponent<SupportTicketPanel>();
        ticket->subjectInput = Input("Subject");
        ticket->emailInput = Input("Email");
        ticket->bodyInput = Input("Body");
        ticket->submitButton = NewButton("Submit");
        ticket->closeButton = NewButton("Close");
        contact = ReravUveruv::GameObject::New(String("Contact"))->AddComponent<ContactSupportPanel>();
        for (auto field : {&ContactSupportPanel::closeButton, &ContactSupportPanel::helpCenterButton,
                           &ContactSupportPanel::supportTicketButton, &ContactSupportPanel::privacyPolicyButton})
            (*contact).*field = NewButton("ContactButton");
        loop->Frame(); // Start
    }
    void TearDown() override
    {
        ticket = nullptr;
        contact = nullptr;
        Game::PlatformService::Reset();
        loop->Frame();
        AccountWorld::TearDown();
    }
    static Ref<InputField> Input(const char* name) { return ReravUveruv::GameObject::New(String(name))->AddComponent<InputField>(); }
    static Ref<Button> NewButton(const char* name) { return ReravUveruv::GameObject::New(String(name))->AddComponent<Button>(); }
    static bool Locked() { return UIMgr::get_Instance()->get_IsUILocked(); }
    // A filled form: a valid e-mail and subject, a description of the player's own.
    void Fill(const std::string& description = "The game froze")
    {
        ticket->Open();
        ticket->emailInput->set_text(String("ann@example.com"));
        ticket->bodyInput->set_text(String(description));
    }
    // The platform user of the reply becomes the current one.
    void SignIn(int64_t id, const std::string& email)
    {
        Game::AccessToken::TokenInstance = Game::AccessToken::New(String("tok"), String("r"), 864000000);
        Game::PlatformUser::LoadCurrentUser(nullptr, Game::PlatformUser::PlatformUserLoaded(), nullptr);
        ScriptedTransport& transport = ScriptedTransport::Get();
        transport.Reply(transport.Count() - 1, 200,
                        R"({"id":)" + std::to_string(id) + R"(,"email":")" + email + R"(","username":"ann","text1":"","text2":""})");
        loop->Frame();
        loop->Frame();
    }
    // The transport's indices of the posted tickets, in order.
    static std::vector<size_t> Tickets()
    {
        std::vector<size_t> posted;
        for (size_t i = 0; i < ScriptedTransport::Get().Count(); ++i)
            if (ScriptedTransport::Get().At(i).url == kTicketsUrl)
                posted.push_back(i);
        return posted;
    }
    static const std::string& PostedBody(size_t index) { return ScriptedTransport::Get().At(Tickets().at(index)).body; }
    static TicketJson PostedTicket(size_t index) { return Game::Json::Read(PostedBody(index)); }
    // A text of the ticket's request: its own member, or one of a nested object's ("requester", "email").
    static std::string Member(const TicketJson& document, const char* name, const char* nested = nullptr)
    {
        const auto find = [](const TicketJson& value, const char* key) -> const TicketJson* {
            return value.AsDict() ? value.AsDict()->Find(key) : nullptr;
        };
        const TicketJson* value = find(document, Desk::kRequestMember);
        if (value)
            value = find(*value, name);
        if (value && nested)
            value = find(*value, nested);
        return value && value->IsText() ? std::string(value->AsText()) : "<absent>";
    }
    // The help desk answers the last ticket.
    void Answer(bool success)
    {
        ScriptedTransport::Get().Reply(Tickets().back(), success ? 201 : 500, "{}");
        loop->Frame();
        loop->Frame();
    }

    Ref<SupportTicketPanel> ticket;
    Ref<ContactSupportPanel> contact;
};

TEST_F(SupportPanelTest, TheEmailMustSplitInTwoAtTheAtSignAndNotBeTheGuestAddress)
{
    const std::string guest = Game::PlatformUser::GuestEmail(kAccountId).ToUTF8();
    const std::string guestDomain = guest.substr(guest.find('@') + 1);
    const struct
    {
        std::string email;
        bool valid;
    } cases[] = {
        {"ann@example.com", true},
        {"", false},
        {"ann.example.com", false},
        {"ann@@example.com", false},
        {"a@b@c", false},
        {"@", true}, // two empty parts: still two parts
        {guest, false},
        {std::to_string(kAccountId) + "@example.com", true},
        {std::to_string(kAccountId + 1) + "@" + guestDomain, true},
    };
    for (const auto& [email, valid] : cases)
        EXPECT_EQ(valid, ticket->IsEmailValid(String(email))) << email;
    ticket->emailInput->set_text(String(guest));
    EXPECT_FALSE(ticket->IsEmailValid()) << "with no text given, the input's";
}

TEST_F(SupportPanelTest, SubmitIsInteractableOnlyWhileTheFormIsValidRecheckedOnEveryChange)
{
    ticket->Open();
    EXPECT_EQ("Help", ticket->subjectInput->get_text().ToUTF8());
    EXPECT_EQ(kPrompt, ticket->bodyInput->get_text().ToUTF8());
    EXPECT_FALSE(ticket->submitButton->get_interactable()) << "no e-mail, the prompt as description";

    ticket->emailInput->set_text(String("ann@example.com"));
    EXPECT_FALSE(ticket->submitButton->get_interactable()) << "the description is still the prompt";
    ticket->bodyInput->set_text(String("It crashed"));
    EXPECT_TRUE(ticket->submitButton->get_interactable());
    ticket->subjectInput->set_text(String(""));
    EXPECT_FALSE(ticket->submitButton->get_interactable());
    ticket->subjectInput->set_text(String("Crash"));
    EXPECT_TRUE(ticket->submitButton->get_interactable());
    ticket->emailInput->set_text(String("ann@x@y"));
    EXPECT_FALSE(ticket->submitButton->get_interactable());

    // An invalid form is not sent, however OnSubmit is reached.
    ticket->OnSubmit();
    EXPECT_TRUE(Tickets().empty());
    EXPECT_FALSE(Locked());
}

TEST_F(SupportPanelTest, TheEmailInputIsFilledOnlyForASignedInRegisteredUser)
{
    SignIn(kAccountId, Game::PlatformUser::GuestEmail(kAccountId).ToUTF8());
    ticket->Open();
    EXPECT_EQ("", ticket->emailInput->get_text().ToUTF8()) << "a signed-in guest starts with an empty e-mail";
    ticket->Close();

    SignIn(kAccountId, "ann@example.com");
    ticket->Open();
    EXPECT_EQ("ann@example.com", ticket->emailInput->get_text().ToUTF8());
}

TEST_F(SupportPanelTest, TheBodyHoldsItsEightPiecesInOrderWithTheVipLineOnlyAboveLevelZero)
{
    Fill("It crashed");
    ticket->SetErrorText(String("HTTP 500"));
    const std::string platform = "Platform: IPhonePlayer\n";
    const std::string device = "Device name: " + ReravUveruv::SystemInfo::get_deviceName().ToUTF8() + "\nDevice model: " +
                               ReravUveruv::SystemInfo::get_deviceModel().ToUTF8() + "\n";
    const std::string head = std::string("It crashed") + Support::kSeparatorFormat + "Account id: 4711\n";
    ASSERT_EQ(8, ReravUveruv::Application::get_platform());
    EXPECT_EQ(head + platform + device + "Error: HTTP 500", ticket->GetBody().ToUTF8()) << "VIP level 0: no VIP line";

    Game::Account::get_Instance()->vipLevel = 3;
    ticket->SetErrorText(String());
    EXPECT_EQ(head + platform + device + "VIP level: 3\nError: ", ticket->GetBody().ToUTF8()) << "the error line also when empty";
}

TEST_F(SupportPanelTest, ASentTicketClosesTheFormAndConfirmsAFailedOneShowsTheStandardError)
{
    for (const bool success : {true, false})
    {
        SCOPED_TRACE(success);
        Fill();
        ticket->subjectInput->set_text(String("Crash"));
        ticket->submitButton->get_onClick()->Invoke();
        EXPECT_TRUE(Locked()) << "locked until the help desk answers";
        const size_t sent = Tickets().size();
        ASSERT_GE(sent, 1u);
        const TicketJson document = PostedTicket(sent - 1);
        EXPECT_EQ("ann@example.com", Member(document, Desk::kRequesterMember, Desk::kEmailMember));
        EXPECT_EQ("Crash", Member(document, Desk::kSubjectMember));
        EXPECT_EQ(ticket->GetBody().ToUTF8(), Member(document, Desk::kCommentMember, Desk::kBodyMember));

        Answer(success);
        EXPECT_FALSE(Locked());
        EXPECT_FALSE(ticket->get_Entered());
        const Ref<Game::ConfirmationPopupPanel> confirmation = UIMgr::get_Instance()->FindPanel<Game::ConfirmationPopupPanel>();
        const Ref<Game::ErrorPanel> error = UIMgr::get_Instance()->FindPanel<Game::ErrorPanel>();
        if (success)
        {
            ASSERT_TRUE(confirmation && confirmation->get_Entered());
            EXPECT_TRUE(confirmation->shown->useBigConfirm);
            EXPECT_EQ("Ticket sent", confirmation->shown->title.ToUTF8());
            confirmation->Confirm();
        }
        else
        {
            ASSERT_TRUE(error && error->get_Entered());
            EXPECT_EQ("Ticket not sent", error->title.ToUTF8());
            EXPECT_EQ("Please try again later.", error->message.ToUTF8());
        }
    }
}

TEST_F(SupportPanelTest, HugeFieldsWithControlCharactersAreSentEscapedAndTheFormStaysResponsive)
{
    std::string huge(100000, 'x');
    for (size_t i = 0; i < huge.size(); i += 97)
        huge[i] = char(i % 32); // NULs, line feeds, escapes ...
    huge[1] = '"';
    huge[2] = '\\';
    Fill(huge);
    ticket->subjectInput->set_text(String(huge));
    ASSERT_TRUE(ticket->submitButton->get_interactable());
    ticket->OnSubmit();
    ASSERT_EQ(1u, Tickets().size());
    const std::string posted = PostedBody(0);
    EXPECT_EQ(std::string::npos, posted.find('\0')) << "control characters travel escaped";
    EXPECT_EQ(std::string::npos, posted.find('\n'));
    const TicketJson document = PostedTicket(0);
    EXPECT_EQ(huge, Member(document, Desk::kSubjectMember));
    EXPECT_EQ(0u, Member(document, Desk::kCommentMember, Desk::kBodyMember).find(huge));
    Answer(true);
    EXPECT_FALSE(Locked());
}

TEST_F(SupportPanelTest, AnAnswerAfterTheFormWasDestroyedReachesNothing)
{
    Fill();
    ticket->OnSubmit();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(ticket->get_gameObject().Get()));
    ticket = nullptr;
    ASSERT_EQ(1u, Tickets().size());
    Answer(true);
    EXPECT_FALSE(UIMgr::get_Instance()->FindPanel<Game::ConfirmationPopupPanel>());
    UIMgr::get_Instance()->set_IsUILocked(false);
}

TEST_F(SupportPanelTest, TheContactPanelOpensTheTwoAddressesAndGoesToTheTicketForm)
{
    EXPECT_EQ(8, contact->get_Layer());
    EXPECT_EQ(8, ticket->get_Layer());
    ClearOpenURLRequestsForTests();
    contact->Open();
    contact->helpCenterButton->get_onClick()->Invoke();
    contact->privacyPolicyButton->get_onClick()->Invoke();
    EXPECT_EQ((std::vector<std::string>{Support::kHelpCenterUrl, Support::kPrivacyPolicyUrl}), GetOpenURLRequests());

    contact->supportTicketButton->get_onClick()->Invoke();
    EXPECT_FALSE(contact->get_Entered());
    EXPECT_TRUE(ticket->get_Entered());
    ASSERT_GE(ScriptedTransport::Get().Count(), 1u);
    EXPECT_EQ(kLocalesUrl, ScriptedTransport::Get().At(ScriptedTransport::Get().Count() - 1).url) << "the form fetches the locales";
}

TEST_F(SupportPanelTest, TheContactPanelsCloseButtonIsWiredOncePerEntering)
{
    int closed = 0;
    for (int round = 0; round < 3; ++round)
    {
        contact->Open();
        contact->AddExitListener([&closed] { ++closed; });
        contact->closeButton->get_onClick()->Invoke();
        EXPECT_FALSE(contact->get_Entered());
        // A second tap after leaving finds no listener left.
        contact->closeButton->get_onClick()->Invoke();
    }
    EXPECT_EQ(3, closed);
}
} // namespace
}
