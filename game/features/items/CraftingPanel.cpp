#include "game/features/items/CraftingPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/CraftingChance.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDebug.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemLog.h"
#include "game/features/items/ItemSources.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/ReplicatorPanel.h"
#include "game/features/items/RewardReveal.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/features/items/ItemScreenParts.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Layout.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace CraftKeys = Protocol::CraftingScreen;

namespace
{
int32_t HeldCount(int32_t archetypeId)
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->GetItemCount(archetypeId) : 0;
}

bool SubRecipesEnabled()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->recipeCraftingEnabled;
}

void LockCraftUI(bool locked) { UIMgr::SetUILocked(locked); }

String CraftText(const char* key) { return LanguageManager::Get(String(key)); }

// A call of the panel's method while the panel lives.
template <class F>
ReravUveruv::KorvoAction<> OnPanel(CraftingPanel* panel, F call)
{
    const WeakRef<CraftingPanel> weak(panel);
    return ReravUveruv::KorvoAction<>::From([weak, call] {
        if (const Ref<CraftingPanel> live = weak.Lock())
            call(live);
    });
}

ReravUveruv::UI::ColorBlock UnavailableColors(ReravUveruv::UI::ColorBlock block)
{
    block.m_NormalColor = block.m_HighlightedColor = block.m_PressedColor = UIColor::Get(6);
    return block;
}
}

// [SECTION] Opening and closing

void CraftingPanel::Open(const Ref<CraftPanelContext>& context)
{
    m_Context = context;
    m_Path = context ? context->path : std::vector<Ref<EquipmentArchetype>>();
    m_Path.erase(std::remove(m_Path.begin(), m_Path.end(), nullptr), m_Path.end());
    set_Entered(true);
}

void CraftingPanel::Start()
{
    const Ref<Transform> parent = get_transform()->get_parent();
    const Ref<UIPanel> panel = parent ? parent->get_gameObject()->GetComponentInParent<UIPanel>() : nullptr;
    if (!panel)
        return;
    m_PanelRect = ReravUveruv::As<ReravUveruv::RectTransform>(panel->get_transform().Get());
    m_UICamera = panel->canvas ? panel->canvas->get_worldCamera() : nullptr;
}

void CraftingPanel::OnEnter()
{
    UIReactionRoot::OnEnter();
    if (closeButton)
        closeButton->get_onClick()->AddListener(OnPanel(this, [](const Ref<CraftingPanel>& p) { p->OnCloseClick(); }));
    if (craftButton && craftButton->button)
        craftButton->button->get_onClick()->AddListener(OnPanel(this, [](const Ref<CraftingPanel>& p) { p->CraftItem(); }));
    if (replicatorButton)
        replicatorButton->get_onClick()->AddListener(OnPanel(this, [](const Ref<CraftingPanel>& p) { p->LaunchReplicatorPanel(); }));
    if (titleText)
        titleText->set_text(CraftText(CraftKeys::kTitle));
    ListenInventory(true);
    Populate(true);
}

void CraftingPanel::OnExit()
{
    for (const Ref<ReravUveruv::UI::Button>& button : {closeButton, replicatorButton, craftButton ? craftButton->button : nullptr})
        if (button)
            button->get_onClick()->RemoveAllListeners();
    ListenInventory(false);
    if (m_Fly)
        m_Fly->Kill(false); // a craft that was animating steps nowhere once the panel is left
    m_Fly = nullptr;
    ItemScreenParts::DetachAndDestroyChildren(breadcrumbContainer);
    ItemScreenParts::DetachAndDestroyChildren(componentContainer);
    m_NeededCounts.clear();
    m_EnoughOf.clear();
    m_Path.clear();
    m_SelectedCrumb = nullptr;
    m_JackpotReward = nullptr;
    RewardReveal::Listen(m_OnCraftedShown, false);
    RewardReveal::Listen(m_OnJackpotShown, false);
    UIReactionRoot::OnExit();
}

