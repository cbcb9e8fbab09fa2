#include "game/features/social/chat/ChatPanel.h"

#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/config/WebSprite.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/social/Social.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/WWW.h"

#include <string>

namespace Game
{
namespace
{
namespace ChatKeys = Protocol::Chat;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void LogChatPanel(const std::string& text, bool error)
{
    const Ref<ScriptingObject> line(String(text).Get());
    if (error)
        ReravUveruv::Debug::LogError(line);
    else
        ReravUveruv::Debug::Log(line);
}

std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

// Every child detached at once (the container shows its new children in the same frame) and
// destroyed at the end of the frame (a child whose click is running finishes it first).
void DetachAndDestroyChildren(const Ref<ReravUveruv::Transform>& container)
{
    while (IsLiveObject(container.Get()) && container->get_childCount() > 0)
    {
        const Ref<ReravUveruv::Transform> child = container->GetChild(container->get_childCount() - 1);
        if (!child)
            return;
        child->SetParent(nullptr, false);
        ReravUveruv::Object::Destroy(child->get_gameObject());
    }
}

// A live instance of the template under the container, active, its local transform reset.
template <class T>
Ref<T> Place(const Ref<T>& templ, const Ref<ReravUveruv::Transform>& container)
{
    if (!IsLiveObject(templ.Get()) || !IsLiveObject(container.Get()))
        return nullptr;
    const Ref<T> instance = ReravUveruv::Object::Instantiate<T>(templ);
    if (!instance)
        return nullptr;
    const Ref<ReravUveruv::Transform> transform = instance->get_transform();
    transform->SetParent(container, false);
    TransformExtensions::Reset(transform);
    instance->get_gameObject()->SetActive(true);
    return instance;
}

void SetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (IsLiveObject(label.Get()))
        label->set_text(text);
}

void SetGroupShown(const Ref<ReravUveruv::CanvasGroup>& group, bool shown)
{
    if (IsLiveObject(group.Get()))
        group->set_alpha(shown ? 1.0f : 0.0f);
}

// The time label of a message: hidden for a time token of 0 or less.
void ShowTime(const Ref<Text::LumitextUI>& timeText, const ChatMsg& message)
{
    if (!IsLiveObject(timeText.Get()))
        return;
    const bool shown = message.timeToken > 0;
    timeText->get_gameObject()->SetActive(shown);
    if (shown)
        timeText->set_text(LanguageManager::Get(String(ChatKeys::kTimeFormatKey), message.TimeReceivedStr()));
}

// The sender record in the first parameter; null, logged, when there is none or it is no object.
Ref<ChatMember> ReadMember(const ChatMsg& message)
{
    if (!message.parameters || message.parameters->GetLength() == 0 || (*message.parameters)[0].IsNull())
    {
        LogChatPanel(ChatKeys::kNoSenderLog, true);
        return nullptr;
    }
    const std::string text = (*message.parameters)[0].ToUTF8();
    const Json::Value record = Json::Read(text);
    if (!record.IsDict())
    {
        LogChatPanel(ChatKeys::kBadSenderLog + text, true);
        return nullptr;
    }
    const Ref<ChatMember> member = ScriptRuntime::New<ChatMember>();
    JsonSerializable::Deserialize(member.Get(), record, 1);
    return member;
}

// The inspection's two answers, one pair of functions shared by every message (a delegate kept in
// a static would outlive the script runtime).
void OnInspected(Ref<NetMsgResponse> response)
{
    const Ref<PlayerPublic> player = PlayerInspection::ProfileOf(response);
    PlayerInspection::Open(player);
}

void OnInspectFailed(Ref<NetMsgResponse> response)
{
    const Ref<ReravUveruv::WWW> www = response ? response->www : nullptr;
    LogChatPanel(ChatKeys::kInspectFailedLog + (www ? Utf8(www->get_text()) : std::string()), false);
}


// The label format of a chat type that has one (tested in this order), else null.
const char* LabelFormatKey(const std::string& type)
{
    if (type == ChatKeys::kSquadronType)
        return ChatKeys::kSquadronLabelKey;
    if (type == ChatKeys::kFleetType)
        return ChatKeys::kFleetLabelKey;
    if (type == ChatKeys::kLocationType)
        return ChatKeys::kLocationLabelKey;
    if (type == ChatKeys::kEventType)
        return ChatKeys::kEventLabelKey;
    return nullptr;
}
} // namespace

