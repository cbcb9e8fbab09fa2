#include "game/features/fleets/FleetHubPanel.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetActivitiesModule.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetMemberActivityModule.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/fleets/FleetSettingsModule.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/features/fleets/SquadronPopups.h"
#include "game/features/social/mail/Mailbox.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <charconv>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Hub = Protocol::FleetHub;

using namespace FleetHubParts;
using FleetModuleParts::FleetId;

namespace
{
using Strings = ScriptRuntime::Array<String>;

void SetInteractable(const Ref<ReravUveruv::UI::Button>& button, bool interactable)
{
    if (button)
        button->set_interactable(interactable);
}
String InputText(const Ref<ReravUveruv::UI::InputField>& input) { return input ? input->get_text() : String(""); }

bool ActivitiesSwitchOn()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->fleetActivitiesEnabled;
}

// The body of a failed reply as it arrived.
std::string Body(const Ref<NetMsgResponse>& response)
{
    return response && response->www ? Utf8(response->www->get_text()) : std::string();
}

Ref<Strings> EnrollmentTexts(const char* restricted, const char* open, const char* closed)
{
    const Ref<Strings> texts = ScriptRuntime::NewArray<String>(3);
    (*texts)[Protocol::Fleets::kRestrictedState] = Localized(restricted);
    (*texts)[Protocol::Fleets::kOpenState] = Localized(open);
    (*texts)[Protocol::Fleets::kClosedState] = Localized(closed);
    return texts;
}

// The type name a new fleet travels with.
const char* FleetTypeName(int32_t type)
{
    switch (FleetType(type))
    {
    case FleetType::restricted:
        return "restricted";
    case FleetType::open:
        return "open";
    case FleetType::closed:
        return "closed";
    }
    return "open";
}

ReravUveruv::Color StatusColor(bool refused)
{
    const float* rgb = refused ? Hub::kRed : Hub::kGreen;
    return ReravUveruv::Color(rgb[0], rgb[1], rgb[2]);
}
}

// [SECTION] Entry and exit
void FleetHubPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (searchableList)
    {
        searchableList->hub = WeakRef<FleetHubPanel>(this);
        searchableList->listContainer = listContainer;
    }
    FindModules();
    if (leaderboardModule)
        leaderboardModule->Populate();
    if (!IsLiveObject(this))
        return;
    if (topHudBar)
        topHudBar->Open(false);

    const auto close = [](FleetHubPanel& panel) { panel.Close(); };
    Wire(closeBtn, this, close);
    Wire(closeBtnAlt, this, close);
    Wire(motdEditBtn, this, [](FleetHubPanel& panel) { panel.EditMotd(); });
    Wire(motdCloseBtn, this, [](FleetHubPanel& panel) { panel.CloseMotd(); });
    Wire(motdSubmitBtn, this, [](FleetHubPanel& panel) { panel.SubmitMotd(); });
    Wire(autoJoinBtn, this, [](FleetHubPanel& panel) { panel.ConfirmAutoJoin(); });
    Wire(manageBtn, this, [](FleetHubPanel& panel) { panel.ManageFleet(); });
    Wire(starbaseBtn, this, [](FleetHubPanel& panel) { panel.ToStarbase(); });
    Wire(createBtn, this, [](FleetHubPanel& panel) { panel.CreateFleet(); });
    SetInteractable(createBtn, true);
    Wire(searchBtn, this, [](FleetHubPanel& panel) {
        if (panel.searchableList)
            panel.searchableList->DoSearch(InputText(panel.searchInput));
    });
    if (fleetNameInput)
    {
        const WeakRef<FleetHubPanel> weak(this);
        fleetNameInput->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<String>::From([weak](String) {
            if (const Ref<FleetHubPanel> live = weak.Lock())
                live->InvalidateFleetName();
        }));
    }
    if (returnToPromoBtn)
        SetActive(returnToPromoBtn->get_gameObject(), false);
    if (membersTab && membersTab->onValueChanged)
    {
        membersTab->onValueChanged->RemoveAllListeners();
        const WeakRef<FleetHubPanel> weak(this);
        membersTab->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak](bool open) {
            if (const Ref<FleetHubPanel> live = weak.Lock(); live && IsLiveObject(live.Get()))
                live->ShowMembersTab(open);
        }));
    }

    const bool starbase = StarbaseSwitchOn();
    if (!starbase)
    {
        SetActive(starbaseElementA, false);
        SetActive(starbaseElementB, false);
    }
    SetText(joinIntroText, Localized(Hub::kJoinIntroKey));
    SetText(motdHeading, Localized(Hub::kMotdHeadingKey));

    SetActive(fleetActivitiesModule, ActivitiesSwitchOn());

    const WeakRef<FleetHubPanel> weak(this);
    const auto onEnrollment = ScriptRuntime::Delegate<void(int32_t)>::From([weak](int32_t index) {
        if (const Ref<FleetHubPanel> live = weak.Lock())
            live->SetFleetOptions(index);
    });
    for (const FlipperRef& flipper : {createEnrollmentFlipper, manageEnrollmentFlipper})
        if (flipper)
        {
            flipper->SetData(EnrollmentTexts(Hub::kRestrictedNameKey, Hub::kOpenNameKey, Hub::kClosedNameKey), nullptr,
                             EnrollmentTexts(Hub::kRestrictedDescriptionKey, Hub::kOpenDescriptionKey, Hub::kClosedDescriptionKey),
                             onEnrollment, false);
            flipper->set_Value(selectedEnrollment);
        }
    if (iconFlipper)
    {
        iconFlipper->SetData(nullptr, BasicFleetInfo::GetIconOptions(), nullptr, ScriptRuntime::Delegate<void(int32_t)>::From([weak](int32_t index) {
                                 if (const Ref<FleetHubPanel> live = weak.Lock())
                                     live->ChangeIconIndex(index);
                             }),
                             false);
        iconFlipper->set_Value(0);
    }
    if (levelFlipper)
    {
        levelFlipper->SetData(CreateLevelOptions(), nullptr, nullptr, ScriptRuntime::Delegate<void(int32_t)>::From([weak](int32_t index) {
                                  if (const Ref<FleetHubPanel> live = weak.Lock())
                                      live->ChangeMinLevel(index);
                              }),
                              false);
        levelFlipper->set_Value(newFleetMinLevel / Hub::kLevelStep);
    }
    CheckFleetStatus();
}

