#include "game/features/social/mail/MailPanel.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/mail/Mailbox.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <unordered_map>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace MailKey = Protocol::Mail;
namespace Screen = Protocol::MailScreen;

namespace
{
std::string Localized(const char* key)
{
    const String text = LanguageManager::Get(String(key));
    return text.IsNull() ? std::string() : text.ToUTF8();
}
std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

void SetText(const Ref<Text::LumitextUI>& label, const std::string& text)
{
    if (label)
        label->set_text(String(text));
}

// Shown: opaque and reachable; hidden: transparent and out of reach.
void ShowGroup(const Ref<ReravUveruv::CanvasGroup>& group, bool shown)
{
    if (!group)
        return;
    group->set_alpha(shown ? 1.0f : 0.0f);
    group->set_interactable(shown);
    group->set_blocksRaycasts(shown);
}

void SetActive(const Ref<ReravUveruv::GameObject>& go, bool active)
{
    if (go)
        go->SetActive(active);
}

// The reasons' button sets, made on first use.
const std::unordered_map<std::u16string, MailPanel::ButtonKind>& ButtonKinds()
{
    static const std::unordered_map<std::u16string, MailPanel::ButtonKind> s_Kinds = [] {
        using Kind = MailPanel::ButtonKind;
        std::unordered_map<std::u16string, Kind> kinds;
        kinds.reserve(10);
        const auto add = [&](const char* reason, Kind kind) { kinds.emplace(std::u16string(String(reason).Units()), kind); };
        for (const char* reason : {MailKey::kReason2, MailKey::kReason4, MailKey::kReason5, MailKey::kReason6, MailKey::kReason7})
            add(reason, Kind::AcceptDeny);
        for (const char* reason : {MailKey::kReason1, MailKey::kReason3, MailKey::kReason12})
            add(reason, Kind::Dismiss);
        add(MailKey::kReason9, Kind::Claim);
        add(MailKey::kReason11, Kind::Claim);
        return kinds;
    }();
    return s_Kinds;
}

// Local time now plus the seconds, in the mailbox's date format.
std::string LocalExpiryDate(int64_t seconds)
{
    constexpr int64_t kTicksPerMs = 10000;
    constexpr int64_t kEpochTicks = 621355968000000000; // 1970-01-01 in ticks since 0001-01-01
    const ScriptRuntime::DateTime at =
        ScriptRuntime::DateTime::FromSecondsAfter(ReravUveruv::SystemClock::get_now().Ticks(), double(seconds), ScriptRuntime::DateTime::kLocal);
    return Utf8(FormatMailboxDate((at.Ticks() - kEpochTicks) / kTicksPerMs));
}
}

String MailSenderLine(const MessageSubject& message)
{
    if (message.sender && !message.sender->displayName.IsEmpty())
        return String(Localized(Screen::kFrom) + Screen::kSeparator + Utf8(message.sender->displayName));
    if (message.fromName.IsEmpty())
        return String(Localized(Screen::kFromGame));
    return String(Localized(Screen::kFrom) + Screen::kSeparator + Utf8(message.fromName));
}

// [SECTION] MailItemPrefab
void MailItemPrefab::Set(const MessageSubject& message)
{
    if (titleText)
        titleText->set_text(message.title);
    SetActive(rewardMark, bool(message.rewards));
    if (message.expiresIn <= 0)
        SetActive(durationText ? durationText->get_gameObject() : nullptr, false);
    else
    {
        expiry = Timestamp::FromOffset(float(message.expiresIn));
        SetActive(durationText ? durationText->get_gameObject() : nullptr, true);
        UpdateDurationText();
    }
    if (fromText)
        fromText->set_text(MailSenderLine(message));
}

void MailItemPrefab::UpdateDurationText()
{
    std::string time = Screen::kTimeFormat;
    time.replace(time.find("{0}"), 3, Utf8(expiry.FormatSecondsFromNow()));
    SetText(durationText, Localized(Screen::kExpiresIn) + time);
}

