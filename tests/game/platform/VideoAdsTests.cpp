// Rewarded video: the gate's minutes, lazy rolls and cool-downs in the player preferences under the
// global gate; the provider over the mediation kit and its finish messages; the channels of the ad
// context; and the advertising identifiers by platform.
#include "tests/game/platform/DeviceWorld.h"

#include "game/core/config/Config.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/platform/AdvertisingIdentifier.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/VideoAds.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/AdMediation/AdMediation.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Ads = Protocol::VideoAd;

float s_Random = 0.5f;
int s_Rolls = 0;
float PinnedRandom()
{
    ++s_Rolls;
    return s_Random;
}

// 2026-01-01 00:00 UTC, local zone UTC.
constexpr double kStart = 1767225600.0;

class VideoAdsTest : public DeviceWorld
{
protected:
    void SetUp() override
    {
        DeviceWorld::SetUp();
        s_Random = 0.5f;
        s_Rolls = 0;
        VideoAds::SetRandomSource(&PinnedRandom);
        SetWallTime(kStart, 0);
        const Ref<Account> account = FileAccount();
        account->environment = PlayerEnvironment::New();
        rates = account->environment->videoAdRates;
        AddTextResource(Protocol::ConfigResource::kDefault, std::string("{\"") + Ads::kApplicationIdKey + "\":\"app-7\",\"" +
                                                                Ads::kSecurityTokenKey + "\":\"secret-token\"}");
        Config::Init();
    }
    void TearDown() override
    {
        rates = nullptr;
        DeviceWorld::TearDown();
    }
    void Rate(const char* key, float chance, int minutes)
    {
        const Ref<VideoAdRate> rate = ScriptRuntime::New<VideoAdRate>();
        rate->chance = chance;
        rate->minutes = minutes;
        rates->set_Item(String(key), rate);
    }
    void Minutes(double minutes) { SetWallTime(kStart + minutes * 60, 0); }
    // The kit started and its videos cached.
    static void VideosReady()
    {
        VideoAds::Initialize(String("42"));
        VideoAds::Precache();
    }
    // Frames until the video's answer arrived (the kit runs on the frame clock).
    void Play(const std::vector<bool>& heard, size_t count)
    {
        for (int i = 0; i < 400 && heardCount(heard) < count; ++i)
            FrameOf(0.05);
    }
    static size_t heardCount(const std::vector<bool>& heard) { return heard.size(); }
    VideoCompleteCallback Recorder(std::vector<bool>& heard)
    {
        return VideoCompleteCallback::From([&heard](bool watched) { heard.push_back(watched); });
    }

    Ref<ScriptRuntime::Dictionary<String, Ref<VideoAdRate>>> rates;
};

TEST_F(VideoAdsTest, MinutesAreLocalTicksAndSaturate)
{
    const int64_t ticks = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_now());
    EXPECT_EQ(int32_t(ticks / 600000000), VideoAds::NowInMinutes());
    SetWallTime(kStart, 3600);
    EXPECT_EQ(int32_t(ticks / 600000000) + 60, VideoAds::NowInMinutes()) << "the local clock";
    SetWallTime(253402300000.0, 0); // year 9999
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), VideoAds::NowInMinutes());
    SetWallTime(-62135596000.0, 0); // year 1
    EXPECT_GE(VideoAds::NowInMinutes(), 0);
}

