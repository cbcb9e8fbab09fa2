#include "game/platform/VideoAds.h"

#include "game/core/config/Config.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/CustomEvent.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/AdMediation/AdMediation.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Ads = Protocol::VideoAd;

namespace
{
constexpr int64_t kTicksPerMinute = 600000000;

int32_t Saturate(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
int32_t MinutesAfter(int32_t minute, int32_t minutes) { return Saturate(int64_t(minute) + minutes); }

void LogWarning(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }
void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

struct AdsState
{
    std::vector<Ref<VideoAds>> all;
    Ref<VideoAds> global, warp, scan, extraA, extraB, shuttle, dailyBoost;
    std::unique_ptr<IAdProvider> provider;
    float (*random)() = nullptr;
    bool made = false;
};
AdsState& State()
{
    static AdsState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_AdsReset = (ScriptRuntime::RegisterResetHook("VideoAds", [] {
                                             State() = AdsState();
                                             AdMediation::ResetForTests();
                                         }),
                                         true);

AdsState& Made()
{
    AdsState& state = State();
    if (!state.made)
    {
        state.made = true;
        state.global = VideoAds::Create(Ads::kGlobalKey);
        state.warp = VideoAds::Create(Ads::kWarpKey);
        state.scan = VideoAds::Create(Ads::kScanKey);
        state.extraA = VideoAds::Create(Ads::kExtraAKey);
        state.extraB = VideoAds::Create(Ads::kExtraBKey);
        state.shuttle = VideoAds::Create(Ads::kShuttleKey);
        state.dailyBoost = VideoAds::Create(Ads::kDailyBoostKey);
    }
    return state;
}

// The configuration's text of the key; "" when the configuration lacks it (no ad account: the kit
// does not start).
std::string ConfigText(const char* key)
{
    for (const String& name : Config::GetAllValueNames())
        if (ScriptRuntime::EqualsIgnoringAsciiCase(name.Units(), String(key).Units()))
        {
            const String value = Config::GetString(String(key));
            return value.IsNull() ? std::string() : value.ToUTF8();
        }
    return std::string();
}

String PrefKey(const std::string& key) { return String(std::string(Ads::kDisablePrefix) + key); }

// Pumps the kit's run loop on the frame clock while it has answers to deliver.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef PumpMediation()
{
    while (AdMediation::Tick(double(ReravUveruv::Time::get_realtimeSinceStartup())))
        co_yield nullptr;
}
void StartPump()
{
    if (const Ref<PlatformResponseHandler> host = PlatformService::GetResponseHandler())
        host->StartCoroutine(PumpMediation());
}
}

// [SECTION] VideoAdRate
void VideoAdRate::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Ads::kChance, chance);
    stream.Serialize(Ads::kMinutes, minutes);
}

// [SECTION] FyberProvider
class FyberProvider::Request final : public AdMediation::RewardedVideoCallbacks
{
public:
    explicit Request(FyberProvider& owner) : m_Owner(owner) {}
    void OnAdAvailable(const std::shared_ptr<AdMediation::RewardedVideoAd>& ad) override
    {
        ad->AttachCallbacks(m_Owner.m_Request);
        ad->Start();
        StartPump();
    }
    void OnAdNotAvailable() override { m_Owner.Finished(true); }
    void OnRequestError(const std::string&) override { m_Owner.Finished(true); }
    void OnAdStarted() override {}
    void OnAdFinished(const std::string& message) override
    {
        const auto found = closeReasons().find(message);
        m_Owner.Finished(found == closeReasons().end() || found->second != 1);
    }
    VideoCompleteCallback onFinished;

private:
    FyberProvider& m_Owner;
};

FyberProvider::FyberProvider() = default;
FyberProvider::~FyberProvider()
{
    m_Request = nullptr; // the kit holds it weakly: no answer arrives after this
    AdMediation::HandleNativeErrorsWith(nullptr);
}

const std::map<std::string, int32_t>& FyberProvider::closeReasons()
{
    static const std::map<std::string, int32_t> s_Reasons = {
        {AdMediation::kFinishCompleted, 0}, {AdMediation::kFinishAborted, 1}, {AdMediation::kFinishError, 2}};
    return s_Reasons;
}

std::string FyberProvider::ProviderGameId() const
{
    return ConfigText(Ads::kApplicationIdKey);
}

bool FyberProvider::Initialize(const std::string& userId)
{
    AdMediation::Start(ProviderGameId(), userId, ConfigText(Ads::kSecurityTokenKey), false);
    AdMediation::HandleNativeErrorsWith([](const std::string& message) {
        std::string text = Ads::kNativeErrorFormat;
        text.replace(text.find("{0}"), 3, message);
        LogError(text);
    });
    m_Initialized = true;
    return true;
}

bool FyberProvider::PreCacheAds()
{
    AdMediation::StartPrecaching();
    return true;
}

bool FyberProvider::DebugProvider()
{
    AdMediation::ShowIntegrationTestScreen();
    return true;
}

bool FyberProvider::AdIsReady(const std::string&) { return AdMediation::VideosCached(); }