// [SECTION] ChatContentCategoryPrefab

Notification::ChatReceivedDelegate ChatContentCategoryPrefab::Listener()
{
    return Notification::ChatReceivedDelegate::Bind<&ChatContentCategoryPrefab::UpdateChatCount>(Ref<ChatContentCategoryPrefab>(this));
}

void ChatContentCategoryPrefab::Set(const Ref<ChatInfo>& info)
{
    if (!info)
        return;
    channel = info->channel;
    chatType = info->type;
    const std::string type = Utf8(chatType);
    bool listens = true;
    if (Notification::IsGameChat(type))
    {
        SetLabel(label, LanguageManager::Get(String(ChatKeys::kGameChatTitleKey)));
        listens = false;
    }
    else if (const char* format = LabelFormatKey(type))
        SetLabel(label, LanguageManager::Get(String(format), info->name));
    else
        SetLabel(label, info->name);
    const Ref<Notification> note = Notification::get_instance();
    if (listens && note && !m_Listening)
    {
        note->AddChatReceivedListener(Listener());
        m_Listening = true;
    }
    NotificationIcon::SetCountOf(badge, note ? note->NewChatsCount(Utf8(channel)) : 0);
}

void ChatContentCategoryPrefab::UpdateChatCount(Notification::Sender, String, String)
{
    if (!IsLiveObject(this))
        return;
    if (const Ref<Notification> note = Notification::get_instance())
        NotificationIcon::SetCountOf(badge, note->NewChatsCount(Utf8(channel)));
}

void ChatContentCategoryPrefab::Cleanup()
{
    if (!m_Listening)
        return;
    m_Listening = false;
    if (Notification::get_exists())
        Notification::get_instance()->RemoveChatReceivedListener(Listener());
}

void ChatContentCategoryPrefab::OnDestroy() { Cleanup(); }

void ChatContentCategoryPrefab::SetSelected(bool selected) { SetGroupShown(selectedMark, selected); }

void ChatContentCategoryPrefab::ToggleRemoveChat()
{
    if (!IsLiveObject(removeGroup.Get()) || !IsLiveObject(removeButton.Get()))
        return;
    if (removeGroup->get_alpha() != 0.0f)
    {
        removeGroup->set_alpha(0.0f);
        removeButton->get_onClick()->RemoveAllListeners();
        return;
    }
    removeGroup->set_alpha(1.0f);
    const ScriptRuntime::WeakRef<ChatContentCategoryPrefab> weak(this);
    removeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<ChatContentCategoryPrefab> category = weak.Lock(); category && IsLiveObject(category.Get()))
            category->RemoveChat();
    }));
}

void ChatContentCategoryPrefab::RemoveChat()
{
    if (Notification::get_exists())
        Notification::get_instance()->RemovePrivateChat(Utf8(channel));
}

// [SECTION] Message items

void ChatContentTextItemPrefab::Set(const Ref<ChatMsg>& message, const Ref<ChatMember>& member)
{
    if (!message || !member)
        return;
    SetLabel(nameText, member->displayName.IsNull() ? message->senderName : member->displayName);
    SetLabel(messageText, message->message);
    if (member->avatar && IsLiveObject(avatarImage.Get()))
        avatarImage->set_ImageRef(member->avatar->portrait);
    inspectId = member->id;
    ShowTime(timeText, *message);
    if (IsLiveObject(inspectButton.Get()))
    {
        const ScriptRuntime::WeakRef<ChatContentTextItemPrefab> weak(this);
        inspectButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ChatContentTextItemPrefab> item = weak.Lock(); item && IsLiveObject(item.Get()))
                item->InspectPlayer();
        }));
    }
}

void ChatContentTextItemPrefab::InspectPlayer()
{
    if (inspectId == -1)
        return;
    LoginMessages::PlayerInspect(inspectId, CallbackDelegate::From(&OnInspected), CallbackDelegate::From(&OnInspectFailed));
}

