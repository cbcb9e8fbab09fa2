#pragma once
// The chat screen (layer 6): a column of categories (the player's chat channels, then the private
// conversations), the messages of the selected one, a text input with its send button, and the
// close button. The categories are built once a history load completes after entering (or at once
// when entering starts none); the game chat is then the selected category.
//
//   ChatContentCategoryPrefab       one category: its label, unread badge and selection mark
//   ChatContentTextItemPrefab       another player's message: name, avatar, time and inspection
//   ChatContentPlayerResponsePrefab one of the player's own messages
//
// Everything a category or the panel adds to the notification client it removes again: a category
// when it is cleaned up or destroyed, the panel when it is left.

#include "game/features/social/chat/ChatModel.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <vector>

namespace Game
{
class LoadingServerPrefab;
class NotificationIcon;
namespace Text
{
class LumitextUI;
}
class WebSprite;

class ChatContentCategoryPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ChatContentCategoryPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> label;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> selectButton;
    ScriptRuntime::String channel;
    ScriptRuntime::String chatType;
    ScriptRuntime::Ref<NotificationIcon> badge;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> selectedMark;
    int64_t removePlayerId = -1; // carried; the remove action goes by channel
    ScriptRuntime::Ref<ReravUveruv::UI::Button> removeButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> removeGroup;

    // Takes the entry's channel and type, its label by type, and its unread count; every type
    // but the game chat's follows received chat.
    void Set(const ScriptRuntime::Ref<ChatInfo>& info);
    // The badge shows the unread count of this category's channel, whichever channel changed.
    void UpdateChatCount(Notification::Sender sender, ScriptRuntime::String channelKey, ScriptRuntime::String type);
    void Cleanup();
    void SetSelected(bool selected);
    void ToggleRemoveChat();
    // Removes this category's private conversation (its channel is the other player's id).
    void RemoveChat();
    bool IsListening() const { return m_Listening; }
    void OnDestroy();

private:
    Notification::ChatReceivedDelegate Listener();
    bool m_Listening = false;
};

class ChatContentTextItemPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ChatContentTextItemPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> messageText;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<WebSprite> avatarImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> inspectButton;
    ScriptRuntime::Ref<Text::LumitextUI> timeText;
    int32_t inspectId = -1; // -1: no player to inspect

    void Set(const ScriptRuntime::Ref<ChatMsg>& message, const ScriptRuntime::Ref<ChatMember>& member);
    // Asks for the sender's public profile and hands it to the player inspector; a failure is
    // logged only.
    void InspectPlayer();
};

class ChatContentPlayerResponsePrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ChatContentPlayerResponsePrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> messageText;
    ScriptRuntime::Ref<Text::LumitextUI> timeText;

    void Set(const ScriptRuntime::Ref<ChatMsg>& message);
};

class ChatPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ChatPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    enum class ViewMode
    {
        All, // rebuild from every kept message of the channel
        New, // append the unread messages
    };

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> sendButton;
    ScriptRuntime::Ref<ChatContentCategoryPrefab> categoryTemplate;
    ScriptRuntime::Ref<ChatContentPlayerResponsePrefab> responseTemplate;
    ScriptRuntime::Ref<ChatContentTextItemPrefab> textItemTemplate;
    ScriptRuntime::Ref<ReravUveruv::Transform> categoryContainer;
    ScriptRuntime::Ref<ReravUveruv::Transform> contentContainer;
    ScriptRuntime::String currentChannel;
    ScriptRuntime::String currentChatType;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> input;
    ScriptRuntime::Ref<LoadingServerPrefab> loadingIndicator;

    int32_t get_Layer() override { return kLayer; }
    void OnEnter() override;
    void OnExit() override;

    // Selects the conversation or channel and shows all its messages.
    void ShowChat(const ScriptRuntime::Ref<ChatInfo>& info);
    void PopulateCategories();
    void SetMessageView(const ScriptRuntime::Ref<ChatContentCategoryPrefab>& category);
    void ViewChatContents(const ScriptRuntime::String& channel, ViewMode mode);
    void SendChatMessage(ScriptRuntime::String text);
    // A history load completed (channel null for an empty or failed one): the categories are
    // built anew, unless the channel is the game chat type's text.
    void HistoryCompleted(ScriptRuntime::String channel);
    // Received chat: appended when it is the selected channel's, else the HUD recounts its badge.
    void OnChatUpdate(Notification::Sender sender, ScriptRuntime::String channelKey, ScriptRuntime::String chatType);

    // The category instances under the container, in order.
    std::vector<ScriptRuntime::Ref<ChatContentCategoryPrefab>> Categories() const;

private:
    void BuildCategories();
    void StopLoading();
    Notification::HistoryComplete HistoryListener();
    Notification::ChatReceivedDelegate ChatListener();
};

void RegisterChatPanelClasses(ScriptRuntime::ImageBuilder& image);
}
