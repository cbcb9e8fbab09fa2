#include "game/features/fleets/FleetHubLists.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/social/mail/Mailbox.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Hub = Protocol::FleetHub;
namespace Fleets = Protocol::Fleets;

using namespace FleetHubParts;
using FleetModuleParts::NewRow;
using FleetModuleParts::Upper;

namespace
{
void ShowButton(const Ref<ReravUveruv::UI::Button>& button, bool shown)
{
    if (button)
        button->get_gameObject()->SetActive(shown);
}
void ClearToggle(const Ref<ReravUveruv::UI::Toggle>& toggle)
{
    if (toggle && toggle->onValueChanged)
        toggle->onValueChanged->RemoveAllListeners();
}
int32_t CaptainLevel()
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->level : 0;
}
bool Invited(int64_t playerId)
{
    const Ref<ScriptRuntime::List<int64_t>> ids = BasicFleetInfo::invitedPlayerIds();
    for (int32_t i = 0; i < ids->Count(); ++i)
        if ((*ids)[i] == playerId)
            return true;
    return false;
}

template <class F>
void WireToggle(const Ref<ReravUveruv::UI::Toggle>& toggle, FleetHubSearchableList* owner, F action)
{
    if (!toggle || !toggle->onValueChanged)
        return;
    const WeakRef<FleetHubSearchableList> weak(owner);
    toggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak, action](bool on) {
        if (const Ref<FleetHubSearchableList> live = weak.Lock())
            action(*live, on);
    }));
}
}

// [SECTION] FleetHubListBoxPrefab
void FleetHubListBoxPrefab::Set(const Ref<FleetDetails>& details, const Ref<FleetHubPanel>& panel)
{
    if (!details)
        return;
    SetActive(statusA, false);
    SetActive(statusB, false);
    SetText(nameText, String(Upper(Utf8(details->name))));
    SetText(memberCountText, String(std::to_string(details->memberCount) + Hub::kMemberSeparator + std::to_string(details->maxMembers)));
    SetButtonState(details->enrollment, details->IsInvitation());
    if (joinButton)
    {
        joinButton->get_onClick()->RemoveAllListeners();
        Wire(joinButton, this, [details](FleetHubListBoxPrefab& row) { row.JoinFleet(details); });
    }
    hub = WeakRef<FleetHubPanel>(panel.Get());
    icon = details->GetIconRef();
    SetText(rankText, details->GetRankString());
    SetText(minLevelText, details->MinLevelString());
    SetText(descriptionText, details->description);
    if (details->leaderboardEntry)
    {
        SetText(avatarLevelText, String(std::to_string(details->leaderboardEntry->level)));
        if (avatar)
            avatar->SetFromLeaderboard(details->leaderboardEntry);
    }
    if (!FleetHubPanel::StarbaseSwitchOn())
        SetActive(starbaseElement, false);
    SetText(starbaseLevelText, String(std::string(Hub::kStarbasePrefix) + std::to_string(details->starbaseLevel)));
}

void FleetHubListBoxPrefab::SetButtonState(const String& enrollment, bool invited)
{
    const bool join = invited || enrollment != String(Fleets::kRestricted);
    SetText(joinLabel, Localized(join ? Hub::kJoinLabelKey : Hub::kRequestLabelKey));
    if (joinButton)
        joinButton->set_colors(join ? UIColor::SetColorBlockToPrimaryButton(joinButton->get_colors())
                                    : UIColor::SetColorBlockToSecondaryButton(joinButton->get_colors()));
}