void FleetHubPanel::OnExit()
{
    if (topHudBar)
        topHudBar->Close();
    for (const ButtonRef& button : {closeBtn, closeBtnAlt, motdEditBtn, motdCloseBtn, motdSubmitBtn, autoJoinBtn, manageBtn, starbaseBtn,
                                    createBtn, searchBtn, returnToPromoBtn, browseBtn})
        ClearListeners(button);
    if (fleetNameInput)
        fleetNameInput->get_onValueChanged()->RemoveAllListeners();
    if (membersTab && membersTab->onValueChanged)
        membersTab->onValueChanged->RemoveAllListeners();
    if (const Ref<FleetActivitiesModule> activities = ActivitiesModule())
        activities->TearDown();
    TeardownModules();
    if (searchableList)
        searchableList->Cleanup();
    UIPanel::OnExit();
}

// [SECTION] Status
bool FleetHubPanel::StarbaseSwitchOn()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->switch24;
}

void FleetHubPanel::CheckFleetStatus()
{
    ClearListeners(leaveBtn);
    if (searchableList)
        searchableList->Cleanup();
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->InFleet())
    {
        SetText(joinTitle, Localized(Hub::kJoinTitleKey));
        if (const Ref<FleetActivitiesModule> activities = ActivitiesModule())
            activities->TearDown();
        TeardownModules();
        ClearListeners(returnToPromoBtn);
        Wire(returnToPromoBtn, this, [](FleetHubPanel& panel) { panel.OpenPromo(); });
        ClearListeners(browseBtn);
        Wire(browseBtn, this, [](FleetHubPanel& panel) { panel.showFleetJoinState(); });

        if (searchableList)
            searchableList->SetJoinState();
        if (leaveBtn)
            SetActive(leaveBtn->get_gameObject(), false);
        SetActive(fleetHubIntroContainer, true);
        SetActive(fleetHubActivityContainer, false);

        const int32_t invitations = account && account->inviteCounts ? account->inviteCounts->get_received() : 0;
        if (invitations <= 0)
        {
            SetActive(promoPage, true);
            SetActive(listPage, false);
        }
        else
        {
            SetActive(promoPage, false);
            SetActive(listPage, true);
            if (returnToPromoBtn)
                SetActive(returnToPromoBtn->get_gameObject(), true);
            if (searchableList)
                searchableList->ViewFleetsThatInvitedMe();
        }
        return;
    }

    const Ref<FleetInfo>& fleet = account->fleet;
    SetText(starbaseLevelText, LanguageManager::Get(String(Hub::kStarbaseLevelKey), fleet->starbaseLevel));
    fleetIcon = fleet->GetIconRef();
    SetText(fleetName, fleet->name);
    SetActive(fleetHubIntroContainer, false);
    SetActive(fleetHubActivityContainer, true);
    SetActive(fleetViewSecond, true);
    if (settingsModule)
        settingsModule->Set();
    if (!IsLiveObject(this))
        return;

    if (leaveBtn)
        SetActive(leaveBtn->get_gameObject(), true);
    const bool leader = account->IsFleetLeader();
    if (motdEditBtn)
        SetActive(motdEditBtn->get_gameObject(), leader);
    SetText(leaveLabel, Localized(leader ? Hub::kDisbandLabelKey : Hub::kLeaveLabelKey));
    if (leader)
        Wire(leaveBtn, this, [](FleetHubPanel& panel) { panel.ConfirmDisbandFleet(); });
    else
        Wire(leaveBtn, this, [](FleetHubPanel& panel) { panel.ConfirmLeaveFleet(); });
    SetActive(manageLeaderOnly, leader);
    if (const Ref<FleetMemberActivityModule> activity = MemberActivity())
    {
        activity->GetMembers();
        if (!IsLiveObject(this))
            return;
    }
    GetDetails();
    if (!IsLiveObject(this))
        return;
    SetupSquadrons();
    if (!IsLiveObject(this))
        return;
    if (!membersTab || membersTab->get_isOn())
        ShowMembersTab(true);
    if (!IsLiveObject(this))
        return;
    if (ActivitiesSwitchOn())
        if (const Ref<FleetActivitiesModule> activities = ActivitiesModule())
            activities->SetupActivities();
}