TEST_F(VideoAdsTest, RollsAreLazyAndTheGlobalGateComesFirst)
{
    Rate(Ads::kGlobalKey, 1.0f, 10);
    Rate(Ads::kScanKey, 0.5f, 30);
    s_Random = 0.4f;
    EXPECT_TRUE(VideoAds::Scan()->WasRolled());
    EXPECT_EQ(2, s_Rolls) << "the global roll, then the key's";
    s_Random = 0.9f;
    Minutes(29);
    EXPECT_TRUE(VideoAds::Scan()->WasRolled()) << "the roll stands for 30 minutes";
    EXPECT_EQ(3, s_Rolls) << "only the global gate, past its 10 minutes, rolled again";
    Minutes(30);
    EXPECT_FALSE(VideoAds::Scan()->WasRolled());

    struct Case
    {
        float chance, random;
        bool rolled;
    };
    for (const Case c : {Case{1.0f, 1.0f, false}, Case{1.0f, 0.999f, true}, Case{0.0f, 0.0f, false}, Case{2.0f, 1.0f, true},
                         Case{-1.0f, 0.0f, false}})
    {
        Rate(Ads::kWarpKey, c.chance, 5);
        s_Random = c.random;
        VideoAds::Warp()->PerformRoll();
        EXPECT_EQ(c.rolled, VideoAds::Warp()->rolled) << c.chance << " against " << c.random;
    }
    // The global gate's roll failing stops every key without rolling it.
    Rate(Ads::kGlobalKey, 0.0f, 10);
    VideoAds::Global()->rollValidUntil = 0;
    VideoAds::Warp()->rollValidUntil = 0;
    s_Rolls = 0;
    EXPECT_FALSE(VideoAds::Warp()->WasRolled());
    EXPECT_EQ(1, s_Rolls);
    VideoAds::Global()->DisableUntil(VideoAds::NowInMinutes() + 1);
    VideoAds::Warp()->DisableUntil(0);
    EXPECT_FALSE(VideoAds::Warp()->IsAllowed());
    EXPECT_FALSE(VideoAds::Global()->VideoReady());
    VideoAds::Global()->DisableUntil(0);
    EXPECT_TRUE(VideoAds::Global()->VideoReady()) << "true whenever allowed, with no video";
    EXPECT_FALSE(VideoAds::Warp()->VideoReady()) << "no video";
}

TEST_F(VideoAdsTest, AWatchedVideoCoolsTheKeyAndTheGateAndThePreferencesKeepIt)
{
    Rate(Ads::kGlobalKey, 1.0f, 10);
    Rate(Ads::kWarpKey, 1.0f, 60);
    Rate(Ads::kScanKey, 1.0f, 60);
    VideosReady();
    std::vector<bool> heard;
    VideoAds::Warp()->ShowVideo(Recorder(heard));
    Play(heard, 1);
    ASSERT_EQ(std::vector<bool>{true}, heard);
    const int32_t now = VideoAds::NowInMinutes();
    EXPECT_EQ(now + 10, VideoAds::Global()->disableUntil);
    EXPECT_EQ(now + 60, VideoAds::Warp()->disableUntil);
    EXPECT_EQ(now + 60, ReravUveruv::PlayerPrefs::GetInt(String(std::string(Ads::kDisablePrefix) + Ads::kWarpKey)));
    EXPECT_EQ(now + 60, VideoAds::Create(Ads::kWarpKey)->disableUntil) << "a new process reads it back";
    EXPECT_FALSE(VideoAds::Scan()->IsAllowed());

    Minutes(10.5);
    EXPECT_TRUE(VideoAds::Scan()->VideoReady() && VideoAds::Scan()->WasRolled()) << "after 10 minutes Scan may offer";
    EXPECT_FALSE(VideoAds::Warp()->IsAllowed());
    Minutes(61);
    EXPECT_TRUE(VideoAds::Warp()->IsAllowed());

    // Moving the clock back extends the cool-down by as much; clearing makes every place eligible.
    VideoAds::Warp()->DisableForPeriod();
    Minutes(0);
    EXPECT_FALSE(VideoAds::Warp()->IsAllowed());
    Minutes(61 + 59);
    EXPECT_FALSE(VideoAds::Warp()->IsAllowed());
    Minutes(0);
    VideoAds::ClearAllTimers();
    for (const Ref<VideoAds>& ads : VideoAds::All())
        EXPECT_TRUE(ads->IsAllowed()) << ads->get_Key();

    // A key without a rate never offers and cools down 5 minutes.
    EXPECT_FALSE(VideoAds::ExtraA()->WasRolled());
    VideoAds::ExtraA()->DisableForPeriod();
    EXPECT_EQ(VideoAds::NowInMinutes() + 5, VideoAds::ExtraA()->disableUntil);
}

