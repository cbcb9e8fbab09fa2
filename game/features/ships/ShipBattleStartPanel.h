#pragma once
// ShipBattleStartPanel (layer 6): the screen before a quest's ship battle. It shows the captain,
// the current ship with its five battle stats, the battle stations crew, the opponent and the
// difficulty (the quest's mastery level, locked by the server or the captain's level) with the
// start button's energy cost. Starting sends the start request and, in the same step, fades the
// screen, plays the launch animation and music and locks the UI; the answer's battle scene is
// loaded once the start clip has played, and the battle screen takes over.
//
//   ShipBattleStartPanel::OpenForQuest(quest, context, false, MasteryLevel(0));
//
// Without a quest the start button is disabled and StartBattle refuses.

#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Kits/Tween/Tween.h"

#include <memory>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Battle;
class BattleStat;
class BattleStationsDisplay;
class BuyButton;
class Cost;
class CrewAvatarDisplay;
class EnergyBalanceButton;
class NetMsgResponse;
class PvpOpponentItem;
class RarityDisplay;
class Ship;
class WebSprite;

// The three images of the difficulty levels, for mastery levels 0, 1 and 2.
class DifficultyLevelSprites final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(DifficultyLevelSprites, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::Sprite> levelOne, levelTwo, levelThree;
};

class ShipBattleStartPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShipBattleStartPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kFadeSeconds = 1.0f;
    // The energy currency of the start's cost.
    static constexpr int32_t kEnergyCurrency = 3;

    // Scene references, each optional.
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> mainGroup, sideGroup;
    ScriptRuntime::Ref<WebSprite> shipIcon;
    ScriptRuntime::Ref<CrewAvatarDisplay> captainAvatar;
    ScriptRuntime::Ref<Text::LumitextUI> captainName;
    ScriptRuntime::Ref<BattleStat> shieldsStat, hullStat, attackStat, accuracyStat, evasionStat;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> playerInfoButton;
    ScriptRuntime::Ref<Text::LumitextUI> shipName, shipLevel;
    ScriptRuntime::Ref<RarityDisplay> shipRarity;
    ScriptRuntime::Ref<BuyButton> startButton;
    ScriptRuntime::Ref<EnergyBalanceButton> energyBalance;
    ScriptRuntime::Ref<Text::LumitextUI> questTitle;
    ScriptRuntime::Ref<ReravUveruv::GameObject> difficultyRoot;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> nextDifficultyButton, previousDifficultyButton;
    ScriptRuntime::Ref<Text::LumitextUI> difficultyName;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> difficultyImage;
    ScriptRuntime::Ref<DifficultyLevelSprites> difficultySprites;
    ScriptRuntime::Ref<ReravUveruv::GameObject> lockedIndicator;
    ScriptRuntime::Ref<PvpOpponentItem> opponentItem;
    ScriptRuntime::Ref<ReravUveruv::Animation> introAnimation;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> startSound;
    ScriptRuntime::Ref<BattleStationsDisplay> battleStations;
    ScriptRuntime::Ref<ReravUveruv::GameObject> redAlert;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ReravUveruv::AudioClip>>> battleMusic;

    // Run time.
    ScriptRuntime::Ref<Ship> ship;
    bool autoStart = false;
    ScriptRuntime::Ref<ShipBattleQuest> quest;
    ScriptRuntime::Ref<Battle> battle;
    MasteryLevel mastery = MasteryLevel(0);
    ScriptRuntime::Ref<ReravUveruv::Sprite> levelSprites[3];
    ScriptRuntime::Ref<QuestContext> questContext;

    int32_t get_Layer() override { return kLayer; }
    static void OpenForQuest(const ScriptRuntime::Ref<ShipBattleQuest>& quest, const ScriptRuntime::Ref<QuestContext>& context, bool autoStart,
                             MasteryLevel mastery);

    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnClose();
    void OnEscapePressed() override;

    void OnDifficultyChange(int32_t delta);
    void UpdateStats();
    void UpdateOpponents();
    void ShowEnergy(bool on);
    void ShowRedAlert(bool on);
    void ResetAnimation();
    void ShowPlayerInfo();
    bool CurrentDifficultyLocked() const;
    int32_t ExpectedEnergyCost() const;
    int32_t NormalEnergyCost() const;
    ScriptRuntime::Ref<Cost> ExpectedCost() const;
    // The captain's battle-station roster holds at least as many crew as the current ship has stations.
    static bool HasFullBattleStations();

    // The opponent's button and the engage button: pays the expected cost, then starts (after the
    // warning when stations are empty).
    void OnOpponentClick();
    void StartBattle();
    void OnShipBattleStart(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void OnShipBattleError(const ScriptRuntime::Ref<NetMsgResponse>& response);

    // What the last StartBattle did: the fades of both groups and the music track played.
    const Tween::TweenRef& MainFade() const { return m_MainFade; }
    const Tween::TweenRef& SideFade() const { return m_SideFade; }
    const ScriptRuntime::Ref<ReravUveruv::AudioClip>& PlayedTrack() const { return m_PlayedTrack; }

private:
    ScriptRuntime::Ref<Mastery> CurrentMastery() const;
    void StartAfterStationsCheck();
    ScriptRuntime::IEnumeratorRef LoadBattle();

    bool m_Started = false;
    Tween::TweenRef m_MainFade, m_SideFade;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> m_PlayedTrack;
};

void RegisterShipBattleStartPanelClasses(ScriptRuntime::ImageBuilder& image);
}
