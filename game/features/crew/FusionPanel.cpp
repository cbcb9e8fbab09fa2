#include "game/features/crew/FusionPanel.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CrewScreensProtocol.h"
#include "game/core/protocol/FusionProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewScreenLog.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
namespace Keys = Protocol::Fusion;

namespace
{
bool HonorFlag()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->honorStoreEnabled;
}

void Show(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

template <class C>
void ShowComponent(const Ref<C>& component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

void SetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

String Number(int32_t value) { return String(std::to_string(value)); }

// The localized text formatted over the texts, in order.
String Localized(const char* key, std::initializer_list<String> arguments)
{
    const Ref<LanguageManager::ObjectArray> array = ScriptRuntime::NewArray<Ref<ScriptingObject>>(arguments.size());
    size_t i = 0;
    for (const String& argument : arguments)
        (*array)[i++] = Ref<ScriptingObject>(argument.Get());
    return LanguageManager::Get(String(key), array);
}

int32_t HeldQuantity(const Ref<Item>& item) { return item ? item->quantity : 0; }

// The captain's crew member of the id, or none.
Ref<Crew> Held(int32_t id)
{
    const Ref<Character> captain = Character::Captain();
    return captain && id != 0 ? Ref<Crew>(captain->FindCrew(id)) : nullptr;
}

void ShowCard(const Ref<CrewCard>& card, const Ref<Crew>& crew)
{
    if (card)
        card->set_crew(crew);
}

using FadeList = Ref<ScriptRuntime::Array<Ref<ReravUveruv::CanvasGroup>>>;

// The fade list's groups (none without a list).
std::vector<Ref<ReravUveruv::CanvasGroup>> Groups(const FadeList& list)
{
    return list ? std::vector<Ref<ReravUveruv::CanvasGroup>>(list->begin(), list->end()) : std::vector<Ref<ReravUveruv::CanvasGroup>>();
}
}

// [SECTION] Opening

void FusionPanel::Start()
{
    if (resultElement)
        m_StartPosition = resultElement->get_localPosition();
}

void FusionPanel::Open(const Ref<Crew>& crew, const std::vector<Ref<Crew>>& candidates)
{
    if (!first)
        first = ScriptRuntime::New<FusionCrew>();
    if (!second)
        second = ScriptRuntime::New<FusionCrew>();
    baseCrew = crew;
    SetLabel(baseNameText, crew ? crew->name : String());
    m_Eligible = candidates;
    m_Eligible.insert(m_Eligible.begin(), crew);
    m_Listed = true;
    first->index = 0;
    ShowCard(first->crewCard, crew);
    SetSecondListIndex(1);
    for (const Ref<ReravUveruv::CanvasGroup>& group : Groups(fadeList))
        UIExtensions::SetVisible(group, true);
    if (resultElement)
    {
        resultElement->set_localPosition(m_StartPosition);
        resultElement->set_localScale(Vector3(1, 1, 1));
    }
}

void FusionPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (!first || !second)
        Open(baseCrew, {});
    UpdateItemUI();
    showImmortalMoment = false;
    Show(entryObject, true);
    if (entryParticles)
        entryParticles->Play();

    const WeakRef<FusionPanel> weak(this);
    const auto wire = [weak](const Ref<ReravUveruv::UI::Button>& button, std::function<void(FusionPanel&)> action) {
        if (!button)
            return;
        button->get_onClick()->RemoveAllListeners();
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, action] {
            const Ref<FusionPanel> self = weak.Lock();
            if (self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()) && self->m_Listed)
                action(*self);
        }));
    };
    wire(closeButton, [](FusionPanel& self) { self.OnClose(); });
    wire(fuseButton ? fuseButton->button : nullptr, [](FusionPanel& self) { self.FuseCrew(); });
    UpdateFuseButton();
    const int32_t count = int32_t(m_Eligible.size());
    for (const auto& [slot, enough] : {std::pair{first, count > 2}, std::pair{second, count > 1}})
        for (const Ref<ReravUveruv::UI::Button>& button : {slot->previousButton, slot->nextButton})
            if (button)
                button->set_interactable(enough);
    for (const bool isFirst : {true, false})
    {
        const auto slotOf = [isFirst](FusionPanel& self) -> std::pair<FusionCrew&, FusionCrew&> {
            return isFirst ? std::pair<FusionCrew&, FusionCrew&>{*self.first, *self.second}
                           : std::pair<FusionCrew&, FusionCrew&>{*self.second, *self.first};
        };
        const Ref<FusionCrew> slot = isFirst ? first : second;
        wire(slot->previousButton, [slotOf](FusionPanel& self) {
            auto [mine, other] = slotOf(self);
            self.OnCrewChange(mine, other, -1);
        });
        wire(slot->nextButton, [slotOf](FusionPanel& self) {
            auto [mine, other] = slotOf(self);
            self.OnCrewChange(mine, other, +1);
        });
        wire(slot->shuttleButton, [slotOf](FusionPanel& self) { self.OnCrewAction(slotOf(self).first); });
    }
    OnCrewChange(*first, *second, 0);
    if (m_Listed)
        OnCrewChange(*second, *first, 0);
    if (HonorFlag())
        wire(honorStoreButton, [](FusionPanel& self) { self.GoToHonorStore(); });
    else
    {
        ShowComponent(honorStoreButton, false);
        Show(honorStoreCompanion, false);
    }
}

