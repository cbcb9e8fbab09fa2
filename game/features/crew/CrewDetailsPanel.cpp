#include "game/features/crew/CrewDetailsPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CrewScreensProtocol.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/CrewXpSlider.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/TrainingPopUpPanel.h"
#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/features/items/EquipmentSlotPrefab.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ResultsUI.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::Vector3;
namespace Keys = Protocol::CrewScreens;
namespace UIL = ReravUveruv::UI;

namespace
{
void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text.c_str()).Get())); }

using Results::SetText;

template <class T>
void Show(const T& target, bool shown)
{
    Results::SetActive(target, shown);
}

String Localized(const char* key) { return LanguageManager::Get(String(key)); }

// An informational popup: the title, the message, a big confirm button and nothing to do.
void Inform(const String& title, const String& message)
{
    ConfirmationPopupPanel::Build()->Title(title)->Message(message)->ConfirmText(Localized(Keys::kOkKey))->UseBigConfirm(true)->Show();
}

Ref<PlayerEnvironment> Environment()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->environment : nullptr;
}

bool HonorFlag()
{
    const Ref<PlayerEnvironment> environment = Environment();
    return environment && environment->honorStoreEnabled;
}

bool BuyBackFlag()
{
    const Ref<PlayerEnvironment> environment = Environment();
    return environment && environment->crewBuyBackEnabled;
}

bool Alive(const ScriptingObject* object)
{
    return object && ReravUveruv::Object::IsNativeObjectAlive(static_cast<const ReravUveruv::Object*>(object));
}
}

// [SECTION] Opening

Ref<CrewDetailsPanel> CrewDetailsPanel::Find()
{
    if (!UIMgr::get_exists())
        return nullptr;
    return UIMgr::get_Instance()->FindPanel<CrewDetailsPanel>();
}

void CrewDetailsPanel::Open(const Ref<Crew>& crew)
{
    const Ref<CrewDetailsPanel> panel = Find();
    if (!panel)
    {
        LogError("CrewDetailsPanel.Open: no crew details panel registered");
        return;
    }
    panel->crewToOpen = crew;
    panel->UIPanel::Open();
}

bool& CrewDetailsPanel::ImmortalMomentPending()
{
    static bool pending = false;
    return pending;
}

CrewDetailsPanel::FusionOpener& CrewDetailsPanel::OpenFusion()
{
    static FusionOpener opener;
    return opener;
}

// [SECTION] Life cycle

#define KORVO_DETAILS_HANDLER(method) ReravUveruv::KorvoAction<>::From([weak = WeakRef<CrewDetailsPanel>(this)] { \
    if (const Ref<CrewDetailsPanel> self = weak.Lock())                                                                 \
        self->method();                                                                                                 \
})

void CrewDetailsPanel::Awake()
{
    if (gallery)
        gallery->panel = WeakRef<CrewDetailsPanel>(this);
    if (detailEffects)
        detailEffects->owner = WeakRef<UIPanel>(this);
    UIPanel::Awake();
}

void CrewDetailsPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    const WeakRef<CrewDetailsPanel> weak(this);
    const auto wire = [](const Ref<UIL::Button>& button, ReravUveruv::KorvoAction<> action) {
        if (!button)
            return;
        button->get_onClick()->RemoveAllListeners();
        button->get_onClick()->AddListener(action);
    };
    wire(closeButton, KORVO_DETAILS_HANDLER(Close));
    // The panel's back button is its close button (a written panel keeps no back button).
    if (!backButton)
        backButton = closeButton;
    Show(fuseHighlight, false);
    Show(rankUpHighlight, false);
    if (fusePulse)
        fusePulse->StopPulse(false);
    if (rankUpPulse)
        rankUpPulse->StopPulse(false);
    UpdateUnlockCrewButton();
    if (crewPurchaseButton)
        wire(crewPurchaseButton->button, KORVO_DETAILS_HANDLER(OnCrewMaxIncreasePurchaseClick));
    wire(trainingButton, KORVO_DETAILS_HANDLER(OpenXpTrainingSelector));
    wire(fuseButton, KORVO_DETAILS_HANDLER(OnFuseClick));
    wire(rankUpButton, KORVO_DETAILS_HANDLER(RankUp));
    wire(sellButton, KORVO_DETAILS_HANDLER(SellCrew));
    if (BuyBackFlag())
    {
        if (buyBackToggle)
            buyBackToggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak](bool isOn) {
                if (const Ref<CrewDetailsPanel> self = weak.Lock())
                    self->HandleBuyBackToggleHandle(isOn);
            }));
        if (buyBackButton)
            wire(buyBackButton->button, KORVO_DETAILS_HANDLER(OnBuyBackClick));
    }
    else
    {
        Show(buyBackToggle, false);
        Show(buyBackButton, false);
    }
    if (crewCard && crewCard->equipmentSlots)
        for (size_t i = 0; i < crewCard->equipmentSlots->GetLength(); ++i)
            if (const Ref<EquipmentSlotPrefab>& slot = (*crewCard->equipmentSlots)[i])
                if (const Ref<UIL::Button> button = slot->get_gameObject()->GetComponent<UIL::Button>())
                {
                    button->get_onClick()->RemoveAllListeners();
                    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, index = int32_t(i)] {
                        if (const Ref<CrewDetailsPanel> self = weak.Lock())
                            self->OnEquipmentSlotClick(index);
                    }));
                }
    wire(secondViewButton, ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<CrewDetailsPanel> self = weak.Lock())
        {
            Show(self->secondView, true);
            Show(self->detailsView, false);
        }
    }));
    wire(detailsViewButton, ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<CrewDetailsPanel> self = weak.Lock())
        {
            Show(self->secondView, false);
            Show(self->detailsView, true);
        }
    }));
    SetupSubPanels();
}

