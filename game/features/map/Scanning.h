#pragma once
// Scanning the captain's surroundings: the find (Scan) and the answer carrying it with its rewards
// (ScanResults), the three scan requests (ScanMessages) and the scan button group
// (ScanButtonPanel). A scan is free once the cooldown is over; during it the scan is bought early
// for premium currency, priced by the time left, up to the VIP level's daily number of speed-ups;
// a rewarded video gives one too. The answer opens the quest or mission found (through the
// narrative screen's confirmation) or shows the rewards found.

#include "game/core/serialize/DataRecord.h"
#include "game/features/items/Rewards.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace ReravUveruv
{
class GameObject;
}

namespace Game
{
class BuyButton;
class Cost;
class NetMsgResponse;
class NotificationIcon;
class Quest;
class VideoAds;

KORVO_DATA_RECORD(Scan)
    ScriptRuntime::String name;
    ScriptRuntime::String description;
    int32_t questId = 0;   // 0 or less: none
    int32_t missionId = 0; // below 1: none
    ScriptRuntime::String detail;
};

class ScanResults final : public EphemeralResponse
{
    KORVO_SCRIPT_CLASS(ScanResults, EphemeralResponse)
public:
    ScriptRuntime::Ref<Game::Scan> scan;

    void Serialize(IStreamSerializer& stream) override;

    // What the answer opens.
    enum class Outcome : int32_t
    {
        NothingFound = 0, // no scan
        Quest = 1,        // the quest named
        RewardsOnly = 2,  // no quest and no mission
        Mission = 3,      // the mission's current quest
    };
    Outcome GetOutcome() const;
};

// Every scan request is a POST with the dispute key.
class ScanMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    static void DoScan(int32_t disputeId, Callback onSuccess, Callback onError);
    static void DoPremiumScan(int32_t disputeId, Callback onSuccess, Callback onError);
    static void DoScanWithAd(int32_t disputeId, Callback onSuccess, Callback onError);
};

class ScanButtonPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ScanButtonPanel, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kRefreshSeconds = 0.5f;

    ScriptRuntime::Ref<BuyButton> scanButton;
    ScriptRuntime::Ref<BuyButton> videoButton;
    ScriptRuntime::Ref<NotificationIcon> notificationIcon;
    ScriptRuntime::Ref<ReravUveruv::GameObject> videoExtra;
    ScriptRuntime::Delegate<void()> onScanSent;
    int32_t disputeId = 0;
    float refreshTimer = 0.0f;
    bool coolingDown = false;

    void SetDisputeId(int32_t id) { disputeId = id; }
    static bool ScanCoolingDown();
    static int32_t SpeedUpCost();
    // The VIP level's speed-up limit; negative: no limit.
    static int32_t ScanSpeedupLimit();
    void UpdateScanVideoButton();
    void OnAdChanged(ScriptRuntime::Ref<VideoAds> channel, bool active);
    static void OnWatchVideo();
    static void HandleVideoResult(bool watched);
    static void OnScanResults(ScriptRuntime::Ref<NetMsgResponse> response);

    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Update();
    void UpdateScanButton();
    void UpdateScanTime();
    void OnScanClick();

private:
    void SendScan(bool premium);
    bool m_Subscribed = false;
};

// The answer's quest when it names one the character holds; else the mission's current quest.
ScriptRuntime::Ref<Quest> QuestForScan(const ScanResults& results);

void RegisterScanningClasses(ScriptRuntime::ImageBuilder& image);
}