void FyberProvider::ShowAd(const std::string&, VideoCompleteCallback onFinished)
{
    if (m_Request)
    {
        if (onFinished)
            onFinished(false);
        return;
    }
    m_Request = std::make_shared<Request>(*this);
    m_Request->onFinished = onFinished;
    AdMediation::RequestRewardedVideo(false, m_Request);
    StartPump();
}

void FyberProvider::Finished(bool watched)
{
    if (!m_Request)
        return;
    const VideoCompleteCallback callback = m_Request->onFinished;
    const std::shared_ptr<Request> keep = m_Request; // the callback may start the next video
    m_Request = nullptr;
    if (callback)
        callback(watched);
}

// [SECTION] VideoAds
Ref<VideoAds> VideoAds::Create(const std::string& key)
{
    Ref<VideoAds> ads = ScriptRuntime::New<VideoAds>();
    ads->m_Key = key;
    ads->disableUntil = ReravUveruv::PlayerPrefs::GetInt(PrefKey(key), 0);
    State().all.push_back(ads);
    return ads;
}

Ref<VideoAds> VideoAds::Global() { return Made().global; }
Ref<VideoAds> VideoAds::Warp() { return Made().warp; }
Ref<VideoAds> VideoAds::Scan() { return Made().scan; }
Ref<VideoAds> VideoAds::ExtraA() { return Made().extraA; }
Ref<VideoAds> VideoAds::ExtraB() { return Made().extraB; }
Ref<VideoAds> VideoAds::Shuttle() { return Made().shuttle; }
Ref<VideoAds> VideoAds::DailyBoost() { return Made().dailyBoost; }
const std::vector<Ref<VideoAds>>& VideoAds::All() { return Made().all; }

IAdProvider& VideoAds::Provider()
{
    AdsState& state = Made();
    if (!state.provider)
        state.provider = std::make_unique<FyberProvider>();
    return *state.provider;
}
void VideoAds::SetProvider(std::unique_ptr<IAdProvider> provider) { Made().provider = std::move(provider); }
void VideoAds::SetRandomSource(float (*source)()) { State().random = source; }

bool VideoAds::IsGlobal() const { return this == Made().global.Get(); }

Ref<VideoAdRate> VideoAds::GetConfig() const
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->environment || !account->environment->videoAdRates)
        return nullptr;
    Ref<VideoAdRate> rate;
    return account->environment->videoAdRates->TryGetValue(String(m_Key), rate) ? rate : nullptr;
}

int32_t VideoAds::NowInMinutes()
{
    return Saturate(ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_now()) / kTicksPerMinute);
}

bool VideoAds::IsAllowed() const
{
    if (!IsGlobal() && !Global()->IsAllowed())
        return false;
    return NowInMinutes() >= disableUntil;
}

void VideoAds::PerformRoll()
{
    const Ref<VideoAdRate> rate = GetConfig();
    if (!rate)
    {
        rolled = false;
        rollValidUntil = 0;
        return;
    }
    const float value = State().random ? State().random() : ReravUveruv::Random::value();
    rolled = value < rate->chance;
    rollValidUntil = MinutesAfter(NowInMinutes(), rate->minutes);
}

bool VideoAds::WasRolled()
{
    if (!IsGlobal() && !Global()->WasRolled())
        return false;
    if (NowInMinutes() >= rollValidUntil)
        PerformRoll();
    return rolled;
}

bool VideoAds::VideoReady() const
{
    if (!IsAllowed())
        return false;
    if (IsGlobal())
        return true;
    return Provider().AdIsReady(m_Key) || Provider().AdIsReady(Ads::kDefaultPlacement);
}

void VideoAds::ShowVideo(VideoCompleteCallback callback)
{
    m_Callback = callback;
    const Ref<VideoAds> self(this);
    const VideoCompleteCallback watched = VideoCompleteCallback::From([self](bool w) { self->VideoWatchedCallback(w); });
    if (Provider().AdIsReady(m_Key))
        Provider().ShowAd(m_Key, watched);
    else
    {
        LogWarning(Ads::kNoVideoPrefix + m_Key + Ads::kNoVideoSuffix);
        Provider().ShowAd(Ads::kDefaultPlacement, watched);
    }
}

void VideoAds::VideoWatchedCallback(bool watched)
{
    if (watched)
        DisableForPeriod();
    const VideoCompleteCallback callback = m_Callback;
    m_Callback = nullptr;
    if (callback)
        callback(watched);
}

void VideoAds::DisableUntil(int32_t minute)
{
    disableUntil = minute;
    ReravUveruv::PlayerPrefs::TrySetInt(PrefKey(m_Key), minute);
}

void VideoAds::DisableForPeriod()
{
    if (!IsGlobal())
        Global()->DisableForPeriod();
    const Ref<VideoAdRate> rate = GetConfig();
    DisableUntil(MinutesAfter(NowInMinutes(), rate ? rate->minutes : kDefaultMinutes));
    rollValidUntil = 0;
}

void VideoAds::ClearTimers()
{
    rollValidUntil = 0;
    DisableUntil(0);
}

