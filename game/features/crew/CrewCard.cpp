#include "game/features/crew/CrewCard.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CrewWidgetProtocol.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/EquipmentSlotPrefab.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/TextFormat.h"
#include "game/util/UIColor.h"
#include "game/util/ImageRef.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::Color;
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Keys = Protocol::CrewWidgets;

namespace
{
void Log(const std::string& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text.c_str()).Get())); }

void SetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

void SetActive(const Ref<ReravUveruv::GameObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

// The tired text colour (203, 113, 101).
Color TiredColor() { return Color(203.0f / 255.0f, 113.0f / 255.0f, 101.0f / 255.0f, 1.0f); }

Color RarityColor(int32_t maxRarity)
{
    const auto& colors = UIColor::rarityColors();
    return maxRarity >= 1 && maxRarity <= UIColor::kRarityCount ? colors[size_t(maxRarity - 1)] : colors[0];
}

String Byte(float channel) { return String(std::to_string(int32_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)))); }
} // namespace

#define KORVO_CARD_HANDLER(method) Delegate<void()>::Bind<&CrewCard::method>(Ref<CrewCard>(this))

// [SECTION] Binding

Ref<Crew> CrewCard::get_crew() const { return m_Crew.Lock(); }

Ref<Text::LumitextUI> CrewCard::get_statusText() const { return m_StatusText; }

void CrewCard::set_crew(const Ref<Crew>& value)
{
    const Ref<Crew> old = m_Crew.Lock();
    if (old.Get() != value.Get())
    {
        ListenNotifications(old, false);
        if (!m_ListenersDetached)
            Listen(old, false);
        m_Crew = ScriptRuntime::WeakRef<Crew>(value.Get());
        ListenNotifications(value, true);
        if (!m_ListenersDetached)
            Listen(value, true);
        OnCrewSet.Invoke();
    }
    InitializeUI();
}

void CrewCard::Listen(const Ref<Crew>& crew, bool on)
{
    if (on == m_Listening || (on && !crew))
        return;
    const Ref<Character> captain = Account::get_Captain();
    if (on)
    {
        crew->Changed += KORVO_CARD_HANDLER(UpdateMutableCrewUI);
        if (captain && equipmentSlots)
            captain->add_ItemCountChanged(KORVO_CARD_HANDLER(SetEquipment));
    }
    else
    {
        // The crew (held weakly) may be gone already; the captain's listener goes all the same.
        if (crew)
            crew->Changed -= KORVO_CARD_HANDLER(UpdateMutableCrewUI);
        if (captain)
            captain->remove_ItemCountChanged(KORVO_CARD_HANDLER(SetEquipment));
    }
    m_Listening = on;
}

void CrewCard::ListenNotifications(const Ref<Crew>& crew, bool on)
{
    if (!notificationIcon || !crew || !crew->get_IsOwned())
        return;
    OwnedCrew* owned = static_cast<OwnedCrew*>(crew.Get());
    if (on)
        owned->NotificationsChanged += KORVO_CARD_HANDLER(UpdateNotifications);
    else
        owned->NotificationsChanged -= KORVO_CARD_HANDLER(UpdateNotifications);
}

void CrewCard::OnEnable()
{
    if (!m_ListenersDetached)
        return;
    m_ListenersDetached = false;
    Listen(m_Crew.Lock(), true);
}

void CrewCard::OnDisable()
{
    m_ListenersDetached = true;
    Listen(m_Crew.Lock(), false);
    StopOverflowTimer();
}

void CrewCard::OnDestroy()
{
    const Ref<Crew> crew = m_Crew.Lock();
    ListenNotifications(crew, false);
    Listen(crew, false);
    StopTired();
}

// [SECTION] Initialisation

