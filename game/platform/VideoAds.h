#pragma once
// Rewarded video: VideoAds decides per place whether a video may be offered (the server's rate, a
// lazy roll that stands for its period, cool-downs in whole minutes of the local clock kept in the
// player preferences) under one global gate, and shows it through the ad provider. AdContext lets
// one place hold its offer at a time.

#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
class VideoAdRate final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(VideoAdRate, ScriptingObject)
public:
    float chance = 0;
    int32_t minutes = 0;
    void Serialize(IStreamSerializer& stream) override;
};

using VideoCompleteCallback = ScriptRuntime::Delegate<void(bool)>;

class IAdProvider
{
public:
    virtual ~IAdProvider() = default;
    virtual std::string ProviderGameId() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsInTestMode() const = 0;
    virtual bool Initialize(const std::string& userId) = 0;
    virtual bool PreCacheAds() = 0;
    virtual bool DebugProvider() = 0;
    virtual bool AdIsReady(const std::string& placement) = 0;
    virtual void ShowAd(const std::string& placement, VideoCompleteCallback onFinished) = 0;
};

// Over the mediation kit; the application id and security token come from the local configuration.
class FyberProvider final : public IAdProvider
{
public:
    FyberProvider();
    ~FyberProvider() override;
    std::string ProviderGameId() const override;
    bool IsInitialized() const override { return m_Initialized; }
    bool IsInTestMode() const override { return false; }
    bool Initialize(const std::string& userId) override;
    bool PreCacheAds() override;
    bool DebugProvider() override;
    bool AdIsReady(const std::string& placement) override;
    // While a video is showing a second one is refused at once as not watched.
    void ShowAd(const std::string& placement, VideoCompleteCallback onFinished) override;
    // The finish messages of the kit: 0 completed, 1 aborted, 2 error.
    static const std::map<std::string, int32_t>& closeReasons();
    bool IsShowing() const { return bool(m_Request); }

private:
    class Request;
    void Finished(bool watched);
    bool m_Initialized = false;
    std::shared_ptr<Request> m_Request;
};

class NullAddProvider final : public IAdProvider
{
public:
    std::string ProviderGameId() const override { return ""; }
    bool IsInitialized() const override { return false; }
    bool IsInTestMode() const override { return false; }
    bool Initialize(const std::string&) override { return false; }
    bool PreCacheAds() override { return false; }
    bool DebugProvider() override { return false; }
    bool AdIsReady(const std::string&) override { return false; }
    void ShowAd(const std::string&, VideoCompleteCallback) override {}
};

class VideoAds final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(VideoAds, ScriptingObject)
public:
    static constexpr int32_t kDefaultMinutes = 5;

    bool rolled = false;
    int32_t rollValidUntil = 0;
    int32_t disableUntil = 0;
    const std::string& get_Key() const { return m_Key; }

    static ScriptRuntime::Ref<VideoAds> Create(const std::string& key);
    static ScriptRuntime::Ref<VideoAds> Global();
    static ScriptRuntime::Ref<VideoAds> Warp();
    static ScriptRuntime::Ref<VideoAds> Scan();
    static ScriptRuntime::Ref<VideoAds> ExtraA();
    static ScriptRuntime::Ref<VideoAds> ExtraB();
    static ScriptRuntime::Ref<VideoAds> Shuttle();
    static ScriptRuntime::Ref<VideoAds> DailyBoost();
    static const std::vector<ScriptRuntime::Ref<VideoAds>>& All();
    static IAdProvider& Provider();
    // Tests: another provider in place of the kit's (null: the kit's again).
    static void SetProvider(std::unique_ptr<IAdProvider> provider);

    ScriptRuntime::Ref<VideoAdRate> GetConfig() const;
    // Local ticks / 600000000, saturated to the 32-bit range.
    static int32_t NowInMinutes();
    bool IsAllowed() const;
    void PerformRoll();
    bool WasRolled();
    bool VideoReady() const;
    void ShowVideo(VideoCompleteCallback callback);
    void VideoWatchedCallback(bool watched);
    void DisableUntil(int32_t minute);
    void DisableForPeriod();
    void ClearTimers();
    static void ClearAllTimers();
    void GetStatus(std::string& out) const;
    static std::string RunDiagnostic();

    // The random value in [0, 1] a roll compares with (tests pin it; null: the engine's).
    static void SetRandomSource(float (*source)());

    // Sign-in's entry points: the provider started for the player, and pre-caching.
    static void Initialize(ScriptRuntime::String userId);
    static void Precache();
    // The ad key of the daily activities' rewarded video.
    static ScriptRuntime::String ActivitiesAdKey();

private:
    bool IsGlobal() const;
    std::string m_Key;
    VideoCompleteCallback m_Callback;
};

class AdContext final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AdContext, ScriptingObject)
public:
    using AdSubscriber = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<VideoAds>, bool)>;
    using Done = ScriptRuntime::Delegate<void(bool)>;

    static ScriptRuntime::Ref<AdContext> get_Default();
    static void Reset();

    void Subscribe(const ScriptRuntime::Ref<VideoAds>& channel, const AdSubscriber& subscriber);
    void Unsubscribe(const ScriptRuntime::Ref<VideoAds>& channel, const AdSubscriber& subscriber);
    bool IsActive(const ScriptRuntime::Ref<VideoAds>& channel) const;
    bool CouldReserve(const ScriptRuntime::Ref<VideoAds>& channel) const;
    bool TryReserve(const ScriptRuntime::Ref<VideoAds>& channel);
    void CancelActive(const ScriptRuntime::Ref<VideoAds>& channel);
    bool TryWatch(const ScriptRuntime::Ref<VideoAds>& channel, Done done);
    void ReevaluateActiveChannel();
    ScriptRuntime::Ref<VideoAds> get_active() const { return m_Active; }

private:
    void SetActive(const ScriptRuntime::Ref<VideoAds>& channel);
    std::map<const VideoAds*, AdSubscriber> m_Subscribers;
    ScriptRuntime::Ref<VideoAds> m_Active;
};

void RegisterVideoAdsClasses(ScriptRuntime::ImageBuilder& image);
}