void CrewDetailsPanel::SetupSubPanels()
{
    const WeakRef<CrewDetailsPanel> weak(this);
    if (equipPanel)
        equipPanel->add_OnClose(EquipItemPanel::ClosedEvent::From([weak](int32_t) {
            if (const Ref<CrewDetailsPanel> self = weak.Lock(); self && self->picker)
                self->picker->Enter();
        }));
    if (itemGetPanel)
        itemGetPanel->add_OnFollowSource(ItemGetPanel::Event::From([weak] {
            if (const Ref<CrewDetailsPanel> self = weak.Lock())
                self->Close();
        }));
}

void CrewDetailsPanel::OnEnter()
{
    Start();
    if (topHudBar)
        topHudBar->Open(true);
    const Ref<Account> account = Account::get_Instance();
    character = account ? account->character : nullptr;
    SubscribeCharacter(true);
    const WeakRef<CrewDetailsPanel> weak(this);
    if (favoriteToggle)
    {
        favoriteToggle->onValueChanged->RemoveAllListeners();
        favoriteToggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak](bool value) {
            if (const Ref<CrewDetailsPanel> self = weak.Lock())
                self->SetFavorite(value);
        }));
    }
    UpdateCrewCount();
    Show(secondView, false);
    Show(detailsView, true);
    if (galleryButton)
    {
        galleryButton->get_onClick()->RemoveAllListeners();
        galleryButton->get_onClick()->AddListener(KORVO_DETAILS_HANDLER(OpenGallery));
    }
    if (gallery)
        gallery->CloseGallery();
    if (character)
        if (const Ref<OwnedCrew> last = character->FindCrew(lastCrewId))
            crewToOpen = Ref<Crew>(last);
    if (picker)
    {
        picker->Enter();
        SelectCrewPanel::Build(picker)
            .CrewSorter(CrewSorter([](const Ref<Crew>& a, const Ref<Crew>& b) { return CrewSelectorSort(a, b); }))
            .OnSelected([weak](const Ref<Crew>& crew) {
                if (const Ref<CrewDetailsPanel> self = weak.Lock())
                    self->OnCrewSelected(crew);
            })
            .CurrentCrew(crewToOpen)
            .ShowOverflow(true)
            .AutoSelectInitialCrew(true)
            .Show();
    }
    else
        OnCrewSelected(crewToOpen);
    crewToOpen = nullptr;
    if (!get_Entered())
        return; // a selection handler left the panel
    CheckButtonState();
    CheckTrainingButtonState();
    UpdateActionButtonStates();
    if (ImmortalMomentPending())
    {
        ImmortalMomentPending() = false;
        if (detailEffects && currentCrew)
            detailEffects->ImmortalMoment(currentCrew);
    }
}

void CrewDetailsPanel::OnExit()
{
    clearExpirationCoroutine();
    if (topHudBar)
        topHudBar->Close();
    SubscribeCharacter(false);
    Listen(currentCrew, false);
    if (crewCard)
        crewCard->set_crew(nullptr);
    character = nullptr;
    currentCrew = nullptr;
    for (const Ref<UIReactionRoot>& sub : {Ref<UIReactionRoot>(craftingPanel), Ref<UIReactionRoot>(trainingPopup),
                                            Ref<UIReactionRoot>(itemGetPanel)})
        if (sub)
            sub->Exit();
    if (equipPanel)
    {
        equipPanel->Exit();
        equipPanel->Cleanup();
    }
    if (picker)
    {
        picker->Exit();
        picker->Cleanup(true);
    }
    if (favoriteToggle)
        favoriteToggle->onValueChanged->RemoveAllListeners();
    if (galleryButton)
        galleryButton->get_onClick()->RemoveAllListeners();
    if (emptyStateImage)
        if (const Ref<WebSprite> sprite = emptyStateImage->get_gameObject()->GetComponent<WebSprite>())
            sprite->set_ImageRef(nullptr);
    if (buyBackToggle && buyBackToggle->get_isOn())
        buyBackToggle->set_isOn(false);
}

void CrewDetailsPanel::OnEscapePressed()
{
    if (craftingPanel && craftingPanel->get_Entered())
        craftingPanel->GoBackRecipeTree(1, true);
    else if (itemGetPanel && itemGetPanel->get_Entered())
        itemGetPanel->Close();
    else if (equipPanel && equipPanel->get_Entered())
        equipPanel->OnBack();
    else
        UIPanel::OnEscapePressed();
}

void CrewDetailsPanel::SubscribeCharacter(bool on)
{
    if (!character)
        return;
    const WeakRef<CrewDetailsPanel> weak(this);
    using Handler = ScriptRuntime::Delegate<void()>;
    const auto handler = [weak](void (CrewDetailsPanel::*method)()) {
        return Handler::From([weak, method] {
            if (const Ref<CrewDetailsPanel> self = weak.Lock(); self && Alive(self.Get()))
                (self.Get()->*method)();
        });
    };
    if (!on)
    {
        character->CrewCountChanged -= m_CountHandler;
        character->ItemCountChanged -= m_ItemHandler;
        character->CrewLimitChanged -= m_LimitHandler;
        character->NextCostCrewLimitIncreaseChanged -= m_CostHandler;
        return;
    }
    m_CountHandler = handler(&CrewDetailsPanel::UpdateCrewCount);
    m_ItemHandler = handler(&CrewDetailsPanel::OnItemCountChanged);
    m_LimitHandler = handler(&CrewDetailsPanel::OnCrewLimitChanged);
    m_CostHandler = handler(&CrewDetailsPanel::OnNextCostCrewLimitIncreaseChanged);
    character->CrewCountChanged += m_CountHandler;
    character->ItemCountChanged += m_ItemHandler;
    character->CrewLimitChanged += m_LimitHandler;
    character->NextCostCrewLimitIncreaseChanged += m_CostHandler;
}