void ChatContentPlayerResponsePrefab::Set(const Ref<ChatMsg>& message)
{
    if (!message)
        return;
    SetLabel(messageText, message->message);
    ShowTime(timeText, *message);
}

// [SECTION] ChatPanel

Notification::HistoryComplete ChatPanel::HistoryListener()
{
    return Notification::HistoryComplete::Bind<&ChatPanel::HistoryCompleted>(Ref<ChatPanel>(this));
}

Notification::ChatReceivedDelegate ChatPanel::ChatListener()
{
    return Notification::ChatReceivedDelegate::Bind<&ChatPanel::OnChatUpdate>(Ref<ChatPanel>(this));
}

void ChatPanel::OnEnter()
{
    UIPanel::OnEnter();
    const Ref<Notification> note = Notification::get_instance();
    // Subscribing loads the game chat's history, whose completion builds the categories; without
    // that load (already subscribed, or no game chat known) nothing would, so they are built now.
    const bool historyComing = note && note->_gameChatChannel && !note->_gameChatSubscribed;
    if (note)
    {
        note->AddHistoryCompleteListener(HistoryListener());
        note->SubscribeToGameChat();
    }
    if (IsLiveObject(loadingIndicator.Get()))
    {
        loadingIndicator->get_gameObject()->SetActive(true);
        loadingIndicator->Play(true, true, String());
    }
    currentChannel = String("");
    currentChatType = String("");
    const ScriptRuntime::WeakRef<ChatPanel> weak(this);
    const auto live = [weak]() -> Ref<ChatPanel> {
        const Ref<ChatPanel> panel = weak.Lock();
        return panel && IsLiveObject(panel.Get()) ? panel : nullptr;
    };
    if (IsLiveObject(input.Get()))
    {
        input->set_onEndEdit(ScriptRuntime::New<ReravUveruv::UI::InputField::SubmitEvent>());
        input->get_onEndEdit()->AddListener(ReravUveruv::KorvoAction<String>::From([live](String text) {
            if (const Ref<ChatPanel> panel = live())
                panel->SendChatMessage(text);
        }));
    }
    if (IsLiveObject(sendButton.Get()))
        sendButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([live] {
            if (const Ref<ChatPanel> panel = live())
                panel->SendChatMessage(IsLiveObject(panel->input.Get()) ? panel->input->get_text() : String(""));
        }));
    if (IsLiveObject(closeButton.Get()))
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([] {
            if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                manager->TogglePanel(ScriptRuntime::ClassOf<ChatPanel>());
        }));
    if (!historyComing && get_Entered())
        BuildCategories();
}

void ChatPanel::OnExit()
{
    if (Notification::get_exists())
    {
        const Ref<Notification> note = Notification::get_instance();
        note->RemoveHistoryCompleteListener(HistoryListener());
        for (const Ref<ChatContentCategoryPrefab>& category : Categories())
            category->Cleanup();
        note->UnsubscribeFromGameChat();
        note->RemoveChatReceivedListener(ChatListener());
    }
    else
        for (const Ref<ChatContentCategoryPrefab>& category : Categories())
            category->Cleanup();
    if (IsLiveObject(sendButton.Get()))
        sendButton->get_onClick()->RemoveAllListeners();
    if (IsLiveObject(closeButton.Get()))
        closeButton->get_onClick()->RemoveAllListeners();
    DetachAndDestroyChildren(categoryContainer);
    DetachAndDestroyChildren(contentContainer);
    UIPanel::OnExit();
}

void ChatPanel::ShowChat(const Ref<ChatInfo>& info)
{
    if (!info)
        return;
    currentChannel = info->channel;
    currentChatType = info->type;
    ViewChatContents(currentChannel, ViewMode::All);
}

std::vector<Ref<ChatContentCategoryPrefab>> ChatPanel::Categories() const
{
    std::vector<Ref<ChatContentCategoryPrefab>> categories;
    if (!IsLiveObject(categoryContainer.Get()))
        return categories;
    for (int32_t i = 0; i < categoryContainer->get_childCount(); ++i)
        if (const Ref<ReravUveruv::Transform> child = categoryContainer->GetChild(i))
            if (const Ref<ChatContentCategoryPrefab> category = child->GetComponent<ChatContentCategoryPrefab>())
                categories.push_back(category);
    return categories;
}

