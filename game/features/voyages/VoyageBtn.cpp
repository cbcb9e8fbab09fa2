#include "game/features/voyages/VoyageBtn.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"
#include "game/features/voyages/VoyageService.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Timestamp.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::VoyageScreen;

namespace
{
// Palette entries.
constexpr int32_t kHudWhite = 0;
constexpr int32_t kHudBlue = 8;   // (97, 138, 182)
constexpr int32_t kHudAmber = 15; // (236, 165, 11)
constexpr int32_t kHudRed = 30;   // (198, 60, 28)

// The feature whose unlock level gates the no-voyage badge.
constexpr char kHudVoyagesFeature[] = "voyages";

bool HudAlive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void HudShow(const Ref<ReravUveruv::GameObject>& go, bool shown)
{
    if (HudAlive(go.Get()))
        go->SetActive(shown);
}

template <class C>
void HudShowComponent(const Ref<C>& component, bool shown)
{
    if (HudAlive(component.Get()))
        component->get_gameObject()->SetActive(shown);
}

void HudTint(const Ref<ReravUveruv::GameObject>& frame, int32_t entry)
{
    if (!HudAlive(frame.Get()))
        return;
    if (const Ref<ReravUveruv::UI::Image> image = frame->GetComponent<ReravUveruv::UI::Image>())
        image->set_color(UIColor::Get(entry));
}

void HudSetText(const Ref<ReravUveruv::UI::Text>& text, const String& value)
{
    if (HudAlive(text.Get()))
        text->set_text(value);
}

void HudLocalised(const Ref<ReravUveruv::UI::Text>& text, const char* key) { HudSetText(text, LanguageManager::Get(String(key))); }

void HudPicture(const Ref<WebSprite>& sprite, const char* path)
{
    if (!HudAlive(sprite.Get()))
        return;
    sprite->get_gameObject()->SetActive(true);
    sprite->set_ImageRef(ImageRef::New(String(path)));
}

void HudTintSprite(const Ref<WebSprite>& sprite, int32_t entry)
{
    if (!HudAlive(sprite.Get()))
        return;
    if (const Ref<ReravUveruv::UI::Image> image = sprite->GetComponent<ReravUveruv::UI::Image>())
        image->set_color(UIColor::Get(entry));
}

std::string HudIconPath(const char* asset) { return std::string(Texts::kHudIconBundle) + "/" + asset; }
}

int32_t VoyageBtn::StateForVoyages()
{
    const Ref<VoyageService> service = VoyageService::get_Instance();
    if (const Ref<Voyage> voyage = service->FindActive())
    {
        switch (voyage->state)
        {
        case Voyage::State::Started:
        {
            if (voyage->HasUnresolvedDilemma())
                return HudDilemma;
            const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
            const int32_t threshold = config ? config->voyageButtonThreshold : 0;
            return voyage->hp < threshold ? HudLowHp : HudRunning;
        }
        case Voyage::State::Failed: return HudFailed;
        case Voyage::State::Recalled: return HudReturning;
        case Voyage::State::Completed: return HudComplete;
        default: return HudNone;
        }
    }
    return service->FindCompleted() ? HudComplete : HudNone;
}

void VoyageBtn::SetState()
{
    HudShowComponent(btnIcon, false);
    TransitionHUDState(StateForVoyages());
}

void VoyageBtn::RefreshAll()
{
    if (const auto buttons = ReravUveruv::Object::FindObjectsOfType<VoyageBtn>())
        for (int32_t i = 0; i < int32_t(buttons->GetLength()); ++i)
            if (const Ref<VoyageBtn> button = (*buttons)[size_t(i)]; HudAlive(button.Get()))
                button->SetState();
}

const ScriptRuntime::Delegate<void()>& VoyageBtn::Tick()
{
    if (!m_Tick)
    {
        const ScriptRuntime::WeakRef<VoyageBtn> weak(this);
        m_Tick = ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<VoyageBtn> self = weak.Lock(); HudAlive(self.Get()))
                self->UpdateVHUDTimerText();
        });
    }
    return m_Tick;
}

void VoyageBtn::OnDestroy()
{
    if (m_Tick)
        Notification::remove_EverySecond(m_Tick);
}

void VoyageBtn::ShowShip()
{
    if (!HudAlive(shipIcon.Get()))
        return;
    shipIcon->get_gameObject()->SetActive(true);
    // A ship the captain lacks leaves the picture as it was.
    const Ref<Character> captain = Character::Captain();
    const Ref<Ship> ship = captain && cachedVoyage ? captain->FindShip(cachedVoyage->shipId) : nullptr;
    if (ship && ship->icon)
        shipIcon->set_ImageRef(ship->icon);
}