void CrewCard::InitializeUI()
{
    m_StatusText = nullptr;
    if (statusRoot && statusRoot->get_transform()->get_childCount() > 0)
        m_StatusText = statusRoot->get_transform()->GetChild(0)->get_gameObject()->GetComponent<Text::LumitextUI>();
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew)
    {
        if (secondImageSprite)
            secondImageSprite->UnloadSprite();
        if (fullBodySprite)
            fullBodySprite->UnloadSprite();
        return;
    }
    if (secondImageSprite && crew->secondImage)
        secondImageSprite->set_ImageRef(crew->secondImage);
    if (fullBodySprite && crew->fullBodyImage)
        fullBodySprite->set_ImageRef(crew->fullBodyImage);
    SetText(shortNameText, crew->shortName);
    SetText(nameText, crew->name);
    ApplySelection();
    SetActive(notOwnedMarker, !crew->get_IsOwned());
    SetActive(favoriteMarker, crew->favorite);
    if (showActiveStatus)
        ShowActiveStatus(crew);
    const int32_t status = int32_t(crew->get_ActiveStatus());
    if (statusTint)
        statusTint->set_color(status != 0 ? inactiveColor : UIColor::Get(0));
    if (immortalBadge)
    {
        const bool immortal = crew->IsImmortal();
        if (immortal)
            immortalBadge->set_ImageRef(ImageRef::New(String(Keys::kImmortalBadgeImage)));
        immortalBadge->get_gameObject()->SetActive(immortal);
    }
    StopOverflowTimer();
    UIExtensions::SetVisible(overflowRoot, crew->get_InOverFlow());
    if (crew->get_InOverFlow())
        ShowOverflowInfo(crew);
    if (button)
        button->set_enabled(!(showActiveStatus && status != 0));
    if (actionDisplay)
    {
        const Ref<Character> captain = Account::get_Captain();
        const Ref<Ship> ship = captain ? captain->get_CurrentShip() : nullptr;
        actionDisplay->Set(crew->action, false, ship.Get());
    }
    if (!m_Crew.Lock())
        return; // a handler above dropped the crew member
    UpdateMutableCrewUI();
    UpdateNotifications();
    UpdateTraitUI();
}

void CrewCard::ShowActiveStatus(const Ref<Crew>& crew)
{
    const int32_t status = int32_t(crew->get_ActiveStatus());
    UIExtensions::SetVisible(statusRoot, status != 0);
    String text("");
    if (status == 2 || status == 4)
        text = LanguageManager::Get(String(Keys::kStatusShuttleKey));
    else if (status == 3 || status == 5)
        text = LanguageManager::Get(String(Keys::kStatusOtherKey));
    else if (status != 0 && status != 1)
        Log(FormatText(Keys::kBadStatus, {String(std::to_string(status))}).ToUTF8());
    SetText(m_StatusText, text);
}

// [SECTION] Refresh

void CrewCard::UpdateMutableCrewUI()
{
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew)
        return;
    SetText(levelText, String(std::to_string(crew->level)));
    if (rarityDisplay)
        rarityDisplay->SetRarity(crew->rarity, crew->maxRarity);
    if (xpBar)
    {
        xpBar->set_value(crew->NormalizedXp());
    }
    SetText(maxLevelText, String(LanguageManager::Get(String(Keys::kMaxLevelKey)).ToUTF8() + std::to_string(crew->maxLevel)));
    SetCardColor(m_Selected ? UIColor::Get(0) : RarityColor(crew->maxRarity));
    SetEquipment();
    UpdateSkillDisplays();
    UpdateNotifications();
}

void CrewCard::ApplySelection()
{
    UIExtensions::SetVisible(selectedHighlight, m_Selected);
    if (selectedPulse)
    {
        selectedPulse->get_gameObject()->SetActive(m_Selected);
        if (m_Selected)
            selectedPulse->StartPulse();
        else
            selectedPulse->StopPulse(true);
    }
}

void CrewCard::set_selected(bool value)
{
    m_Selected = value;
    ApplySelection();
    const Ref<Crew> crew = m_Crew.Lock();
    SetCardColor(value ? UIColor::Get(0) : RarityColor(crew ? crew->maxRarity : 1));
}

void CrewCard::set_equipped(bool value)
{
    m_Equipped = value;
    SetActive(equippedMarker, value);
}