// [SECTION] Modules
void FleetHubPanel::FindModules()
{
    settingsModule = nullptr;
    leaderboardModule = nullptr;
    const Ref<ReravUveruv::Transform> parent = memberActivityModule ? memberActivityModule->get_transform()->get_parent() : nullptr;
    if (!parent)
        return;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        const Ref<ReravUveruv::Transform> child = parent->GetChild(i);
        if (!child)
            continue;
        if (!settingsModule)
            settingsModule = child->GetComponent<FleetSettingsModule>();
        if (!leaderboardModule)
            leaderboardModule = child->GetComponent<FleetLeaderboardModule>();
    }
}

void FleetHubPanel::ShowMembersTab(bool open)
{
    if (!memberModule)
        return;
    if (!open)
    {
        memberModule->Cleanup();
        return;
    }
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->InFleet())
        return;
    memberModule->SetListeners();
    if (IsLiveObject(memberModule.Get()))
        memberModule->GetMembers();
}

void FleetHubPanel::SetupSquadrons()
{
    const Ref<Account> account = Account::get_Instance();
    const bool squadrons = account && account->environment && account->environment->squadronsEnabled && account->InFleet();
    // Each step may close the hub or destroy a module; the refs keep them until checked.
    if (const Ref<FleetSquadModule> list = squadModule)
    {
        list->hub = WeakRef<FleetHubPanel>(this);
        SetActive(list->get_gameObject(), squadrons);
        if (squadrons && IsLiveObject(list.Get()))
        {
            list->Setup();
            if (IsLiveObject(list.Get()))
                list->GetSquadrons();
        }
        else if (IsLiveObject(list.Get()))
            list->Teardown();
    }
    if (!IsLiveObject(this))
        return;
    if (const Ref<FleetSquadModuleManage> own = squadManageModule)
    {
        own->hub = WeakRef<FleetHubPanel>(this);
        const bool inSquadron = squadrons && account->InSquadron();
        SetActive(own->get_gameObject(), inSquadron);
        if (!IsLiveObject(own.Get()))
            return;
        if (!inSquadron)
        {
            own->TeardownManagement();
            return;
        }
        own->SetupManagement();
        own->SetName(account->squadron->name);
        own->SetEnrollmentState(account->squadron->enrollment);
        if (IsLiveObject(own.Get()))
            own->GetMembers();
    }
}

void FleetHubPanel::TeardownModules()
{
    if (memberModule)
        memberModule->Cleanup();
    if (squadModule)
        squadModule->Teardown();
    if (squadManageModule)
        squadManageModule->TeardownManagement();
}