TEST_F(VideoAdsTest, FinishMessagesDecideWhetherTheVideoWasWatched)
{
    Rate(Ads::kGlobalKey, 1.0f, 10);
    Rate(Ads::kScanKey, 1.0f, 30);
    VideosReady();
    struct Case
    {
        const char* message;
        bool available, requestError, watched;
    };
    const Case cases[] = {
        {AdMediation::kFinishCompleted, true, false, true}, {AdMediation::kFinishAborted, true, false, false},
        {AdMediation::kFinishError, true, false, true},     {"", true, false, true},
        {"SOMETHING_NEW", true, false, true},               {AdMediation::kFinishAborted, false, false, true},
        {AdMediation::kFinishAborted, true, true, true},
    };
    for (const Case& c : cases)
    {
        VideoAds::ClearAllTimers();
        AdMediation::Scripted().finishMessage = c.message;
        AdMediation::Scripted().available = c.available;
        AdMediation::Scripted().requestError = c.requestError;
        std::vector<bool> heard;
        VideoAds::Scan()->ShowVideo(Recorder(heard));
        Play(heard, 1);
        ASSERT_EQ(1u, heard.size()) << c.message;
        EXPECT_EQ(c.watched, heard[0]) << c.message;
        EXPECT_EQ(c.watched, !VideoAds::Scan()->IsAllowed()) << "a cool-down only when watched: " << c.message;
        EXPECT_EQ(c.watched, VideoAds::Global()->disableUntil != 0) << c.message;
    }
    FrameOf(3);
    EXPECT_FALSE(AdMediation::HasPending());
}

TEST_F(VideoAdsTest, TheProviderStartsFromConfigurationAndSurvivesOverlapsAndTeardown)
{
    VideosReady();
    ASSERT_GE(AdMediation::Calls().size(), 2u);
    EXPECT_EQ("Start(app-7, 42, automatic)", AdMediation::Calls()[0]);
    EXPECT_EQ("StartPrecaching", AdMediation::Calls()[1]);
    for (const std::string& call : AdMediation::Calls())
        EXPECT_EQ(std::string::npos, call.find("secret")) << "the token is never shown";
    EXPECT_TRUE(AdMediation::IsStarted());
    EXPECT_EQ("app-7", VideoAds::Provider().ProviderGameId());

    // A second video while one shows is refused as not watched; the first finishes normally.
    Rate(Ads::kGlobalKey, 1.0f, 10);
    std::vector<bool> first, second;
    VideoAds::Scan()->ShowVideo(Recorder(first));
    VideoAds::Warp()->ShowVideo(Recorder(second));
    EXPECT_EQ(std::vector<bool>{false}, second);
    Play(first, 1);
    EXPECT_EQ(std::vector<bool>{true}, first);

    // A provider torn down mid-video never calls back.
    std::vector<bool> orphan;
    VideoAds::Warp()->ShowVideo(Recorder(orphan));
    VideoAds::SetProvider(std::make_unique<NullAddProvider>());
    for (int i = 0; i < 100; ++i)
        FrameOf(0.05);
    EXPECT_TRUE(orphan.empty());
    IAdProvider& none = VideoAds::Provider();
    EXPECT_FALSE(none.IsInitialized() || none.Initialize("1") || none.PreCacheAds() || none.AdIsReady("x") || none.DebugProvider());
    EXPECT_EQ("", none.ProviderGameId());
    none.ShowAd("x", Recorder(orphan));
    EXPECT_TRUE(orphan.empty());

    // The kit's own errors are only logged.
    VideoAds::SetProvider(nullptr);
    VideosReady();
    AdMediation::RaiseNativeError("network down");
    EXPECT_TRUE(log->Take(0, "network down"));
}

// Places ready only for the default placement, as the kit cannot tell them apart.
class DefaultOnlyProvider final : public IAdProvider
{
public:
    std::string ProviderGameId() const override { return "game-1"; }
    bool IsInitialized() const override { return true; }
    bool IsInTestMode() const override { return false; }
    bool Initialize(const std::string&) override { return true; }
    bool PreCacheAds() override { return true; }
    bool DebugProvider() override { return true; }
    bool AdIsReady(const std::string& placement) override { return placement == Ads::kDefaultPlacement; }
    void ShowAd(const std::string& placement, VideoCompleteCallback onFinished) override
    {
        shown.push_back(placement);
        onFinished(false);
    }
    std::vector<std::string> shown;
};

