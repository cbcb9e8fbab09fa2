#include "game/features/fleets/FleetEntryPanel.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetViewPanel.h"
#include "game/features/fleets/SquadronPanels.h"
#include "game/features/store/Entitlements.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cwctype>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Panel = Protocol::FleetPanel;
namespace Hub = Protocol::FleetHub;

using namespace FleetHubParts;

namespace
{
String InputText(const Ref<ReravUveruv::UI::InputField>& input) { return input && !input->get_text().IsNull() ? input->get_text() : String(""); }

String UpperInvariant(const String& text)
{
    std::u16string upper(text.IsNull() ? std::u16string_view() : text.Units());
    for (char16_t& unit : upper)
        if (unit < 0xD800 || unit > 0xDFFF)
            unit = char16_t(std::towupper(wint_t(unit)));
    return String(upper);
}

void SetInteractable(const Ref<ReravUveruv::UI::Button>& button, bool interactable)
{
    if (button)
        button->set_interactable(interactable);
}

void Tint(const Ref<ReravUveruv::UI::Button>& tab, int32_t paletteIndex)
{
    if (!tab)
        return;
    if (const Ref<ReravUveruv::UI::Image> image = tab->get_image())
        image->set_color(UIColor::Get(paletteIndex));
}

void ShowStatus(const Ref<Text::LumitextUI>& label, const char* key, bool refused)
{
    if (!label)
        return;
    const float* rgb = refused ? Hub::kRed : Hub::kGreen;
    label->set_color(ReravUveruv::Color(rgb[0], rgb[1], rgb[2]));
    label->set_text(Localized(key));
}

bool OwnsFoundingEntitlement()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->entitlements && account->entitlements->GetOwned().count(Panel::kFoundingEntitlement) != 0;
}

// The enrollment option texts every fleet screen shows, by index.
const char* const kOptionTitles[3] = {Hub::kRestrictedNameKey, Hub::kOpenNameKey, Hub::kClosedNameKey};
const char* const kOptionDescriptions[3] = {Hub::kRestrictedDescriptionKey, Hub::kOpenDescriptionKey, Hub::kClosedDescriptionKey};

CallbackDelegate& JoinRefusedHandler()
{
    static CallbackDelegate s_Handler;
    return s_Handler;
}
[[maybe_unused]] const bool s_JoinHandlerReset =
    (ScriptRuntime::RegisterResetHook("FleetJoinPanel", [] { JoinRefusedHandler() = CallbackDelegate(); }), true);
}

// [SECTION] FleetPanel
bool FleetPanel::SquadronsEnabled()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->squadronsEnabled;
}

void FleetPanel::Start()
{
    Wire(joinTab, this, [](FleetPanel& panel) { panel.ToggleTabs(String(Panel::kJoinTabName)); });
    Wire(createTab, this, [](FleetPanel& panel) { panel.ToggleTabs(String(Panel::kCreateTabName)); });
}

void FleetPanel::OnEnter()
{
    UIPanel::OnEnter();
    // The views find their screen through this: a written scene keeps no link back to it.
    const WeakRef<FleetPanel> self(this);
    if (createView)
        createView->fleetPanel = self;
    if (joinView)
        joinView->fleetPanel = self;
    if (fleetView)
    {
        fleetView->fleetPanel = self;
        // And the fleet view's squadron pages theirs back to it and to each other.
        const WeakRef<FleetViewPanel> view(fleetView.Get());
        if (fleetView->squadronViewPanel)
            fleetView->squadronViewPanel->fleetView = view;
        if (fleetView->squadronCreatePanel)
        {
            fleetView->squadronCreatePanel->fleetView = view;
            fleetView->squadronCreatePanel->squadronPage = WeakRef<SquadronViewPanel>(fleetView->squadronViewPanel.Get());
        }
    }
    ClearListeners(closeButton);
    Wire(closeButton, this, [](FleetPanel& panel) { panel.Close(); });
    CheckFleetStatus();
}

void FleetPanel::OnExit()
{
    ClearListeners(closeButton);
    if (fleetView)
        fleetView->Hide();
    if (joinView)
        joinView->Hide();
    if (createView)
        createView->Hide();
    if (squadronCreatePanel)
        squadronCreatePanel->Hide();
    UIPanel::OnExit();
}

void FleetPanel::CheckFleetStatus()
{
    const Ref<Account> account = Account::get_Instance();
    if (account && account->fleet && account->fleet->id != 0)
    {
        SetFleetState(FleetState::fleetView);
        return;
    }
    joinTabActive = false;
    ToggleTabs(String(Panel::kJoinTabName));
}