void FusionPanel::Unwire()
{
    std::vector<Ref<ReravUveruv::UI::Button>> buttons = {closeButton, honorStoreButton, fuseButton ? fuseButton->button : nullptr};
    for (const Ref<FusionCrew>& slot : {first, second})
        if (slot)
            buttons.insert(buttons.end(), {slot->previousButton, slot->nextButton, slot->shuttleButton});
    for (const Ref<ReravUveruv::UI::Button>& button : buttons)
        if (button)
            button->get_onClick()->RemoveAllListeners();
}

void FusionPanel::OnExit()
{
    UIPanel::OnExit();
    Unwire();
    Show(entryObject, false);
    for (const Ref<FusionCrew>& slot : {first, second})
        if (slot)
            ShowCard(slot->crewCard, nullptr);
    ShowComponent(fuseItemDisplay, false);
    m_Eligible.clear();
    m_Listed = false;
    for (const Ref<ReravUveruv::ParticleSystem>& particles : {entryParticles, fusionParticles})
        if (particles)
            particles->Stop();
}

// [SECTION] The slots

Ref<Crew> FusionPanel::CrewOf(const FusionCrew& slot) const
{
    return slot.index >= 0 && slot.index < int32_t(m_Eligible.size()) ? m_Eligible[size_t(slot.index)] : nullptr;
}

bool FusionPanel::get_ShowingFuseItem() const { return second && !CrewOf(*second); }

void FusionPanel::UpdateItemUI()
{
    if (second)
        SetSecondListIndex(second->index);
}

void FusionPanel::SetSecondListIndex(int32_t index)
{
    second->index = index;
    if (index < int32_t(m_Eligible.size()))
    {
        Show(secondCrewObject, true);
        ShowComponent(second->statusText, true);
        if (second->crewCard)
        {
            second->crewCard->get_gameObject()->SetActive(true);
            ShowCard(second->crewCard, m_Eligible[size_t(index)]);
        }
        ShowComponent(fuseItemDisplay, false);
        ShowComponent(honorStoreButton, false);
        return;
    }
    const int32_t maxRarity = baseCrew ? baseCrew->maxRarity : 0;
    const int32_t cost = baseCrew ? baseCrew->get_FuseItemCost() : 0;
    const Ref<Item> item = baseCrew ? baseCrew->FindCompatibleFuseItem() : nullptr;
    if (fuseItemDisplay)
    {
        if (item)
            fuseItemDisplay->Set(item, false, ItemDisplay::ClickAction());
        else
        {
            const Ref<Item> placeholder = ScriptRuntime::New<Item>();
            placeholder->Init();
            placeholder->name = String(Keys::kFuseItemName);
            placeholder->image = ImageRef::New(String(Keys::kFuseItemIconPrefix + std::to_string(maxRarity - 2)));
            placeholder->rarity = maxRarity;
            placeholder->quantity = 0;
            fuseItemDisplay->Set(placeholder, 0, UIColor::Get(kRed), FormatText(Keys::kFuseItemCostFormat, {Number(cost)}), false,
                                 ItemDisplay::ClickAction());
        }
        fuseItemDisplay->get_gameObject()->SetActive(true);
    }
    if (fuseItemQuantity)
    {
        if (item)
        {
            fuseItemQuantity->set_text(FormatText(Protocol::CrewScreens::kCountFormat, {Number(item->quantity), Number(cost)}));
            fuseItemQuantity->set_color(UIColor::Get(item->quantity >= cost ? kWhite : kRed));
        }
        else
        {
            fuseItemQuantity->set_text(FormatText(Keys::kFuseItemCostFormat, {Number(cost)}));
            fuseItemQuantity->set_color(UIColor::Get(kRed));
        }
    }
    ShowComponent(second->statusText, false);
    Show(secondCrewObject, false);
    if (second->crewCard)
    {
        ShowCard(second->crewCard, nullptr);
        second->crewCard->get_gameObject()->SetActive(false);
    }
    ShowComponent(honorStoreButton, true);
    if (fuseItemRarity)
        fuseItemRarity->SetRarity(1, maxRarity);
}