void FleetHubListBoxPrefab::JoinFleet(const Ref<FleetDetails>& details)
{
    if (!details)
        return;
    const WeakRef<FleetHubListBoxPrefab> weak(this);
    const bool invitation = details->IsInvitation();
    const int64_t invitationId = details->invitationId, fleetId = details->id;
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Hub::kJoinConfirmTitleKey))
        ->TMessage(String(Hub::kJoinConfirmMessageKey), details->name)
        ->OnConfirm(Action::From([weak, invitation, invitationId, fleetId] {
            if (const Ref<FleetHubListBoxPrefab> row = weak.Lock())
            {
                if (invitation)
                    row->OnConfirmAcceptInvite(invitationId);
                else
                    row->OnConfirmJoined(fleetId);
            }
        }))
        ->Show();
}

void FleetHubListBoxPrefab::OnConfirmAcceptInvite(int64_t invitationId)
{
    LockUI(true);
    const WeakRef<FleetHubPanel> panel = hub;
    MailboxMessages::Accept(invitationId, CallbackDelegate::From([panel](Ref<NetMsgResponse>) {
                                FleetMessages::RefreshFleet(CallbackDelegate::From([panel](Ref<NetMsgResponse>) {
                                    if (const Ref<FleetHubPanel> live = panel.Lock())
                                        live->CheckFleetStatus();
                                    LockUI(false);
                                }));
                            }),
                            CallbackDelegate::From([](Ref<NetMsgResponse> response) { HandleFleetJoinResponseError(response); }));
}

void FleetHubListBoxPrefab::OnConfirmJoined(int64_t fleetId)
{
    LockUI(true);
    FleetMessages::JoinFleet(fleetId, Callback(this, [](FleetHubListBoxPrefab& row, const Ref<NetMsgResponse>&) { row.HandleFleetJoinResponse(); }),
                             CallbackDelegate::From([](Ref<NetMsgResponse> response) { HandleFleetJoinResponseError(response); }));
}

void FleetHubListBoxPrefab::HandleFleetJoinResponse()
{
    const WeakRef<FleetHubPanel> panel = hub;
    FleetMessages::RefreshFleet(CallbackDelegate::From([panel](Ref<NetMsgResponse>) {
        if (const Ref<FleetHubPanel> live = panel.Lock())
            live->CheckFleetStatus();
        LockUI(false);
    }));
}

void FleetHubListBoxPrefab::HandleFleetJoinResponseError(const Ref<NetMsgResponse>& response)
{
    const std::string body = response && response->www ? Utf8(response->www->get_text()) : std::string();
    const int32_t code = FleetError::FromBody(body)->code;
    const char* message = nullptr;
    if (code == Hub::kJoinRefusedFirstA || code == Hub::kJoinRefusedFirstB)
        message = Hub::kJoinRefusedFirstKey;
    else if (code == Hub::kJoinRefusedSecond)
        message = Hub::kJoinRefusedSecondKey;
    LockUI(false);
    if (message)
        ConfirmationPopupPanel::Build()
            ->UseBigConfirm(true)
            ->TTitle(String(Hub::kJoinRefusedTitleKey))
            ->TMessage(String(message))
            ->ConfirmText(Localized(Hub::kJoinRefusedConfirmKey))
            ->Show();
}

void FleetHubListBoxPrefab::ApplyToFleet()
{
    if (const Ref<FleetHubPanel> live = hub.Lock())
        live->CheckFleetStatus();
}

// [SECTION] FleetHubListPlayerPrefab
void FleetHubListPlayerPrefab::SetData(const Ref<LeaderboardEntry>& data)
{
    SetActive(statusA, false);
    SetActive(statusB, false);
    entry = data;
    if (!data)
        return;
    playerId = data->dbid;
    SetText(nameText, data->displayName);
    SetText(levelText, String(std::to_string(data->level)));
    if (avatar)
        avatar->SetFromLeaderboard(data);
    data->ActivityTextField(activityText);
    SetText(rankText, data->GetRankString());
    if (!inviteButton)
        return;
    inviteButton->get_onClick()->RemoveAllListeners();
    if (Invited(playerId))
        SetToInvitedState();
    else
        Wire(inviteButton, this, [](FleetHubListPlayerPrefab& row) { row.ConfirmInvite(); });
}