TEST_F(VideoAdsTest, AMissingVideoFallsBackToTheDefaultPlacementAndTheReportIsStable)
{
    auto provider = std::make_unique<DefaultOnlyProvider>();
    DefaultOnlyProvider& placements = *provider;
    VideoAds::SetProvider(std::move(provider));
    std::vector<bool> heard;
    VideoAds::Shuttle()->ShowVideo(Recorder(heard));
    EXPECT_EQ(std::vector<std::string>{Ads::kDefaultPlacement}, placements.shown);
    EXPECT_TRUE(log->Take(2, std::string(Ads::kNoVideoPrefix) + Ads::kShuttleKey));

    Rate(Ads::kGlobalKey, 0.25f, 10);
    VideoAds::Warp()->DisableUntil(VideoAds::NowInMinutes() + 3);
    const std::string report = VideoAds::RunDiagnostic();
    EXPECT_EQ(report, VideoAds::RunDiagnostic());
    size_t at = 0;
    for (const char* key : {Ads::kGlobalKey, Ads::kWarpKey, Ads::kScanKey, Ads::kExtraAKey, Ads::kExtraBKey, Ads::kShuttleKey,
                            Ads::kDailyBoostKey})
    {
        const size_t found = report.find(std::string(key) + ": ", at);
        ASSERT_NE(std::string::npos, found) << key;
        at = found;
    }
    EXPECT_NE(std::string::npos, report.find("warp: cooling down\nwarp: 3 of 0 minutes left\n"));
    EXPECT_NE(std::string::npos, report.find("global: chance 0.25"));
    EXPECT_NE(std::string::npos, report.find("scan: default video ready\n"));
    EXPECT_NE(std::string::npos, report.find("Provider: game-1\nInitialized: true\nTest mode: false\n"));
}

TEST_F(VideoAdsTest, ExtremeRatesNeverOverflow)
{
    const int32_t max = std::numeric_limits<int32_t>::max();
    Rate(Ads::kGlobalKey, 1.0f, max);
    Rate(Ads::kWarpKey, 1.0f, -max);
    VideoAds::Warp()->DisableForPeriod();
    EXPECT_EQ(max, VideoAds::Global()->disableUntil) << "saturated";
    EXPECT_LT(VideoAds::Warp()->disableUntil, VideoAds::NowInMinutes());
    VideoAds::Warp()->PerformRoll();
    EXPECT_LE(VideoAds::Warp()->rollValidUntil, VideoAds::NowInMinutes()) << "a negative period rolls again";
    SetWallTime(253402300000.0, 0);
    VideoAds::Global()->PerformRoll();
    EXPECT_EQ(max, VideoAds::Global()->rollValidUntil);
    VideoAds::ClearAllTimers();
    EXPECT_TRUE(VideoAds::Warp()->IsAllowed());
}