void ChatPanel::PopulateCategories()
{
    // The old categories stop listening before they go.
    for (const Ref<ChatContentCategoryPrefab>& category : Categories())
        category->Cleanup();
    DetachAndDestroyChildren(categoryContainer);
    const Ref<ScriptRuntime::List<Ref<ChatInfo>>> list = PushHandlers::Chat::GetChatList();
    const ScriptRuntime::WeakRef<ChatPanel> weakPanel(this);
    for (int32_t i = 0; list && i < list->Count(); ++i)
    {
        const Ref<ChatInfo> entry = (*list)[i];
        const Ref<ChatContentCategoryPrefab> category = Place(categoryTemplate, categoryContainer);
        if (!entry || !category)
            continue;
        category->Set(entry);
        if (IsLiveObject(category->selectButton.Get()))
        {
            const ScriptRuntime::WeakRef<ChatContentCategoryPrefab> weakCategory(category.Get());
            category->selectButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weakPanel, weakCategory] {
                const Ref<ChatPanel> panel = weakPanel.Lock();
                const Ref<ChatContentCategoryPrefab> selected = weakCategory.Lock();
                if (panel && selected && IsLiveObject(panel.Get()) && IsLiveObject(selected.Get()))
                    panel->SetMessageView(selected);
            }));
        }
        if (Notification::IsGameChat(Utf8(category->chatType)))
        {
            SetMessageView(category);
            if (!IsLiveObject(this))
                return;
        }
    }
    if (list)
        list->Clear();
}

void ChatPanel::SetMessageView(const Ref<ChatContentCategoryPrefab>& category)
{
    if (!category)
        return;
    for (const Ref<ChatContentCategoryPrefab>& each : Categories())
        each->SetSelected(each.Get() == category.Get());
    DetachAndDestroyChildren(contentContainer);
    currentChannel = category->channel;
    currentChatType = category->chatType;
    ViewChatContents(currentChannel, ViewMode::All);
}

void ChatPanel::ViewChatContents(const String& channel, ViewMode mode)
{
    const std::string current = Utf8(currentChannel);
    for (const Ref<ChatContentCategoryPrefab>& category : Categories())
        if (Utf8(category->channel) == current)
            NotificationIcon::SetCountOf(category->badge, 0);
    const std::string key = Utf8(channel);
    Notification::ChatList messages;
    if (mode == ViewMode::All)
    {
        messages = PushHandlers::Chat::GetAllChats(key);
        DetachAndDestroyChildren(contentContainer);
    }
    else
        messages = PushHandlers::Chat::GetNewChats(key);
    const Ref<Account> account = Account::get_Instance();
    const int64_t ownId = account ? account->playerId : 0;
    for (const Ref<ChatMsg>& message : messages)
    {
        if (!message)
            continue;
        const Ref<ChatMember> member = ReadMember(*message);
        if (!member)
            continue;
        if (message->senderId != ownId)
        {
            if (const Ref<ChatContentTextItemPrefab> item = Place(textItemTemplate, contentContainer))
                item->Set(message, member);
        }
        else if (const Ref<ChatContentPlayerResponsePrefab> item = Place(responseTemplate, contentContainer))
            item->Set(message);
    }
}

void ChatPanel::SendChatMessage(String text)
{
    if (text.IsNull() || text.Length() == 0)
        return;
    const Ref<Account> account = Account::get_Instance();
    const Ref<Character> captain = account ? account->character : nullptr;
    if (captain && captain->EnsureCharacterName(Ref<UIPanel>(this)))
        PushHandlers::Chat::SendChat(currentChannel, currentChatType, text, 0);
    if (IsLiveObject(this) && IsLiveObject(input.Get()))
        input->set_text(String(""));
}

void ChatPanel::HistoryCompleted(String channel)
{
    if (!IsLiveObject(this) || !get_Entered())
        return;
    if (!channel.IsNull() && Utf8(channel) == ChatKeys::kGameChatType)
        return;
    BuildCategories();
}