void VideoAds::ClearAllTimers()
{
    for (const Ref<VideoAds>& ads : All())
        ads->ClearTimers();
}

void VideoAds::GetStatus(std::string& out) const
{
    const int32_t now = NowInMinutes();
    const Ref<VideoAdRate> rate = GetConfig();
    const int64_t left = int64_t(disableUntil) - now;
    out += m_Key + (left >= 1 ? ": cooling down\n" : ": ready\n");
    if (left >= 1)
        out += m_Key + ": " + std::to_string(left) + " of " + std::to_string(rate ? rate->minutes : 0) + " minutes left\n";
    if (now < rollValidUntil)
        out += m_Key + ": rolled " + (rolled ? "true" : "false") + ", " + std::to_string(int64_t(rollValidUntil) - now) +
               " minutes left\n";
    else
        out += m_Key + ": chance " + std::to_string(rate ? rate->chance : 0.0f) + "\n";
    if (!IsGlobal())
    {
        if (Provider().AdIsReady(m_Key))
            out += m_Key + ": video ready\n";
        else if (Provider().AdIsReady(Ads::kDefaultPlacement))
            out += m_Key + ": default video ready\n";
        else
            out += m_Key + ": no video\n";
    }
}

std::string VideoAds::RunDiagnostic()
{
    std::string out;
    for (const Ref<VideoAds>& ads : All())
        ads->GetStatus(out);
    IAdProvider& provider = Provider();
    out += "Provider: " + provider.ProviderGameId() + "\n";
    out += std::string("Initialized: ") + (provider.IsInitialized() ? "true" : "false") + "\n";
    out += std::string("Test mode: ") + (provider.IsInTestMode() ? "true" : "false") + "\n";
    return out;
}

void VideoAds::Initialize(String userId) { Provider().Initialize(userId.IsNull() ? std::string() : userId.ToUTF8()); }
void VideoAds::Precache() { Provider().PreCacheAds(); }
String VideoAds::ActivitiesAdKey() { return String(Ads::kDailyBoostKey); }

// [SECTION] AdContext
namespace
{
Ref<AdContext>& DefaultContext()
{
    static Ref<AdContext> s_Default;
    return s_Default;
}
[[maybe_unused]] const bool s_ContextReset = (ScriptRuntime::RegisterResetHook("AdContext", [] { DefaultContext() = nullptr; }), true);
}

Ref<AdContext> AdContext::get_Default()
{
    if (!DefaultContext())
        DefaultContext() = ScriptRuntime::New<AdContext>();
    return DefaultContext();
}
void AdContext::Reset() { DefaultContext() = nullptr; }

void AdContext::Subscribe(const Ref<VideoAds>& channel, const AdSubscriber& subscriber)
{
    AdSubscriber& list = m_Subscribers[channel.Get()];
    list -= subscriber;
    list += subscriber;
}

void AdContext::Unsubscribe(const Ref<VideoAds>& channel, const AdSubscriber& subscriber) { m_Subscribers[channel.Get()] -= subscriber; }

bool AdContext::IsActive(const Ref<VideoAds>& channel) const { return channel && m_Active.Get() == channel.Get(); }

bool AdContext::CouldReserve(const Ref<VideoAds>& channel) const { return channel && channel->VideoReady() && channel->WasRolled(); }

bool AdContext::TryReserve(const Ref<VideoAds>& channel)
{
    if (!CouldReserve(channel))
        return false;
    SetActive(channel);
    return true;
}

void AdContext::CancelActive(const Ref<VideoAds>& channel)
{
    if (IsActive(channel))
        SetActive(nullptr);
}

bool AdContext::TryWatch(const Ref<VideoAds>& channel, Done done)
{
    if (!channel || !channel->VideoReady())
        return false;
    const Ref<AdContext> self(this);
    channel->ShowVideo(VideoCompleteCallback::From([self, channel, done](bool watched) {
        if (watched && self->IsActive(channel))
            self->SetActive(nullptr);
        self->ReevaluateActiveChannel();
        if (done)
            done(watched);
    }));
    return true;
}

void AdContext::ReevaluateActiveChannel()
{
    if (m_Active && !m_Active->VideoReady())
        SetActive(nullptr);
}

void AdContext::SetActive(const Ref<VideoAds>& channel)
{
    if (m_Active.Get() == channel.Get())
        return;
    const Ref<VideoAds> old = m_Active;
    m_Active = channel;
    if (old)
    {
        const AdSubscriber listeners = m_Subscribers[old.Get()];
        if (listeners)
            listeners(old, false);
    }
    if (channel)
    {
        const AdSubscriber listeners = m_Subscribers[channel.Get()];
        if (listeners)
            listeners(channel, true);
        CustomEvent(this, String(Ads::kChannelEventName))
            .Category(String(Ads::kChannelEventCategory))
            .Subcategory(String(channel->get_Key()))
            .Send();
    }
}

void RegisterVideoAdsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VideoAdRate>("", "VideoAdRate").Field("chance", &VideoAdRate::chance).Field("minutes", &VideoAdRate::minutes);
    image.Class<VideoAds>("", "VideoAds");
    image.Class<AdContext>("", "AdContext");
}
}