void CrewDetailsPanel::Listen(const Ref<Crew>& crew, bool on)
{
    if (!crew)
        return;
    if (!on)
    {
        crew->Changed -= m_ChangedHandler;
        return;
    }
    const WeakRef<CrewDetailsPanel> weak(this);
    m_ChangedHandler = ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<CrewDetailsPanel> self = weak.Lock(); self && Alive(self.Get()))
            self->UpdateCrewDetails();
    });
    crew->Changed += m_ChangedHandler;
}

// [SECTION] Selection

void CrewDetailsPanel::OnCrewSelected(const Ref<Crew>& crew)
{
    _updateVisibiliyOfNoneObjectForBuyBack();
    if (crew.Get() == currentCrew.Get())
        return;
    Listen(currentCrew, false);
    currentCrew = crew;
    if (crewCard)
        crewCard->set_crew(crew);
    if (crew)
    {
        lastCrewId = crew->id;
        Listen(crew, true);
        UpdateCrewDetails();
        if (!get_Entered() || currentCrew.Get() != crew.Get())
            return; // an update handler moved on
    }
    else
        lastCrewId = 0;
    ShowOverflowAndBuyBack();
}

void CrewDetailsPanel::OpenGallery()
{
    if (gallery)
        gallery->OpenGallery(currentCrew);
}

int32_t CrewDetailsPanel::CrewSelectorSort(const Ref<Crew>& a, const Ref<Crew>& b)
{
    if (!a || !b)
        return a ? -1 : (b ? 1 : 0);
    const auto compare = [](int32_t x, int32_t y) { return x < y ? -1 : (x > y ? 1 : 0); };
    const Ref<CrewNotificationManager> notifications = CrewNotificationManager::get_instance();
    const auto count = [&](const Ref<Crew>& crew) { return notifications ? notifications->CrewNotificationCount(crew) : 0; };
    const int32_t keys[][2] = {
        {b->get_Available(), a->get_Available()}, {b->favorite, a->favorite}, {count(b), count(a)},
        {b->level, a->level},                     {b->maxRarity, a->maxRarity}, {b->rarity, a->rarity},
    };
    for (const auto& key : keys)
        if (const int32_t order = compare(key[0], key[1]))
            return order;
    return 0;
}

void CrewDetailsPanel::UpdateCrewDetails()
{
    const Ref<Crew> crew = currentCrew;
    if (!crew)
        return;
    CheckButtonState();
    if (trainingButton)
        trainingButton->set_interactable(!crew->XpSaturated());
    // Traits and the cap achievement.
    std::string traits = Localized(Keys::kTraitsHeaderKey).ToUTF8();
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (crew->traits)
        for (int32_t i = 0; i < crew->traits->Count(); ++i)
        {
            const String& id = (*crew->traits)[i];
            const String name = config ? config->NameForTrait(id) : id;
            traits += (i ? Keys::kTraitSeparator : " ") + (name.IsNull() ? std::string() : name.ToUTF8());
        }
    SetText(traitsLabel, String(traits));
    SetText(secondViewName, crew->name.IsNull() ? String("") : crew->name);
    SetText(secondViewFlavor, crew->flavor.IsNull() ? String("") : crew->flavor);
    if (secondViewPortrait)
        secondViewPortrait->set_ImageRef(crew->portrait);
    if (crew->capAchievement)
    {
        const std::string name = crew->capAchievement->name.IsNull() ? std::string() : crew->capAchievement->name.ToUTF8();
        SetText(maxDetailsLabel, String(Localized(Keys::kMaxDetailsHeaderKey).ToUTF8() + " " + name + Keys::kMaxDetailsSeparator +
                                        crew->capAchievement->FormatDate().ToUTF8()));
        Show(maxDetailsObject, true);
    }
    else
    {
        Show(maxDetailsObject, false);
        SetText(maxDetailsLabel, String(""));
    }
    // Fusion.
    const bool fusable = crew->rarity != crew->maxRarity || !crew->FindCrewToFuse(true).empty();
    Show(fuseButton, fusable);
    if (fusionPreviewGroup)
        fusionPreviewGroup->set_alpha(fusable ? 1.0f : 0.0f);
    if (fusable && fusionPreview)
        fusionPreview->SetRarity(crew->rarity + 1, crew->rarity + 1);
    SetText(fusionPreviewLabel, Localized(fusable ? Keys::kFusePreviewKey : Keys::kFuseMaxedKey));
    // Immortality.
    const bool immortal = crew->IsImmortal();
    Show(immortalMarker, immortal);
    if (kindImage)
        kindImage->set_ImageRef(immortal ? immortalSprite : normalSprite);
    if (crewCard)
        Show(crewCard->xpSlider, !immortal);
    Show(lockMarker, !crew->get_PassiveIdle() || !crew->get_ActiveIdle() || crew->favorite);
    if (favoriteToggle)
    {
        favoriteToggle->onValueChanged->RemoveAllListeners();
        favoriteToggle->Set(crew->favorite, false);
        const WeakRef<CrewDetailsPanel> weak(this);
        favoriteToggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak](bool value) {
            if (const Ref<CrewDetailsPanel> self = weak.Lock())
                self->SetFavorite(value);
        }));
    }
}

// [SECTION] Button states

void CrewDetailsPanel::SetButtonColors(const Ref<UIL::Button>& button, bool attention)
{
    if (!button)
        return;
    UIL::ColorBlock colors = button->get_colors();
    colors.set_highlightedColor(UIColor::Get(attention ? kAttentionHighlighted : kDefaultHighlighted));
    colors.set_normalColor(UIColor::Get(attention ? kAttentionNormal : kDefaultNormal));
    button->set_colors(colors);
}

