#include "game/features/fleets/FleetSettingsModule.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Hub = Protocol::FleetHub;
namespace Keys = Protocol::FleetSettings;

using namespace FleetHubParts;
using namespace FleetModuleParts;

namespace
{
Ref<FleetInfo> OwnFleetRecord()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->fleet : nullptr;
}
Ref<ScriptRuntime::Array<String>> LocalizedTexts(std::initializer_list<const char*> keys)
{
    const Ref<ScriptRuntime::Array<String>> texts = ScriptRuntime::NewArray<String>(keys.size());
    size_t i = 0;
    for (const char* key : keys)
        (*texts)[i++] = Localized(key);
    return texts;
}

// A reply handler of the module; a module destroyed while its locked requests were out releases
// the lock it would have released.
template <class T, class F>
CallbackDelegate LiveOrUnlock(T* owner, F action)
{
    const WeakRef<T> weak(owner);
    return CallbackDelegate::From([weak, action](Ref<NetMsgResponse> response) {
        if (const Ref<T> live = LiveOwner(weak))
            action(*live, response);
        else
            LockUI(false);
    });
}

std::string Plain(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

}

// [SECTION] FleetLeaderboardDisplay
void FleetLeaderboardDisplay::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Keys::kTitle, title);
    stream.Serialize(Keys::kRankA, rankA);
    stream.Serialize(Keys::kRankB, rankB);
    stream.Serialize(Keys::kRankC, rankC);
    stream.Serialize(Keys::kPage, page);
    stream.Serialize(Keys::kImage, image);
    stream.Serialize(Keys::kPageCount, pageCount);
}

// [SECTION] FleetSettingsModule
void FleetSettingsModule::Set()
{
    if (scrollView && content)
        content->set_anchoredPosition(scrollView->get_normalizedPosition());
    UpdateFlippers();
    for (const ButtonRef& button : {leaveButton, disbandButton, saveButton})
        ClearListeners(button);
    WireLive(leaveButton, this, [](FleetSettingsModule& module) { module.ConfirmLeaveFleet(); });
    WireLive(disbandButton, this, [](FleetSettingsModule& module) { module.ConfirmDisbandFleet(); });
    WireLive(saveButton, this, [](FleetSettingsModule& module) { module.SaveChanges(); });
    _changesMade(false);
    const Ref<FleetInfo> fleet = OwnFleetRecord();
    const bool leader = fleet && fleet->IsLeader();
    SetActive(memberOnlyA, !leader);
    SetActive(memberOnlyB, !leader);
    if (disbandButton)
        disbandButton->get_gameObject()->SetActive(leader);
    SetActive(leaderOnlyA, leader);
    SetActive(leaderOnlyB, leader);
    if (settingsGroup)
        settingsGroup->set_interactable(leader);
    // Description changes now come through its value-changed event alone.
    if (descriptionField && descriptionField->get_onEndEdit())
        descriptionField->get_onEndEdit()->RemoveAllListeners();
}

void FleetSettingsModule::SetDetails(const Ref<FleetDetails>& details)
{
    fleetDetails = details;
    if (!details)
        return;
    if (enrollmentFlipper)
        enrollmentFlipper->set_Value(details->EntrollmentState());
    if (descriptionField)
        descriptionField->set_text(details->description.IsNull() ? String("") : details->description);
}

void FleetSettingsModule::UpdateFlippers()
{
    const WeakRef<FleetSettingsModule> weak(this);
    const auto changed = ScriptRuntime::Delegate<void(int32_t)>::From([weak](int32_t value) {
        if (const Ref<FleetSettingsModule> live = weak.Lock(); live && IsLiveObject(live.Get()))
            live->SetFleetOptions(value);
    });
    const Ref<FleetInfo> fleet = OwnFleetRecord();
    if (enrollmentFlipper)
        enrollmentFlipper->SetData(LocalizedTexts({Hub::kRestrictedNameKey, Hub::kOpenNameKey, Hub::kClosedNameKey}), nullptr,
                                   LocalizedTexts({Hub::kRestrictedDescriptionKey, Hub::kOpenDescriptionKey, Hub::kClosedDescriptionKey}), changed, false);
    if (insigniaFlipper)
    {
        insigniaFlipper->SetData(nullptr, BasicFleetInfo::GetIconOptions(), nullptr, changed, false);
        insigniaFlipper->set_Value(fleet ? fleet->iconIndex : 0);
    }
    if (levelFlipper)
    {
        levelFlipper->SetData(FleetHubPanel::CreateLevelOptions(), nullptr, nullptr, changed, false);
        levelFlipper->set_Value(fleet ? fleet->minLevel / Hub::kLevelStep : 0);
    }
    if (descriptionField)
    {
        const auto edited = ReravUveruv::KorvoAction<String>::From([weak](String text) {
            if (const Ref<FleetSettingsModule> live = weak.Lock(); live && IsLiveObject(live.Get()))
                live->EndEditPitch(text);
        });
        if (descriptionField->get_onEndEdit())
            descriptionField->get_onEndEdit()->AddListener(edited);
        if (descriptionField->get_onValueChanged())
            descriptionField->get_onValueChanged()->AddListener(edited);
    }
    if (saveButton)
        saveButton->set_interactable(false);
}