void FusionPanel::OnCrewChange(FusionCrew& slot, FusionCrew& other, int32_t step)
{
    const int32_t count = int32_t(m_Eligible.size());
    const bool isSecond = &slot == second.Get();
    const int32_t n = count + (isSecond && HonorFlag() ? 1 : 0);
    if (n <= 0)
        return;
    const auto next = [n, step](int32_t from) { return ((step + from) % n + n) % n; };
    int32_t index = next(slot.index);
    if (index == other.index && n > 1)
        index = next(index);
    slot.index = index;
    if (isSecond)
        UpdateItemUI();
    if (slotAnimation)
        slotAnimation->Play(String(step == 1 ? Keys::kNextClip : Keys::kPreviousClip));
    bool onShuttle = false;
    if (index < count)
    {
        const Ref<Crew> crew = m_Eligible[size_t(index)];
        ShowCard(slot.crewCard, crew);
        const char* key = Keys::kAvailableKey;
        if (crew && crew->activeLocation.status == CrewActiveStatus(2))
        {
            key = Keys::kOnShuttleKey;
            onShuttle = true;
        }
        else if (crew && crew->passiveLocation.status == CrewPassiveStatus(3))
            key = Keys::kOnStationKey;
        SetLabel(slot.statusText, LanguageManager::Get(String(key)));
    }
    ShowComponent(slot.shuttleButton, onShuttle);
    AfterCrewChange();
}

// [SECTION] The expected result

bool FusionPanel::SameArchetype() const
{
    const Ref<Crew> a = first ? CrewOf(*first) : nullptr;
    const Ref<Crew> b = second ? CrewOf(*second) : nullptr;
    return a && b && a->archetypeId == b->archetypeId;
}

int32_t FusionPanel::ExpectedRarityCross() const
{
    const Ref<Crew> a = first ? CrewOf(*first) : nullptr;
    const Ref<Crew> b = second ? CrewOf(*second) : nullptr;
    return std::max(a ? a->rarity : 0, b ? b->rarity : 0) + 1;
}

int32_t FusionPanel::ExpectedRarity() const
{
    const Ref<Crew> a = first ? CrewOf(*first) : nullptr;
    if (!a)
        return 0;
    if (get_ShowingFuseItem())
        return std::min(a->rarity + 1, a->maxRarity);
    if (SameArchetype())
        return std::min(a->rarity + CrewOf(*second)->rarity, a->maxRarity);
    return ExpectedRarityCross();
}

int32_t FusionPanel::ExpectedRarityOf() const
{
    const Ref<Crew> a = first ? CrewOf(*first) : nullptr;
    if (get_ShowingFuseItem())
        return baseCrew ? baseCrew->maxRarity : 0;
    if (!a)
        return 0;
    return SameArchetype() ? a->maxRarity : a->maxRarity + 1;
}

int32_t FusionPanel::ExpectedLevel() const
{
    const Ref<Crew> a = first ? CrewOf(*first) : nullptr;
    const Ref<Crew> b = second ? CrewOf(*second) : nullptr;
    if (!a)
        return 0;
    return b ? std::max(a->level, b->level) : a->level;
}

void FusionPanel::AfterCrewChange()
{
    SetLabel(expectedLevelText, LanguageManager::Get(String(Keys::kExpectedLevelKey), Number(ExpectedLevel())));
    if (previewRarity)
        previewRarity->SetRarity(ExpectedRarity(), ExpectedRarityOf());
    UpdateFuseButton();
}

void FusionPanel::UpdateFuseButton()
{
    if (!fuseButton)
        return;
    fuseButton->Set(LanguageManager::Get(String(Keys::kFuseLabelKey)), nullptr);
    bool fusable = false;
    if (get_ShowingFuseItem())
    {
        const Ref<Item> item = baseCrew ? baseCrew->FindCompatibleFuseItem() : nullptr;
        fusable = IsCrewFusable(baseCrew) && baseCrew && HeldQuantity(item) >= baseCrew->get_FuseItemCost();
    }
    else
        fusable = first && second && IsCrewFusable(CrewOf(*first)) && IsCrewFusable(CrewOf(*second));
    if (fuseButton->button)
        fuseButton->button->set_interactable(fusable);
}

// [SECTION] Fusing