void CrewDetailsPanel::CheckButtonState()
{
    const Ref<Crew> crew = currentCrew;
    if (!crew)
        return;
    const auto highlight = [this](const Ref<UIL::Button>& button, const Ref<ReravUveruv::GameObject>& marker, const Ref<UIPulse>& pulse,
                                  bool attention) {
        SetButtonColors(button, attention);
        Show(marker, attention);
        if (!pulse)
            return;
        if (attention)
            pulse->StartPulse();
        else
            pulse->StopPulse(false);
    };
    const bool belowMax = crew->equipmentRank < crew->maxEquipmentRank;
    highlight(rankUpButton, rankUpHighlight, rankUpPulse, crew->AreEquipmentSlotsFull() && belowMax);
    if (rankUpButton)
        rankUpButton->set_interactable(belowMax);
    highlight(fuseButton, fuseHighlight, fusePulse, CanFuseWithAvailableItem() || !crew->FindCrewToFuse(true).empty());
}

bool CrewDetailsPanel::CanFuseWithAvailableItem()
{
    const Ref<Crew> crew = currentCrew;
    if (!crew || !HonorFlag() || crew->rarity >= crew->maxRarity)
        return false;
    const Ref<Item> item = crew->FindCompatibleFuseItem();
    return item && item->quantity >= crew->get_FuseItemCost();
}

void CrewDetailsPanel::CheckTrainingButtonState()
{
    bool held = false;
    if (character && character->items)
        for (int32_t i = 0; i < character->items->Count() && !held; ++i)
            if (const Ref<Item>& item = (*character->items)[i])
                held = item->type == ItemType(kExperienceTrainingType);
    SetButtonColors(trainingButton, held);
}

void CrewDetailsPanel::UpdateCrewCount()
{
    if (!character)
        return;
    const int32_t count = character->CrewCountWithOverFlow();
    SetText(crewCountLabel, FormatText(count > character->crewLimit ? Keys::kCountOverFormat : Keys::kCountFormat,
                                       {String(std::to_string(count)), String(std::to_string(character->crewLimit))}));
    // A crew member the server deleted leaves the picker, which selects the one now at its index.
    if (currentCrew && !character->FindCrew(currentCrew->id))
    {
        if (picker)
        {
            picker->OnCrewCountChanged();
            picker->ReselectLastIndex();
        }
        if (currentCrew && !character->FindCrew(currentCrew->id))
            OnCrewSelected(nullptr);
    }
}

void CrewDetailsPanel::UpdateUnlockCrewButton()
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<Character> captain = character ? character : (account ? account->character : nullptr);
    if (!crewPurchaseButton || !captain)
        return;
    crewPurchaseButton->Set(LanguageManager::Get(String(Keys::kUnlockCrewKey), String(std::to_string(captain->crewLimitIncrement))),
                            captain->nextCrewLimitCost);
}

void CrewDetailsPanel::UpdateActionButtonStates()
{
    Show(crewPurchaseContainer, false);
    const auto setup = [this](const char* key, void (CrewDetailsPanel::*method)()) {
        SetText(actionLabel, Localized(key));
        if (!actionButton)
            return;
        actionButton->get_onClick()->RemoveAllListeners();
        const WeakRef<CrewDetailsPanel> weak(this);
        actionButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, method] {
            if (const Ref<CrewDetailsPanel> self = weak.Lock())
                (self.Get()->*method)();
        }));
    };
    setup(Keys::kMoreCrewKey, &CrewDetailsPanel::OnMoreCrewClick);
    if (!character)
        return;
    if (character->nextCrewLimitCost)
        Show(crewPurchaseContainer, true);
    else if (character->CrewCountWithOverFlow() >= character->crewLimit)
        setup(Keys::kMoreVeltriumKey, &CrewDetailsPanel::OnMoreVeltriumClick);
}

void CrewDetailsPanel::OnItemCountChanged() { CheckTrainingButtonState(); }

void CrewDetailsPanel::OnCrewLimitChanged()
{
    UpdateCrewCount();
    UpdateActionButtonStates();
    _updateVisibiliyOfNoneObjectForBuyBack();
}

void CrewDetailsPanel::OnNextCostCrewLimitIncreaseChanged()
{
    UpdateUnlockCrewButton();
    UpdateActionButtonStates();
}

// [SECTION] Actions

void CrewDetailsPanel::RankUp()
{
    const Ref<Crew> crew = currentCrew;
    if (!crew)
        return;
    if (crew->get_AtMaxEquipmentRank())
        Inform(Localized(Keys::kRankMaxTitleKey), Localized(Keys::kRankMaxMessageKey));
    else if (crew->AreEquipmentSlotsFull())
    {
        CrewMessages::RankUp(crew->id, CallbackDelegate::From([](Ref<NetMsgResponse>) {}),
                             ErrorPanel::StandardErrorCallback());
        if (rankUpParticles)
            rankUpParticles->Play();
    }
    else
        Inform(Localized(Keys::kRankSlotsTitleKey), Localized(Keys::kRankSlotsMessageKey));
}

void CrewDetailsPanel::OnFuseClick()
{
    const Ref<Crew> crew = currentCrew;
    if (!crew)
        return;
    const std::vector<Ref<Crew>> candidates = crew->FindCrewToFuse(true);
    if (candidates.empty() && !HonorFlag())
    {
        ConfirmationPopupPanel::Build()
            ->Title(Localized(Keys::kNoFuseTitleKey))
            ->Message(LanguageManager::Get(String(Keys::kNoFuseMessageKey), crew->name))
            ->UseBigConfirm(true)
            ->ConfirmText(Localized(Keys::kMoreCrewKey))
            ->OnConfirm(Action::From([] {
                StoreFront::OpenLayout(String(Keys::kCrewStoreLayout), nullptr);
                if (UIMgr::get_exists())
                    UIMgr::get_Instance()->ClosePanel<CrewDetailsPanel>();
            }))
            ->Show();
        Close();
        return;
    }
    Close();
    if (OpenFusion())
        OpenFusion()(crew, candidates);
    else
        LogError("CrewDetailsPanel: no fusion screen to open");
}

void CrewDetailsPanel::OpenXpTrainingSelector()
{
    if (trainingPopup && !trainingPopup->get_Entered())
        trainingPopup->Open(currentCrew);
}