void FleetPanel::ToggleTabs(const String& name)
{
    if (joinTabActive && name == String(Panel::kCreateTabName))
    {
        Tint(createTab, Panel::kActiveTabColor);
        Tint(joinTab, Panel::kInactiveTabColor);
        SetFleetState(FleetState::create);
        joinTabActive = false;
    }
    else if (!joinTabActive && name == String(Panel::kJoinTabName))
        SelectJoinTab();
}

void FleetPanel::SelectJoinTab()
{
    Tint(createTab, Panel::kInactiveTabColor);
    Tint(joinTab, Panel::kActiveTabColor);
    SetFleetState(FleetState::join);
    joinTabActive = true;
}

void FleetPanel::SetFleetState(FleetState state)
{
    switch (state)
    {
    case FleetState::join:
        if (createView)
            createView->Hide();
        if (fleetView)
            UIExtensions::SetVisible(fleetView->group, false);
        if (joinView)
            joinView->Show(String(""));
        SetTabsActive(true);
        break;
    case FleetState::create:
        if (createView)
            createView->Show();
        if (fleetView)
            UIExtensions::SetVisible(fleetView->group, false);
        if (joinView)
            joinView->Hide();
        SetTabsActive(true);
        break;
    case FleetState::fleetView:
        if (createView)
            createView->Hide();
        if (fleetView)
            fleetView->Show();
        if (joinView)
            joinView->Hide();
        SetTabsActive(false);
        break;
    }
}

void FleetPanel::SetTabsActive(bool active)
{
    for (const ButtonRef& tab : {joinTab, createTab})
        if (tab)
            tab->get_gameObject()->SetActive(active);
}

void FleetPanel::SearchFleet(const String& text)
{
    if (text.IsEmpty())
        return;
    if (createView)
        createView->Hide();
    if (fleetView)
        UIExtensions::SetVisible(fleetView->group, false);
    if (joinView)
        joinView->Show(text);
    SetTabsActive(true);
}

void FleetPanel::SetHeader(const String& subtitle)
{
    SetText(titleText, Localized(SquadronsEnabled() ? Panel::kTitleSquadronsKey : Panel::kTitleKey));
    SetText(subtitleText, subtitle);
}

// [SECTION] FleetCreatePanel
const char* FleetCreatePanel::FleetTypeName(int32_t type)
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

void FleetCreatePanel::Show()
{
    if (const Ref<FleetPanel> panel = fleetPanel.Lock())
        panel->SetHeader(Localized(Panel::kFleetLabelKey));
    if (!OwnsFoundingEntitlement())
        return;
    UIExtensions::SetVisible(group, true);
    SetFleetOptions();
    CheckFleetName();

    if (nameField && nameField->get_onEndEdit())
    {
        nameField->get_onEndEdit()->RemoveAllListeners();
        const WeakRef<FleetCreatePanel> weak(this);
        nameField->get_onEndEdit()->AddListener(ReravUveruv::KorvoAction<String>::From([weak](String) {
            if (const Ref<FleetCreatePanel> live = weak.Lock())
                live->CheckFleetName();
        }));
    }
    for (const ButtonRef& button : {createButton, optionLeft, optionRight})
        ClearListeners(button);
    Wire(createButton, this, [](FleetCreatePanel& view) { view.ConfirmCreate(); });
    Wire(optionLeft, this, [](FleetCreatePanel& view) { view.FleetOptionsLeft(); });
    Wire(optionRight, this, [](FleetCreatePanel& view) { view.FleetOptionsRight(); });
}

void FleetCreatePanel::Hide()
{
    UIExtensions::SetVisible(group, false);
    ClearListeners(optionLeft);
    ClearListeners(optionRight);
}

void FleetCreatePanel::CheckFleetName()
{
    FleetMessages::CheckName(InputText(nameField), Callback(this, [](FleetCreatePanel& view, const Ref<NetMsgResponse>&) {
                                 SetInteractable(view.createButton, true);
                                 ShowStatus(view.statusText, Panel::kNameAvailableKey, false);
                             }),
                             Callback(this, [](FleetCreatePanel& view, const Ref<NetMsgResponse>&) {
                                 SetInteractable(view.createButton, false);
                                 ShowStatus(view.statusText, Panel::kNameTakenKey, true);
                             }));
}