void CrewCard::SetCardColor(Color color)
{
    if (!cardGraphics)
        return;
    for (size_t i = 0; i < cardGraphics->GetLength(); ++i)
        if (const Ref<ReravUveruv::UI::Graphic>& graphic = (*cardGraphics)[i])
            graphic->set_color(color);
}

void CrewCard::SetEquipment()
{
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew)
        return;
    if (equipmentSlots)
        for (size_t i = 0; i < equipmentSlots->GetLength(); ++i)
            if (const Ref<EquipmentSlotPrefab> slot = (*equipmentSlots)[i])
            {
                slot->get_gameObject()->SetActive(true);
                slot->SetSlot(crew, int32_t(i));
            }
    ShowRankPips(rankPips, crew->equipmentRank, kRankSteps);
}

void CrewCard::ShowRankPips(const ArrayOf<ReravUveruv::CanvasGroup>& pips, int32_t rank, int32_t steps)
{
    if (!pips || pips->GetLength() == 0)
        return;
    const int32_t step = steps / int32_t(pips->GetLength());
    for (size_t j = 0; j < pips->GetLength(); ++j)
        UIExtensions::SetVisible((*pips)[j], int32_t(j) * step < rank);
}

void CrewCard::UpdateSkillDisplays()
{
    const Ref<Crew> crew = m_Crew.Lock();
    if (!skillDisplays || !crew)
        return;
    // A copy: a modifier or a display may refill the crew member's cached entries.
    const std::vector<SkillEntry> entries = crew->GetSkillEntries(true);
    const bool tired = crew->get_Tired();
    for (size_t i = 0; i < skillDisplays->GetLength(); ++i)
    {
        const Ref<SkillDisplay> display = (*skillDisplays)[i];
        if (!display)
        {
            ReravUveruv::Debug::LogError(Ref<ScriptingObject>(
                FormatText(Keys::kMissingSkillDisplay, {get_gameObject()->get_name(), String(std::to_string(i))}).Get()));
            break;
        }
        if (i < entries.size())
        {
            const SkillEntry& entry = entries[i];
            display->get_gameObject()->SetActive(true);
            const int32_t value = m_SkillModifier && *m_SkillModifier ? (*m_SkillModifier)(crew, entry.skill) : int32_t(entry.value);
            display->Set(entry.skill, value);
            if (display->HasProficiencyDisplay())
                display->SetProficiency(crew, crew->GetSkill(entry.skill));
        }
        else
            display->get_gameObject()->SetActive(false);
        if (display->valueText)
            display->valueText->set_color(tired ? TiredColor() : UIColor::Get(0));
    }
    if (!tiredIndicator)
        return;
    if (tired)
    {
        UIExtensions::SetVisible(tiredIndicator, true);
        if (m_TiredTweens.empty())
        {
            const auto pulse = Tween::Tweens::Fade(tiredIndicator, kTiredAlpha, kTiredLegSeconds);
            pulse->SetLoops(-1, Tween::LoopType::Yoyo);
            m_TiredTweens.push_back(pulse);
        }
    }
    else
    {
        StopTired();
        UIExtensions::SetVisible(tiredIndicator, false);
    }
}

void CrewCard::StopTired()
{
    for (const Tween::TweenRef& tween : m_TiredTweens)
        tween->Kill();
    m_TiredTweens.clear();
}

bool CrewCard::get_ShowAsTired() const
{
    const Ref<Crew> crew = m_Crew.Lock();
    return crew && crew->get_Tired();
}

void CrewCard::ShowSkillAtIndex(Skill skill, int32_t index)
{
    const Ref<Crew> crew = m_Crew.Lock();
    if (!skillDisplays || !crew || index < 0 || size_t(index) >= skillDisplays->GetLength())
        return;
    if (const Ref<SkillDisplay> display = (*skillDisplays)[size_t(index)])
        display->Set(skill, crew->GetSkill(skill));
}

