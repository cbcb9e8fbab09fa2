#include "game/features/voyages/VoyageSummaryPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/features/voyages/VoyageScreenParts.h"
#include "game/features/voyages/VoyageService.h"
#include "game/features/voyages/VoyageWidgets.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::VoyageScreen;

namespace
{
Ref<VoyageSummaryItem> NewSummaryRow(const Ref<VoyageSummaryItem>& prefab, const Ref<ReravUveruv::Transform>& parent)
{
    if (!IsLiveObject(prefab.Get()) || !IsLiveObject(parent.Get()))
        return nullptr;
    const Ref<VoyageSummaryItem> row = ReravUveruv::Object::Instantiate<VoyageSummaryItem>(prefab);
    if (!row)
        return nullptr;
    row->get_gameObject()->SetActive(true);
    row->get_transform()->SetParent(parent, false);
    TransformExtensions::Reset(row->get_transform());
    return row;
}
}

void VoyageSummaryItem::Set(String label, int32_t value)
{
    if (IsLiveObject(valueTxt.Get()))
        valueTxt->set_text(String(std::to_string(value)));
    if (IsLiveObject(labelTxt.Get()))
        labelTxt->set_text(label);
}

void VoyageSummaryItem::SetSkillCheck(String label, int32_t total, int32_t passed)
{
    if (IsLiveObject(valueTxt.Get()))
        valueTxt->set_text(FormatText(Texts::kPassedOfTotalFormat, {String(std::to_string(passed)), String(std::to_string(total))}));
    if (IsLiveObject(labelTxt.Get()))
        labelTxt->set_text(label);
}

std::function<bool()> VoyageSummaryPanel::SameVisit()
{
    const WeakRef<VoyageSummaryPanel> weak(this);
    const int32_t visit = m_Visit;
    return [weak, visit] {
        const Ref<VoyageSummaryPanel> self = weak.Lock();
        return self && IsLiveObject(self.Get()) && self->m_Visit == visit;
    };
}

void VoyageSummaryPanel::OnEnter()
{
    UIPanel::OnEnter();
    ++m_Visit;
    ClearRoots();
    if (IsLiveObject(backgroundImage.Get()))
        backgroundImage->set_ImageRef(ImageRef::New(String(Texts::kBackgroundImage)));
    const Ref<VoyageService> service = VoyageService::get_Instance();
    completedVoyage = service->FindCompleted();
    const bool failed = !completedVoyage || completedVoyage->hp < 1;

    if (IsLiveObject(claimBtn.Get()))
    {
        claimBtn->get_onClick()->RemoveAllListeners();
        const WeakRef<VoyageSummaryPanel> weak(this);
        claimBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, failed] {
            if (const Ref<VoyageSummaryPanel> self = weak.Lock(); self && IsLiveObject(self.Get()))
                failed ? self->ClaimAsFailed() : self->ClaimVoyageRewards();
        }));
        if (failed && claimBtn->get_transform()->get_childCount() > 0)
            if (const Ref<ReravUveruv::UI::Text> label =
                    claimBtn->get_transform()->GetChild(0)->GetComponent<ReravUveruv::UI::Text>())
                label->set_text(LanguageManager::Get(String(Texts::kClaimFailedLabel)));
    }
    BindToggle(&VoyageSummaryPanel::DoLog);
    VoyageParts::Show(failureHeader, failed);
    VoyageParts::Show(successHeader, !failed);
    if (!completedVoyage)
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String("VoyageSummaryPanel: no completed voyage").Get()));
        return;
    }

    const auto same = SameVisit();
    const WeakRef<VoyageSummaryPanel> weak(this);
    service->GetNarrativeCompleted(NarrativeCallback::From([weak, same](Ref<NarrativeEvents> entries) {
        VoyageParts::LockUI(false);
        const Ref<VoyageSummaryPanel> self = weak.Lock();
        if (!same() || !entries || !IsLiveObject(self->logList.Get()))
            return;
        self->logList->SetSourceAndCenterOn(std::make_shared<VoyageLogSource>(entries), std::max(0, entries->Count() - 1));
    }));
    VoyageParts::LockUI(true);
    GetSummaryItems();
}

void VoyageSummaryPanel::ClearRoots()
{
    TransformExtensions::ClearChildren(extraRowRoot);
    TransformExtensions::ClearChildren(summaryRowRoot);
    if (IsLiveObject(logList.Get()))
        logList->Clear();
}

void VoyageSummaryPanel::GetSummaryItems()
{
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindCompleted();
    if (!voyage)
    {
        VoyageParts::LockUI(false);
        return;
    }
    const auto same = SameVisit();
    const WeakRef<VoyageSummaryPanel> weak(this);
    VoyageService::get_Instance()->Summary(voyage->id, SummaryCallback::From([weak, same](Ref<VoyageSummary> summary) {
        if (same())
            weak.Lock()->ShowSummary(summary);
        VoyageParts::LockUI(false);
    }));
}

