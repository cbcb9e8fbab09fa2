#pragma once
// The end of a voyage before its rewards are claimed (layer 6): success or failure, the loot, one
// row per skill with the checks passed out of those met, a few random flavour lines, and on demand
// the whole log. The claim closes the screen and redraws the map's voyage button.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Transform.h"

namespace Game
{
class AbstractVirtualList;
class RewardScrollView;
class Voyage;
class VoyageSummary;
class WebSprite;
namespace Voyages
{
class Summary;
}

// One row of the summary: a number and its label.
class VoyageSummaryItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageSummaryItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Text> valueTxt;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> labelTxt;

    void Set(ScriptRuntime::String label, int32_t value);
    // The value shows passed first, then total.
    void SetSkillCheck(ScriptRuntime::String label, int32_t total, int32_t passed);
};

class VoyageSummaryPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VoyageSummaryPanel, UIPanel)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> successHeader;
    ScriptRuntime::Ref<ReravUveruv::GameObject> failureHeader;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> claimBtn; // its first child carries the label
    ScriptRuntime::Ref<ReravUveruv::UI::Button> logToggleBtn;
    ScriptRuntime::Ref<WebSprite> backgroundImage;
    ScriptRuntime::Ref<ReravUveruv::GameObject> logGrp;
    ScriptRuntime::Ref<AbstractVirtualList> logList;
    ScriptRuntime::Ref<ReravUveruv::GameObject> summaryGrp;
    ScriptRuntime::Ref<ReravUveruv::Transform> extraRowRoot;
    ScriptRuntime::Ref<RewardScrollView> rewardRow;
    ScriptRuntime::Ref<ReravUveruv::Transform> summaryRowRoot;
    ScriptRuntime::Ref<VoyageSummaryItem> summaryItemPrefab;
    ScriptRuntime::Ref<Voyage> completedVoyage;

    int32_t get_Layer() override { return 6; }
    void OnEnter() override;
    void ClearRoots();
    void GetSummaryItems();
    void DoSummary();
    void DoLog();
    void ClaimAsFailed();
    void ClaimVoyageRewards();
    void AddSummary(ScriptRuntime::Ref<Voyages::Summary> line);
    void ClosePanel();

private:
    void ShowSummary(const ScriptRuntime::Ref<VoyageSummary>& summary);
    void BindToggle(void (VoyageSummaryPanel::*view)());
    void SendClaim(bool failed);
    // Whether an answer belongs to this visit of the screen.
    std::function<bool()> SameVisit();

    int32_t m_Visit = 0;
};

void RegisterVoyageSummaryPanelClasses(ScriptRuntime::ImageBuilder& image);
}