void VoyageBtn::TransitionHUDState(int32_t state)
{
    hudState = state;
    Notification::remove_EverySecond(Tick());
    cachedVoyage = VoyageService::get_Instance()->FindActive();

    HudShowComponent(shipIcon, false);
    HudShow(accentFrame, false);
    HudShow(hpFrame, false);
    HudShowComponent(hpSlider, false);
    HudShow(badge, false);

    const auto showBadge = [this] {
        HudShow(badge, true);
        if (HudAlive(badge.Get()))
            if (const Ref<ReravUveruv::UI::Text> text = badge->GetComponentInChildren<ReravUveruv::UI::Text>())
                text->set_text(String(Texts::kHudBadgeText));
    };
    const auto accent = [this](int32_t entry) {
        HudShow(accentFrame, true);
        HudTint(accentFrame, entry);
    };
    bool timer = false;
    switch (state)
    {
    case HudNone:
    {
        HudLocalised(titleText, Texts::kHudNoVoyageTitle);
        HudPicture(btnIcon, HudIconPath(Texts::kHudPlusIcon).c_str());
        HudTintSprite(btnIcon, kHudAmber);
        HudLocalised(subtitleText, Texts::kHudNoVoyageLine);
        const Ref<Character> captain = Character::Captain();
        if (captain && captain->IsFeatureUnlocked(String(kHudVoyagesFeature)))
            showBadge();
        accent(kHudAmber);
        break;
    }
    case HudRunning:
        if (cachedVoyage)
            HudSetText(titleText, Timestamp::FormatSecondsFromNow(cachedVoyage->duration));
        ShowShip();
        HudShowComponent(hpSlider, true);
        if (HudAlive(hpSlider.Get()) && cachedVoyage)
            hpSlider->SetValue(cachedVoyage->maxHp != 0 ? float(cachedVoyage->hp) / float(cachedVoyage->maxHp) : 0.0f);
        HudShow(hpFrame, true);
        HudTint(hpFrame, kHudBlue);
        timer = true;
        break;
    case HudDilemma:
        HudLocalised(titleText, Texts::kHudDilemmaTitle);
        HudPicture(shipIcon, HudIconPath(Texts::kHudDilemmaIcon).c_str());
        HudLocalised(subtitleText, Texts::kHudDilemmaLine);
        showBadge();
        accent(kHudAmber);
        break;
    case HudReturning:
        if (cachedVoyage)
            HudSetText(titleText, Timestamp::FormatSecondsFromNow(cachedVoyage->recallTimeLeft));
        ShowShip();
        HudPicture(btnIcon, HudIconPath(Texts::kHudRecallIcon).c_str());
        if (HudAlive(btnIcon.Get()))
            btnIcon->get_transform()->set_eulerAngles(ReravUveruv::Vector3(0, 0, kRecallIconDegrees));
        HudTintSprite(btnIcon, kHudBlue);
        HudLocalised(subtitleText, Texts::kHudReturningLine);
        accent(kHudBlue);
        timer = true;
        break;
    case HudFailed:
    case HudLowHp:
        HudLocalised(titleText, Texts::kHudFailedTitle);
        HudPicture(btnIcon, Texts::kHudAlertImage);
        HudTintSprite(btnIcon, kHudRed);
        if (HudAlive(subtitleText.Get()))
            subtitleText->set_color(UIColor::Get(kHudWhite));
        showBadge();
        HudShowComponent(hpSlider, true);
        if (HudAlive(hpSlider.Get()))
            hpSlider->AnimateToValue(0.0f);
        HudShow(hpFrame, true);
        HudTint(hpFrame, kHudRed);
        break;
    case HudComplete:
        HudLocalised(titleText, Texts::kHudCompleteTitle);
        HudPicture(shipIcon, HudIconPath(Texts::kHudCompleteIcon).c_str());
        HudLocalised(subtitleText, Texts::kHudCompleteLine);
        showBadge();
        accent(kHudAmber);
        break;
    default: Scripting::RaiseDotNetException("System", "NotImplementedException", "%s%d", Texts::kHudStateError, int(state));
    }
    if (timer)
        Notification::add_EverySecond(Tick());
}

void VoyageBtn::UpdateVHUDTimerText()
{
    if (!cachedVoyage)
        return;
    if (hudState == HudReturning)
        HudSetText(titleText, Timestamp::FormatSecondsFromNow(cachedVoyage->recallTimeLeft));
    else if (hudState == HudRunning)
        HudSetText(titleText, Timestamp::FormatSecondsFromNow(cachedVoyage->duration));
}

void RegisterVoyageBtnClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageBtn>("", "VoyageBtn")
        .Field("titleText", &VoyageBtn::titleText)
        .Field("shipIcon", &VoyageBtn::shipIcon)
        .Field("subtitleText", &VoyageBtn::subtitleText)
        .Field("badge", &VoyageBtn::badge)
        .Field("hpSlider", &VoyageBtn::hpSlider)
        .Field("accentFrame", &VoyageBtn::accentFrame)
        .Field("hpFrame", &VoyageBtn::hpFrame)
        .Field("btnIcon", &VoyageBtn::btnIcon)
        .Field("hudState", &VoyageBtn::hudState)
        .Field("cachedVoyage", &VoyageBtn::cachedVoyage)
        .Method<&VoyageBtn::OnDestroy>("OnDestroy");
}
}