void FusionPanel::FuseCrew()
{
    const Ref<Crew> a = CrewOf(*first);
    const Ref<Crew> b = CrewOf(*second);
    if (!a)
        return;
    String message;
    if (get_ShowingFuseItem())
        message = Localized(Keys::kFuseItemMessageKey, {a->name, Number(ExpectedRarity()), Number(a->maxRarity), Number(ExpectedLevel()),
                                                       String(Keys::kFuseItemName), Number(baseCrew ? baseCrew->get_FuseItemCost() : 0)});
    else if (!b)
        return;
    else if (SameArchetype())
        message = Localized(b->rarity <= 2 ? Keys::kSameLowMessageKey : Keys::kSameHighMessageKey,
                            {b->name, Number(ExpectedRarity()), Number(b->maxRarity), Number(ExpectedLevel())});
    else
        message = LanguageManager::Get(String(Keys::kCrossMessageKey), a->name, b->name);
    const WeakRef<FusionPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->Title(LanguageManager::Get(String(Keys::kTitleKey)))
        ->Message(message)
        ->ConfirmText(LanguageManager::Get(String(Keys::kFuseLabelKey)))
        ->UseBigConfirm(true)
        ->OnConfirm(Action::From([weak] {
            const Ref<FusionPanel> self = weak.Lock();
            if (self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()) && self->m_Listed)
                self->OnFuseConfirm();
        }))
        ->Show();
}

void FusionPanel::OnFuseConfirm()
{
    const Ref<Crew> a = CrewOf(*first);
    const Ref<Crew> b = CrewOf(*second);
    if (!a)
        return;
    UIMgr::SetUILocked(true);
    if (fuseButton && fuseButton->button)
        fuseButton->button->set_interactable(false);
    m_FusedWithItem = get_ShowingFuseItem();
    m_FusedCross = !m_FusedWithItem && !SameArchetype();
    m_FusedFirst = a->id;
    m_FusedSecond = b ? b->id : 0;
    const WeakRef<FusionPanel> weak(this);
    const CallbackDelegate done = CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
        const Ref<FusionPanel> self = weak.Lock();
        if (self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
            self->OnFuseComplete(response);
        else
            UIMgr::SetUILocked(false);
    });
    const CallbackDelegate failed = ErrorPanel::StandardErrorUnlockCallback();
    if (m_FusedWithItem)
        CrewMessages::FuseWithHonorableCitations(a->id, done, failed);
    else
        CrewMessages::Fuse(a->id, b->id, done, failed);
}

void FusionPanel::OnFuseComplete(const Ref<NetMsgResponse>& response)
{
    UIMgr::SetUILocked(false);
    Ref<Crew> result;
    if (m_FusedCross)
    {
        const Ref<EphemeralCrossFuseResponse> cross = ScriptRuntime::New<EphemeralCrossFuseResponse>();
        cross->crewId = 0;
        if (response)
            response->DeserializeInto(cross.Get());
        result = Held(cross->crewId);
    }
    else
    {
        result = Held(m_FusedFirst);
        if (!result && !m_FusedWithItem)
            result = Held(m_FusedSecond);
    }
    if (!result)
    {
        // Nothing the captain holds: back to the details on the crew member shown last.
        CrewScreenLog::Error(FormatLogLine(Keys::kUnknownResult, {std::to_string(m_FusedFirst), std::to_string(m_FusedSecond)}));
        baseCrew = nullptr;
        Close();
        CrewDetailsPanel::Open(nullptr);
        return;
    }
    baseCrew = result;
    if (result->IsImmortal())
    {
        showImmortalMoment = true;
        CrewDetailsPanel::ImmortalMomentPending() = true;
    }
    StartCoroutine(AnimateFusion(result));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FusionPanel::AnimateFusion(Ref<Crew> result)
{
    if (fusionParticles)
        fusionParticles->Play();
    UISoundMgr::PlayClip(fusionClip);
    for (const Ref<ReravUveruv::CanvasGroup>& group : Groups(fadeList))
        UIExtensions::DOVisible(group, false, kFadeSeconds);
    if (resultElement)
    {
        const WeakRef<ReravUveruv::RectTransform> weak(resultElement);
        Tween::Tweens::To([weak] { const auto rect = weak.Lock(); return rect ? rect->get_anchoredPosition() : Vector2(); },
                          [weak](Vector2 value) {
                              if (const auto rect = weak.Lock())
                                  rect->set_anchoredPosition(value);
                          },
                          Vector2(0, kResultY), kMoveSeconds, Tween::Tweens::IdOf(resultElement.Get()))
            ->SetEase(Tween::Ease::OutExpo);
        Tween::Tweens::Scale(resultElement, Vector3(kResultScale, kResultScale, kResultScale), kMoveSeconds)->SetEase(Tween::Ease::OutExpo);
    }
    co_yield Yielders::Seconds(kWaitSeconds);
    if (const Ref<Character> captain = Character::Captain())
        if (const Ref<OwnedCrew> owned = captain->FindCrew(result ? result->id : 0))
            captain->DispatchCrewFused(owned);
    Close();
    baseCrew = nullptr;
    CrewDetailsPanel::Open(result);
    UISoundMgr::PlayClip(closingClip);
}

// [SECTION] Leaving

void FusionPanel::OnClose()
{
    const Ref<Crew> former = baseCrew;
    Close();
    baseCrew = nullptr;
    CrewDetailsPanel::Open(former);
}

void FusionPanel::GoToHonorStore()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (!manager)
        return;
    manager->GotoPanel<HonorStorePanel>();
    manager->ClosePanel<FusionPanel>();
}