void CraftingPanel::ListenInventory(bool on)
{
    if (!m_Inventory)
    {
        const WeakRef<CraftingPanel> weak(this);
        m_Inventory = std::make_unique<ItemScreenParts::InventoryCountListener>([weak] {
            if (const Ref<CraftingPanel> panel = weak.Lock(); panel && panel->get_Entered())
                panel->PopulateNoEmphasis();
        });
    }
    m_Inventory->Listen(on);
}

void CraftingPanel::OnCloseClick()
{
    set_Entered(false);
    get_gameObject()->SetActive(false);
    OnClose.Invoke();
}

void CraftingPanel::InvokeFollow() { OnFollowSource.Invoke(); }

// [SECTION] Redraw

void CraftingPanel::ClearSources()
{
    if (sourcesPanel)
        sourcesPanel->SetActive(false);
    ItemScreenParts::DetachAndDestroyChildren(sourcesContainer);
}

void CraftingPanel::Populate(bool emphasize)
{
    ClearSources();
    DisplayBreadcrumbs(emphasize);
    ClearSources();
    const Ref<EquipmentArchetype> target = get_TargetArchetype();
    if (!target)
        return;
    if (!target->IsCraftable())
    {
        DisplaySources();
        return;
    }
    if (craftButton && craftButton->button)
        craftButton->SetColor(UIColor::SetColorBlockToPrimaryButton(craftButton->button->get_colors()));
    DisplayRecipe();
    if (!craftButton)
        return;
    if (target->CanCraft(true))
        craftButton->Set(CraftText(CraftKeys::kCraft), target->get_CraftCost());
    else if (SubRecipesEnabled() && target->CanCraft(false))
        craftButton->Set(CraftText(CraftKeys::kCraftAll), nullptr);
    else
    {
        craftButton->Set(CraftText(CraftKeys::kCraft), target->get_CraftCost());
        if (craftButton->button)
            craftButton->SetColor(UnavailableColors(craftButton->button->get_colors()));
    }
}

Ref<ItemDisplay> CraftingPanel::NewTile(const Ref<ItemDisplay>& prefab, const Ref<Transform>& under)
{
    if (!prefab || !under)
        return nullptr;
    const Ref<ItemDisplay> tile = ReravUveruv::Object::Instantiate<ItemDisplay>(prefab);
    if (!tile)
        return nullptr;
    tile->get_gameObject()->SetActive(true);
    tile->get_transform()->SetParent(under, false);
    tile->get_transform()->set_localScale(Vector3(1, 1, 1));
    return tile;
}

void CraftingPanel::DisplayBreadcrumbs(bool emphasize)
{
    ItemScreenParts::DetachAndDestroyChildren(breadcrumbContainer);
    for (size_t i = 0; i < m_Path.size(); ++i)
    {
        const Ref<ItemDisplay> tile = NewTile(breadcrumbPrefab, breadcrumbContainer);
        if (!tile)
            return;
        const int32_t index = int32_t(i);
        tile->Set(m_Path[i], false, OnPanel(this, [index](const Ref<CraftingPanel>& p) {
                      p->GoBackRecipeTree(int32_t(p->m_Path.size()) - index - 1, false);
                  }));
        tile->get_transform()->set_localPosition(Vector3(0, 0, 0));
        tile->get_transform()->set_localRotation(ReravUveruv::Quaternion::identity());
        if (emphasize && i + 1 == m_Path.size())
            SetSelected(m_Path[i], tile);
    }
}

void CraftingPanel::SetSelected(const Ref<EquipmentArchetype>& archetype, const Ref<ItemDisplay>& tile)
{
    if (targetDisplay)
        targetDisplay->Set(archetype, true, nullptr);
    if (m_SelectedCrumb && ReravUveruv::Object::IsNativeObjectAlive(m_SelectedCrumb.Get()))
        m_SelectedCrumb->TriggerSelect(false);
    m_SelectedCrumb = tile;
    if (tile)
        tile->TriggerSelect(true);
}