void CrewCard::SetSkillModifier(std::shared_ptr<SkillModifier> modifier)
{
    if (modifier == m_SkillModifier)
        return;
    m_SkillModifier = std::move(modifier);
    UpdateSkillDisplays();
}

void CrewCard::UpdateNotifications()
{
    const Ref<Crew> crew = m_Crew.Lock();
    if (!notificationIcon || !crew)
        return;
    if (const Ref<CrewNotificationManager> manager = CrewNotificationManager::get_instance())
        notificationIcon->SetCount(manager->CrewNotificationCount(crew));
}

// [SECTION] Traits and status

void CrewCard::HighlightTraits(std::vector<String> traits)
{
    m_HighlightedTraits = std::move(traits);
    m_HasHighlightedTraits = true;
    if (m_Crew.Lock())
        UpdateTraitUI();
}

String CrewCard::BuildTraitText()
{
    const Ref<Crew> crew = m_Crew.Lock();
    if (!crew || !crew->traits)
        return String("");
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    std::string line;
    bool first = true;
    for (int32_t i = 0; i < crew->traits->Count(); ++i)
    {
        const String symbol = (*crew->traits)[i];
        const String name = config ? config->NameForTrait(symbol) : symbol;
        bool highlighted = false;
        for (const String& trait : m_HighlightedTraits)
            highlighted = highlighted || trait == symbol;
        std::string entry;
        if (highlighted)
            entry = FormatText(Keys::kTraitColorFormat, {Byte(highlightColor.r), Byte(highlightColor.g), Byte(highlightColor.b),
                                                         Byte(highlightColor.a), name})
                        .ToUTF8();
        else if (onlyHighlightedTraits)
            continue;
        else
            entry = name.ToUTF8();
        if (!first)
            line += Keys::kTraitSeparator;
        line += entry;
        first = false;
    }
    return String(line);
}

void CrewCard::UpdateTraitUI() { SetText(traitText, BuildTraitText()); }

void CrewCard::SetStatus(const String& text)
{
    const bool shown = !text.IsNull();
    SetActive(statusLabelRoot, shown);
    SetText(statusLabel, shown ? text : String(""));
}

// [SECTION] Overflow

void CrewCard::ShowOverflowInfo(const Ref<Crew>& crew)
{
    SetText(overflowText, LanguageManager::Get(String(Keys::kOverflowKey), crew->shortName));
    SetText(overflowTimerText, crew->overflowTime.FormatSecondsFromNow());
    if (dismissButton)
    {
        dismissButton->get_onClick()->RemoveAllListeners();
        const ScriptRuntime::WeakRef<CrewCard> weak(this);
        dismissButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<CrewCard> card = weak.Lock())
                card->SellCrew();
        }));
    }
    if (fusableMarker && duplicateMarker)
    {
        fusableMarker->SetActive(false);
        duplicateMarker->SetActive(false);
        const int32_t uniqueness = crew->GetUniqueness();
        fusableMarker->SetActive(uniqueness == 1);
        duplicateMarker->SetActive(uniqueness == 2);
    }
    m_OverflowTimerRunning = true;
    if (get_gameObject()->get_activeInHierarchy())
        m_Countdown = StartCoroutine(OverflowCountdown());
}