Ref<FleetActivitiesModule> FleetHubPanel::ActivitiesModule() const
{
    return fleetActivitiesModule ? fleetActivitiesModule->GetComponent<FleetActivitiesModule>() : nullptr;
}

Ref<FleetMemberActivityModule> FleetHubPanel::MemberActivity() const
{
    return memberActivityModule ? memberActivityModule->GetComponent<FleetMemberActivityModule>() : nullptr;
}

Ref<FleetMemberActivityModule> FleetHubPanel::RegisteredMemberActivity()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<FleetHubPanel> panel = manager ? manager->FindPanel<FleetHubPanel>() : nullptr;
    return panel && IsLiveObject(panel.Get()) ? panel->MemberActivity() : nullptr;
}

void FleetHubPanel::ResetFleetData()
{
    LockUI(true);
    FleetMessages::RefreshFleet(Callback(this, [](FleetHubPanel& panel, const Ref<NetMsgResponse>&) {
        panel.CheckFleetStatus();
        LockUI(false);
    }));
}

void FleetHubPanel::GetDetails()
{
    motdText = String("");
    SetText(motdLabel, String(""));
    const int64_t id = FleetId();
    if (id <= 0)
        return;
    FleetMessages::GetFleetDetails(id, Callback(this, [](FleetHubPanel& panel, const Ref<NetMsgResponse>& response) {
                                       const Ref<GetFleetAndSquadResponse> reply = ScriptRuntime::New<GetFleetAndSquadResponse>();
                                       if (response)
                                           response->DeserializeInto(reply.Get());
                                       if (reply->fleet && panel.settingsModule)
                                       {
                                           panel.settingsModule->SetDetails(reply->fleet);
                                           if (!IsLiveObject(&panel))
                                               return;
                                       }
                                       if (reply->fleet && !reply->fleet->motd.IsEmpty())
                                       {
                                           panel.motdText = reply->fleet->motd;
                                           SetText(panel.motdLabel, panel.motdText);
                                       }
                                   }),
                                   StandardError());
}

// [SECTION] Auto-join
void FleetHubPanel::ConfirmAutoJoin()
{
    const WeakRef<FleetHubPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Hub::kAutoJoinTitleKey))
        ->TMessage(String(Hub::kAutoJoinMessageKey))
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetHubPanel> live = weak.Lock())
                live->DoAutoJoin();
        }))
        ->Show();
}

void FleetHubPanel::DoAutoJoin()
{
    LockUI(true);
    FleetMessages::AutoJoin(Callback(this, [](FleetHubPanel& panel, const Ref<NetMsgResponse>&) { panel.AutoJoinSuccess(); }),
                            StandardError());
}

void FleetHubPanel::AutoJoinSuccess()
{
    LockUI(false);
    CheckFleetStatus();
}

// [SECTION] Creation
Ref<ScriptRuntime::Array<String>> FleetHubPanel::CreateLevelOptions()
{
    const Ref<Character> captain = Account::get_Captain();
    const int32_t level = captain ? captain->level : 0;
    const int32_t steps = level > 0 ? level / Hub::kLevelStep : 0;
    const Ref<Strings> options = ScriptRuntime::NewArray<String>(size_t(steps) + 1);
    (*options)[0] = String(Hub::kNoMinimumOption);
    for (int32_t i = 1; i <= steps; ++i)
        (*options)[size_t(i)] = String(std::to_string(i * Hub::kLevelStep));
    return options;
}

void FleetHubPanel::ChangeMinLevel(int32_t index) { newFleetMinLevel = index * Hub::kLevelStep; }
void FleetHubPanel::ChangeIconIndex(int32_t index) { newFleetIconIndex = index; }

void FleetHubPanel::InvalidateFleetName() { SetText(nameStatusText, String("")); }

void FleetHubPanel::CreateFleet()
{
    LockUI(true);
    const String name = InputText(fleetNameInput);
    FleetMessages::CheckName(
        name,
        Callback(this,
                 [name](FleetHubPanel& panel, const Ref<NetMsgResponse>&) {
                     FleetMessages::CreateFleet(name, String(std::to_string(panel.newFleetIconIndex)),
                                                String(FleetTypeName(panel.selectedEnrollment)), String(std::to_string(panel.newFleetMinLevel)),
                                                Callback(&panel,
                                                         [](FleetHubPanel& created, const Ref<NetMsgResponse>&) {
                                                             LockUI(false);
                                                             created.CheckFleetStatus();
                                                         }),
                                                StandardError());
                 }),
        Callback(this, [](FleetHubPanel& panel, const Ref<NetMsgResponse>&) {
            LockUI(false);
            if (panel.nameStatusText)
            {
                panel.nameStatusText->set_color(StatusColor(true));
                panel.nameStatusText->set_text(Localized(Hub::kNameRefusedKey));
            }
        }));
}

