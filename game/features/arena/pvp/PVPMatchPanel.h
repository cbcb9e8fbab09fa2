#pragma once
// The arena's match screen of one division: the player's saved defending ship, pages of opponents
// the server picks (cached per division for the configured lifetime), and the four states closed,
// top rank, ticket cooldown and opponents. A match costs one arena ticket; the created battle goes
// to the ship battle screen, which brings the player back here with PVPMatchPanel::Open.
//
//   PVPMatchPanel::Open(division);

#include "game/core/player/Character.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace Game
{
class Battle;
class BattleStat;
class BuyButton;
class LoadingServerPrefab;
class NetMsgResponse;
class PvpOpponentItem;
class RarityDisplay;
class WebSprite;

// The group of the saved defending ship.
struct PVPShipInfo
{
    ScriptRuntime::Ref<WebSprite> shipImage;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> shipNameText, levelText, rankText;
    std::array<ScriptRuntime::Ref<BattleStat>, 5> stats;
    std::vector<ScriptRuntime::Ref<ShipBattleActionDisplay>> actionTiles;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> infoButton;

    ScriptRuntime::Ref<Ship> ship;
    ScriptRuntime::Ref<Roster> roster;

    void Set(const ScriptRuntime::Ref<InflatedShipSetup>& setup);
    void UpdateStats();
    // The ship's own actions first, then one tile per battle station with its seated crew
    // member's action (an empty tile for an empty station); the rest hidden.
    void InitSlots();
    void Clear();
};

class PVPMatchPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PVPMatchPanel, UIPanel)
public:
    static constexpr int32_t kHintCount = 10;
    static constexpr float kTopBarFadeSeconds = 1.0f;
    static constexpr float kDefaultOpponentsLifetime = 300.0f;
    enum class OverlayState
    {
        Closed,
        TopRank,
        Cooldown,
        Opponents,
    };

    // Widgets.
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, divisionsButton, battleStationsButton, nextButton;
    template <class T>
    using Entries = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>; // null: none
    Entries<BuyButton> fightButtons; // one per entry, in entry order
    Entries<PvpOpponentItem> opponentItems;
    int32_t EntryCount() const { return opponentItems ? opponentItems->Count() : 0; }
    ScriptRuntime::Ref<ReravUveruv::UI::Text> divisionNameText, hintText, cooldownText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> noSetupMarker, waitingAnimation, closedOverlay, topRankOverlay, cooldownOverlay,
        overlayHolder, opponentsRoot;
    ScriptRuntime::Ref<LoadingServerPrefab> waitingPrefab; // on the waiting animation's object, when it has one
    ScriptRuntime::Ref<WebSprite> divisionImage, background, overlayPicture;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> opponentsGroup, topBarGroup;
    ScriptRuntime::Ref<ReravUveruv::Component> topBar; // a TopHudBar
    ScriptRuntime::Ref<ReravUveruv::Animation> engageAnimation;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> engageSound;
    std::vector<ScriptRuntime::Ref<ReravUveruv::AudioClip>> battleMusic;
    PVPShipInfo shipInfo;

    // State.
    ScriptRuntime::Ref<Division> division;
    ScriptRuntime::Ref<Division> previousDivision;
    ScriptRuntime::Ref<InflatedShipSetup> savedSetup;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Opponent>>> opponents;
    int32_t opponentOffset = 0;
    float opponentsStaleTime = 0.0f;
    bool refreshing = false;
    ScriptRuntime::Ref<Character::Tickets> tickets;
    ScriptRuntime::Ref<RewardTimer> rewardTimer;
    ScriptRuntime::Ref<Battle> battle;
    // What the panel shows: the hint's key, the overlay state and its image's name ("" when none).
    ScriptRuntime::String hintKey;
    OverlayState overlay = OverlayState::Opponents;
    ScriptRuntime::String overlayImage;
    ScriptRuntime::String backgroundImage;

    int32_t get_Layer() override { return 6; }

    // Logs and does nothing for null; else opens the registered panel on the division.
    static void Open(const ScriptRuntime::Ref<Division>& shown);
    // The hint's generator; tests seed it.
    static std::mt19937& HintRandom();

    void Start();
    void OnEnter() override;
    void OnExit() override;

    void SetHintText();
    bool OpponentsAreStale() const;
    void ResetAnimation();
    void UpdateOpponents();
    void UpdatePlayerRank();
    void UpdateRefreshTimer();
    void UpdateOverlays();
    void Refresh();
    ScriptRuntime::Ref<Opponent> GetOpponent(int32_t index) const;
    bool NeedOpponents() const { return !GetOpponent(opponentOffset); }
    bool ShouldRefreshOpponents() const { return NeedOpponents() && IsValidTimeForOpponents(); }
    bool IsValidTimeForOpponents() const;
    void ShowLoadingSpinner(bool show);
    void OnNextOpponentClick();
    void OnOpponentsSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnOpponentsError(ScriptRuntime::Ref<NetMsgResponse> response);
    static void OnOpponentClick(const ScriptRuntime::Ref<PVPMatchPanel>& panel, int32_t index);
    bool HasFullBattleStations() const;
    void StartBattle(int32_t index);
    void OnShipBattleStart(ScriptRuntime::Ref<NetMsgResponse> response);
    ScriptRuntime::IEnumeratorRef LoadBattle();
    void OnShipBattleError(ScriptRuntime::Ref<NetMsgResponse> response);

private:
    ScriptRuntime::Delegate<void()> TickDelegate();
    ScriptRuntime::Delegate<void()> RankDelegate();
    void OpenTopBar(bool open);
    bool m_Started = false;
};

void RegisterPVPMatchPanelClasses(ScriptRuntime::ImageBuilder& image);
}
