#include "game/ui/hud/CaptainInfo.h"

#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/TopHudBar.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
using ReravUveruv::KorvoAction;
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Hud;

namespace
{
void OpenVip()
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<VipPanel>();
}

// The two click handlers every container shares, made on first use.
struct SharedClicks
{
    KorvoAction<> vip, character;
};
SharedClicks& StoredClicks()
{
    static SharedClicks s_Clicks;
    return s_Clicks;
}
[[maybe_unused]] const bool s_ClicksReset = (ScriptRuntime::RegisterResetHook("PlayerInfoContainer.clicks", [] { StoredClicks() = {}; }), true);
const SharedClicks& Clicks()
{
    SharedClicks& clicks = StoredClicks();
    if (clicks.vip.IsNull())
    {
        clicks.vip = KorvoAction<>::From(&OpenVip);
        clicks.character = KorvoAction<>::From(&PlayerInfoContainer::OpenCharacterScreen);
    }
    return clicks;
}

void Wire(const Ref<ReravUveruv::UI::Button>& button, const KorvoAction<>& click)
{
    if (!button)
        return;
    button->get_onClick()->RemoveListener(click);
    button->get_onClick()->AddListener(click);
}

void SetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

// Each handler by identity, for adding and removing.
template <void (PlayerInfoContainer::*Handler)()>
Delegate<void()> Bound(PlayerInfoContainer* self)
{
    return Delegate<void()>::Bind<Handler>(Ref<PlayerInfoContainer>(self));
}
}

bool PlayerInfoContainer::Alive() { return ReravUveruv::Object::IsNativeObjectAlive(this); }

void PlayerInfoContainer::Start()
{
    if (vipButton)
        Wire(vipButton, Clicks().vip);
    OnVipLevelChanged();
    m_Captain = Account::get_Captain();
    OnDisplayNameChanged(); // the name and the avatar
    OnLevelChanged();
    OnXpChanged();
    Account::OnVipLevelChange() += Bound<&PlayerInfoContainer::OnVipLevelChanged>(this);
    if (m_Captain)
    {
        m_Captain->add_LevelChanged(Bound<&PlayerInfoContainer::OnLevelChanged>(this));
        m_Captain->add_XpChanged(Bound<&PlayerInfoContainer::OnXpChanged>(this));
        m_Captain->add_DisplayNameChanged(Bound<&PlayerInfoContainer::OnDisplayNameChanged>(this));
        m_Captain->add_CrewAvatarChanged(Bound<&PlayerInfoContainer::OnCrewAvatarChanged>(this));
    }
    if (characterButton)
    {
        if (const Ref<FeatureUnlockDisplay> lock = characterButton->get_gameObject()->GetComponentInChildren<FeatureUnlockDisplay>(true))
            lock->SetFeatureUnlock(String(Texts::kCharacterFeature));
        Wire(characterButton, Clicks().character);
    }
}

void PlayerInfoContainer::OnDestroy()
{
    Account::OnVipLevelChange() -= Bound<&PlayerInfoContainer::OnVipLevelChanged>(this);
    if (m_Captain)
    {
        m_Captain->remove_LevelChanged(Bound<&PlayerInfoContainer::OnLevelChanged>(this));
        m_Captain->remove_XpChanged(Bound<&PlayerInfoContainer::OnXpChanged>(this));
        m_Captain->remove_DisplayNameChanged(Bound<&PlayerInfoContainer::OnDisplayNameChanged>(this));
        m_Captain->remove_CrewAvatarChanged(Bound<&PlayerInfoContainer::OnCrewAvatarChanged>(this));
    }
    m_Captain = nullptr;
}

void PlayerInfoContainer::OnVipLevelChanged()
{
    if (!Alive() || !vipText)
        return;
    const Ref<Account> account = Account::get_Instance();
    SetText(vipText, String(std::to_string(account ? account->vipLevel : 0)));
}

