#include "game/ui/framework/FrameworkClasses.h"
#include "game/ui/framework/UIReaction.h"

#include "game/core/account/OAuth2Client.h"
#include "game/core/config/WebSprite.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/AddMultiplePopupPanel.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/LayoutGroupSizeAdjuster.h"
#include "game/ui/framework/Lists.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Tabs.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UIPanelQueue.h"
#include "game/ui/framework/UITooltip.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
void RegisterConfirmationPopupFields()
{
    ScriptRuntime::ClassBuilder<PopupConfirm>(ScriptRuntime::ClassOf<PopupConfirm>())
        .Field("confirmLabel", &PopupConfirm::confirmLabel)
        .Field("cancelLabel", &PopupConfirm::cancelLabel);
    ScriptRuntime::ClassBuilder<ConfirmationPopupPanel>(ScriptRuntime::ClassOf<ConfirmationPopupPanel>())
        .Field("titleText", &ConfirmationPopupPanel::titleText)
        .Field("messageText", &ConfirmationPopupPanel::messageText);
}

void RegisterUIFrameworkClasses(ScriptRuntime::ImageBuilder& image)
{
    OAuth2Client::InstalledStandardError() = [](ScriptRuntime::Ref<NetMsgResponse> response) { ErrorPanel::DoStandardErrorUnlockUI(std::move(response)); };
    RegisterUIReactionClasses(image);
    const uint32_t hook = kMethodPublic | kMethodVirtual;
    image.Class<UIReactionRoot>("", "UIReactionRoot")
        .Attribute<ReravUveruv::RequireComponent>(
            []() -> ScriptingObject* { return ReravUveruv::RequireComponent::Create(ScriptRuntime::ClassOf<ReravUveruv::CanvasGroup>()).Get(); })
        .Field("fadeInTime", &UIReactionRoot::fadeInTime)
        .Field("fadeOutTime", &UIReactionRoot::fadeOutTime)
        .Field("enterSnapshot", &UIReactionRoot::enterSnapshot)
        .Field("exitSnapshot", &UIReactionRoot::exitSnapshot)
        .Field("entered", &UIReactionRoot::entered)
        .Method<&UIReactionRoot::Awake>("Awake", hook);
    image.Class<UIPanel>("", "UIPanel")
        .Field("BlockWorld", &UIPanel::BlockWorld)
        .Field("ExclusiveToLayer", &UIPanel::ExclusiveToLayer)
        .Field("CoversScreen", &UIPanel::CoversScreen)
        .Field("ParticleCamera", &UIPanel::ParticleCamera)
        .Field("escapeEventEnabled", &UIPanel::escapeEventEnabled)
        .Field("onEscape", &UIPanel::onEscape)
        .Field("layer", &UIPanel::layer)
        .Method<&UIPanel::Awake>("Awake", hook)
        .Method<&UIPanel::OnDestroy>("OnDestroy", hook);
    image.Class<UIMgr>("", "UIMgr").Field("isUILocked", &UIMgr::isUILocked).Field("isCoveringWorld", &UIMgr::isCoveringWorld);
    image.Class<AndroidBackButton>("", "AndroidBackButton").Method<&AndroidBackButton::Update>("Update");
    image.Class<ErrorPanel>("", "ErrorPanel")
        .Field("firstButton", &ErrorPanel::firstButton)
        .Field("secondButton", &ErrorPanel::secondButton)
        .Field("supportButton", &ErrorPanel::supportButton)
        .Field("title", &ErrorPanel::title)
        .Field("message", &ErrorPanel::message)
        .Method<&ErrorPanel::Start>("Start");
    image.Class<PopupConfirm>("", "PopupConfirm")
        .Serializable() // kept inline by the popup that holds it
        .Field("confirmButton", &PopupConfirm::confirmButton)
        .Field("cancelButton", &PopupConfirm::cancelButton)
        .Field("root", &PopupConfirm::root);
    image.Class<ConfirmationPopupBuilder>("", "ConfirmationPopupBuilder");
    image.Class<RewardScrollView>("", "RewardScrollView")
        .Field("content", &RewardScrollView::content)
        .Field("tilePrefab", &RewardScrollView::tilePrefab);
    image.Class<ConfirmationPopupPanel>("", "ConfirmationPopupPanel")
        .Field("bigLayout", &ConfirmationPopupPanel::bigLayout)
        .Field("standardLayout", &ConfirmationPopupPanel::standardLayout)
        .Field("rewardView", &ConfirmationPopupPanel::rewardView)
        .Field("shown", &ConfirmationPopupPanel::shown)
        .Method<&ConfirmationPopupPanel::Start>("Start");
    image.Class<ConfirmationScanningPopupPanel>("", "ConfirmationScanningPopupPanel")
        .Field("closeButton", &ConfirmationScanningPopupPanel::closeButton)
        .Field("videoButton", &ConfirmationScanningPopupPanel::videoButton)
        .Field("closeButton2", &ConfirmationScanningPopupPanel::closeButton2)
        .Field("plainContent", &ConfirmationScanningPopupPanel::plainContent)
        .Field("videoContent", &ConfirmationScanningPopupPanel::videoContent)
        .Field("rewardView", &ConfirmationScanningPopupPanel::rewardView)
        .Method<&ConfirmationScanningPopupPanel::Start>("Start");
    image.Class<NotificationInfo>("", "NotificationInfo").Field("title", &NotificationInfo::title);
    image.Class<NotificationPopupPanel>("", "NotificationPopupPanel").Method<&NotificationPopupPanel::Start>("Start");
    image.Class<NotificationPopupBuilder>("", "NotificationPopupBuilder")
        .Field("info", &NotificationPopupBuilder::info)
        .Field("panel", &NotificationPopupBuilder::panel)
        .Field("title", &NotificationPopupBuilder::title);
    image.Class<UIPanelQueue>("", "UIPanelQueue");
    RegisterVirtualListClasses(image);
    RegisterTabClasses(image);
    RegisterLayoutSizeAdjusterClasses(image);
    image.Class<SpriteAtlasInfo>("", "SpriteAtlasInfo").Field("sprites", &SpriteAtlasInfo::sprites).Field("atlas", &SpriteAtlasInfo::atlas);
    RegisterSoundClasses(image);
    RegisterAnimatedWidgetClasses(image);
    RegisterTooltipClasses(image);
}
}