void CrewDetailsPanel::SetFavorite(bool value)
{
    const Ref<Crew> crew = currentCrew;
    if (!crew)
        return;
    const WeakRef<CrewDetailsPanel> weak(this);
    CrewMessages::SetFavorite(crew->id, value, CallbackDelegate::From([weak, value](Ref<NetMsgResponse>) {
                                  const Ref<CrewDetailsPanel> self = weak.Lock();
                                  if (!self || !Alive(self.Get()))
                                      return;
                                  if (self->favoriteToggle)
                                      self->favoriteToggle->Set(value, false);
                                  if (self->picker)
                                      self->picker->UpdateCrewFavorites();
                              }),
                              ErrorPanel::StandardErrorCallback());
}

void CrewDetailsPanel::OnEquipmentSlotClick(int32_t index) { OpenEquip(index); }

void CrewDetailsPanel::OpenEquip(int32_t slotIndex)
{
    if (!equipPanel || !currentCrew)
        return;
    equipPanel->Open(EquipPanelContext::Make(currentCrew, slotIndex));
    for (const Ref<UIReactionRoot>& sub : {Ref<UIReactionRoot>(craftingPanel), Ref<UIReactionRoot>(itemGetPanel),
                                            Ref<UIReactionRoot>(picker), Ref<UIReactionRoot>(trainingPopup)})
        if (sub)
            sub->Exit();
}

void CrewDetailsPanel::ShowCrew(const Ref<Crew>& crew)
{
    if (picker)
        picker->SelectCrew(crew, false);
    if (currentCrew.Get() != crew.Get())
        OnCrewSelected(crew);
}

void CrewDetailsPanel::OnMoreCrewClick()
{
    Close();
    // The store's close button brings the details back.
    StoreFront::OpenLayout(String(Keys::kCrewStoreLayout), Action::From([] {
                               if (UIMgr::get_exists())
                                   UIMgr::get_Instance()->GotoPanel<CrewDetailsPanel>();
                           }));
}

void CrewDetailsPanel::OnMoreVeltriumClick()
{
    Close();
    if (Account::RmtEnabled())
        CurrencyStorePanel::OpenCurrency();
    else
        Inform(Localized(Keys::kVeltriumTitleKey), Localized(Keys::kVeltriumMessageKey));
}

void CrewDetailsPanel::OnCrewMaxIncreasePurchaseClick()
{
    if (!character || !character->crewLimitPurchasable)
        return;
    if (!character->nextCrewLimitCost || character->nextCrewLimitCost->amount < 0)
    {
        LogError(Keys::kNoCrewLimitCost);
        return;
    }
    PurchasePopupPanel::Build()
        .Message(LanguageManager::Get(String(Keys::kCrewLimitPurchaseKey), String(std::to_string(character->crewLimitIncrement))))
        .DisableKaironTimerText()
        .Cost(character->nextCrewLimitCost)
        .OnCompletion([] {
            CrewMessages::PurchaseCrewLimitIncrease(CallbackDelegate::From([](Ref<NetMsgResponse>) {}),
                                                    ErrorPanel::StandardErrorCallback());
        })
        .Show();
}

// [SECTION] Dismissal and buy back

bool CrewDetailsPanel::HonorValueOfCrew(const Crew& crew, const Character& captain, int32_t& value)
{
    value = 0;
    const int32_t length = captain.crewSellValues ? int32_t(captain.crewSellValues->GetLength()) : 0;
    if (crew.maxRarity < 1 || crew.maxRarity > length)
    {
        LogError(FormatText(Keys::kHonorTableFault, {String(std::to_string(crew.maxRarity)), String(std::to_string(length))}).ToUTF8());
        return false;
    }
    const int32_t entry = (*captain.crewSellValues)[size_t(crew.maxRarity - 1)];
    if (entry < 0)
    {
        LogError(FormatText(Keys::kHonorTableFault, {String(std::to_string(crew.maxRarity)), String(std::to_string(length))}).ToUTF8());
        return false;
    }
    value = crew.rarity * entry;
    return true;
}

void CrewDetailsPanel::SellCrew()
{
    crewBeingSold = currentCrew;
    const Ref<Crew> crew = currentCrew;
    if (!crew || !character)
        return;
    const String title = Localized(Keys::kDismissTitleKey);
    if (!crew->get_PassiveIdle())
        return Inform(title, Localized(Keys::kDismissPassiveKey));
    if (!crew->get_ActiveIdle())
        return Inform(title, Localized(crew->activeLocation.status == CrewActiveStatus(3) ? Keys::kDismissActive3Key : Keys::kDismissActiveKey));
    if (crew->favorite)
        return Inform(title, Localized(Keys::kDismissFavoriteKey));
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const int32_t minimum = config ? config->sellCrewThreshold : -1;
    if (minimum < 0)
    {
        LogError(FormatText(Keys::kMinimumFault, {String(std::to_string(minimum))}).ToUTF8());
        return Inform(Localized(Keys::kDismissMinimumTitleKey), Localized(Keys::kDismissMinimumKey));
    }
    if (character->CrewCountWithOverFlow() <= minimum)
        return Inform(Localized(Keys::kDismissMinimumTitleKey), Localized(Keys::kDismissMinimumKey));
    const WeakRef<CrewDetailsPanel> weak(this);
    const int32_t crewId = crew->id;
    const Action send = Action::From([weak, crewId] {
        const Ref<CrewDetailsPanel> self = weak.Lock();
        if (!self || !Alive(self.Get()))
            return;
        if (self->sellButton)
            self->sellButton->set_interactable(false);
        if (UIMgr::get_exists())
            UIMgr::get_Instance()->set_IsUILocked(true);
        CrewMessages::Sell(crewId, CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                               if (const Ref<CrewDetailsPanel> panel = weak.Lock(); panel && Alive(panel.Get()))
                                   panel->OnSellSuccess(response);
                               else if (UIMgr::get_exists())
                                   UIMgr::get_Instance()->set_IsUILocked(false);
                           }),
                           CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                               if (const Ref<CrewDetailsPanel> panel = weak.Lock(); panel && Alive(panel.Get()))
                                   panel->OnSellError(response);
                               else
                                   ErrorPanel::DoStandardErrorUnlockUI(response);
                           }));
    });
    if (crew->IsImmortal())
    {
        ConfirmationPopupPanel::Build()
            ->Title(LanguageManager::Get(String(Keys::kFreezeTitleKey), crew->name))
            ->Message(LanguageManager::Get(String(Keys::kFreezeMessageKey), crew->name))
            ->ConfirmText(Localized(Keys::kFreezeConfirmKey))
            ->OnConfirm(send)
            ->Show();
        return;
    }
    const Ref<ConfirmationPopupBuilder> popup = ConfirmationPopupPanel::Build()
                                                    ->Title(LanguageManager::Get(String(Keys::kSellTitleKey), crew->name))
                                                    ->Message(LanguageManager::Get(String(Keys::kSellMessageKey), crew->name))
                                                    ->ConfirmText(Localized(Keys::kSellConfirmKey))
                                                    ->OnConfirm(send);
    if (HonorFlag())
        if (const Ref<Reward::List> rewards = _createRewardForSell())
            popup->Rewards(rewards, 0);
    popup->Show();
}

