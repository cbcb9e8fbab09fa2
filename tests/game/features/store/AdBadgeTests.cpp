// The rewarded-video badge: visible exactly while its channel holds the default ad context's offer,
// one subscription per channel, no subscription after Set(none), a second channel replacing the
// first, and nothing reaching a destroyed badge.
#include "tests/game/platform/DeviceWorld.h"

#include "game/core/config/Config.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/store/AdBadge.h"
#include "game/platform/VideoAds.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Ads = Protocol::VideoAd;

float Certain() { return 0.0f; }

class AdBadgeTest : public DeviceWorld
{
protected:
    void SetUp() override
    {
        DeviceWorld::SetUp();
        VideoAds::SetRandomSource(&Certain);
        const Ref<Account> account = FileAccount();
        account->environment = PlayerEnvironment::New();
        for (const char* key : {Ads::kGlobalKey, Ads::kWarpKey, Ads::kScanKey})
        {
            const Ref<VideoAdRate> rate = ScriptRuntime::New<VideoAdRate>();
            rate->chance = 1.0f;
            rate->minutes = 10;
            account->environment->videoAdRates->set_Item(String(key), rate);
        }
        AddTextResource(Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Ads::kApplicationIdKey + "\":\"app-7\",\"" + Ads::kSecurityTokenKey + "\":\"token\"}");
        Config::Init();
        VideoAds::Initialize(String("42"));
        VideoAds::Precache();
        context = AdContext::get_Default();
    }
    void TearDown() override
    {
        badge = nullptr;
        context = nullptr;
        AdContext::Reset();
        VideoAds::SetRandomSource(nullptr);
        DeviceWorld::TearDown();
    }
    Ref<AdNotificationIcon> MakeBadge()
    {
        badge = ReravUveruv::GameObject::New(String("Badge"))->AddComponent<AdNotificationIcon>();
        return badge;
    }
    bool Shown() const { return badge->get_gameObject()->get_activeSelf(); }

    Ref<AdContext> context;
    Ref<AdNotificationIcon> badge;
};

TEST_F(AdBadgeTest, TheBadgeIsVisibleExactlyWhileItsChannelIsActive)
{
    MakeBadge()->Set(VideoAds::Warp());
    EXPECT_FALSE(Shown()) << "no channel holds the offer yet";
    ASSERT_TRUE(context->TryReserve(VideoAds::Warp()));
    EXPECT_TRUE(Shown());
    ASSERT_TRUE(context->TryReserve(VideoAds::Scan()));
    EXPECT_FALSE(Shown()) << "another channel took the offer";
    ASSERT_TRUE(context->TryReserve(VideoAds::Warp()));
    EXPECT_TRUE(Shown());
    context->CancelActive(VideoAds::Warp());
    EXPECT_FALSE(Shown());

    // Bound while its channel is already active: shown at once.
    ASSERT_TRUE(context->TryReserve(VideoAds::Warp()));
    MakeBadge()->Set(VideoAds::Warp());
    EXPECT_TRUE(Shown());
}

TEST_F(AdBadgeTest, SetNoneHidesTheBadgeAndLeavesNoSubscription)
{
    ASSERT_TRUE(context->TryReserve(VideoAds::Warp()));
    MakeBadge()->Set(VideoAds::Warp());
    ASSERT_TRUE(Shown());
    badge->Clear();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(badge->channel);
    badge->get_gameObject()->SetActive(true);
    ASSERT_TRUE(context->TryReserve(VideoAds::Scan()));
    EXPECT_TRUE(Shown()) << "the warp channel's change no longer reaches it";
    ASSERT_TRUE(context->TryReserve(VideoAds::Warp()));
    EXPECT_TRUE(Shown());
}

TEST_F(AdBadgeTest, BindingASecondChannelUnsubscribesTheFirstAndSettingTwiceSubscribesOnce)
{
    MakeBadge()->Set(VideoAds::Warp());
    badge->Set(VideoAds::Warp());
    badge->Set(VideoAds::Scan());
    ASSERT_TRUE(context->TryReserve(VideoAds::Scan()));
    EXPECT_TRUE(Shown());
    // The warp channel becoming active hides it (scan lost the offer), but only through scan's
    // notice; a warp listener left behind would show it again on the next warp change.
    ASSERT_TRUE(context->TryReserve(VideoAds::Warp()));
    EXPECT_FALSE(Shown());
    badge->get_gameObject()->SetActive(true);
    context->CancelActive(VideoAds::Warp());
    EXPECT_TRUE(Shown()) << "a change of the first channel no longer affects it";
}

TEST_F(AdBadgeTest, ADestroyedBadgeReceivesNothing)
{
    MakeBadge()->Set(VideoAds::Warp());
    const Ref<ReravUveruv::GameObject> host = badge->get_gameObject();
    ReravUveruv::Object::DestroyImmediate(host);
    ASSERT_TRUE(context->TryReserve(VideoAds::Warp()));
    context->CancelActive(VideoAds::Warp());
    SUCCEED() << "no call reached the destroyed badge";

    // Destroyed while its channel notifies another listener: the context goes on.
    int heard = 0;
    const AdContext::AdSubscriber other = AdContext::AdSubscriber::From([&heard](Ref<VideoAds>, bool) { ++heard; });
    context->Subscribe(VideoAds::Scan(), other);
    MakeBadge()->Set(VideoAds::Scan());
    ReravUveruv::Object::DestroyImmediate(badge->get_gameObject());
    ASSERT_TRUE(context->TryReserve(VideoAds::Scan()));
    EXPECT_EQ(heard, 1);
    context->Unsubscribe(VideoAds::Scan(), other);
}
}
}