void FleetCreatePanel::ConfirmCreate()
{
    const std::string message =
        Utf8(Localized(Panel::kCreateMessageLeadKey)) + Utf8(InputText(nameField)) + Utf8(Localized(Panel::kCreateMessageTrailKey));
    const WeakRef<FleetCreatePanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->ConfirmText(Localized(Panel::kCreateConfirmKey))
        ->UseBigConfirm(true)
        ->TTitle(String(Panel::kCreateTitleKey))
        ->Message(String(message))
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FleetCreatePanel> live = weak.Lock())
                live->CreateFleet();
        }))
        ->Show();
}

void FleetCreatePanel::CreateFleet()
{
    LockUI(true);
    const WeakRef<FleetPanel> panel = fleetPanel;
    FleetMessages::CreateFleet(UpperInvariant(InputText(nameField)), String(Panel::kCreateIcon), String(FleetTypeName(fleetType)),
                               String(Panel::kCreateMinLevel), CallbackDelegate::From([panel](Ref<NetMsgResponse>) {
                                   if (const Ref<FleetPanel> live = panel.Lock())
                                       live->SetFleetState(FleetState::fleetView);
                                   LockUI(false);
                               }),
                               StandardError());
}

void FleetCreatePanel::SetFleetOptions()
{
    if (fleetType < 0 || fleetType > 2)
        return;
    SetText(optionTitle, Localized(kOptionTitles[fleetType]));
    SetText(optionDescription, Localized(kOptionDescriptions[fleetType]));
}

void FleetCreatePanel::FleetOptionsLeft()
{
    fleetType = fleetType == 0 ? 2 : fleetType - 1;
    SetFleetOptions();
}

void FleetCreatePanel::FleetOptionsRight()
{
    fleetType = fleetType == 2 ? 0 : fleetType + 1;
    SetFleetOptions();
}

// [SECTION] FleetListBoxPrefab
void FleetListBoxPrefab::Set(const Ref<FleetDetails>& fleet)
{
    if (!fleet)
        return;
    SetText(nameText, UpperInvariant(fleet->name));
    SetText(memberCountText, String(std::to_string(fleet->memberCount)));
    SetText(limitText, String(Panel::kRowLimitText));
    const bool restricted = fleet->enrollment == BasicFleetInfo::EntrollmentIntToString(Protocol::Fleets::kRestrictedState);
    SetText(joinLabel, Localized(restricted ? Hub::kRequestLabelKey : Hub::kJoinLabelKey));
}

// [SECTION] FleetJoinPanel
void FleetJoinPanel::Show(const String& searchText)
{
    if (const Ref<FleetPanel> panel = fleetPanel.Lock())
        panel->SetHeader(Localized(Panel::kFleetLabelKey));
    UIExtensions::SetVisible(group, true);
    ClearListeners(searchButton);
    Wire(searchButton, this, [](FleetJoinPanel& view) { view.ListFleets(InputText(view.searchField)); });
    if (!searchText.IsEmpty() && searchField)
        searchField->set_text(searchText);
    ListFleets(searchText);
}

void FleetJoinPanel::Hide()
{
    UIExtensions::SetVisible(group, false);
    ClearListeners(searchButton);
}

void FleetJoinPanel::ListFleets(const String& text)
{
    TransformExtensions::ClearChildren(listParent);
    FleetMessages::SearchFleet(Protocol::FleetRequest::kSearchStart, Protocol::FleetRequest::kSearchCount, text.IsNull() ? String("") : text,
                               String(Panel::kJoinFilter),
                               Callback(this, [](FleetJoinPanel& view, const Ref<NetMsgResponse>& response) { view.ShowFleets(response); }),
                               StandardError());
}

void FleetJoinPanel::ShowFleets(const Ref<NetMsgResponse>& response)
{
    const Ref<SearchFleetResponse> reply = ScriptRuntime::New<SearchFleetResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    const int32_t count = reply->fleets ? reply->fleets->Count() : 0;
    UIExtensions::SetVisible(nothingFoundGroup, count == 0);
    if (count == 0 || !rowTemplate || !listParent)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<FleetDetails> fleet = (*reply->fleets)[i];
        if (!fleet || fleet->memberCount == fleet->maxMembers)
            continue;
        const Ref<FleetListBoxPrefab> row = ReravUveruv::Object::Instantiate<FleetListBoxPrefab>(rowTemplate);
        if (!row)
            continue;
        row->get_gameObject()->SetActive(true);
        row->Set(fleet);
        row->get_transform()->SetParent(listParent, false);
        TransformExtensions::Reset(row->get_transform());
        const String name = fleet->name;
        const int64_t id = fleet->id;
        ClearListeners(row->joinButton);
        Wire(row->joinButton, this, [name, id](FleetJoinPanel& view) { view.JoinFleet(name, id); });
    }
}