// [SECTION] Management
void FleetHubPanel::ManageFleet()
{
    SetFleetOptions(currentEnrollment);
    WireManagePopup();
    SetActive(fleetManagePopup, true);
}

void FleetHubPanel::WireManagePopup()
{
    for (const ButtonRef& button : {manageCloseBtn, manageInviteBtn, manageApplyBtn})
        ClearListeners(button);
    Wire(manageCloseBtn, this, [](FleetHubPanel& panel) { panel.CloseManageFleet(); });
    Wire(manageInviteBtn, this, [](FleetHubPanel& panel) { panel.InviteMember(); });
    Wire(manageApplyBtn, this, [](FleetHubPanel& panel) { panel.SetFleetEnrollment(); });
}

void FleetHubPanel::CloseManageFleet()
{
    for (const ButtonRef& button : {manageCloseBtn, manageInviteBtn, manageApplyBtn})
        ClearListeners(button);
    SetActive(fleetManagePopup, false);
}

void FleetHubPanel::SetFleetOptions(int32_t index)
{
    selectedEnrollment = index;
    for (const FlipperRef& flipper : {createEnrollmentFlipper, manageEnrollmentFlipper})
        if (flipper)
            flipper->set_Value(index);
    SetInteractable(manageApplyBtn, currentEnrollment != selectedEnrollment);
}

void FleetHubPanel::SetFleetEnrollment()
{
    LockUI(true);
    const int32_t chosen = manageEnrollmentFlipper ? manageEnrollmentFlipper->get_Value() : selectedEnrollment;
    FleetMessages::ChangeEnrollmentState(FleetId(), BasicFleetInfo::EntrollmentIntToString(chosen),
                                         Callback(this,
                                                  [](FleetHubPanel& panel, const Ref<NetMsgResponse>&) {
                                                      LockUI(false);
                                                      SetInteractable(panel.manageApplyBtn, false);
                                                      panel.currentEnrollment = panel.selectedEnrollment;
                                                  }),
                                         StandardError());
}

void FleetHubPanel::InviteMember()
{
    CloseManageFleet();
    SetText(inviteStatusText, String(""));
    for (const ButtonRef& button : {inviteConfirmBtn, inviteCloseBtn})
        ClearListeners(button);
    Wire(inviteConfirmBtn, this, [](FleetHubPanel& panel) { panel.ConfirmInviteMember(); });
    Wire(inviteCloseBtn, this, [](FleetHubPanel& panel) { panel.CloseInvite(); });
    SetActive(fleetInviteMemberPopup, true);
}

void FleetHubPanel::CloseInvite()
{
    for (const ButtonRef& button : {inviteConfirmBtn, inviteCloseBtn})
        ClearListeners(button);
    SetActive(fleetInviteMemberPopup, false);
}

void FleetHubPanel::ShowInviteStatus(const char* key, bool refused)
{
    if (!inviteStatusText)
        return;
    inviteStatusText->set_color(StatusColor(refused));
    inviteStatusText->set_text(Localized(key));
}

void FleetHubPanel::ConfirmInviteMember()
{
    const std::string text = Utf8(InputText(inviteInput));
    if (text.empty())
        return;
    const CallbackDelegate sent = Callback(this, [](FleetHubPanel& panel, const Ref<NetMsgResponse>&) {
        panel.ShowInviteStatus(Hub::kInviteSentKey, false);
    });
    const CallbackDelegate refused = Callback(this, [](FleetHubPanel& panel, const Ref<NetMsgResponse>& response) {
        const int32_t code = FleetError::FromBody(Body(response))->code;
        panel.ShowInviteStatus(code == Hub::kInviteRefusedFull     ? Hub::kInviteRefused210Key
                               : code == Hub::kInviteRefusedMember ? Hub::kInviteRefused205Key
                                                                   : Hub::kInviteRefusedKey,
                               true);
    });
    if (text.find(Hub::kEmailMarker) != std::string::npos)
    {
        FleetMessages::InviteByEmail(FleetId(), String(text), sent, refused);
        return;
    }
    int64_t id = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, id);
    if (error != std::errc() || stop != end)
    {
        ShowInviteStatus(Hub::kInviteInvalidKey, true);
        return;
    }
    FleetMessages::InviteByDbid(FleetId(), id, sent, refused);
}

