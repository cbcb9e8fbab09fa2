#pragma once
// The ship selection screen (layer 4): the preview entries as cards with their one action (build or
// upgrade from schematics, get schematics in the store, switch the active ship), and a details view
// of one entry.

#include "game/features/ships/ShipSchematics.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"

namespace Game
{
class BattleStat;
class RarityDisplay;
class ShipBattleActionDisplay;
class ShipStatPrefab;
class WebSprite;
namespace Text
{
class LumitextUI;
}

class ShipPreviewItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipPreviewItem, ReravUveruv::ViroZizuvadez)
public:
    using Label = ScriptRuntime::Ref<Text::LumitextUI>;
    // Each optional.
    Label shipName, shipDescription, schematicCount, schematicCountLabel, levelText, actionLabel, antimatterText, traitsText,
        advancedStatsText;
    ScriptRuntime::Ref<ReravUveruv::Behaviour> maxLevelBadge;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> progressFill;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> schematicSlider;
    ScriptRuntime::Ref<WebSprite> schematicIcon, shipImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> detailsButton, actionButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> schematicGroup, currentBadge, ownedBadge, notOwnedBadge;
    ScriptRuntime::Ref<BattleStat> shieldsStat, hullStat, attackStat, accuracyStat, evasionStat;
    // The three level stats as rows of pips.
    ScriptRuntime::Ref<ShipStatPrefab> attackPips, accuracyPips, evasionPips;
    ScriptRuntime::Ref<RarityDisplay> rarity;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ShipBattleActionDisplay>>> actionDisplays;

    ScriptRuntime::Ref<ShipPreviewEntry> entry;
    ScriptRuntime::Ref<ShipSchematicInfo> schematic;
    ScriptRuntime::Ref<Ship> ship;

    void Start();
    void Set(const ScriptRuntime::Ref<ShipPreviewEntry>& shown);
    void UpdateShipInfo(const ScriptRuntime::Ref<ShipInfo>& info);
    // Levels are stored from 0 and shown from 1.
    void UpdateShipLevelInfo();
    void SetActionBuildShip();
    void SetActionUpgradeShip();
    void SetActionGetSchematics();
    void SetActionSwitchToShip();
    void SetActionDeactivate();
    void CleanUp();
};

class ShipSelectPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShipSelectPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 4;
    static constexpr float kRewardScale = 2.0f;

    ScriptRuntime::Ref<ReravUveruv::Transform> content;
    ScriptRuntime::Ref<ShipPreviewItem> previewPrefab;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, detailsCloseButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> listView, detailsView;
    ScriptRuntime::Ref<ShipPreviewItem> detailsItem;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> shipUpgradeSound, shipBuildSound;

    ScriptRuntime::Ref<ShipPreviewEntry> selectedEntry;
    std::vector<ScriptRuntime::Ref<ShipPreviewItem>> items;
    int32_t usedCount = 0;

    int32_t get_Layer() override { return kLayer; }
    void OnEnter() override;
    void OnExit() override;
    void OnShowDetails(const ScriptRuntime::Ref<ShipPreviewEntry>& shown);
    void HideDetails();
    // Build and upgrade alike, from the captain's smallest stack; none, nothing.
    void OnBuildShip(const ScriptRuntime::Ref<ShipSchematicInfo>& built);
    void OnGetSchematics();
    // Closes at once, then sends the switch; the UI stays unlocked.
    void OnChangeShips(const ScriptRuntime::Ref<Ship>& chosen);
    void RefreshList();
    void OnBuildableShipsChanged();
    void OnSpecialRewardsPopupClosed();

private:
    void ClearList();
    void SetupPreviewItems();
    void Subscribe(bool on);
    ScriptRuntime::Delegate<void()> m_OnListChanged, m_OnPopupClosed;
};

void RegisterShipSelectClasses(ScriptRuntime::ImageBuilder& image);
}