void MailItemPrefab::Update()
{
    sinceUpdate += ReravUveruv::Time::get_deltaTime();
    if (expiry.get_IsIncomplete() && sinceUpdate >= 1.0f)
    {
        sinceUpdate = 0.0f;
        UpdateDurationText();
    }
}

// [SECTION] MailPanel
bool MailPanel::FindButtonKind(const String& reason, ButtonKind& kind)
{
    if (reason.IsNull())
        return false;
    const auto& kinds = ButtonKinds();
    const auto found = kinds.find(std::u16string(reason.Units()));
    if (found == kinds.end())
        return false;
    kind = found->second;
    return true;
}

void MailPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (closeButton)
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([] {
            if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                manager->TogglePanel(ScriptRuntime::ClassOf<MailPanel>());
        }));
    ShowMail();
}

void MailPanel::OnExit()
{
    UIPanel::OnExit();
    ++m_Listing;
    TransformExtensions::DestroyAllChildren(listContainer);
    if (closeButton)
        closeButton->get_onClick()->RemoveAllListeners();
}

void MailPanel::ShowMail()
{
    ShowGroup(detailView, false);
    SetText(headerText, Localized(Screen::kTitle));
    ShowGroup(listView, true);
    TransformExtensions::DestroyAllChildren(listContainer);
    const WeakRef<MailPanel> weak(this);
    const uint32_t listing = ++m_Listing;
    MailboxMessages::ListWithBody(String(Screen::kCategory), String(Screen::kType), 0, Screen::kListCount,
                                  CallbackDelegate::From([weak, listing](Ref<NetMsgResponse> response) {
                                      if (const Ref<MailPanel> panel = weak.Lock())
                                          panel->OnList(response, listing);
                                  }),
                                  ErrorPanel::StandardErrorUnlockCallback());
}

void MailPanel::OnList(const Ref<NetMsgResponse>& response, uint32_t listing)
{
    // A later listing, or leaving the panel, makes this answer stale.
    if (listing != m_Listing || !get_Entered())
        return;
    const Ref<Mail::ListBodyResponse> list = ScriptRuntime::New<Mail::ListBodyResponse>();
    if (response)
        response->DeserializeInto(list.Get());
    const int32_t count = list->messages ? list->messages->Count() : 0;
    const Ref<Account> account = Account::get_Instance();
    const int32_t received = account && account->mailCounts ? account->mailCounts->get_received() : 0;
    if (count != received)
        MailboxMessages::RefreshCounts();
    if (count == 0)
    {
        ShowGroup(detailView, false);
        SetText(headerText, Localized(Screen::kNoMail));
        ShowGroup(listView, true);
    }
    if (!itemTemplate || !listContainer)
        return;
    const WeakRef<MailPanel> weak(this);
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<MessageDetails> message = (*list->messages)[i];
        if (!message)
            continue;
        const Ref<MailItemPrefab> item = ReravUveruv::Object::Instantiate<MailItemPrefab>(itemTemplate);
        if (!item)
            continue;
        item->get_gameObject()->SetActive(true);
        item->get_transform()->SetParent(listContainer, false);
        TransformExtensions::Reset(item->get_transform());
        item->Set(*message);
        if (item->openButton)
            item->openButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, message] {
                if (const Ref<MailPanel> panel = weak.Lock())
                    panel->DisplayContents(message);
            }));
    }
}

void MailPanel::DisplayContents(const Ref<MessageDetails>& message)
{
    if (!message)
        return;
    if (detailView && detailView->get_alpha() == 0.0f)
    {
        ShowGroup(detailView, true);
        ShowGroup(listView, false);
        SetText(headerText, "");
    }
    if (detailTitle)
        detailTitle->set_text(message->title);
    if (detailFrom)
        detailFrom->set_text(MailSenderLine(*message));
    if (detailBody)
        detailBody->set_text(message->body);
    const bool hasRewards = bool(message->rewards);
    SetActive(rewardsArea, hasRewards);
    if (hasRewards && rewardRow)
        rewardRow->Set(message->rewards->items, true, 0);
    if (hasRewards && message->reason == String(MailKey::kReason11))
    {
        if (detailTitle)
            detailTitle->set_text(message->rewards->rewardTitle);
        SetText(detailBody, Utf8(message->rewards->rewardText) + Screen::kSeparator + Localized(Screen::kExpires) + Screen::kSeparator +
                                LocalExpiryDate(message->expiresIn));
    }
    ShowButtons(message->id, message->reason, hasRewards);
}