int32_t FleetSettingsModule::IconValue() const { return insigniaFlipper ? insigniaFlipper->get_Value() : 0; }
int32_t FleetSettingsModule::LevelValue() const { return levelFlipper ? levelFlipper->get_Value() : 0; }
String FleetSettingsModule::DescriptionText() const
{
    const String text = descriptionField ? descriptionField->get_text() : String();
    return text.IsNull() ? String("") : text;
}

String FleetSettingsModule::_GetEnrollmentState() const
{
    return BasicFleetInfo::EntrollmentIntToString(enrollmentFlipper ? enrollmentFlipper->get_Value() : Protocol::Fleets::kOpenState);
}

bool FleetSettingsModule::HasChanges() const
{
    if (!fleetDetails)
        return false;
    const Ref<FleetInfo> fleet = OwnFleetRecord();
    if (Plain(_GetEnrollmentState()) != Plain(fleetDetails->enrollment))
        return true;
    if (fleet && IconValue() != fleet->iconIndex)
        return true;
    if (fleet && Hub::kLevelStep * LevelValue() != fleet->minLevel)
        return true;
    return Plain(DescriptionText()) != Plain(fleetDetails->description);
}

void FleetSettingsModule::_changesMade(bool check)
{
    const bool changed = check && HasChanges();
    SetActive(savedIndicator, false);
    if (saveButton)
        saveButton->set_interactable(changed);
    SetActive(unsavedIndicator, changed);
}

void FleetSettingsModule::EndEditPitch(const String&) { _changesMade(true); }
void FleetSettingsModule::SetFleetOptions(int32_t) { _changesMade(true); }

void FleetSettingsModule::SaveChanges()
{
    if (!fleetDetails)
        return;
    const Ref<FleetInfo> fleet = OwnFleetRecord();
    const int64_t fleetId = FleetId();
    pendingChanges = 0;
    const CallbackDelegate success = LiveOrUnlock(this, [](FleetSettingsModule& module, const Ref<NetMsgResponse>& response) { module.ChangeSuccess(response); });
    const String enrollment = _GetEnrollmentState();
    if (Plain(enrollment) != Plain(fleetDetails->enrollment))
    {
        LockUI(true);
        ++pendingChanges;
        FleetMessages::ChangeEnrollmentState(fleetId, enrollment, success, StandardError());
    }
    const int32_t icon = IconValue(), minLevel = Hub::kLevelStep * LevelValue();
    if (!fleet || icon != fleet->iconIndex || minLevel != fleet->minLevel)
    {
        LockUI(true);
        ++pendingChanges;
        FleetMessages::UpdateSettings(icon, minLevel, fleetId, success, StandardError());
    }
    const String description = DescriptionText();
    if (Plain(description) != Plain(fleetDetails->description))
    {
        LockUI(true);
        ++pendingChanges;
        FleetMessages::UpdateDescription(description, fleetId, success, StandardError());
    }
    _changesMade(false);
}

void FleetSettingsModule::ChangeSuccess(const Ref<NetMsgResponse>&)
{
    --pendingChanges;
    SetActive(savedIndicator, true);
    if (pendingChanges != 0)
        return;
    const Ref<FleetInfo> fleet = OwnFleetRecord();
    if (fleet)
    {
        fleet->iconIndex = IconValue();
        fleet->minLevel = Hub::kLevelStep * LevelValue();
    }
    if (fleetDetails)
    {
        fleetDetails->description = DescriptionText();
        fleetDetails->enrollment = _GetEnrollmentState();
    }
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        if (const Ref<FleetHubPanel> hub = manager->FindPanel<FleetHubPanel>(); hub && fleet)
            hub->fleetIcon = fleet->GetIconRef();
    LockUI(false);
}

void FleetSettingsModule::ConfirmLeaveFleet()
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        if (const Ref<FleetHubPanel> hub = manager->FindPanel<FleetHubPanel>())
            hub->ConfirmLeaveFleet();
}

void FleetSettingsModule::ConfirmDisbandFleet()
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        if (const Ref<FleetHubPanel> hub = manager->FindPanel<FleetHubPanel>())
            hub->ConfirmDisbandFleet();
}

// [SECTION] FleetLeaderboardModule
void FleetLeaderboardModule::Populate()
{
    const Ref<Account> account = Account::get_Instance();
    const bool inSquadron = account && account->InSquadron();
    if (inSquadron)
        squadronId = account->GetSquadId();
    SetActive(squadronRow, inSquadron);
    FleetMessages::Leaderboard(0, FleetId(), squadronId,
                               LiveCallback(this, [](FleetLeaderboardModule& module, const Ref<NetMsgResponse>& response) { module.OnPopulateReturn(response); }),
                               ErrorPanel::StandardErrorCallback());
    for (const auto& button : {nextButton, previousButton})
    {
        if (!button)
            continue;
        button->set_interactable(false);
        ClearListeners(button);
    }
    WireLive(nextButton, this, [](FleetLeaderboardModule& module) { module.Next(); });
    WireLive(previousButton, this, [](FleetLeaderboardModule& module) { module.Prev(); });
}