void CraftingPanel::DisplayRecipe()
{
    ItemScreenParts::DetachAndDestroyChildren(componentContainer);
    m_NeededCounts.clear();
    m_EnoughOf.clear();
    const Ref<EquipmentArchetype> target = get_TargetArchetype();
    const Ref<ArchetypeRecipe> recipe = target->CraftRecipe();
    if (!recipe || !recipe->demands)
        return;
    std::vector<int32_t> ids;
    std::vector<Ref<RecipeDemand>> demands;
    for (size_t i = 0; i < recipe->demands->GetLength(); ++i)
        if (const Ref<RecipeDemand>& demand = (*recipe->demands)[i])
        {
            demands.push_back(demand);
            ids.push_back(demand->archetypeId);
            m_NeededCounts[demand->archetypeId] += demand->count;
        }
    for (const auto& [id, need] : m_NeededCounts)
        m_EnoughOf[id] = HeldCount(id) >= need;
    m_NeededCounts.clear();
    if (const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance())
    {
        const WeakRef<CraftingPanel> weak(this);
        const WeakRef<EquipmentArchetype> asked(target.Get());
        cache->WithArchetypes(ids, ItemArchetypeCache::ArchetypesCallback::From([weak, asked, demands](Ref<ItemArchetypeCache::Archetypes> found) {
            const Ref<CraftingPanel> panel = weak.Lock();
            const Ref<EquipmentArchetype> target = asked.Lock();
            if (!panel || !ReravUveruv::Object::IsNativeObjectAlive(panel.Get()) || !panel->get_Entered() || !target ||
                panel->get_TargetArchetype().Get() != target.Get() || !found)
                return; // stale: the player moved on
            for (size_t i = 0; i < demands.size() && i < found->GetLength(); ++i)
                if ((*found)[i])
                    panel->SetComponent(demands[i], (*found)[i]);
        }));
    }
    if (demands.size() == 1)
        AddSpacer();
}

void CraftingPanel::AddSpacer()
{
    if (!componentContainer)
        return;
    const Ref<GameObject> spacer = GameObject::New(String("Spacer"));
    spacer->AddComponent<ReravUveruv::RectTransform>();
    spacer->AddComponent<ReravUveruv::UI::LayoutElement>();
    spacer->get_transform()->SetParent(componentContainer, false);
}

void CraftingPanel::SetComponent(const Ref<RecipeDemand>& demand, const Ref<EquipmentArchetype>& archetype)
{
    const Ref<ItemDisplay> tile = NewTile(componentPrefab, componentContainer);
    if (!tile)
        return;
    const int32_t id = archetype->id;
    int32_t shown = HeldCount(id);
    if (!m_EnoughOf[id])
    {
        const auto known = m_NeededCounts.find(id);
        shown = std::min(shown - (known == m_NeededCounts.end() ? 0 : known->second), demand->count);
        m_NeededCounts[id] = shown;
    }
    int32_t color = kHeldColor;
    if (shown < demand->count)
    {
        const Ref<RecipeTree> tree = ConfigFromServer::get_RecipeTree();
        color = tree && tree->CanCraftIndirectly(id, nullptr, 1, nullptr) ? kMissingCraftableColor : kMissingColor;
    }
    const WeakRef<EquipmentArchetype> pushed(archetype.Get());
    tile->SetForCraft(archetype, shown, demand->count, UIColor::Get(color), OnPanel(this, [pushed](const Ref<CraftingPanel>& p) {
                          if (const Ref<EquipmentArchetype> next = pushed.Lock())
                              p->PushComponent(next);
                      }));
}

// [SECTION] Sources