void FleetHubListPlayerPrefab::ConfirmInvite()
{
    const WeakRef<FleetHubListPlayerPrefab> weak(this);
    const std::string name = entry ? Utf8(entry->displayName) : std::string();
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Hub::kInviteConfirmTitleKey))
        ->Message(String(Utf8(Localized(Hub::kInviteConfirmMessageKey)) + Hub::kInviteSeparator + name))
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetHubListPlayerPrefab> row = weak.Lock())
                row->OnConfirmInvite();
        }))
        ->Show();
}

void FleetHubListPlayerPrefab::OnConfirmInvite()
{
    if (Invited(playerId))
    {
        SetToInvitedState();
        return;
    }
    BasicFleetInfo::invitedPlayerIds()->Add(playerId);
    const Ref<Account> account = Account::get_Instance();
    const CallbackDelegate done = Callback(this, [](FleetHubListPlayerPrefab& row, const Ref<NetMsgResponse>&) { row.SetToInvitedState(); });
    FleetMessages::InviteByDbid(account ? account->GetFleetId() : 0, playerId, done, done);
}

void FleetHubListPlayerPrefab::SetToInvitedState() { ShowButton(inviteButton, false); }

// [SECTION] FleetHubSearchableList
void FleetHubSearchableList::Awake()
{
    if (!declineIds)
        declineIds = ScriptRuntime::New<ScriptRuntime::List<String>>();
}

void FleetHubSearchableList::SetJoinState()
{
    inviteMode = false;
    ShowButton(declineAllBtn, false);
    SetAll();
    Wire(searchGrpBtn, this, [](FleetHubSearchableList& list) { list.ShowSearchGrp(); });
    Wire(tabGrpBtn, this, [](FleetHubSearchableList& list) { list.ShowTabGrp(); });
    Wire(listGrpBtn, this, [](FleetHubSearchableList& list) { list.ShowListGrp(); });
    Wire(createGrpBtn, this, [](FleetHubSearchableList& list) { list.ShowCreateGrp(); });
    ShowButton(createGrpBtn, true);
    ShowListGrp();
    ShowTabGrp();
    if (const Ref<FleetHubPanel> panel = hub.Lock())
        SetText(panel->headerTitle, Localized(Hub::kHeaderJoinKey));
    SetText(heading, Localized(Hub::kListHeadingKey));
    SetText(subLabel, Localized(Hub::kListSubLabelKey));
    ClearToggle(openFleetsToggle);
    WireToggle(openFleetsToggle, this, [](FleetHubSearchableList& list, bool on) { list.viewOpenFleets(on); });
    ClearToggle(invitesToggle);
    WireToggle(invitesToggle, this, [](FleetHubSearchableList& list, bool on) { list.viewFleetInvites(on); });
    if (invitesToggle)
        invitesToggle->get_gameObject()->SetActive(true);
    FleetMessages::UpdateProspectivePlayer();
}

void FleetHubSearchableList::SetInviteState()
{
    inviteMode = true;
    ShowButton(declineAllBtn, false);
    SetAll();
    Wire(searchGrpBtn, this, [](FleetHubSearchableList& list) { list.ShowSearchGrp(); });
    Wire(tabGrpBtn, this, [](FleetHubSearchableList& list) { list.ShowTabGrp(); });
    SetActive(createGrp, false);
    ShowButton(createGrpBtn, false);
    const Ref<FleetHubPanel> panel = hub.Lock();
    if (panel)
        SetActive(panel->fleetViewSecond, false);
    ShowButton(backBtn, true);
    ClearListeners(backBtn);
    Wire(backBtn, this, [](FleetHubSearchableList& list) { list.BackToFleetHub(); });
    ShowListGrp();
    if (panel)
        SetText(panel->headerTitle, Localized(Hub::kInviteStateTitleKey));
    ClearToggle(openFleetsToggle);
    WireToggle(openFleetsToggle, this, [](FleetHubSearchableList& list, bool on) { list.ViewProspects(on); });
    if (openFleetsToggle)
        openFleetsToggle->Set(true, false);
    if (invitesToggle)
        invitesToggle->get_gameObject()->SetActive(false);
    SetText(subLabel, Localized(Hub::kPlayerListKey));
    GetProspects();
}