TEST_F(VideoAdsTest, ChannelsNotifyOnChangeAndReleaseAfterAWatchedVideo)
{
    Rate(Ads::kGlobalKey, 1.0f, 10);
    Rate(Ads::kWarpKey, 1.0f, 60);
    Rate(Ads::kScanKey, 1.0f, 60);
    VideosReady();
    const Ref<AdContext> context = AdContext::get_Default();
    std::vector<std::string> notices;
    const auto listener = [&notices](const char* who) {
        return AdContext::AdSubscriber::From(
            [&notices, who](Ref<VideoAds> channel, bool active) { notices.push_back(std::string(who) + ":" + channel->get_Key() + (active ? "+" : "-")); });
    };
    const AdContext::AdSubscriber a = listener("a"), b = listener("b");
    context->Subscribe(VideoAds::Warp(), a);
    context->Subscribe(VideoAds::Warp(), a);
    context->Subscribe(VideoAds::Scan(), b);
    const size_t before = PendingCustomEvents().size();
    ASSERT_TRUE(context->TryReserve(VideoAds::Warp()));
    ASSERT_TRUE(context->TryReserve(VideoAds::Scan()));
    EXPECT_EQ((std::vector<std::string>{"a:warp+", "a:warp-", "b:scan+"}), notices) << "subscribed twice, called once";
    EXPECT_EQ(before + 2, PendingCustomEvents().size());
    EXPECT_EQ(Ads::kScanKey, PendingCustomEvents().back().subcategory);
    EXPECT_TRUE(context->TryReserve(VideoAds::Scan()));
    EXPECT_EQ(3u, notices.size()) << "the active channel again: no notice";
    EXPECT_EQ(before + 2, PendingCustomEvents().size()) << "and no event";

    // Not watched: stays active while ready.
    AdMediation::Scripted().finishMessage = AdMediation::kFinishAborted;
    std::vector<bool> done;
    ASSERT_TRUE(context->TryWatch(VideoAds::Scan(), AdContext::Done::From([&](bool w) { done.push_back(w); })));
    Play(done, 1);
    EXPECT_EQ(std::vector<bool>{false}, done);
    EXPECT_TRUE(context->IsActive(VideoAds::Scan()));

    // Watched: inactive before done runs.
    AdMediation::Scripted().finishMessage = AdMediation::kFinishCompleted;
    bool activeInDone = true;
    ASSERT_TRUE(context->TryWatch(VideoAds::Scan(), AdContext::Done::From([&](bool w) {
        done.push_back(w);
        activeInDone = AdContext::get_Default()->IsActive(VideoAds::Scan());
    })));
    Play(done, 2);
    EXPECT_TRUE(done.back());
    EXPECT_FALSE(activeInDone);
    EXPECT_EQ("b:scan-", notices.back());

    // In cool-down, or without a video: no reservation and no roll.
    s_Rolls = 0;
    EXPECT_FALSE(context->CouldReserve(VideoAds::Scan()));
    AdMediation::Scripted().cached = false;
    VideoAds::ClearAllTimers();
    EXPECT_FALSE(context->CouldReserve(VideoAds::Warp()));
    EXPECT_FALSE(context->TryWatch(VideoAds::Warp(), AdContext::Done()));
    EXPECT_EQ(0, s_Rolls);

    context->Unsubscribe(VideoAds::Warp(), a);
    AdContext::Reset();
    EXPECT_NE(context.Get(), AdContext::get_Default().Get());
    EXPECT_FALSE(AdContext::get_Default()->get_active());
}

// The Android fetches started, kept so a test finishes them when it likes.
std::vector<std::shared_ptr<GoogleAdvertisingIdentifierFetch>> s_Fetches;
void KeepFetch(const std::shared_ptr<GoogleAdvertisingIdentifierFetch>& fetch) { s_Fetches.push_back(fetch); }

TEST_F(VideoAdsTest, AdvertisingIdentifiersByPlatform)
{
    EXPECT_EQ("", AdvertisingIdentifierService::get_Identifier().ToUTF8()) << "none before any call";
    HeadlessDeviceProfile profile = GetHeadlessDeviceProfile();
    profile.advertisingIdentifier = "11111111-2222-3333-4444-555555555555";
    profile.advertisingTrackingEnabled = true;
    SetHeadlessDeviceProfile(profile);
    const Ref<AdvertisingIdentifierService> service = AdvertisingIdentifierService::get_instance();
    EXPECT_EQ("", AdvertisingIdentifierService::get_Identifier().ToUTF8()) << "none before the first answer";
    std::vector<std::string> answers;
    const auto record = AdvertisingIdentifierCallback::From([&](Ref<AdvertisingIdentifier> answer) {
        answers.push_back(answer->Provider.ToUTF8() + "=" + (answer->Value.IsNull() ? "none" : answer->Value.ToUTF8()));
    });
    service->GetIdentifier(record);
    EXPECT_EQ("11111111-2222-3333-4444-555555555555", AdvertisingIdentifierService::get_Identifier().ToUTF8());
    profile.advertisingTrackingEnabled = false;
    SetHeadlessDeviceProfile(profile);
    service->GetIdentifier(record);
    EXPECT_EQ((std::vector<std::string>{"apple=11111111-2222-3333-4444-555555555555", "apple=none"}), answers);
    EXPECT_EQ("", AdvertisingIdentifierService::get_Identifier().ToUTF8()) << "the later answer is kept";

    for (const int platform : {11, 13})
    {
        AdvertisingIdentifierService::DestroySelf();
        FrameOf(0.02);
        SetDevice(0, platform);
        answers.clear();
        AdvertisingIdentifierService::get_instance()->GetIdentifier(record);
        for (int i = 0; i < 10 && answers.empty(); ++i)
            FrameOf(0.05);
        EXPECT_EQ(platform == 11 ? std::vector<std::string>{"google=none"}
                                 : std::vector<std::string>{std::string("editor=") + EditorAdvertisingIdentifierProvider::kPlaceholder},
                  answers);
    }
}

