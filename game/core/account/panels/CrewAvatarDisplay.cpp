#include "game/core/account/panels/CrewAvatarDisplay.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/CrewAvatarProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/Social.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Keys = Protocol::CrewAvatarDisplay;

namespace
{
void SetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

void TintPortrait(const Ref<WebSprite>& sprite, const ReravUveruv::Color& color)
{
    if (!sprite)
        return;
    if (const Ref<ReravUveruv::UI::Image> image = sprite->get_ImageCom())
        image->set_color(color);
}

void Unlock()
{
    UIMgr::SetUILocked(false);
}

// The inspect request's two answers, one pair of functions shared by every display.
void OnInspected(Ref<NetMsgResponse> response)
{
    const Ref<PlayerPublic> profile = PlayerInspection::ProfileOf(response);
    Unlock();
    PlayerInspection::Open(profile);
}

void OnInspectFailed(Ref<NetMsgResponse>) { Unlock(); }
}

void CrewAvatarDisplay::set_crewAvatar(Ref<CrewAvatar> avatar)
{
    crewAvatar = std::move(avatar);
    UpdateUI();
}

void CrewAvatarDisplay::UpdateUI()
{
    if (!crewAvatar)
    {
        if (portraitSprite)
            portraitSprite->set_ImageRef(nullptr);
        return;
    }
    if (portraitSprite && crewAvatar->portrait)
        portraitSprite->set_ImageRef(crewAvatar->portrait);
    SetLabel(nameText, crewAvatar->shortName);
    if (rarityDisplay)
        rarityDisplay->SetRarity(crewAvatar->maxRarity, crewAvatar->maxRarity);
}

void CrewAvatarDisplay::Unavailable()
{
    available = false;
    TintPortrait(portraitSprite, ReravUveruv::Color(0.5f, 0.5f, 0.5f, 1));
    if (inspectButton)
        inspectButton->set_interactable(false);
    if (button)
        button->set_interactable(false);
}

void CrewAvatarDisplay::Available()
{
    available = true;
    TintPortrait(portraitSprite, ReravUveruv::Color(1, 1, 1, 1));
    if (inspectButton)
        inspectButton->set_interactable(true);
    if (button)
        button->set_interactable(true);
}

void CrewAvatarDisplay::SetFromFleetMember(const Ref<FleetMember>& member)
{
    if (!member)
        return;
    set_crewAvatar(member->crewAvatar);
    SetLabel(nameText, member->displayName);
    SetLabel(levelText, String(std::to_string(member->level)));
    AddInspectButton(member->inspectId);
}

void CrewAvatarDisplay::SetFromLeaderboard(const Ref<PlayerBasic>& player)
{
    if (!player)
        return;
    if (!player->avatarImage)
    {
        if (portraitSprite)
            portraitSprite->set_ImageRef(nullptr);
        return;
    }
    SetLabel(levelText, String(std::to_string(player->level)));
    if (portraitSprite)
        portraitSprite->set_ImageRef(player->avatarImage);
    SetLabel(nameText, player->displayName);
    AddInspectButton(player->inspectId);
}

void CrewAvatarDisplay::AddInspectButton(int32_t id)
{
    playerId = id;
    if (!inspectButton)
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(FormatLogLine(Keys::kNoInspectButton, {get_gameObject()->get_name().ToUTF8()})).Get()));
        return;
    }
    inspectButton->get_onClick()->RemoveAllListeners();
    const ScriptRuntime::WeakRef<CrewAvatarDisplay> weak(this);
    inspectButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        const Ref<CrewAvatarDisplay> self = weak.Lock();
        if (self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
            self->Inspect();
    }));
}

void CrewAvatarDisplay::Inspect()
{
    if (playerId == 0)
        return;
    UIMgr::SetUILocked(true);
    LoginMessages::PlayerInspect(playerId, CallbackDelegate::From(&OnInspected), CallbackDelegate::From(&OnInspectFailed));
}

void RegisterCrewAvatarDisplayClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrewAvatarDisplay>("", "CrewAvatarDisplay")
        .Field("nameText", &CrewAvatarDisplay::nameText)
        .Field("levelText", &CrewAvatarDisplay::levelText)
        .Field("portraitSprite", &CrewAvatarDisplay::portraitSprite)
        .Field("rarityDisplay", &CrewAvatarDisplay::rarityDisplay)
        .Field("inspectButton", &CrewAvatarDisplay::inspectButton)
        .Field("button", &CrewAvatarDisplay::button)
        .Field("crewAvatar", &CrewAvatarDisplay::crewAvatar)
        .Field("playerId", &CrewAvatarDisplay::playerId)
        .Field("available", &CrewAvatarDisplay::available);
}
}
