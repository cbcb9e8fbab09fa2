// The embedded social login page: the redirect reader alone (query before fragment, prefix
// matches, parameters without "="), and the controller over the browser kit, whose page-load
// events the tests raise: the access token goes to the secure store only, the rest to the
// preferences, and a later error keeps the token's values.
#include "tests/game/core/account/AccountTestSupport.h"

#include "game/core/account/panels/EmbeddedFBLoginController.h"
#include "game/core/protocol/AccountProtocol.h"

#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Kits/WebView/WebView.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::EmbeddedFBLoginController;
using Game::ReadSocialLoginRedirect;
using ReravUveruv::PlayerPrefs;
namespace Page = Game::Protocol::SocialLoginPage;
const std::string kRedirect = Page::kRedirectAddress;

// "name=value" of each value read, in order.
std::vector<std::string> Read(const std::string& address)
{
    std::vector<std::string> found;
    for (const Game::RedirectValue& value : ReadSocialLoginRedirect(address).values)
        found.push_back(std::string(value.parameter->name) + "=" + value.value);
    return found;
}

TEST(SocialLoginRedirectTest, TheQueryIsReadBeforeTheFragmentByPrefixInTableOrder)
{
    using Lines = std::vector<std::string>;
    const struct
    {
        std::string address;
        Lines values;
    } cases[] = {
        {kRedirect + "#access_token=T&expires_in=60&state=s", {"access_token=T", "expires_in=60", "state=s"}},
        {kRedirect + "?error=denied&error_code=200#access_token=T", {"error=denied", "error_code=200"}},
        {kRedirect + "?error_reason=user_denied&error_description=No", {"error_reason=user_denied", "error_description=No"}},
        // A name that merely begins with a known one counts as it; the first name in table order wins.
        {kRedirect + "?error_codes=7&errorX=8", {"error_code=7", "error=8"}},
        {kRedirect + "#access_token_type=bearer", {"access_token=bearer"}},
        // Without "=" a parameter is skipped; the value ends at a second "=".
        {kRedirect + "#access_token&expires_in=5=6&state=", {"expires_in=5", "state="}},
        {kRedirect + "?other=1&&error=x", {"error=x"}},
        {kRedirect + "?", {}},
        {kRedirect, {}},
        // Values are kept as they came, escapes and all.
        {kRedirect + "?error_description=Permissions%20error", {"error_description=Permissions%20error"}},
    };
    for (const auto& [address, values] : cases)
    {
        EXPECT_TRUE(ReadSocialLoginRedirect(address).redirect) << address;
        EXPECT_EQ(values, Read(address)) << address;
    }
    for (const std::string& other : {std::string("https://social.example/login?error=x"), std::string("about:blank"), std::string()})
        EXPECT_FALSE(ReadSocialLoginRedirect(other).redirect) << other;
}

class SocialLoginPageTest : public AccountWorld
{
protected:
    void SetUp() override
    {
        AccountWorld::SetUp();
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Login page"));
        browser = host->AddComponent<WebView::Browser>();
        controller = host->AddComponent<EmbeddedFBLoginController>();
        controller->urlInput = ReravUveruv::GameObject::New(String("Address"))->AddComponent<ReravUveruv::UI::InputField>();
        controller->urlInput->set_text(String("https://social.example/login"));
        loop->Frame(); // Start
    }
    void TearDown() override
    {
        browser = nullptr;
        controller = nullptr;
        AccountWorld::TearDown();
    }
    void Load(const std::string& address) { browser->RaisePageLoad(WebView::Browser::PageLoadData(address)); }
    static std::string Pref(const Page::Parameter& parameter)
    {
        return PlayerPrefs::HasKey(String(parameter.key)) ? PlayerPrefs::GetString(String(parameter.key)).ToUTF8() : "<absent>";
    }
    std::string Token() const
    {
        std::string value;
        return secure.Get(Page::kFragmentParameters[1].key, value) ? value : "<absent>";
    }

    Ref<WebView::Browser> browser;
    Ref<EmbeddedFBLoginController> controller;
};

TEST_F(SocialLoginPageTest, TheTokenGoesToTheSecureStoreAndALaterErrorKeepsIt)
{
    ASSERT_EQ(browser, controller->browser) << "taken from the same object at start";
    controller->GoToURL();
    controller->GoToURL();
    EXPECT_EQ("https://social.example/login", browser->url.ToUTF8());

    Load("https://social.example/login?step=2#access_token=ignored"); // an intermediate page
    EXPECT_EQ("<absent>", Token());

    Load(kRedirect + "#state=abc&access_token=SECRET-TOKEN&expires_in=5183999");
    EXPECT_EQ("SECRET-TOKEN", Token());
    EXPECT_EQ("abc", Pref(Page::kFragmentParameters[0]));
    EXPECT_EQ("<absent>", Pref(Page::kFragmentParameters[1])) << "never in the plain preferences";
    EXPECT_EQ("5183999", Pref(Page::kFragmentParameters[2]));

    Load(kRedirect + "?error=access_denied&error_code=200&error_reason=user_denied&error_description=Denied#access_token=OTHER");
    EXPECT_EQ("access_denied", Pref(Page::kQueryParameters[3]));
    EXPECT_EQ("200", Pref(Page::kQueryParameters[0]));
    EXPECT_EQ("user_denied", Pref(Page::kQueryParameters[1]));
    EXPECT_EQ("Denied", Pref(Page::kQueryParameters[2]));
    EXPECT_EQ("SECRET-TOKEN", Token()) << "the query is read, the fragment not, and nothing is cleared";
    EXPECT_EQ("5183999", Pref(Page::kFragmentParameters[2]));

    for (const LogLine& line : log->Lines())
        EXPECT_EQ(std::string::npos, line.message.find("SECRET-TOKEN")) << line.message;
}

TEST_F(SocialLoginPageTest, PageLoadDataThatIsNotJsonOrHoldsNoAddressDoesNothing)
{
    controller->GoToURL();
    const std::string token = "#access_token=T";
    for (const std::string& data : {std::string("not json ") + kRedirect + token, std::string("{}"), std::string("[\"") + kRedirect + token + "\"]",
                                   std::string("{\"url\":17}"), std::string("{\"address\":\"") + kRedirect + token + "\"}", std::string()})
        browser->RaisePageLoad(String(data));
    EXPECT_EQ("<absent>", Token());
    browser->RaisePageLoad(String());
    EXPECT_EQ("<absent>", Token());
}

TEST_F(SocialLoginPageTest, TheSharedHandlerIsAddedOnceHoweverOftenThePageOpens)
{
    // Two controllers, one browser each, share one handler.
    const Ref<ReravUveruv::GameObject> other = ReravUveruv::GameObject::New(String("Second page"));
    const Ref<WebView::Browser> secondBrowser = other->AddComponent<WebView::Browser>();
    const Ref<EmbeddedFBLoginController> second = other->AddComponent<EmbeddedFBLoginController>();
    loop->Frame();
    controller->GoToURL();
    controller->GoToURL();
    second->GoToURL();
    EXPECT_EQ(EmbeddedFBLoginController::SharedHandler(), browser->onPageLoad);
    EXPECT_EQ(EmbeddedFBLoginController::SharedHandler(), secondBrowser->onPageLoad);
    EXPECT_EQ("", secondBrowser->url.ToUTF8()) << "no address input: an empty address";
}
} // namespace
}