void CraftingPanel::DisplaySources()
{
    if (sourcesPanel)
        sourcesPanel->SetActive(true);
    if (m_Context)
        m_Context->path.assign(m_Path.begin(), m_Path.end() - 1);
    const WeakRef<CraftingPanel> weak(this);
    const WeakRef<EquipmentArchetype> asked(get_TargetArchetype().Get());
    EquipQuestListItem::AddSourceEntries(sourcesContainer, sourcePrefab, get_TargetArchetype(), m_Context, Action::From([weak] {
                                             if (const Ref<CraftingPanel> panel = weak.Lock())
                                                 panel->GiveItemCheat(panel->get_TargetArchetype());
                                         }),
                                         Event::From([weak] {
                                             if (const Ref<CraftingPanel> panel = weak.Lock())
                                                 panel->InvokeFollow();
                                         }),
                                         [weak, asked] {
                                             const Ref<CraftingPanel> panel = weak.Lock();
                                             const Ref<EquipmentArchetype> target = asked.Lock();
                                             return panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()) && target &&
                                                    panel->IsCurrentArchetype(target);
                                         });
}

// [SECTION] Navigation

bool CraftingPanel::IsCurrentArchetype(const Ref<EquipmentArchetype>& archetype) const
{
    return !m_Path.empty() && m_Path.back().Get() == archetype.Get();
}

void CraftingPanel::PushComponent(const Ref<EquipmentArchetype>& archetype)
{
    if (!archetype)
        return;
    set_TargetArchetype(archetype);
    Populate(true);
}

void CraftingPanel::GoBackRecipeTree(int32_t steps, bool toRoot)
{
    if (steps == 0)
    {
        if (!breadcrumbContainer || breadcrumbContainer->get_childCount() == 0)
            return;
        const Ref<Transform> last = breadcrumbContainer->GetChild(breadcrumbContainer->get_childCount() - 1);
        if (const Ref<ItemDisplay> tile = last->GetComponent<ItemDisplay>())
            SetSelected(get_TargetArchetype(), tile);
        return;
    }
    if (m_Path.size() <= 1)
    {
        if (toRoot)
            OnCraftRoot.Invoke();
        else
            OnClose.Invoke();
        return;
    }
    // The root always stays: a target is needed to redraw.
    const size_t pops = std::min(size_t(std::max(steps, 0)), m_Path.size() - 1);
    m_Path.resize(m_Path.size() - pops);
    Populate(true);
}

// [SECTION] Crafting

void CraftingPanel::CraftItem() { CraftItemWithBuff(nullptr, 0); }

void CraftingPanel::ShowCannotCraft(bool offerGrant)
{
    const Ref<ConfirmationPopupBuilder> popup = ConfirmationPopupPanel::Build()
                                                    ->TTitle(String(CraftKeys::kCannotCraftTitle))
                                                    ->TMessage(String(CraftKeys::kCannotCraftMessage))
                                                    ->UseBigConfirm(true);
    if (offerGrant)
        popup->ConfirmText(CraftText(CraftKeys::kGrantConfirm))->OnConfirm(Action::From([weak = WeakRef<CraftingPanel>(this)] {
            if (const Ref<CraftingPanel> panel = weak.Lock())
                panel->GiveItemCheat(panel->get_TargetArchetype());
        }));
    popup->Show();
}

