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
using ScriptLists::At;
using ScriptLists::Each;
using ScriptLists::SizeOf;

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
    for (const Ref<SkillDisplay>& display : Each(skillDisplays))
        ShowComponent(display, false);
    Show(noSkillMark, count == 0);
    for (int32_t i = 0; i < count && i < SizeOf(skillDisplays); ++i)
    {
        ShowComponent(At(skillDisplays, i), true);
        SetContestSkill(At(skillDisplays, i), (*skills)[i]);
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
    for (const Ref<GauntletOpponentPrefab>& row : Each(rows))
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
        for (int32_t i = 0; i < SizeOf(skillDisplays); ++i)
            if (const Ref<SkillDisplay> display = At(skillDisplays, i); Alive(display))
                display->Set(i == 0 ? gauntlet->contest->primarySkill : gauntlet->contest->secondarySkill);
    SetText(rankText, std::to_string(gauntlet->rank));
}

void GauntletOpponentsPanel::populateOpponentList()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    const Ref<GauntletOpponentArray> pool = gauntlet ? gauntlet->opponents : nullptr;
    const int32_t count = pool ? int32_t(pool->GetLength()) : 0;
    for (int32_t i = 0; i < SizeOf(rows) && i < count; ++i)
        if (const Ref<GauntletOpponentPrefab> row = At(rows, i); Alive(row))
            row->SetData((*pool)[i]);
    StopAllCoroutines();
    StartCoroutine(ShowOpponents());
}

ScriptRuntime::IEnumeratorRef GauntletOpponentsPanel::ShowOpponents()
{
    for (int32_t i = 0; i < SizeOf(rows); ++i)
    {
        ShowComponent(At(rows, i), true);
        if (i + 1 < SizeOf(rows))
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
    using Row = GauntletOpponentPrefab;
    image.Class<Row>("", "GauntletOpponentPrefab")
        .Field("button", &Row::button)
        .Field("skillDisplays", &Row::skillDisplays)
        .Field("noSkillMark", &Row::noSkillMark)
        .Field("nameText", &Row::nameText)
        .Field("captionText", &Row::captionText)
        .Field("rankText", &Row::rankText)
        .Field("pointsText", &Row::pointsText)
        .Field("critText", &Row::critText)
        .Field("crewImage", &Row::crewImage)
        .Field("avatarDisplay", &Row::avatarDisplay)
        .Method<&Row::Start>("Start");
    using P = GauntletOpponentsPanel;
    image.Class<P>("", "GauntletOpponentsPanel")
        .Field("closeButton", &P::closeButton)
        .Field("backButton", &P::backButton)
        .Field("refreshButton", &P::refreshButton)
        .Field("rows", &P::rows)
        .Field("contentRoot", &P::contentRoot)
        .Field("skillDisplays", &P::skillDisplays)
        .Field("rankText", &P::rankText)
        .Field("topBar", &P::topBar);
}
}