void FleetJoinPanel::JoinFleet(const String& fleetName, int64_t fleetId)
{
    const WeakRef<FleetJoinPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Panel::kJoinTitleKey))
        ->TMessage(String(Panel::kJoinQuestionKey), fleetName)
        ->UseBigConfirm(false)
        ->OnConfirm(Action::From([weak, fleetId] {
            if (const Ref<FleetJoinPanel> live = weak.Lock())
                live->OnConfirmJoined(fleetId);
        }))
        ->Show();
}

void FleetJoinPanel::OnConfirmJoined(int64_t fleetId)
{
    LockUI(true);
    CallbackDelegate& refused = JoinRefusedHandler();
    if (!refused)
        refused = CallbackDelegate::From([](Ref<NetMsgResponse> response) { OnJoinRefused(response); });
    const WeakRef<FleetPanel> panel = fleetPanel;
    FleetMessages::JoinFleet(fleetId, CallbackDelegate::From([panel](Ref<NetMsgResponse>) {
                                 if (const Ref<FleetPanel> live = panel.Lock())
                                     live->SetFleetState(FleetState::fleetView);
                                 LockUI(false);
                             }),
                             refused);
}

void FleetJoinPanel::OnJoinRefused(const Ref<NetMsgResponse>& response)
{
    const std::string body = response && response->www ? Utf8(response->www->get_text()) : std::string();
    if (FleetError::FromBody(body)->code == Panel::kJoinRefusedFull)
        ConfirmationPopupPanel::Build()
            ->UseBigConfirm(true)
            ->TTitle(String(Panel::kJoinFullTitleKey))
            ->TMessage(String(Panel::kJoinFullMessageKey))
            ->ConfirmText(Localized(Panel::kJoinFullOkKey))
            ->Show();
    LockUI(false);
}

// The views before the panel that holds them.
void RegisterFleetEntryPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetCreatePanel>("", "FleetCreatePanel")
        .Field("group", &FleetCreatePanel::group)
        .Field("optionLeft", &FleetCreatePanel::optionLeft)
        .Field("optionRight", &FleetCreatePanel::optionRight)
        .Field("optionTitle", &FleetCreatePanel::optionTitle)
        .Field("optionDescription", &FleetCreatePanel::optionDescription)
        .Field("nameField", &FleetCreatePanel::nameField)
        .Field("statusText", &FleetCreatePanel::statusText)
        .Field("createButton", &FleetCreatePanel::createButton)
        .Field("fleetType", &FleetCreatePanel::fleetType)
        .Method<&FleetCreatePanel::Start>("Start");
    image.Class<FleetListBoxPrefab>("", "FleetListBoxPrefab")
        .Field("joinButton", &FleetListBoxPrefab::joinButton)
        .Field("joinLabel", &FleetListBoxPrefab::joinLabel)
        .Field("nameText", &FleetListBoxPrefab::nameText)
        .Field("memberCountText", &FleetListBoxPrefab::memberCountText)
        .Field("limitText", &FleetListBoxPrefab::limitText);
    image.Class<FleetJoinPanel>("", "FleetJoinPanel")
        .Field("group", &FleetJoinPanel::group)
        .Field("nothingFoundGroup", &FleetJoinPanel::nothingFoundGroup)
        .Field("listParent", &FleetJoinPanel::listParent)
        .Field("rowTemplate", &FleetJoinPanel::rowTemplate)
        .Field("searchButton", &FleetJoinPanel::searchButton)
        .Field("searchField", &FleetJoinPanel::searchField);
    image.Class<FleetIngsigniaButtonPrefab>("", "FleetIngsigniaButtonPrefab");
    image.Class<FleetPanel>("", "FleetPanel")
        .Field("titleText", &FleetPanel::titleText)
        .Field("subtitleText", &FleetPanel::subtitleText)
        .Field("createView", &FleetPanel::createView)
        .Field("fleetView", &FleetPanel::fleetView)
        .Field("joinView", &FleetPanel::joinView)
        .Field("squadronCreatePanel", &FleetPanel::squadronCreatePanel)
        .Field("joinTab", &FleetPanel::joinTab)
        .Field("createTab", &FleetPanel::createTab)
        .Field("closeButton", &FleetPanel::closeButton)
        .Field("joinTabActive", &FleetPanel::joinTabActive)
        .Method<&FleetPanel::Start>("Start");
}
}