// Frames of 1/128 s: a wait of 0.1 s ends in the 13th frame (12 are 0.094 s), so the polls fall
// every 13 frames, and past 5 s of real time first at poll 50 (frame 650).
TEST_F(VideoAdsTest, GoogleIdentifierIsPolledEveryTenthOfASecondForFiveSeconds)
{
    constexpr double kFrame = 1.0 / 128;
    constexpr int kPoll = 13;
    SetDevice(0, 11);
    s_Fetches.clear();
    GoogleAdvertisingIdentifierProvider::SetFetchStarter(&KeepFetch);
    const Ref<AdvertisingIdentifierService> service = AdvertisingIdentifierService::get_instance();
    ASSERT_NE(nullptr, dynamic_cast<GoogleAdvertisingIdentifierProvider*>(service->get_provider()));

    // Three asks in one frame share the polls: one fetch finishes after frame 30, one after
    // frame 300 with a value, one never.
    std::vector<std::pair<int, std::string>> heard; // (frame, the answer)
    int frame = 0;
    for (int ask = 0; ask < 3; ++ask)
        service->GetIdentifier(AdvertisingIdentifierCallback::From([&, ask](Ref<AdvertisingIdentifier> answer) {
            heard.emplace_back(frame, std::to_string(ask) + ":" + answer->Provider.ToUTF8() + "=" +
                                          (answer->Value.IsNull() ? "none" : answer->Value.ToUTF8()));
        }));
    ASSERT_EQ(3u, s_Fetches.size());
    EXPECT_TRUE(heard.empty()) << "a fetch not done is polled, not answered at once";
    std::vector<std::string> identifiers;
    for (frame = 1; frame <= 800; ++frame)
    {
        FrameOf(kFrame);
        if (frame == 30)
            s_Fetches[0]->done = true;
        if (frame == 300)
        {
            s_Fetches[1]->value = String("aaaa-bbbb");
            s_Fetches[1]->done = true;
        }
        if (!heard.empty() && heard.back().first == frame)
            identifiers.push_back(AdvertisingIdentifierService::get_Identifier().ToUTF8());
    }
    // The first poll after each finish: frames 39 (3 polls) and 312 (24 polls); the give-up at 650.
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{
                  {3 * kPoll, "0:google=none"}, {24 * kPoll, "1:google=aaaa-bbbb"}, {50 * kPoll, "2:google=none"}}),
              heard);
    EXPECT_EQ((std::vector<std::string>{"", "aaaa-bbbb", ""}), identifiers) << "each answer kept as it came";

    // The default fetch again: done at once, answered at once.
    GoogleAdvertisingIdentifierProvider::SetFetchStarter(nullptr);
    heard.clear();
    service->GetIdentifier(AdvertisingIdentifierCallback::From(
        [&](Ref<AdvertisingIdentifier> answer) { heard.emplace_back(frame, answer->Value.IsNull() ? "none" : "value"); }));
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{frame, "none"}}), heard);
    EXPECT_EQ(3u, s_Fetches.size());
    s_Fetches.clear(); // their values are script strings
}
}
}