Ref<Cost> CrewDetailsPanel::_createCostForBuyBack()
{
    int32_t value = 0;
    if (!currentCrew || !character || !HonorValueOfCrew(*currentCrew, *character, value))
        return nullptr;
    const Ref<Cost> cost = ScriptRuntime::New<Cost>();
    cost->currency = kHonorCurrency;
    cost->amount = value;
    return cost;
}

Ref<Reward::List> CrewDetailsPanel::_createRewardForSell()
{
    int32_t value = 0;
    if (!currentCrew || !character || !HonorValueOfCrew(*currentCrew, *character, value))
        return nullptr;
    const Ref<Reward> reward = ScriptRuntime::New<Reward>();
    reward->Init();
    reward->type = Reward::Type::Currency;
    // The honor currency as every reward shows a currency.
    reward->icon = CurrencyUtils::ToIconRef(Currency(kHonorCurrency));
    reward->name = CurrencyUtils::ToLocalizedName(Currency(kHonorCurrency));
    reward->flavor = CurrencyUtils::ToLocalizedFlavor(Currency(kHonorCurrency));
    reward->quantity = value;
    const Ref<Reward::List> list = ScriptRuntime::New<Reward::List>();
    list->Add(reward);
    return list;
}

void CrewDetailsPanel::OnSellSuccess(const Ref<NetMsgResponse>& response)
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->set_IsUILocked(false);
    if (sellButton)
        sellButton->set_interactable(true);
    const Ref<EphemeralResponse> paid = ScriptRuntime::New<EphemeralResponse>();
    if (response)
        response->DeserializeInto(paid.Get());
    const WeakRef<CrewDetailsPanel> weak(this);
    if (paid->rewards && paid->rewards->HasLoot())
    {
        if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get(); popup && paid->rewards->loot->Count() > 0)
            popup->ShowReward((*paid->rewards->loot)[0], Vector3(0, 0, 0), Vector3(0, 0, 0), 1.0f, String(), true);
        if (!weak.Lock() || !Alive(this))
            return;
        if (detailEffects)
            detailEffects->DismissMoment(crewBeingSold);
    }
    else if (detailEffects)
        detailEffects->FreezeMoment(crewBeingSold);
    if (!weak.Lock() || !Alive(this))
        return;
    if (picker)
        picker->ReselectLastIndex();
}

void CrewDetailsPanel::OnSellError(const Ref<NetMsgResponse>& response)
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->set_IsUILocked(false);
    if (sellButton)
        sellButton->set_interactable(true);
    ErrorPanel::DoStandardError(response);
}

void CrewDetailsPanel::HandleBuyBackToggleHandle(bool isOn)
{
    if (picker)
        picker->SetBuyBackMode(isOn);
    if (detailsViewGroup)
        detailsViewGroup->set_interactable(!isOn);
    Show(buyBackModeObject, isOn);
    Show(actionButton, !isOn);
    _updateVisibiliyOfNoneObjectForBuyBack();
    Show(hiddenInBuyBack, !isOn);
    if (isOn)
    {
        crewBeforeBuyBack = currentCrew;
        if (picker)
            picker->SelectFirstCandidate();
        Show(detailsView, true);
        Show(secondView, false);
        return;
    }
    const Ref<Crew> before = crewBeforeBuyBack;
    OnCrewSelected(before);
    if (picker)
        picker->SelectCrew(before, true);
}

bool CrewDetailsPanel::BuyBackModeOn() const { return buyBackToggle && buyBackToggle->get_isOn(); }

void CrewDetailsPanel::_updateVisibiliyOfNoneObjectForBuyBack()
{
    if (!BuyBackModeOn())
    {
        Show(emptyStateObject, false);
        Show(buyBackButton, false);
        Show(rosterFullObject, false);
        return;
    }
    const int32_t count = character ? character->CrewCountWithOverFlow() : 0;
    const int32_t limit = character ? character->crewLimit : 0;
    const bool anyone = character && character->HasCrewInBuyBack();
    Show(emptyStateObject, !anyone);
    if (!anyone && emptyStateImage)
        if (const Ref<WebSprite> sprite = emptyStateImage->get_gameObject()->GetComponent<WebSprite>())
            sprite->set_ImageRef(ImageRef::New(String(Keys::kBuyBackEmptyImage)));
    Show(expiryGroup, anyone);
    Show(buyBackButton, anyone && count < limit);
    Show(rosterFullObject, count >= limit);
}