// [SECTION] MOTD
void FleetHubPanel::EditMotd()
{
    if (motdInput)
        motdInput->set_text(motdText.IsNull() ? String("") : motdText);
    SetActive(motdPopup, true);
}

void FleetHubPanel::CloseMotd() { SetActive(motdPopup, false); }

void FleetHubPanel::SubmitMotd()
{
    motdText = InputText(motdInput);
    LockUI(true);
    FleetMessages::SetMotd(FleetId(), motdText, Callback(this, [](FleetHubPanel& panel, const Ref<NetMsgResponse>&) {
                               LockUI(false);
                               SetText(panel.motdLabel, panel.motdText);
                               SetActive(panel.motdPopup, false);
                           }),
                           StandardError());
}

// [SECTION] Leaving
void FleetHubPanel::ConfirmLeaveFleet()
{
    const WeakRef<FleetHubPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Hub::kLeaveTitleKey))
        ->TMessage(String(Hub::kLeaveMessageKey))
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetHubPanel> live = weak.Lock())
                live->LeaveFleet();
        }))
        ->Show();
}

void FleetHubPanel::LeaveFleet()
{
    CloseManageFleet();
    const Ref<Account> account = Account::get_Instance();
    FleetMessages::KickOrLeave(FleetId(), account ? account->playerId : -1,
                               Callback(this, [](FleetHubPanel& panel, const Ref<NetMsgResponse>&) { panel.CheckFleetStatus(); }),
                               StandardError());
}

void FleetHubPanel::ConfirmDisbandFleet()
{
    const WeakRef<FleetHubPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Hub::kDisbandTitleKey))
        ->TMessage(String(Hub::kDisbandMessageKey))
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetHubPanel> live = weak.Lock())
                live->ConfirmDisbandFleetSquad();
        }))
        ->Show();
}

void FleetHubPanel::ConfirmDisbandFleetSquad()
{
    const WeakRef<FleetHubPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Hub::kDisbandTitleKey))
        ->TMessage(String(Hub::kDisbandSecondMessageKey))
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetHubPanel> live = weak.Lock())
                live->DisbandFleet();
        }))
        ->Show();
}

void FleetHubPanel::DisbandFleet()
{
    CloseManageFleet();
    FleetMessages::DisbandFleet(FleetId(), Callback(this, [](FleetHubPanel& panel, const Ref<NetMsgResponse>&) { panel.CheckFleetStatus(); }),
                                StandardError());
}

// [SECTION] Navigation
void FleetHubPanel::ToStarbase()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (!manager)
        return;
    if (const Ref<UIPanel> starbase = manager->FindPanelByName(Hub::kStarbasePanelClass))
        manager->GotoPanel(starbase->GetScriptingClass());
}

void FleetHubPanel::OpenPromo()
{
    SetActive(promoPage, true);
    SetActive(listPage, false);
    if (returnToPromoBtn)
        SetActive(returnToPromoBtn->get_gameObject(), false);
}

void FleetHubPanel::showFleetJoinState()
{
    if (searchableList)
    {
        searchableList->SetJoinState();
        searchableList->ListFleets(String(""));
    }
    SetActive(promoPage, false);
    SetActive(listPage, true);
    if (returnToPromoBtn)
        SetActive(returnToPromoBtn->get_gameObject(), true);
}

void RegisterFleetHubClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetHubPanel>("", "FleetHubPanel")
        .Field("fleetHubIntroContainer", &FleetHubPanel::fleetHubIntroContainer)
        .Field("fleetHubActivityContainer", &FleetHubPanel::fleetHubActivityContainer)
        .Field("fleetViewSecond", &FleetHubPanel::fleetViewSecond)
        .Field("closeBtn", &FleetHubPanel::closeBtn)
        .Field("fleetName", &FleetHubPanel::fleetName)
        .Field("fleetActivitiesModule", &FleetHubPanel::fleetActivitiesModule)
        .Field("memberActivityModule", &FleetHubPanel::memberActivityModule)
        .Field("memberModule", &FleetHubPanel::memberModule)
        .Field("membersTab", &FleetHubPanel::membersTab)
        .Field("squadModule", &FleetHubPanel::squadModule)
        .Field("squadManageModule", &FleetHubPanel::squadManageModule)
        .Field("squadronCreatePopup", &FleetHubPanel::squadronCreatePopup)
        .Field("squadronSettingsPopup", &FleetHubPanel::squadronSettingsPopup)
        .Field("motdPopup", &FleetHubPanel::motdPopup)
        .Field("fleetInviteMemberPopup", &FleetHubPanel::fleetInviteMemberPopup)
        .Field("fleetManagePopup", &FleetHubPanel::fleetManagePopup)
        .Field("starbaseBtn", &FleetHubPanel::starbaseBtn)
        .Field("joinTitle", &FleetHubPanel::joinTitle)
        .Field("joinIntroText", &FleetHubPanel::joinIntroText)
        .Field("promoPage", &FleetHubPanel::promoPage)
        .Field("listPage", &FleetHubPanel::listPage)
        .Field("returnToPromoBtn", &FleetHubPanel::returnToPromoBtn)
        .Field("browseBtn", &FleetHubPanel::browseBtn)
        .Field("autoJoinBtn", &FleetHubPanel::autoJoinBtn)
        .Field("createBtn", &FleetHubPanel::createBtn)
        .Field("fleetNameInput", &FleetHubPanel::fleetNameInput)
        .Field("nameStatusText", &FleetHubPanel::nameStatusText)
        .Field("createEnrollmentFlipper", &FleetHubPanel::createEnrollmentFlipper)
        .Field("iconFlipper", &FleetHubPanel::iconFlipper)
        .Field("levelFlipper", &FleetHubPanel::levelFlipper)
        .Field("searchBtn", &FleetHubPanel::searchBtn)
        .Field("searchInput", &FleetHubPanel::searchInput)
        .Field("searchableList", &FleetHubPanel::searchableList)
        .Field("listContainer", &FleetHubPanel::listContainer)
        .Field("closeBtnAlt", &FleetHubPanel::closeBtnAlt)
        .Field("topHudBar", &FleetHubPanel::topHudBar)
        .Field("headerTitle", &FleetHubPanel::headerTitle)
        .Field("starbaseLevelText", &FleetHubPanel::starbaseLevelText)
        .Field("leaveBtn", &FleetHubPanel::leaveBtn)
        .Field("leaveLabel", &FleetHubPanel::leaveLabel)
        .Field("motdEditBtn", &FleetHubPanel::motdEditBtn)
        .Field("motdLabel", &FleetHubPanel::motdLabel)
        .Field("motdHeading", &FleetHubPanel::motdHeading)
        .Field("motdInput", &FleetHubPanel::motdInput)
        .Field("motdCloseBtn", &FleetHubPanel::motdCloseBtn)
        .Field("motdSubmitBtn", &FleetHubPanel::motdSubmitBtn)
        .Field("inviteInput", &FleetHubPanel::inviteInput)
        .Field("inviteStatusText", &FleetHubPanel::inviteStatusText)
        .Field("inviteConfirmBtn", &FleetHubPanel::inviteConfirmBtn)
        .Field("inviteCloseBtn", &FleetHubPanel::inviteCloseBtn)
        .Field("manageBtn", &FleetHubPanel::manageBtn)
        .Field("manageCloseBtn", &FleetHubPanel::manageCloseBtn)
        .Field("manageInviteBtn", &FleetHubPanel::manageInviteBtn)
        .Field("manageApplyBtn", &FleetHubPanel::manageApplyBtn)
        .Field("manageLeaderOnly", &FleetHubPanel::manageLeaderOnly)
        .Field("manageEnrollmentFlipper", &FleetHubPanel::manageEnrollmentFlipper)
        .Field("starbaseElementA", &FleetHubPanel::starbaseElementA)
        .Field("starbaseElementB", &FleetHubPanel::starbaseElementB)
        .Field("currentEnrollment", &FleetHubPanel::currentEnrollment)
        .Field("selectedEnrollment", &FleetHubPanel::selectedEnrollment)
        .Field("newFleetMinLevel", &FleetHubPanel::newFleetMinLevel)
        .Field("newFleetIconIndex", &FleetHubPanel::newFleetIconIndex)
        .Field("motdText", &FleetHubPanel::motdText);
}
}
