#pragma once
// The gauntlet's opponent pool: one row per opponent with its fighting crew member, and a paid
// refresh of the pool. Pressing a row chooses that opponent and opens the contest screen. The
// screen draws from the current gauntlet record; it runs no status cycle.

#include "game/ui/framework/UIPanel.h"
#include "game/util/ScriptLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <array>
#include <vector>

namespace Game
{
class BuyButton;
class CrewAvatarDisplay;
class GauntletOpponent;
class NetMsgResponse;
class SkillDisplay;
class WebSprite;

// One opponent of the pool.
class GauntletOpponentPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletOpponentPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptLists::ArrayOf<ScriptRuntime::Ref<SkillDisplay>> skillDisplays; // two
    ScriptRuntime::Ref<ReravUveruv::GameObject> noSkillMark;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> nameText, captionText, rankText, pointsText, critText;
    ScriptRuntime::Ref<WebSprite> crewImage;
    ScriptRuntime::Ref<CrewAvatarDisplay> avatarDisplay;
    int32_t opponentId = 0;

    void Start();
    // Fills the row; an opponent without a fighting crew member leaves it as it was.
    void SetData(const ScriptRuntime::Ref<GauntletOpponent>& opponent);
    void SelectContestOpponent();
};

class GauntletOpponentsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(GauntletOpponentsPanel, UIPanel)
public:
    static constexpr float kRevealInterval = 0.1f;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, backButton;
    ScriptRuntime::Ref<BuyButton> refreshButton;
    ScriptLists::ArrayOf<ScriptRuntime::Ref<GauntletOpponentPrefab>> rows;
    ScriptRuntime::Ref<ReravUveruv::GameObject> contentRoot;
    ScriptLists::ArrayOf<ScriptRuntime::Ref<SkillDisplay>> skillDisplays; // the contest's primary and secondary skill
    ScriptRuntime::Ref<ReravUveruv::UI::Text> rankText;
    ScriptRuntime::Ref<ReravUveruv::Component> topBar; // a TopHudBar

    int32_t get_Layer() override { return 6; }

    void OnEnter() override;
    void OnExit() override;
    void Draw();
    void populateContestInfo();
    void populateOpponentList();
    ScriptRuntime::IEnumeratorRef ShowOpponents();
    void Refresh();
    void OnRefreshReturn(ScriptRuntime::Ref<NetMsgResponse> response);
    void BackToGauntlet();

private:
    void OpenTopBar(bool open);
    void WireButtons(bool on);
};

void RegisterGauntletOpponentsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
