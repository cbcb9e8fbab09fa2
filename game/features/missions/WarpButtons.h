#pragma once
// WarpButtons: the instant replay of a mastered quest for energy. Three buttons: warp once, warp
// as often as the captain's energy allows (up to ten) in one request, and warp once after a
// rewarded video. A warp's answer shows the rewards screen, which offers the same warp again.

#include "game/features/missions/MasteryLevel.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>
#include <functional>

namespace Game
{
class BuyButton;
class NetMsgResponse;
class QuestMastery;
class ReplayableQuest;
namespace Text
{
class LumitextUI;
}

class WarpButtons final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(WarpButtons, ReravUveruv::ViroZizuvadez)
public:
    using Action = std::function<void()>;
    // Given the show-rewards action, decides when it runs.
    using Wrapper = std::function<void(Action showRewards)>;

    static constexpr int32_t kMaxWarpFactor = 10;
    static constexpr int32_t kLockedState = 2;
    static constexpr char kWarpCountKey[] = "warp_count";           // {0} the count
    static constexpr char kVipLevelKey[] = "warp_vip_level";        // {0} the VIP level
    static constexpr char kVideoKey[] = "warp_video";
    static constexpr char kLockedHintKey[] = "warp_hint_locked";
    static constexpr char kMasteryHintKey[] = "warp_hint_mastery";
    static constexpr char kSingleVipFeature[] = "warp_single";
    static constexpr char kMultiVipFeature[] = "warp_multi";
    static constexpr char kEnergyIcon[] = "icons/energy";
    static constexpr char kVideoIcon[] = "icons/video";

    ScriptRuntime::Ref<BuyButton> singleButton, videoButton, multiButton;
    ScriptRuntime::Ref<Text::LumitextUI> hintLabel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> vipHint;
    ScriptRuntime::Ref<ReplayableQuest> _quest;
    MasteryLevel masteryLevel = MasteryLevel::Normal;
    int32_t state = 0;
    Action onWarp;
    Action onWarpComplete;
    Wrapper rewardsWrapper;
    int32_t maxWarpFactor = 1;

    // The quest and level, the popup's state, what the rewards screen's confirm runs, what runs
    // when a warp answers and who shows the rewards.
    void Set(ScriptRuntime::Ref<ReplayableQuest> quest, MasteryLevel level, int32_t popupState, Action warpComplete, Action warped = {},
             Wrapper wrapper = {});
    ScriptRuntime::Ref<QuestMastery> get_Mastery() const;
    int32_t CalculateEnergyCost() const;
    int32_t CalculateNormalEnergyCost() const;
    // clamp(energy / max(1, cost), 1, 10), kept for the multi button.
    int32_t FindMaxWarpFactor();
    void Show();
    void Start();
    void OnWarp() { Warp(1); }
    void OnWarpMulti() { Warp(maxWarpFactor); }
    void OnWarpVideo();
    void HandleVideoResult(bool watched);
    void WarpCallback(ScriptRuntime::Ref<NetMsgResponse> response);

private:
    void UpdateWarpButtons(int32_t factor);
    void SetButton(const ScriptRuntime::Ref<BuyButton>& button, int32_t count, bool allowWarp, bool canWarp, bool vip, int32_t normalCost,
                   int32_t cost, const char* vipFeature) const;
    void Warp(int32_t count);
    void CompleteWarp(int32_t count);
};

void RegisterWarpButtonClasses(ScriptRuntime::ImageBuilder& image);
}
