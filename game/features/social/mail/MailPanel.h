#pragma once
// The mailbox screen (layer 6): the list page of the player's messages, one MailItemPrefab each
// with its subject, sender, reward mark and expiry countdown, and the details page of a chosen
// message with its rewards and the buttons its reason allows. Every action is a mailbox request;
// after each successful one the list is loaded again.

#include "game/core/net/NetMsg.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
}

namespace Game
{
class MessageDetails;
class MessageSubject;
class RewardScrollView;
namespace Text
{
class LumitextUI;
}

// The sender line of a message: the sender record's display name, else the game's own line for an
// empty sender name, else the sender name.
ScriptRuntime::String MailSenderLine(const MessageSubject& message);

// One entry of the mail list; its countdown refreshes once a second until expiry.
class MailItemPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MailItemPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> rewardMark;
    ScriptRuntime::Ref<Text::LumitextUI> titleText; // optional
    ScriptRuntime::Ref<Text::LumitextUI> fromText;  // optional
    ScriptRuntime::Ref<ReravUveruv::UI::Button> openButton;
    ScriptRuntime::Ref<Text::LumitextUI> durationText;
    Timestamp expiry;
    float sinceUpdate = 0.0f;

    void Set(const MessageSubject& message);
    void UpdateDurationText();
    void Update();
};

class MailPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MailPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;

    // The button sets of the reasons.
    enum class ButtonKind
    {
        AcceptDeny,
        Dismiss,
        Claim,
    };

    ScriptRuntime::Ref<MailItemPrefab> itemTemplate;
    ScriptRuntime::Ref<Text::LumitextUI> detailTitle;
    ScriptRuntime::Ref<Text::LumitextUI> detailFrom;
    ScriptRuntime::Ref<Text::LumitextUI> detailBody;
    ScriptRuntime::Ref<Text::LumitextUI> primaryLabel;
    ScriptRuntime::Ref<Text::LumitextUI> secondaryLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> primaryButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> secondaryButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> secondaryGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> rewardsArea;
    ScriptRuntime::Ref<ReravUveruv::Transform> listContainer;
    ScriptRuntime::Ref<RewardScrollView> rewardRow;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> detailView;
    ScriptRuntime::Ref<Text::LumitextUI> headerText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> listView;

    int32_t get_Layer() override { return kLayer; }
    void OnEnter() override;
    void OnExit() override;

    // Back to the list page, which is loaded again.
    void ShowMail();
    void DisplayContents(const ScriptRuntime::Ref<MessageDetails>& message);
    void ShowButtons(int64_t messageId, const ScriptRuntime::String& reason, bool hasRewards);

    // The button set of the reason; false for a null reason or one without buttons.
    static bool FindButtonKind(const ScriptRuntime::String& reason, ButtonKind& kind);

private:
    void OnList(const ScriptRuntime::Ref<NetMsgResponse>& response, uint32_t listing);
    using Request = Ref<NetMsg> (*)(int64_t, CallbackDelegate, CallbackDelegate);
    void Act(Request request, int64_t messageId);

    uint32_t m_Listing = 0; // the answer of an earlier list request is dropped
};

void RegisterMailPanelClasses(ScriptRuntime::ImageBuilder& image);
}