void CrewCard::StopOverflowTimer()
{
    m_OverflowTimerRunning = false;
    if (m_Countdown)
        StopCoroutine(m_Countdown);
    m_Countdown = nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CrewCard::OverflowCountdown()
{
    while (m_OverflowTimerRunning)
    {
        co_yield Yielders::Seconds(kOverflowTickSeconds);
        const Ref<Crew> crew = m_Crew.Lock();
        if (!crew || crew->overflowTime.get_IsComplete())
        {
            m_OverflowTimerRunning = false;
            break;
        }
        SetText(overflowTimerText, crew->overflowTime.FormatSecondsFromNow());
    }
    m_Countdown = nullptr;
}

void CrewCard::SellCrew()
{
    if (button)
        button->get_onClick()->Invoke();
    // The click above selects the crew member on the details panel, which dismisses it.
    if (const Ref<CrewDetailsPanel> details = CrewDetailsPanel::Find())
        details->SellCrew();
    else
        Log("CrewCard: no crew details panel to dismiss from");
}

// [SECTION] Battle stations

void CrewCardBattleStations::Awake() { card = get_gameObject()->GetComponent<CrewCard>(); }

void CrewCardBattleStations::SetBonus(Skill skill)
{
    if (!bonusDisplay)
        return;
    const Ref<Crew> crew = card ? card->get_crew() : nullptr;
    const bool shown = crew && crew->HasShipBonus() && crew->HasSkill(skill);
    bonusDisplay->get_gameObject()->SetActive(shown);
    if (shown)
        bonusDisplay->Set(skill);
}

void RegisterCrewCardClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrewCard>("", "CrewCard")
        .Field("statusRoot", &CrewCard::statusRoot)
        .Field("statusLabelRoot", &CrewCard::statusLabelRoot)
        .Field("statusLabel", &CrewCard::statusLabel)
        .Field("selectedHighlight", &CrewCard::selectedHighlight)
        .Field("selectedPulse", &CrewCard::selectedPulse)
        .Field("equippedMarker", &CrewCard::equippedMarker)
        .Field("overflowRoot", &CrewCard::overflowRoot)
        .Field("overflowText", &CrewCard::overflowText)
        .Field("overflowTimerText", &CrewCard::overflowTimerText)
        .Field("dismissButton", &CrewCard::dismissButton)
        .Field("fusableMarker", &CrewCard::fusableMarker)
        .Field("duplicateMarker", &CrewCard::duplicateMarker)
        .Field("shortNameText", &CrewCard::shortNameText)
        .Field("nameText", &CrewCard::nameText)
        .Field("levelText", &CrewCard::levelText)
        .Field("maxLevelText", &CrewCard::maxLevelText)
        .Field("traitText", &CrewCard::traitText)
        .Field("secondImageSprite", &CrewCard::secondImageSprite)
        .Field("fullBodySprite", &CrewCard::fullBodySprite)
        .Field("immortalBadge", &CrewCard::immortalBadge)
        .Field("statusTint", &CrewCard::statusTint)
        .Field("xpBar", &CrewCard::xpBar)
        .Field("skillDisplays", &CrewCard::skillDisplays)
        .Field("rankPips", &CrewCard::rankPips)
        .Field("equipmentSlots", &CrewCard::equipmentSlots)
        .Field("rarityDisplay", &CrewCard::rarityDisplay)
        .Field("cardGraphics", &CrewCard::cardGraphics)
        .Field("tiredIndicator", &CrewCard::tiredIndicator)
        .Field("notOwnedMarker", &CrewCard::notOwnedMarker)
        .Field("favoriteMarker", &CrewCard::favoriteMarker)
        .Field("actionDisplay", &CrewCard::actionDisplay)
        .Field("button", &CrewCard::button)
        .Field("notificationIcon", &CrewCard::notificationIcon)
        .Field("onlyHighlightedTraits", &CrewCard::onlyHighlightedTraits)
        .Field("highlightColor", &CrewCard::highlightColor)
        .Field("inactiveColor", &CrewCard::inactiveColor)
        .Method<&CrewCard::OnEnable>("OnEnable")
        .Method<&CrewCard::OnDisable>("OnDisable")
        .Method<&CrewCard::OnDestroy>("OnDestroy")
        .Method<&CrewCard::UpdateMutableCrewUI>("UpdateMutableCrewUI")
        .Method<&CrewCard::UpdateNotifications>("UpdateNotifications")
        .Method<&CrewCard::SetEquipment>("SetEquipment");
    image.Class<CrewCardBattleStations>("", "CrewCardBattleStations")
        .Field("bonusDisplay", &CrewCardBattleStations::bonusDisplay)
        .Field("card", &CrewCardBattleStations::card)
        .Method<&CrewCardBattleStations::Awake>("Awake");
}
}