void FusionPanel::OnCrewAction(FusionCrew& slot)
{
    const Ref<Crew> crew = CrewOf(slot);
    if (!crew || crew->activeLocation.status != CrewActiveStatus(2))
        return;
    const Ref<Character> captain = Character::Captain();
    const Ref<OwnedCrew> owned = captain ? captain->FindCrew(crew->id) : nullptr;
    const Ref<Shuttle> shuttle = owned ? captain->FindShuttleAdventureOccupyingCrew(owned) : nullptr;
    if (!shuttle)
        return;
    Close();
    CrewDetailsPanel::Open(baseCrew);
    baseCrew = nullptr;
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (!manager)
        return;
    if (shuttle->state == 2)
        manager->TogglePanel(ScriptRuntime::ClassOf<ShuttleBayPanel>());
    else if (shuttle->state == 1)
    {
        if (const Ref<ShuttlePanel> panel = manager->FindPanel<ShuttlePanel>())
            panel->SetShuttle(shuttle);
        manager->GotoPanel<ShuttlePanel>();
    }
}

void RegisterFusionPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    // The slots are written inside the panel's scene data, each with its own references.
    image.Class<FusionCrew>("", "FusionCrew")
        .Serializable()
        .Field("crewCard", &FusionCrew::crewCard)
        .Field("previousButton", &FusionCrew::previousButton)
        .Field("nextButton", &FusionCrew::nextButton)
        .Field("shuttleButton", &FusionCrew::shuttleButton)
        .Field("statusText", &FusionCrew::statusText);
    image.Class<FusionPanel>("", "FusionPanel")
        .Field("closeButton", &FusionPanel::closeButton)
        .Field("honorStoreButton", &FusionPanel::honorStoreButton)
        .Field("fuseButton", &FusionPanel::fuseButton)
        .Field("first", &FusionPanel::first)
        .Field("second", &FusionPanel::second)
        .Field("fuseItemDisplay", &FusionPanel::fuseItemDisplay)
        .Field("fuseItemQuantity", &FusionPanel::fuseItemQuantity)
        .Field("baseNameText", &FusionPanel::baseNameText)
        .Field("expectedLevelText", &FusionPanel::expectedLevelText)
        .Field("secondCrewObject", &FusionPanel::secondCrewObject)
        .Field("entryObject", &FusionPanel::entryObject)
        .Field("honorStoreCompanion", &FusionPanel::honorStoreCompanion)
        .Field("previewRarity", &FusionPanel::previewRarity)
        .Field("fuseItemRarity", &FusionPanel::fuseItemRarity)
        .Field("slotAnimation", &FusionPanel::slotAnimation)
        .Field("audioSource", &FusionPanel::audioSource)
        .Field("fusionClip", &FusionPanel::fusionClip)
        .Field("closingClip", &FusionPanel::closingClip)
        .Field("changeClip", &FusionPanel::changeClip)
        .Field("entryParticles", &FusionPanel::entryParticles)
        .Field("fusionParticles", &FusionPanel::fusionParticles)
        .Field("fadeList", &FusionPanel::fadeList)
        .Field("resultElement", &FusionPanel::resultElement)
        .Method<&FusionPanel::Start>("Start");
    // The details panel's fuse button opens this screen.
    CrewDetailsPanel::OpenFusion() = [](const Ref<Crew>& crew, const std::vector<Ref<Crew>>& candidates) {
        if (!UIMgr::get_exists())
            return;
        const Ref<UIMgr> manager = UIMgr::get_Instance();
        if (const Ref<FusionPanel> panel = manager->FindPanel<FusionPanel>())
        {
            panel->Open(crew, candidates);
            manager->GotoPanel<FusionPanel>();
        }
        else
            CrewScreenLog::Error("FusionPanel: no fusion panel registered");
    };
}
}