void MailPanel::ShowButtons(int64_t messageId, const String& reason, bool hasRewards)
{
    if (secondaryButton)
        secondaryButton->get_onClick()->RemoveAllListeners();
    if (primaryButton)
        primaryButton->get_onClick()->RemoveAllListeners();
    const WeakRef<MailPanel> weak(this);
    const auto wire = [&](const Ref<ReravUveruv::UI::Button>& button, Request request) {
        if (button)
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, request, messageId] {
                if (const Ref<MailPanel> panel = weak.Lock())
                    panel->Act(request, messageId);
            }));
    };
    ButtonKind kind{};
    const bool found = FindButtonKind(reason, kind);
    if (found)
        switch (kind)
        {
        case ButtonKind::AcceptDeny:
            SetText(primaryLabel, Localized(Screen::kAccept));
            wire(primaryButton, &MailboxMessages::Accept);
            SetText(secondaryLabel, Localized(Screen::kDeny));
            wire(secondaryButton, &MailboxMessages::Deny);
            break;
        case ButtonKind::Dismiss:
            SetText(primaryLabel, Localized(Screen::kDismiss));
            wire(primaryButton, &MailboxMessages::Deny);
            break;
        case ButtonKind::Claim:
            SetText(primaryLabel, Localized(Screen::kClaim));
            wire(primaryButton, &MailboxMessages::Accept);
            break;
        }
    ShowGroup(secondaryGroup, found && kind == ButtonKind::AcceptDeny);
    SetActive(rewardsArea, hasRewards || (found && kind == ButtonKind::Claim));
}

void MailPanel::Act(Request request, int64_t messageId)
{
    UIMgr::SetUILocked(true);
    const WeakRef<MailPanel> weak(this);
    request(messageId, CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                UIMgr::SetUILocked(false);
                if (const Ref<MailPanel> panel = weak.Lock(); panel && panel->get_Entered())
                    panel->ShowMail();
            }),
            ErrorPanel::StandardErrorUnlockCallback());
}

void RegisterMailPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MailItemPrefab>("", "MailItemPrefab")
        .Field("rewardMark", &MailItemPrefab::rewardMark)
        .Field("titleText", &MailItemPrefab::titleText)
        .Field("fromText", &MailItemPrefab::fromText)
        .Field("openButton", &MailItemPrefab::openButton)
        .Field("durationText", &MailItemPrefab::durationText)
        .Field("sinceUpdate", &MailItemPrefab::sinceUpdate)
        .Method<&MailItemPrefab::Update>("Update");
    image.Class<MailPanel>("", "MailPanel")
        .Field("itemTemplate", &MailPanel::itemTemplate)
        .Field("detailTitle", &MailPanel::detailTitle)
        .Field("detailFrom", &MailPanel::detailFrom)
        .Field("detailBody", &MailPanel::detailBody)
        .Field("primaryLabel", &MailPanel::primaryLabel)
        .Field("secondaryLabel", &MailPanel::secondaryLabel)
        .Field("primaryButton", &MailPanel::primaryButton)
        .Field("secondaryButton", &MailPanel::secondaryButton)
        .Field("closeButton", &MailPanel::closeButton)
        .Field("secondaryGroup", &MailPanel::secondaryGroup)
        .Field("rewardsArea", &MailPanel::rewardsArea)
        .Field("listContainer", &MailPanel::listContainer)
        .Field("rewardRow", &MailPanel::rewardRow)
        .Field("detailView", &MailPanel::detailView)
        .Field("headerText", &MailPanel::headerText)
        .Field("listView", &MailPanel::listView);
}
}