void FleetHubSearchableList::BackToFleetHub()
{
    ShowButton(backBtn, false);
    if (const Ref<FleetHubPanel> panel = hub.Lock())
    {
        SetActive(panel->fleetViewSecond, true);
        SetText(panel->headerTitle, Localized(Hub::kHeaderTitleKey));
    }
    get_gameObject()->SetActive(false);
}

void FleetHubSearchableList::Cleanup()
{
    get_gameObject()->SetActive(false);
    ShowButton(backBtn, false);
    for (const ButtonRef& button : {searchGrpBtn, tabGrpBtn, listGrpBtn, createGrpBtn})
        ClearListeners(button);
}

void FleetHubSearchableList::SetAll()
{
    Cleanup();
    get_gameObject()->SetActive(true);
    banner = bannerImage;
}

void FleetHubSearchableList::ShowListGrp()
{
    SetActive(listGrp, true);
    SetActive(createGrp, false);
}
void FleetHubSearchableList::ShowCreateGrp()
{
    SetActive(listGrp, false);
    SetActive(createGrp, true);
}
void FleetHubSearchableList::ShowTabGrp()
{
    SetActive(tabGrp, true);
    SetActive(searchGrp, false);
}
void FleetHubSearchableList::ShowSearchGrp()
{
    SetActive(tabGrp, false);
    SetActive(searchGrp, true);
}

void FleetHubSearchableList::DoSearch(const String& text)
{
    if (inviteMode)
        GetSearchPlayers(text);
    else
        ListFleets(text);
}

void FleetHubSearchableList::EmptyContainer() { TransformExtensions::DestroyAllChildren(listContainer); }

void FleetHubSearchableList::SetDeclineInteractable(bool interactable)
{
    if (declineAllBtn)
        declineAllBtn->set_interactable(interactable);
}

// [SECTION] Fleet lists
void FleetHubSearchableList::ListFleets(const String& query)
{
    LockUI(true);
    EmptyContainer();
    FleetMessages::SearchFleet(Protocol::FleetRequest::kSearchStart, Protocol::FleetRequest::kSearchCount, query.IsNull() ? String("") : query,
                               String(Hub::kSearchFilter),
                               Callback(this, [](FleetHubSearchableList& list, const Ref<NetMsgResponse>& response) {
                                   list.ParseFleetListResponse(response);
                               }),
                               StandardError());
}

void FleetHubSearchableList::ListInvites()
{
    ShowButton(declineAllBtn, true);
    SetDeclineInteractable(false);
    LockUI(true);
    EmptyContainer();
    MailboxMessages::FleetInvites(Callback(this, [](FleetHubSearchableList& list, const Ref<NetMsgResponse>& response) {
                                      list.ParseFleetListResponse(response);
                                  }),
                                  StandardError());
}

void FleetHubSearchableList::ViewFleetsThatInvitedMe()
{
    if (invitesToggle)
        invitesToggle->Set(true, false);
    ListInvites();
}

void FleetHubSearchableList::viewOpenFleets(bool on)
{
    if (on)
        ListFleets(String(""));
}

void FleetHubSearchableList::viewFleetInvites(bool on)
{
    if (on)
        ListInvites();
}