void CrewDetailsPanel::ShowOverflowAndBuyBack()
{
    const Ref<Crew> crew = currentCrew;
    const auto dim = [this](bool dimmed) {
        if (!detailsViewGroup)
            return;
        detailsViewGroup->set_alpha(dimmed ? kDimmedAlpha : 1.0f);
        detailsViewGroup->set_interactable(!dimmed);
    };
    const auto expiry = [this](const Ref<Crew>& shown, const char* key) {
        const String title = LanguageManager::Get(String(key), shown->shortName);
        SetText(expiryTitle, title);
        SetText(expiryTitle, title);
        SetText(expiryTimeLabel, shown->overflowTime.FormatSecondsFromNow());
        clearExpirationCoroutine();
        m_ExpirationRunning = true;
        expirationCoroutine = StartCoroutine(UpdateExpirationTimer());
    };
    if (BuyBackModeOn())
    {
        if (!crew)
            return clearExpirationCoroutine();
        if (!character || !character->HasCrewInBuyBack())
            return;
        dim(true);
        Show(expiryGroup, true);
        if (buyBackButton)
            buyBackButton->Set(Localized(Keys::kBuyBackLabelKey), _createCostForBuyBack());
        UpdateUnlockCrewButton();
        return expiry(crew, Keys::kBuyBackTitleKey);
    }
    if (crew && crew->get_InOverFlow())
    {
        dim(true);
        Show(expiryGroup, true);
        Show(buyBackButton, false);
        return expiry(crew, Keys::kOverflowTitleKey);
    }
    dim(false);
    Show(expiryGroup, false);
    Show(buyBackButton, false);
    clearExpirationCoroutine();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CrewDetailsPanel::UpdateExpirationTimer()
{
    const uint32_t generation = ++m_ExpirationGeneration;
    while (m_ExpirationGeneration == generation && currentCrew && currentCrew->overflowTime.get_IsDefined())
    {
        SetText(expiryTimeLabel, currentCrew->overflowTime.FormatSecondsFromNow());
        ++m_ExpiryTicks;
        co_yield Yielders::Seconds(kExpiryTickSeconds);
    }
    if (m_ExpirationGeneration == generation)
    {
        expirationCoroutine = nullptr;
        m_ExpirationRunning = false;
    }
}

void CrewDetailsPanel::clearExpirationCoroutine()
{
    ++m_ExpirationGeneration;
    if (expirationCoroutine)
        StopCoroutine(expirationCoroutine);
    expirationCoroutine = nullptr;
    m_ExpirationRunning = false;
}

void CrewDetailsPanel::OnBuyBackClick()
{
    const Ref<Crew> crew = currentCrew;
    if (!crew)
        return;
    const Ref<Cost> cost = _createCostForBuyBack();
    if (!cost)
        return; // no honor value: logged
    const WeakRef<CrewDetailsPanel> weak(this);
    const int32_t crewId = crew->id;
    PurchasePopupPanel::Build()
        .Message(LanguageManager::Get(String(Keys::kBuyBackMessageKey), crew->name))
        .Cost(cost)
        .OnCompletion([weak, crewId] {
            if (UIMgr::get_exists())
                UIMgr::get_Instance()->set_IsUILocked(true);
            CrewMessages::BuyBack(crewId, CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                      if (const Ref<CrewDetailsPanel> panel = weak.Lock(); panel && Alive(panel.Get()))
                                          panel->OnBuyBackSuccess(response);
                                      else if (UIMgr::get_exists())
                                          UIMgr::get_Instance()->set_IsUILocked(false);
                                  }),
                                  ErrorPanel::StandardErrorUnlockCallback());
        })
        .Show();
}

void CrewDetailsPanel::OnBuyBackSuccess(const Ref<NetMsgResponse>&)
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->set_IsUILocked(false);
    const WeakRef<CrewDetailsPanel> weak(this);
    if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get(); popup && currentCrew)
        popup->ShowCrew(currentCrew, Vector3(0, 0, 0), Vector3(0, 0, 0), 2.0f);
    if (!weak.Lock() || !Alive(this))
        return;
    if (picker)
        picker->ReselectLastIndex();
    _updateVisibiliyOfNoneObjectForBuyBack();
}

// [SECTION] Gallery

bool CrewDetailsGallery::get_IsOpen() const { return root && root->get_activeSelf(); }

void CrewDetailsGallery::OpenGallery(const Ref<Crew>& crew)
{
    if (!crew)
        return;
    if (root && !root->get_activeSelf())
    {
        root->SetActive(true);
        const WeakRef<CrewDetailsGallery> weak(this);
        const auto wire = [&weak](const Ref<UIL::Button>& button, void (CrewDetailsGallery::*method)()) {
            if (!button)
                return;
            button->get_onClick()->RemoveAllListeners();
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, method] {
                if (const Ref<CrewDetailsGallery> self = weak.Lock(); self && Alive(self.Get()))
                    (self.Get()->*method)();
            }));
        };
        wire(nextButton, &CrewDetailsGallery::NextCrew);
        wire(prevButton, &CrewDetailsGallery::PrevCrew);
        wire(closeButton, &CrewDetailsGallery::CloseGallery);
    }
    if (rarity)
        rarity->SetRarity(crew->rarity, crew->maxRarity);
    if (portrait)
        portrait->set_ImageRef(crew->fullBodyImage);
    SetText(nameLabel, crew->name.IsNull() ? String("") : crew->name);
}

void CrewDetailsGallery::NextCrew() { Step(true); }

void CrewDetailsGallery::PrevCrew() { Step(false); }

