#pragma once
// The wheel of chance: its store tile, which leads to the wheel panel, fetches the captain's wheel
// and counts down to the wheel's refresh (fetching the refreshed wheel once the time has passed);
// and the wheel panel, which shows the featured crew member and the prizes in two rows, counts
// down to the refresh, confirms and sends a spin and plays the reveal of about 5.25 s, after which
// the prize shows in the special reward popup and its tile is marked claimed.

#include "game/features/store/StoreTile.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"

#include "Kits/Tween/Tween.h"

#include <memory>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class ItemDisplay;
class NetMsgResponse;
class Reward;
class TopHudBar;
class WebSprite;
class ZelboWheel;

// The wheel panel (UI layer 7), where the tile's button leads.
class ZelboWheelPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(ZelboWheelPanel, UIPanel)
public:
    static constexpr int32_t featuredRowSize = 4;

    ScriptRuntime::Ref<ReravUveruv::Transform> featuredRow, otherRow;
    ScriptRuntime::Ref<ItemDisplay> featuredTilePrefab, otherTilePrefab;
    ScriptRuntime::Ref<WebSprite> backdropImage, crewBurstImage, featuredCrewImage;
    ScriptRuntime::Ref<Text::LumitextUI> featuredCrewName;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> revealContainerGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> revealGlow;
    ScriptRuntime::Ref<ReravUveruv::Transform> revealSlider;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> revealCard;
    ScriptRuntime::Ref<ReravUveruv::Transform> revealSpinner;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> revealRays;
    ScriptRuntime::Ref<ReravUveruv::GameObject> claimParticlePrefab;
    ScriptRuntime::Ref<BuyButton> spinButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, exitToStoreButton, skipButton;
    ScriptRuntime::Ref<TopHudBar> topHudBar;
    ScriptRuntime::Ref<Text::LumitextUI> timerText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> spinGroup, noSpinGroup;

    ScriptRuntime::Ref<ZelboWheel> wheel;
    bool spinning = false;
    std::shared_ptr<Tween::Sequence> revealSequence;
    ScriptRuntime::Ref<Reward> claimedReward;
    std::vector<ScriptRuntime::Ref<ItemDisplay>> tiles; // the featured row's, then the other's

    int32_t get_Layer() override;
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;

    // Fetches the wheel, then shows it.
    void Populate();
    // The rows from the wheel's drops in reverse, the featured crew member, the spin button and
    // the refresh countdown.
    void ShowWheel(const ScriptRuntime::Ref<ZelboWheel>& shown);
    void Reset();
    void SetSpinButton(bool animated);
    void SetCrewJackpot(const ScriptRuntime::Ref<Reward>& reward);
    void SetItemDisplay(const ScriptRuntime::Ref<ReravUveruv::Transform>& row, const ScriptRuntime::Ref<ItemDisplay>& prefab,
                        const ScriptRuntime::Ref<Reward>& reward);
    void UpdateTimer();
    void OnSpin();
    void CompleteSpin(ScriptRuntime::Ref<NetMsgResponse> response);
    void RevealItem();
    void FinalizeSpin();
    // The won tile: the first whose shown mark differs from its drop's claimed flag; none found
    // (logged) when the answer marks no new drop.
    ScriptRuntime::Ref<ItemDisplay> FindClaimedRewardAndAnimateLabel();
    void ExpediteAnimation();
    void ExitToPortal();
    void PlaySuccess();
    void PlayApplauseRamp();
    void PlayClaimParticle() {}
    bool Ticking() const { return m_Ticking; }

private:
    void StopTimer();
    ScriptRuntime::Delegate<void()> TimerHandler();
    ScriptRuntime::Ref<ReravUveruv::AudioSource> m_Success, m_Applause;
    bool m_Ticking = false;
};

class ZelboStorePrefab final : public StoreContentPrefab
{
    KORVO_SCRIPT_CLASS(ZelboStorePrefab, StoreContentPrefab)
public:
    Object watchVideoGroup;
    ScriptRuntime::Ref<BuyButton> watchVideoButton;
    ScriptRuntime::Ref<ZelboWheel> wheel;

    void Set(ScriptRuntime::Ref<StoreLayoutGrid> entry, ScriptRuntime::String layout, int32_t index,
             ScriptRuntime::Ref<ScriptingObject> context) override;
    // Fetches the captain's wheel, then counts down to its refresh.
    void Populate();
    // Each second: the time left; once it has passed, the wheel again.
    void OnTimer();
    void OnDestroy();
    bool Ticking() const { return m_Ticking; }
    int32_t Fetches() const { return m_Fetches; }

private:
    void StopTimer();
    ScriptRuntime::Delegate<void()> Timer();
    bool m_Ticking = false;
    int32_t m_Fetches = 0;
    bool m_Refetched = false; // the last fetch was for a refresh time that had passed
};

void RegisterZelboWheelClasses(ScriptRuntime::ImageBuilder& image);
}