void PlayerInfoContainer::OnLevelChanged()
{
    if (Alive() && m_Captain)
        SetText(levelText, String(std::to_string(m_Captain->level)));
}

void PlayerInfoContainer::OnXpChanged()
{
    if (!Alive() || !m_Captain || !xpSlider)
        return;
    xpSlider->set_minValue(float(m_Captain->xpLevelStart));
    xpSlider->set_maxValue(float(m_Captain->xpNextLevel));
    xpSlider->set_value(float(m_Captain->xp));
}

void PlayerInfoContainer::OnDisplayNameChanged()
{
    if (!Alive())
        return;
    if (m_Captain)
        SetText(nameText, m_Captain->displayName);
    OnCrewAvatarChanged();
}

void PlayerInfoContainer::OnCrewAvatarChanged()
{
    if (Alive() && m_Captain && avatarDisplay)
        avatarDisplay->set_crewAvatar(m_Captain->crewAvatar);
}

void PlayerInfoContainer::OpenCharacterScreen()
{
    if (!PassFeatureGate(String(Texts::kCharacterFeature), String(Texts::kCharacterLockedKey)))
        return;
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<CharacterPanel>();
}

void SocialHUD::Start()
{
    if (expandButton)
    {
        // The button is the mini chat's own child: its click holds the mini chat weakly.
        if (m_ExpandClick.IsNull())
            m_ExpandClick = KorvoAction<>::From([weak = ScriptRuntime::WeakRef<SocialHUD>(this)] {
                if (const Ref<SocialHUD> self = weak.Lock(); self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
                    self->OnExpandClick();
            });
        expandButton->get_onClick()->RemoveListener(m_ExpandClick);
        expandButton->get_onClick()->AddListener(m_ExpandClick);
    }
    animator = get_gameObject()->GetComponent<ReravUveruv::Animator>();
}

void SocialHUD::OnExpandClick()
{
    if (miniChatOpen)
        CloseMiniChat();
    else
        OpenMiniChat();
    miniChatOpen = !miniChatOpen;
}

void SocialHUD::OpenMiniChat() { FireTrigger(animator, Texts::kMiniChatOpenTrigger); }
void SocialHUD::CloseMiniChat() { FireTrigger(animator, Texts::kMiniChatCloseTrigger); }

void RegisterCaptainInfoClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PlayerInfoContainer>("", "PlayerInfoContainer")
        .Field("characterButton", &PlayerInfoContainer::characterButton)
        .Field("nameText", &PlayerInfoContainer::nameText)
        .Field("levelText", &PlayerInfoContainer::levelText)
        .Field("xpSlider", &PlayerInfoContainer::xpSlider)
        .Field("avatarDisplay", &PlayerInfoContainer::avatarDisplay)
        .Field("vipButton", &PlayerInfoContainer::vipButton)
        .Field("vipText", &PlayerInfoContainer::vipText)
        .Method<&PlayerInfoContainer::Start>("Start")
        .Method<&PlayerInfoContainer::OnDestroy>("OnDestroy")
        .Method<&PlayerInfoContainer::OnVipLevelChanged>("OnVipLevelChanged")
        .Method<&PlayerInfoContainer::OnLevelChanged>("OnLevelChanged")
        .Method<&PlayerInfoContainer::OnXpChanged>("OnXpChanged")
        .Method<&PlayerInfoContainer::OnDisplayNameChanged>("OnDisplayNameChanged")
        .Method<&PlayerInfoContainer::OnCrewAvatarChanged>("OnCrewAvatarChanged");
    image.Class<SocialHUD>("", "SocialHUD")
        .Field("expandButton", &SocialHUD::expandButton)
        .Field("miniChatOpen", &SocialHUD::miniChatOpen)
        .Method<&SocialHUD::Start>("Start")
        .Method<&SocialHUD::OnExpandClick>("OnExpandClick")
        .Method<&SocialHUD::OpenMiniChat>("OpenMiniChat")
        .Method<&SocialHUD::CloseMiniChat>("CloseMiniChat");
}
}