void CraftingPanel::CraftItemWithBuff(const Ref<Crew>& crew, int32_t boostItemId)
{
    const Ref<EquipmentArchetype> target = get_TargetArchetype();
    if (!target)
        return;
    const bool direct = target->CanCraft(true);
    RecipeTree::Needs needs;
    const Ref<RecipeTree> tree = ConfigFromServer::get_RecipeTree();
    const bool indirect = SubRecipesEnabled() && tree && tree->CanCraftIndirectly(target->id, nullptr, 1, &needs);
    if (!direct && !indirect)
    {
        const int32_t mode = ItemDebug::Mode();
        if (mode == 2)
            GiveItemCheat(target);
        else
            ShowCannotCraft(mode == 1);
        return;
    }
    if (target->recipe && target->recipe->get_RequiresCrew() && !crew)
    {
        ConfirmationPopupPanel::Build()
            ->TTitle(String(CraftKeys::kCrewRequiredTitle))
            ->TMessage(String(CraftKeys::kCrewRequiredMessage))
            ->UseBigConfirm(true)
            ->Show();
        return;
    }
    const int32_t crewId = crew ? crew->id : -1;
    if (direct)
    {
        const WeakRef<CraftingPanel> weak(this);
        PurchasePopupPanel::Build()
            .Cost(target->get_CraftCost())
            .OnCompletion([weak, crewId, boostItemId] {
                if (const Ref<CraftingPanel> panel = weak.Lock())
                    panel->SendCraft(crewId, boostItemId, false);
            })
            .Show();
        return;
    }
    ConfirmIndirect(crewId, boostItemId, needs);
}

bool CraftingPanel::IndirectTotal(const std::vector<std::pair<Ref<EquipmentArchetype>, int32_t>>& needs, int32_t& total)
{
    int64_t sum = 0;
    for (const auto& [archetype, count] : needs)
    {
        const Ref<Cost> cost = archetype ? archetype->get_CraftCost() : nullptr;
        if (!cost)
        {
            const std::string id = archetype ? std::to_string(archetype->id) : std::string("?");
            ItemLog::Error(FormatLogLine(CraftKeys::kNoCraftCost, {id, id}));
            return false;
        }
        sum += int64_t(count) * cost->amount;
    }
    total = int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    return true;
}

void CraftingPanel::ConfirmIndirect(int32_t crewId, int32_t boostItemId, const RecipeTree::Needs& needs)
{
    const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
    if (!cache)
        return;
    std::vector<int32_t> ids;
    std::vector<int32_t> counts;
    for (const auto& [id, count] : needs)
    {
        ids.push_back(id);
        counts.push_back(count);
    }
    const WeakRef<CraftingPanel> weak(this);
    const WeakRef<EquipmentArchetype> asked(get_TargetArchetype().Get());
    cache->WithArchetypes(ids, ItemArchetypeCache::ArchetypesCallback::From([weak, asked, ids, counts, crewId, boostItemId](
                                                                           Ref<ItemArchetypeCache::Archetypes> found) {
        const Ref<CraftingPanel> panel = weak.Lock();
        const Ref<EquipmentArchetype> target = asked.Lock();
        if (!panel || !target || !panel->IsCurrentArchetype(target) || !found)
            return;
        std::vector<std::pair<Ref<EquipmentArchetype>, int32_t>> priced;
        for (size_t i = 0; i < ids.size(); ++i)
            priced.emplace_back(i < found->GetLength() ? (*found)[i] : nullptr, counts[i]);
        int32_t total = 0;
        if (!IndirectTotal(priced, total))
        {
            panel->ShowCannotCraft(false);
            return;
        }
        const Ref<Cost> cost = ScriptRuntime::New<Cost>();
        cost->currency = 0;
        cost->amount = total;
        const std::string mark = CraftKeys::kCraftAllMark, gap = CraftKeys::kSeparator;
        const String craftAll = CraftText(CraftKeys::kCraftAll);
        const String message(CraftText(CraftKeys::kCraftAllMessage).ToUTF8() + gap + std::to_string(total) + gap +
                             CurrencyUtils::ToLocalizedShortName(Currency(0)).ToUTF8() + mark);
        ConfirmationPopupPanel::Build()
            ->Title(String(craftAll.ToUTF8() + mark))
            ->Message(message)
            ->ConfirmText(craftAll)
            ->CancelText(CraftText(CraftKeys::kCancel))
            ->OnConfirm(Action::From([weak, cost, crewId, boostItemId] {
                PurchasePopupPanel::Build()
                    .Cost(cost)
                    .OnCompletion([weak, crewId, boostItemId] {
                        if (const Ref<CraftingPanel> live = weak.Lock())
                            live->SendCraft(crewId, boostItemId, true);
                    })
                    .Show();
            }))
            ->Show();
    }));
}