void FleetHubSearchableList::ParseFleetListResponse(const Ref<NetMsgResponse>& response)
{
    LockUI(false);
    const Ref<SearchFleetResponse> reply = ScriptRuntime::New<SearchFleetResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    if (!declineIds)
        declineIds = ScriptRuntime::New<ScriptRuntime::List<String>>();
    declineIds->Clear();
    const int32_t count = reply->fleets ? reply->fleets->Count() : 0;
    if (count == 0)
    {
        SetDeclineInteractable(false);
        return;
    }
    SetDeclineInteractable(true);
    ClearListeners(declineAllBtn);
    Wire(declineAllBtn, this, [](FleetHubSearchableList& list) { list.ConfirmDeclineInvites(); });
    const Ref<FleetHubPanel> panel = hub.Lock();
    const int32_t level = CaptainLevel();
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<FleetDetails> details = (*reply->fleets)[i];
        if (!details)
            continue;
        declineIds->Add(String(std::to_string(details->invitationId)));
        if (details->memberCount == details->maxMembers)
            continue;
        const Ref<FleetHubListBoxPrefab> row = NewRow(fleetRowPrefab, listContainer);
        if (!row)
            continue;
        row->Set(details, panel);
        if (level < details->minLevel && row->joinButton)
            row->joinButton->set_interactable(false);
    }
}

// [SECTION] Player lists
void FleetHubSearchableList::GetProspects()
{
    SetDeclineInteractable(false);
    EmptyContainer();
    LockUI(true);
    const Ref<Account> account = Account::get_Instance();
    const int32_t minLevel = account && account->fleet ? account->fleet->minLevel : 0;
    FleetMessages::FindProspectivePlayers(minLevel, Callback(this, [](FleetHubSearchableList& list, const Ref<NetMsgResponse>& response) {
                                              list.ParsePlayerListResponse(response);
                                          }),
                                          StandardError());
}

void FleetHubSearchableList::ViewProspects(bool on)
{
    if (on)
        GetProspects();
}

void FleetHubSearchableList::GetSearchPlayers(const String& text)
{
    EmptyContainer();
    LockUI(true);
    FleetMessages::SearchProspectivePlayers(text.IsNull() ? String("") : text,
                                            Callback(this, [](FleetHubSearchableList& list, const Ref<NetMsgResponse>& response) {
                                                list.ParsePlayerListResponse(response);
                                            }),
                                            StandardError());
}

void FleetHubSearchableList::SearchPlayers(bool on)
{
    if (const Ref<FleetHubPanel> panel = hub.Lock())
        SetText(panel->joinTitle, String(Hub::kPlayerSearchTitle));
    if (on)
        GetSearchPlayers(String(Hub::kPlayerSearchQuery));
}

void FleetHubSearchableList::ParsePlayerListResponse(const Ref<NetMsgResponse>& response)
{
    const Ref<FleetPlayerSearch> reply = ScriptRuntime::New<FleetPlayerSearch>();
    if (response)
        response->DeserializeInto(reply.Get());
    LockUI(false);
    const int32_t count = reply->players ? int32_t(reply->players->GetLength()) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<LeaderboardEntry> entry = (*reply->players)[size_t(i)];
        if (!entry)
            continue;
        if (const Ref<FleetHubListPlayerPrefab> row = NewRow(playerRowPrefab, listContainer))
            row->SetData(entry);
    }
    SetText(heading, Localized(Hub::kPlayerListKey));
}

// [SECTION] Decline-all
void FleetHubSearchableList::ConfirmDeclineInvites()
{
    const WeakRef<FleetHubSearchableList> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Hub::kDeclineTitleKey))
        ->TMessage(String(Hub::kDeclineMessageKey))
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetHubSearchableList> list = weak.Lock())
                list->DoDeclineInvites();
        }))
        ->Show();
}