void CrewDetailsGallery::Step(bool next)
{
    const Ref<CrewDetailsPanel> owner = panel.Lock();
    if (!owner || !owner->picker)
        return;
    const WeakRef<CrewDetailsGallery> weak(this);
    if (next)
        owner->picker->SelectNextCandidate();
    else
        owner->picker->SelectPrevCandidate();
    // The selection runs the panel's handlers, which may close or destroy either.
    const Ref<CrewDetailsGallery> self = weak.Lock();
    if (!self || !Alive(self.Get()) || !Alive(owner.Get()))
        return;
    OpenGallery(owner->get_currentCrew());
    const Ref<ReravUveruv::AnimationClip>& clip = next ? nextClip : prevClip;
    if (animation && clip)
        animation->Play(clip->get_name());
}

void CrewDetailsGallery::CloseGallery()
{
    if (root)
        root->SetActive(false);
    for (const Ref<UIL::Button>& button : {nextButton, prevButton, closeButton})
        if (button)
            button->get_onClick()->RemoveAllListeners();
}

void RegisterCrewDetailsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTrainingPopUpClasses(image);
    image.Class<CrewDetailsGallery>("", "CrewDetailsGallery")
        .Field("portrait", &CrewDetailsGallery::portrait)
        .Field("root", &CrewDetailsGallery::root)
        .Field("rarity", &CrewDetailsGallery::rarity)
        .Field("nameLabel", &CrewDetailsGallery::nameLabel)
        .Field("nextButton", &CrewDetailsGallery::nextButton)
        .Field("prevButton", &CrewDetailsGallery::prevButton)
        .Field("closeButton", &CrewDetailsGallery::closeButton)
        .Field("animation", &CrewDetailsGallery::animation)
        .Field("nextClip", &CrewDetailsGallery::nextClip)
        .Field("prevClip", &CrewDetailsGallery::prevClip);
    image.Class<CrewDetailsPanel>("", "CrewDetailsPanel")
        .Field("kindImage", &CrewDetailsPanel::kindImage)
        .Field("secondViewPortrait", &CrewDetailsPanel::secondViewPortrait)
        .Field("closeButton", &CrewDetailsPanel::closeButton)
        .Field("detailsViewButton", &CrewDetailsPanel::detailsViewButton)
        .Field("secondViewButton", &CrewDetailsPanel::secondViewButton)
        .Field("detailsView", &CrewDetailsPanel::detailsView)
        .Field("secondView", &CrewDetailsPanel::secondView)
        .Field("detailsViewGroup", &CrewDetailsPanel::detailsViewGroup)
        .Field("crewCountLabel", &CrewDetailsPanel::crewCountLabel)
        .Field("fuseButton", &CrewDetailsPanel::fuseButton)
        .Field("fuseHighlight", &CrewDetailsPanel::fuseHighlight)
        .Field("fusePulse", &CrewDetailsPanel::fusePulse)
        .Field("fusionPreview", &CrewDetailsPanel::fusionPreview)
        .Field("fusionPreviewGroup", &CrewDetailsPanel::fusionPreviewGroup)
        .Field("fusionPreviewLabel", &CrewDetailsPanel::fusionPreviewLabel)
        .Field("immortalMarker", &CrewDetailsPanel::immortalMarker)
        .Field("topHudBar", &CrewDetailsPanel::topHudBar)
        .Field("trainingButton", &CrewDetailsPanel::trainingButton)
        .Field("rankUpButton", &CrewDetailsPanel::rankUpButton)
        .Field("rankUpHighlight", &CrewDetailsPanel::rankUpHighlight)
        .Field("rankUpPulse", &CrewDetailsPanel::rankUpPulse)
        .Field("rankUpParticles", &CrewDetailsPanel::rankUpParticles)
        .Field("buyBackToggle", &CrewDetailsPanel::buyBackToggle)
        .Field("buyBackButton", &CrewDetailsPanel::buyBackButton)
        .Field("buyBackModeObject", &CrewDetailsPanel::buyBackModeObject)
        .Field("emptyStateObject", &CrewDetailsPanel::emptyStateObject)
        .Field("rosterFullObject", &CrewDetailsPanel::rosterFullObject)
        .Field("emptyStateImage", &CrewDetailsPanel::emptyStateImage)
        .Field("crewCard", &CrewDetailsPanel::crewCard)
        .Field("detailEffects", &CrewDetailsPanel::detailEffects)
        .Field("gallery", &CrewDetailsPanel::gallery)
        .Field("galleryButton", &CrewDetailsPanel::galleryButton)
        .Field("secondViewName", &CrewDetailsPanel::secondViewName)
        .Field("secondViewFlavor", &CrewDetailsPanel::secondViewFlavor)
        .Field("sellButton", &CrewDetailsPanel::sellButton)
        .Field("actionButton", &CrewDetailsPanel::actionButton)
        .Field("actionLabel", &CrewDetailsPanel::actionLabel)
        .Field("crewPurchaseContainer", &CrewDetailsPanel::crewPurchaseContainer)
        .Field("crewPurchaseButton", &CrewDetailsPanel::crewPurchaseButton)
        .Field("favoriteToggle", &CrewDetailsPanel::favoriteToggle)
        .Field("hiddenInBuyBack", &CrewDetailsPanel::hiddenInBuyBack)
        .Field("lockMarker", &CrewDetailsPanel::lockMarker)
        .Field("picker", &CrewDetailsPanel::picker)
        .Field("equipPanel", &CrewDetailsPanel::equipPanel)
        .Field("itemGetPanel", &CrewDetailsPanel::itemGetPanel)
        .Field("craftingPanel", &CrewDetailsPanel::craftingPanel)
        .Field("trainingPopup", &CrewDetailsPanel::trainingPopup)
        .Field("traitsLabel", &CrewDetailsPanel::traitsLabel)
        .Field("maxDetailsLabel", &CrewDetailsPanel::maxDetailsLabel)
        .Field("maxDetailsObject", &CrewDetailsPanel::maxDetailsObject)
        .Field("expiryGroup", &CrewDetailsPanel::expiryGroup)
        .Field("expiryTitle", &CrewDetailsPanel::expiryTitle)
        .Field("expiryTimeLabel", &CrewDetailsPanel::expiryTimeLabel);
}
}