void CraftingPanel::SendCraft(int32_t crewId, int32_t boostItemId, bool indirect)
{
    const Ref<EquipmentArchetype> target = get_TargetArchetype();
    if (!target || !get_Entered())
        return;
    LockCraftUI(true);
    const WeakRef<CraftingPanel> weak(this);
    const WeakRef<EquipmentArchetype> crafted(target.Get());
    ItemMessages::Craft(target->id, crewId, boostItemId, indirect, ItemMessages::Callback::From([weak, crafted](Ref<NetMsgResponse> response) {
                            const Ref<CraftingPanel> panel = weak.Lock();
                            if (!panel || !ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                            {
                                LockCraftUI(false);
                                return;
                            }
                            panel->OnCraftComplete(response, crafted.Lock());
                        }),
                        ErrorPanel::StandardErrorUnlockCallback());
}

void CraftingPanel::OnCraftComplete(const Ref<NetMsgResponse>& response, const Ref<EquipmentArchetype>& archetype)
{
    LockCraftUI(false);
    const Ref<EphemeralResponse> paid = ScriptRuntime::New<EphemeralResponse>();
    if (response)
        response->DeserializeInto(paid.Get());
    m_JackpotReward = paid->HasRewards() && paid->rewards && paid->rewards->loot && paid->rewards->loot->Count() == 1
                          ? Ref<Reward>((*paid->rewards->loot)[0])
                          : nullptr;
    if (!get_Entered())
        return; // left while the request ran
    // Where the ingredients fly: the target tile's point, through the panel's camera.
    Vector3 to = targetDisplay ? targetDisplay->get_transform()->get_position() : Vector3(0, 0, 0);
    if (targetDisplay && m_PanelRect)
    {
        const ReravUveruv::Vector2 screen = ReravUveruv::RectTransformUtility::WorldToScreenPoint(m_UICamera, to);
        Vector3 world;
        if (ReravUveruv::RectTransformUtility::ScreenPointToWorldPointInRectangle(m_PanelRect, screen, m_UICamera, world))
            to = world;
    }
    const WeakRef<CraftingPanel> weak(this);
    const WeakRef<EquipmentArchetype> crafted(archetype.Get());
    const auto finish = [weak, crafted] {
        const Ref<CraftingPanel> panel = weak.Lock();
        if (!panel || !ReravUveruv::Object::IsNativeObjectAlive(panel.Get()) || !panel->get_Entered())
            return;
        panel->m_Fly = nullptr;
        if (panel->craftingParticle && ReravUveruv::Object::IsNativeObjectAlive(panel->craftingParticle.Get()))
            panel->craftingParticle->Play();
        if (!panel->useSpecialCookies)
            panel->GoBackRecipeTree(1, true);
        else
            panel->RevealCrafted(crafted.Lock());
    };
    const std::shared_ptr<Tween::Sequence> fly = Tween::Sequence::Create();
    const int32_t children = componentContainer ? componentContainer->get_childCount() : 0;
    for (int32_t i = 0; i < children; ++i)
    {
        const Ref<Transform> child = componentContainer->GetChild(i);
        fly->Insert(kFlyStep * float(i), Tween::Tweens::Move(child, to, kFlySeconds));
        fly->Insert(kFlyStep * float(i), Tween::Tweens::Scale(child, Vector3(0, 0, 0), kFlySeconds));
    }
    if (children == 0)
        fly->AppendInterval(0);
    fly->OnComplete(finish);
    m_Fly = fly;
}

const CraftingPanel::Event& CraftingPanel::RevealHandler(Event& handler, void (CraftingPanel::*step)())
{
    if (!handler)
    {
        const WeakRef<CraftingPanel> weak(this);
        handler = Event::From([weak, step] {
            const Ref<CraftingPanel> panel = weak.Lock();
            if (panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()) && panel->get_Entered())
                (panel.Get()->*step)();
        });
    }
    return handler;
}