void FleetLeaderboardModule::Prev() { Step(page + 1); }
void FleetLeaderboardModule::Next() { Step(page - 1); }

void FleetLeaderboardModule::Step(int32_t toPage)
{
    unlockOnReply = true;
    LockUI(true);
    FleetMessages::Leaderboard(toPage, FleetId(), squadronId,
                               LiveOrUnlock(this, [](FleetLeaderboardModule& module, const Ref<NetMsgResponse>& response) { module.OnPopulateReturn(response); }),
                               StandardError());
}

void FleetLeaderboardModule::OnPopulateReturn(const Ref<NetMsgResponse>& response)
{
    const Ref<FleetLeaderboardDisplay> display = ScriptRuntime::New<FleetLeaderboardDisplay>();
    if (response)
        response->DeserializeInto(display.Get());
    page = display->page;
    if (previousButton)
        previousButton->set_interactable(page < display->pageCount - 1);
    if (nextButton)
        nextButton->set_interactable(page != 0);
    if (unlockOnReply)
    {
        unlockOnReply = false;
        LockUI(false);
    }
    if (pageImage)
        pageImage->set_ImageRef(display->image);
    RankText(rankAText, display->rankA);
    RankText(rankBText, display->rankB);
    RankText(rankCText, display->rankC);
    SetText(titleText, display->title);
}

void FleetLeaderboardModule::RankText(const TextRef& text, int32_t rank)
{
    SetText(text, rank <= 0 ? Localized(Keys::kUnrankedKey) : String(std::to_string(rank)));
}

void RegisterFleetSettingsModuleClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetLeaderboardDisplay>("", "FleetLeaderboardDisplay")
        .Field("title", &FleetLeaderboardDisplay::title)
        .Field("rankA", &FleetLeaderboardDisplay::rankA)
        .Field("rankB", &FleetLeaderboardDisplay::rankB)
        .Field("rankC", &FleetLeaderboardDisplay::rankC)
        .Field("page", &FleetLeaderboardDisplay::page)
        .Field("image", &FleetLeaderboardDisplay::image)
        .Field("pageCount", &FleetLeaderboardDisplay::pageCount);
    image.Class<FleetSettingsModule>("", "FleetSettingsModule")
        .Field("savedIndicator", &FleetSettingsModule::savedIndicator)
        .Field("unsavedIndicator", &FleetSettingsModule::unsavedIndicator)
        .Field("saveButton", &FleetSettingsModule::saveButton)
        .Field("scrollView", &FleetSettingsModule::scrollView)
        .Field("content", &FleetSettingsModule::content)
        .Field("settingsGroup", &FleetSettingsModule::settingsGroup)
        .Field("leaderOnlyA", &FleetSettingsModule::leaderOnlyA)
        .Field("leaderOnlyB", &FleetSettingsModule::leaderOnlyB)
        .Field("disbandButton", &FleetSettingsModule::disbandButton)
        .Field("memberOnlyA", &FleetSettingsModule::memberOnlyA)
        .Field("memberOnlyB", &FleetSettingsModule::memberOnlyB)
        .Field("descriptionField", &FleetSettingsModule::descriptionField)
        .Field("enrollmentFlipper", &FleetSettingsModule::enrollmentFlipper)
        .Field("levelFlipper", &FleetSettingsModule::levelFlipper)
        .Field("insigniaFlipper", &FleetSettingsModule::insigniaFlipper)
        .Field("leaveButton", &FleetSettingsModule::leaveButton)
        .Field("fleetDetails", &FleetSettingsModule::fleetDetails)
        .Field("pendingChanges", &FleetSettingsModule::pendingChanges);
    image.Class<FleetLeaderboardModule>("", "FleetLeaderboardModule")
        .Field("rankAText", &FleetLeaderboardModule::rankAText)
        .Field("rankBText", &FleetLeaderboardModule::rankBText)
        .Field("rankCText", &FleetLeaderboardModule::rankCText)
        .Field("titleText", &FleetLeaderboardModule::titleText)
        .Field("nextButton", &FleetLeaderboardModule::nextButton)
        .Field("previousButton", &FleetLeaderboardModule::previousButton)
        .Field("squadronRow", &FleetLeaderboardModule::squadronRow)
        .Field("pageImage", &FleetLeaderboardModule::pageImage)
        .Field("page", &FleetLeaderboardModule::page)
        .Field("unlockOnReply", &FleetLeaderboardModule::unlockOnReply)
        .Field("squadronId", &FleetLeaderboardModule::squadronId);
}
}