void ChatPanel::BuildCategories()
{
    PopulateCategories();
    if (!IsLiveObject(this) || !get_Entered())
        return;
    if (const Ref<Notification> note = Notification::get_instance())
    {
        // Once only, however many loads complete while open.
        note->RemoveChatReceivedListener(ChatListener());
        note->AddChatReceivedListener(ChatListener());
    }
    StopLoading();
}

void ChatPanel::StopLoading()
{
    if (!IsLiveObject(loadingIndicator.Get()))
        return;
    loadingIndicator->Stop();
    loadingIndicator->get_gameObject()->SetActive(false);
}

void ChatPanel::OnChatUpdate(Notification::Sender, String channelKey, String)
{
    if (!IsLiveObject(this) || !get_Entered())
        return;
    if (!channelKey.IsNull() && Utf8(channelKey) == Utf8(currentChannel))
    {
        ViewChatContents(channelKey, ViewMode::New);
        return;
    }
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        if (const Ref<HUD> hud = manager->FindPanel<HUD>())
            hud->OnChatUpdated();
}

void RegisterChatPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ChatContentCategoryPrefab>("", "ChatContentCategoryPrefab")
        .Field("label", &ChatContentCategoryPrefab::label)
        .Field("selectButton", &ChatContentCategoryPrefab::selectButton)
        .Field("channel", &ChatContentCategoryPrefab::channel)
        .Field("chatType", &ChatContentCategoryPrefab::chatType)
        .Field("badge", &ChatContentCategoryPrefab::badge)
        .Field("selectedMark", &ChatContentCategoryPrefab::selectedMark)
        .Field("removePlayerId", &ChatContentCategoryPrefab::removePlayerId)
        .Field("removeButton", &ChatContentCategoryPrefab::removeButton)
        .Field("removeGroup", &ChatContentCategoryPrefab::removeGroup)
        .Method<&ChatContentCategoryPrefab::UpdateChatCount>("UpdateChatCount")
        .Method<&ChatContentCategoryPrefab::SetSelected>("SetSelected")
        .Method<&ChatContentCategoryPrefab::ToggleRemoveChat>("ToggleRemoveChat")
        .Method<&ChatContentCategoryPrefab::RemoveChat>("RemoveChat")
        .Method<&ChatContentCategoryPrefab::OnDestroy>("OnDestroy");
    image.Class<ChatContentTextItemPrefab>("", "ChatContentTextItemPrefab")
        .Field("messageText", &ChatContentTextItemPrefab::messageText)
        .Field("nameText", &ChatContentTextItemPrefab::nameText)
        .Field("avatarImage", &ChatContentTextItemPrefab::avatarImage)
        .Field("inspectButton", &ChatContentTextItemPrefab::inspectButton)
        .Field("timeText", &ChatContentTextItemPrefab::timeText)
        .Field("inspectId", &ChatContentTextItemPrefab::inspectId)
        .Method<&ChatContentTextItemPrefab::InspectPlayer>("InspectPlayer");
    image.Class<ChatContentPlayerResponsePrefab>("", "ChatContentPlayerResponsePrefab")
        .Field("messageText", &ChatContentPlayerResponsePrefab::messageText)
        .Field("timeText", &ChatContentPlayerResponsePrefab::timeText);
    image.Class<ChatPanel>("", "ChatPanel")
        .Field("closeButton", &ChatPanel::closeButton)
        .Field("sendButton", &ChatPanel::sendButton)
        .Field("categoryTemplate", &ChatPanel::categoryTemplate)
        .Field("responseTemplate", &ChatPanel::responseTemplate)
        .Field("textItemTemplate", &ChatPanel::textItemTemplate)
        .Field("categoryContainer", &ChatPanel::categoryContainer)
        .Field("contentContainer", &ChatPanel::contentContainer)
        .Field("currentChannel", &ChatPanel::currentChannel)
        .Field("currentChatType", &ChatPanel::currentChatType)
        .Field("input", &ChatPanel::input)
        .Field("loadingIndicator", &ChatPanel::loadingIndicator)
        .Method<&ChatPanel::HistoryCompleted>("HistoryCompleted")
        .Method<&ChatPanel::OnChatUpdate>("OnChatUpdate");
}
}