void VoyageSummaryPanel::ShowSummary(const Ref<VoyageSummary>& summary)
{
    if (!summary)
        return;
    if (completedVoyage && completedVoyage->hp >= 1 && summary->rewards && summary->rewards->HasLoot() && IsLiveObject(rewardRow.Get()))
    {
        rewardRow->get_gameObject()->SetActive(true);
        rewardRow->Set(summary->rewards->loot, true, 0);
    }
    if (summary->skillChecks)
        for (const auto& entry : *summary->skillChecks)
        {
            Skill skill;
            // A key that names no skill gets no row.
            if (!entry.value || !SkillUtil::TryParse(entry.key, skill))
                continue;
            if (const Ref<VoyageSummaryItem> row = NewSummaryRow(summaryItemPrefab, summaryRowRoot))
                row->SetSkillCheck(FormatText(Texts::kSkillRowFormat, {SkillUtil::ToLocalizedName(skill, false)}),
                                   entry.value->total, entry.value->passed);
        }

    const Ref<Character> captain = Character::Captain();
    const Ref<VoyageSummaryFlavor> flavor = captain ? captain->voyageSummaryFlavor : nullptr;
    if (!flavor || !flavor->summaries)
        return;
    std::vector<Ref<Voyages::Summary>> lines;
    for (int32_t i = 0; i < flavor->summaries->Count(); ++i)
        lines.push_back((*flavor->summaries)[i]);
    const int32_t count = std::min<int32_t>(flavor->flavorAmount, int32_t(lines.size()));
    for (int32_t n = 0; n < count; ++n)
    {
        const size_t index = size_t(ReravUveruv::Random::Range(0, int32_t(lines.size())));
        AddSummary(lines[index]);
        lines.erase(lines.begin() + std::ptrdiff_t(index));
    }
}

void VoyageSummaryPanel::AddSummary(Ref<Voyages::Summary> line)
{
    if (!line)
        return;
    // An empty range gives its lower end.
    const int32_t value = line->max > line->min ? ReravUveruv::Random::Range(line->min, line->max) : line->min;
    if (const Ref<VoyageSummaryItem> row = NewSummaryRow(summaryItemPrefab, summaryRowRoot))
        row->Set(line->name, value);
}

void VoyageSummaryPanel::BindToggle(void (VoyageSummaryPanel::*view)()) { VoyageParts::BindPress(logToggleBtn, this, view, true); }

void VoyageSummaryPanel::DoLog()
{
    VoyageParts::Show(logGrp, true);
    VoyageParts::Show(summaryGrp, false);
    BindToggle(&VoyageSummaryPanel::DoSummary);
}

void VoyageSummaryPanel::DoSummary()
{
    VoyageParts::Show(logGrp, false);
    VoyageParts::Show(summaryGrp, true);
    BindToggle(&VoyageSummaryPanel::DoLog);
}

void VoyageSummaryPanel::ClaimAsFailed() { SendClaim(true); }
void VoyageSummaryPanel::ClaimVoyageRewards() { SendClaim(false); }

void VoyageSummaryPanel::SendClaim(bool failed)
{
    // Successful or not, the claim closes the screen; the button shows the state after it.
    const auto done = [](bool) {
        VoyageParts::LockUI(false);
        if (UIMgr::get_exists())
            UIMgr::get_Instance()->ClosePanel<VoyageSummaryPanel>();
        VoyageBtn::RefreshAll();
    };
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindCompleted();
    if (!voyage)
    {
        done(false);
        return;
    }
    VoyageParts::LockUI(true);
    const Ref<VoyageService> service = VoyageService::get_Instance();
    if (failed)
        service->ClaimAsFailed(voyage->id, SuccessCallback::From(done));
    else
        service->Claim(voyage->id, SuccessCallback::From(done));
}

void VoyageSummaryPanel::ClosePanel() { Close(); }

void RegisterVoyageSummaryPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageSummaryItem>("", "VoyageSummaryItem")
        .Field("valueTxt", &VoyageSummaryItem::valueTxt)
        .Field("labelTxt", &VoyageSummaryItem::labelTxt);
    image.Class<VoyageSummaryPanel>("", "VoyageSummaryPanel")
        .Field("successHeader", &VoyageSummaryPanel::successHeader)
        .Field("failureHeader", &VoyageSummaryPanel::failureHeader)
        .Field("claimBtn", &VoyageSummaryPanel::claimBtn)
        .Field("logToggleBtn", &VoyageSummaryPanel::logToggleBtn)
        .Field("backgroundImage", &VoyageSummaryPanel::backgroundImage)
        .Field("logGrp", &VoyageSummaryPanel::logGrp)
        .Field("logList", &VoyageSummaryPanel::logList)
        .Field("summaryGrp", &VoyageSummaryPanel::summaryGrp)
        .Field("extraRowRoot", &VoyageSummaryPanel::extraRowRoot)
        .Field("rewardRow", &VoyageSummaryPanel::rewardRow)
        .Field("summaryRowRoot", &VoyageSummaryPanel::summaryRowRoot)
        .Field("summaryItemPrefab", &VoyageSummaryPanel::summaryItemPrefab)
        .Field("completedVoyage", &VoyageSummaryPanel::completedVoyage);
}
}