void FleetHubSearchableList::DoDeclineInvites()
{
    LockUI(true);
    SetDeclineInteractable(false);
    const int32_t count = declineIds ? declineIds->Count() : 0;
    const Ref<ScriptRuntime::Array<String>> ids = ScriptRuntime::NewArray<String>(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        (*ids)[size_t(i)] = (*declineIds)[i];
    MailboxMessages::DenyList(ids, Callback(this, [](FleetHubSearchableList& list, const Ref<NetMsgResponse>&) { list.DeclineResponse(); }),
                              StandardError());
}

void FleetHubSearchableList::DeclineResponse()
{
    LockUI(false);
    SetJoinState();
    if (openFleetsToggle)
        openFleetsToggle->Set(true, false);
    ListFleets(String(""));
}

Ref<ScriptRuntime::Array<Ref<FleetHubListBoxPrefab>>> FleetHubListBoxPrefab::get_ActiveRows()
{
    return ReravUveruv::Object::FindObjectsOfType<FleetHubListBoxPrefab>();
}

void RegisterFleetHubListClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetHubListBoxPrefab>("", "FleetHubListBoxPrefab")
        .Method<&FleetHubListBoxPrefab::get_ActiveRows>("get_ActiveRows")
        .Property("ActiveRows", "get_ActiveRows")
        .Field("joinButton", &FleetHubListBoxPrefab::joinButton)
        .Field("joinLabel", &FleetHubListBoxPrefab::joinLabel)
        .Field("nameText", &FleetHubListBoxPrefab::nameText)
        .Field("memberCountText", &FleetHubListBoxPrefab::memberCountText)
        .Field("rankText", &FleetHubListBoxPrefab::rankText)
        .Field("minLevelText", &FleetHubListBoxPrefab::minLevelText)
        .Field("descriptionText", &FleetHubListBoxPrefab::descriptionText)
        .Field("starbaseLevelText", &FleetHubListBoxPrefab::starbaseLevelText)
        .Field("starbaseElement", &FleetHubListBoxPrefab::starbaseElement);
    image.Class<FleetHubListPlayerPrefab>("", "FleetHubListPlayerPrefab")
        .Field("nameText", &FleetHubListPlayerPrefab::nameText)
        .Field("activityText", &FleetHubListPlayerPrefab::activityText)
        .Field("rankText", &FleetHubListPlayerPrefab::rankText)
        .Field("inviteButton", &FleetHubListPlayerPrefab::inviteButton)
        .Field("levelText", &FleetHubListPlayerPrefab::levelText)
        .Field("playerId", &FleetHubListPlayerPrefab::playerId);
    image.Class<FleetHubSearchableList>("", "FleetHubSearchableList")
        .Field("heading", &FleetHubSearchableList::heading)
        .Field("subLabel", &FleetHubSearchableList::subLabel)
        .Field("backBtn", &FleetHubSearchableList::backBtn)
        .Field("declineAllBtn", &FleetHubSearchableList::declineAllBtn)
        .Field("listContainer", &FleetHubSearchableList::listContainer)
        .Field("openFleetsToggle", &FleetHubSearchableList::openFleetsToggle)
        .Field("invitesToggle", &FleetHubSearchableList::invitesToggle)
        .Field("searchGrpBtn", &FleetHubSearchableList::searchGrpBtn)
        .Field("tabGrpBtn", &FleetHubSearchableList::tabGrpBtn)
        .Field("listGrpBtn", &FleetHubSearchableList::listGrpBtn)
        .Field("createGrpBtn", &FleetHubSearchableList::createGrpBtn)
        .Field("searchGrp", &FleetHubSearchableList::searchGrp)
        .Field("tabGrp", &FleetHubSearchableList::tabGrp)
        .Field("listGrp", &FleetHubSearchableList::listGrp)
        .Field("createGrp", &FleetHubSearchableList::createGrp)
        .Field("fleetRowPrefab", &FleetHubSearchableList::fleetRowPrefab)
        .Field("playerRowPrefab", &FleetHubSearchableList::playerRowPrefab)
        .Field("inviteMode", &FleetHubSearchableList::inviteMode)
        .Method<&FleetHubSearchableList::Awake>("Awake");
}
}