// The crafted item, then a won jackpot, each revealed in the special reward popup; the panel steps
// back once both have left (at once when there is no popup to show them in).
void CraftingPanel::RevealCrafted(const Ref<EquipmentArchetype>& archetype)
{
    const Event& next = RevealHandler(m_OnCraftedShown, &CraftingPanel::ShowJackpotSpecialCookie);
    RewardReveal::Listen(next, true);
    const Vector3 at(kRevealAt, kRevealAt, kRevealAt);
    if (!RewardReveal::ShowItem(archetype, at, at, kRevealHoldSeconds, String(), false))
        ShowJackpotSpecialCookie();
}

void CraftingPanel::ShowJackpotSpecialCookie()
{
    RewardReveal::Listen(m_OnCraftedShown, false);
    if (!m_JackpotReward)
    {
        GoBackRecipeTree(1, true);
        return;
    }
    const Event& next = RevealHandler(m_OnJackpotShown, &CraftingPanel::FinishJackpotSpecialCookie);
    RewardReveal::Listen(next, true);
    const Vector3 at(kRevealAt, kRevealAt, kRevealAt);
    if (!RewardReveal::ShowReward(m_JackpotReward, at, at, kRevealHoldSeconds, String(CraftKeys::kJackpotSubtitle), true))
        FinishJackpotSpecialCookie();
}

void CraftingPanel::FinishJackpotSpecialCookie()
{
    RewardReveal::Listen(m_OnJackpotShown, false);
    GoBackRecipeTree(1, true);
}

void CraftingPanel::GiveItemCheat(const Ref<EquipmentArchetype>& archetype)
{
    if (!archetype || ItemDebug::Mode() == 0)
        return;
    const WeakRef<CraftingPanel> weak(this);
    AdminMessages::GiveItemById(archetype->id, AdminMessages::Callback::From([weak](Ref<NetMsgResponse>) {
                                    if (const Ref<CraftingPanel> panel = weak.Lock(); panel && panel->get_Entered())
                                        panel->GoBackRecipeTree(1, true);
                                }),
                                ErrorPanel::StandardErrorCallback());
}

void CraftingPanel::LaunchReplicatorPanel()
{
    const Ref<EquipmentArchetype> target = get_TargetArchetype();
    const WeakRef<CraftingPanel> weak(this);
    if (target && ReplicatorPanel::CheckIfReplicationAllowed(Action::From([weak] {
            if (const Ref<CraftingPanel> panel = weak.Lock())
                panel->InvokeFollow();
        })))
        ReplicatorPanel::Open(target, m_Context);
}

void RegisterCraftingPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CraftPanelContext>("", "CraftPanelContext");
    image.Class<CraftingPanel>("", "CraftingPanel")
        .Field("closeButton", &CraftingPanel::closeButton)
        .Field("replicatorButton", &CraftingPanel::replicatorButton)
        .Field("craftButton", &CraftingPanel::craftButton)
        .Field("targetDisplay", &CraftingPanel::targetDisplay)
        .Field("sourcesPanel", &CraftingPanel::sourcesPanel)
        .Field("sourcesContainer", &CraftingPanel::sourcesContainer)
        .Field("sourcePrefab", &CraftingPanel::sourcePrefab)
        .Field("breadcrumbContainer", &CraftingPanel::breadcrumbContainer)
        .Field("componentContainer", &CraftingPanel::componentContainer)
        .Field("componentPrefab", &CraftingPanel::componentPrefab)
        .Field("breadcrumbPrefab", &CraftingPanel::breadcrumbPrefab)
        .Field("titleText", &CraftingPanel::titleText)
        .Field("craftingParticle", &CraftingPanel::craftingParticle)
        .Field("useSpecialCookies", &CraftingPanel::useSpecialCookies)
        .Method<&CraftingPanel::Start>("Start");
}
}
