#include "game/features/arena/gauntlet/GauntletOpponentsPanel.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/ContestPanel.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/arena/gauntlet/GauntletMessages.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/arena/gauntlet/GauntletScreenParts.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/WidgetHelpers.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

namespace
{
using WidgetHelpers::Alive;
using WidgetHelpers::SetText;
using WidgetHelpers::Show;
using WidgetHelpers::ShowComponent;
using WidgetHelpers::Wire;
using namespace GauntletScreenParts;

// The refresh button's label is a fixed text.
constexpr const char* kRefreshLabel = "Refresh";

}

// [SECTION] Opponent row

void GauntletOpponentPrefab::Start()
{
    const WeakRef<GauntletOpponentPrefab> weak(this);
    Wire(button, [weak] {
        const Ref<GauntletOpponentPrefab> self = weak.Lock();
        if (!Alive(self))
            return;
        if (const Ref<Gauntlet> gauntlet = Gauntlet::Active())
            gauntlet->ChooseOpponent(self->opponentId);
        self->SelectContestOpponent();
    });
}

void GauntletOpponentPrefab::SetData(const Ref<GauntletOpponent>& opponent)
{
    if (!opponent)
        return;
    opponentId = opponent->id;
    // GetContestCrew logs a missing fighter.
    const Ref<ContestCrew> crew = opponent->contestData ? opponent->contestData->GetContestCrew() : nullptr;
    if (!crew)
        return;
    const Ref<CrewAvatar> avatar = crew->GetAvatar();
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    const Ref<ContestCrewSkillArray> skills =
        gauntlet && gauntlet->contest ? gauntlet->contest->GetContestSkillsForCrew(crew, false) : nullptr;
    const int32_t count = skills ? int32_t(skills->GetLength()) : 0;
    for (const Ref<SkillDisplay>& display : skillDisplays)
        ShowComponent(display, false);
    Show(noSkillMark, count == 0);
    for (int32_t i = 0; i < count && i < int32_t(skillDisplays.size()); ++i)
    {
        ShowComponent(skillDisplays[size_t(i)], true);
        SetContestSkill(skillDisplays[size_t(i)], (*skills)[i]);
    }

    if (Alive(crewImage))
        crewImage->set_ImageRef(avatar ? avatar->fullBodyImage : nullptr);
    SetText(nameText, opponent->name.IsNull() ? std::string() : opponent->name.ToUTF8());
    SetText(captionText, opponent->caption.IsNull() ? std::string() : opponent->caption.ToUTF8());
    SetText(rankText, std::to_string(opponent->rank));
    SetText(pointsText, "+" + std::to_string(opponent->pointsForWin));
    SetText(critText, std::to_string(crew->critChance) + "%");
    if (!Alive(avatarDisplay))
        return;
    if (opponent->avatarImage)
    {
        if (Alive(avatarDisplay->portraitSprite))
            avatarDisplay->portraitSprite->set_ImageRef(opponent->avatarImage);
        avatarDisplay->AddInspectButton(opponent->id);
    }
    if (Alive(avatarDisplay->levelText))
        avatarDisplay->levelText->set_text(String(std::to_string(opponent->level)));
}

void GauntletOpponentPrefab::SelectContestOpponent() { UIMgr::get_Instance()->GotoPanel<ContestPanel>(); }

// [SECTION] Opponents screen

void GauntletOpponentsPanel::OpenTopBar(bool open) { ArenaScreenParts::OpenTopBar(topBar, open); }

void GauntletOpponentsPanel::WireButtons(bool on)
{
    const Ref<ReravUveruv::UI::Button> refresh = Alive(refreshButton) ? refreshButton->button : nullptr;
    ArenaScreenParts::WireButtons(this,
                                  {{closeButton, &GauntletOpponentsPanel::Close},
                                   {backButton, &GauntletOpponentsPanel::BackToGauntlet},
                                   {refresh, &GauntletOpponentsPanel::Refresh}},
                                  on);
}

void GauntletOpponentsPanel::OnEnter()
{
    WireButtons(true);
    OpenTopBar(true);
    UIPanel::OnEnter();
    for (const Ref<GauntletOpponentPrefab>& row : rows)
        ShowComponent(row, false);
    Show(contentRoot, true);
    Draw();
}

void GauntletOpponentsPanel::OnExit()
{
    StopAllCoroutines();
    UIPanel::OnExit();
    WireButtons(false);
    OpenTopBar(false);
}

void GauntletOpponentsPanel::Draw()
{
    populateContestInfo();
    populateOpponentList();
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (gauntlet && Alive(refreshButton))
        refreshButton->Set(String(kRefreshLabel), gauntlet->refreshCost);
}

void GauntletOpponentsPanel::populateContestInfo()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!gauntlet)
        return;
    if (gauntlet->contest)
        for (size_t i = 0; i < skillDisplays.size(); ++i)
            if (Alive(skillDisplays[i]))
                skillDisplays[i]->Set(i == 0 ? gauntlet->contest->primarySkill : gauntlet->contest->secondarySkill);
    SetText(rankText, std::to_string(gauntlet->rank));
}

void GauntletOpponentsPanel::populateOpponentList()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    const Ref<GauntletOpponentArray> pool = gauntlet ? gauntlet->opponents : nullptr;
    const int32_t count = pool ? int32_t(pool->GetLength()) : 0;
    for (int32_t i = 0; i < int32_t(rows.size()) && i < count; ++i)
        if (Alive(rows[size_t(i)]))
            rows[size_t(i)]->SetData((*pool)[i]);
    StopAllCoroutines();
    StartCoroutine(ShowOpponents());
}

ScriptRuntime::IEnumeratorRef GauntletOpponentsPanel::ShowOpponents()
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        ShowComponent(rows[i], true);
        if (i + 1 < rows.size())
            co_yield Yielders::Seconds(kRevealInterval);
    }
}

void GauntletOpponentsPanel::Refresh()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!gauntlet)
        return;
    const WeakRef<GauntletOpponentsPanel> weak(this);
    PurchasePopupPanel::Build()
        .Cost(gauntlet->refreshCost)
        .OnCompletion([weak] {
            const Ref<GauntletOpponentsPanel> self = weak.Lock();
            const Ref<Gauntlet> active = Gauntlet::Active();
            if (!Alive(self) || !active)
                return;
            Lock(true);
            GauntletMessages::RefreshOpponentPoolAndReviveCrew(
                active->gauntletId, true, CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                    if (const Ref<GauntletOpponentsPanel> live = weak.Lock(); Alive(live))
                        live->OnRefreshReturn(response);
                    else
                        Lock(false);
                }),
                ErrorPanel::StandardErrorUnlockCallback());
        })
        .Show();
}

void GauntletOpponentsPanel::OnRefreshReturn(Ref<NetMsgResponse>)
{
    Lock(false);
    Draw();
}

void GauntletOpponentsPanel::BackToGauntlet() { UIMgr::get_Instance()->GotoPanel<GauntletPanel>(); }

void RegisterGauntletOpponentsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GauntletOpponentPrefab>("", "GauntletOpponentPrefab").Method<&GauntletOpponentPrefab::Start>("Start");
    image.Class<GauntletOpponentsPanel>("", "GauntletOpponentsPanel");
}
}
