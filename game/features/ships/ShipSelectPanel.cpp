#include "game/features/ships/ShipSelectPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipStatPrefab.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Object;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

namespace
{
namespace SelectText
{
inline constexpr char kLevelSeparator[] = "/";
inline constexpr char kTraitSeparator[] = ", ";
inline constexpr char kMaxLevelPrefix[] = "ship_select_max_level"; // localised, then the level
inline constexpr char kBuild[] = "ship_select_build";
inline constexpr char kUpgrade[] = "ship_select_upgrade";
inline constexpr char kGetSchematics[] = "ship_select_get_schematics";
inline constexpr char kSwitch[] = "ship_select_switch";
inline constexpr char kDeactivate[] = "ship_select_active";
// The store's tab of schematics (the ship-room requests' slot key is the same text).
inline constexpr char kSchematicsTab[] = "schematics";
}
// Palette entries.
inline constexpr int32_t kShortfallColor = 20;
inline constexpr int32_t kPositiveColor = 22;
inline constexpr int32_t kNotOwnedColor = 6;

void SetLabel(const ShipPreviewItem::Label& label, const std::string& text)
{
    if (label)
        label->set_text(String(text));
}

void SetLabelColor(const ShipPreviewItem::Label& label, ReravUveruv::Color color)
{
    if (label)
        label->set_color(color);
}

void Show(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

std::string Localised(const char* key) { return LanguageManager::Get(String(key)).ToUTF8(); }

// A click on the open selection panel, while it lives.
template <class F>
ReravUveruv::KorvoAction<> OnSelectPanel(F call)
{
    return ReravUveruv::KorvoAction<>::From([call] {
        if (const Ref<ShipSelectPanel> panel = UIMgr::get_Instance()->FindPanel<ShipSelectPanel>())
            call(panel);
    });
}

bool IsCurrent(const Ref<Ship>& ship)
{
    const Ref<Character> captain = Character::Captain();
    return ship && captain && ship->id == captain->currentShipId;
}
}

// [SECTION] ShipPreviewItem
void ShipPreviewItem::Start()
{
    for (size_t i = 0; actionDisplays && i < actionDisplays->GetLength(); ++i)
        if (const Ref<ShipBattleActionDisplay>& display = (*actionDisplays)[i])
            display->RegisterPopupOnLongPress();
}

void ShipPreviewItem::Set(const Ref<ShipPreviewEntry>& shown)
{
    entry = shown;
    if (!entry)
        return;
    schematic = entry->schematic;
    ship = entry->ship;
    if (!schematic)
        return;
    const bool current = IsCurrent(ship);
    const ReravUveruv::Color countColor = UIColor::Get(entry->owned < schematic->needed ? kShortfallColor : kPositiveColor);
    const ReravUveruv::Color nameColor = UIColor::Get(ship ? kPositiveColor : kNotOwnedColor);

    UpdateShipInfo(schematic->ship);
    if (!Object::IsNativeObjectAlive(this))
        return;
    UpdateShipLevelInfo();

    if (schematicIcon)
        schematicIcon->set_ImageRef(schematic->icon);
    Show(currentBadge, current);
    Show(ownedBadge, ship && !current);
    Show(notOwnedBadge, !ship);
    Show(schematicGroup, schematic->needed > 0);

    SetLabel(schematicCount, std::to_string(entry->owned) + SelectText::kLevelSeparator + std::to_string(schematic->needed));
    SetLabelColor(schematicCount, countColor);
    SetLabelColor(schematicCountLabel, countColor);
    SetLabelColor(shipName, nameColor);
    if (progressFill)
        progressFill->set_color(UIColor::Get(kPositiveColor));
    if (schematicSlider)
    {
        schematicSlider->set_minValue(0.0f);
        schematicSlider->set_maxValue(float(schematic->needed));
        schematicSlider->set_value(float(entry->owned));
    }

    if (detailsButton)
    {
        const Ref<ShipPreviewEntry> opened = entry;
        detailsButton->get_onClick()->RemoveAllListeners();
        detailsButton->get_onClick()->AddListener(OnSelectPanel([opened](const Ref<ShipSelectPanel>& panel) { panel->OnShowDetails(opened); }));
    }
    if (actionButton)
        actionButton->get_onClick()->RemoveAllListeners();
    switch (entry->state)
    {
    case ShipPreviewState::BuildShip: SetActionBuildShip(); break;
    case ShipPreviewState::UpgradeShip: SetActionUpgradeShip(); break;
    case ShipPreviewState::GetSchematics: SetActionGetSchematics(); break;
    case ShipPreviewState::SwitchToShip: SetActionSwitchToShip(); break;
    case ShipPreviewState::Deactivate: SetActionDeactivate(); break;
    }
}

void ShipPreviewItem::UpdateShipInfo(const Ref<ShipInfo>& info)
{
    if (!info)
        return;
    SetLabel(shipName, info->name.IsNull() ? std::string() : info->name.ToUTF8());
    SetLabel(shipDescription, info->flavor.IsNull() ? std::string() : info->flavor.ToUTF8());
    if (rarity)
        rarity->SetRarity(info->rarity, info->rarity);
    if (shipImage)
        shipImage->set_ImageRef(info->icon);
    const std::pair<Ref<BattleStat>, std::pair<ShipStatType, int32_t>> stats[] = {
        {shieldsStat, {ShipStatType::Shields, info->shields}}, {hullStat, {ShipStatType::Hull, info->hull}},
        {attackStat, {ShipStatType::Attack, info->attack}},    {accuracyStat, {ShipStatType::Accuracy, info->accuracy}},
        {evasionStat, {ShipStatType::Evasion, info->evasion}},
    };
    for (size_t i = 0; i < std::size(stats); ++i)
        if (stats[i].first)
            stats[i].first->Set(stats[i].second.first, stats[i].second.second, i >= 2, i >= 2);
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const auto level = [&](int32_t raw) { return config && config->ship ? config->ship->RawToCondensed(raw) : 0; };
    const std::pair<Ref<ShipStatPrefab>, std::pair<StatType, int32_t>> pips[] = {
        {attackPips, {StatType::Attack, info->attack}}, {accuracyPips, {StatType::Accuracy, info->accuracy}},
        {evasionPips, {StatType::Evasion, info->evasion}}};
    for (const auto& [row, stat] : pips)
        if (row)
            row->Set(stat.first, level(stat.second), 0, 0);
    SetLabel(antimatterText, std::to_string(ship ? ship->antimatter : info->antimatter));

    std::string traits;
    for (int32_t i = 0; info->traits && i < info->traits->Count(); ++i)
    {
        if (i > 0)
            traits += SelectText::kTraitSeparator;
        const String trait = (*info->traits)[i];
        traits += config ? config->NameForShipTrait(trait).ToUTF8() : trait.ToUTF8();
    }
    SetLabel(traitsText, traits);
    SetLabel(advancedStatsText, info->GetAdvancedStatString().ToUTF8());

    const size_t actions = info->actions ? info->actions->GetLength() : 0;
    for (size_t i = 0; actionDisplays && i < actionDisplays->GetLength(); ++i)
        if (const Ref<ShipBattleActionDisplay>& display = (*actionDisplays)[i])
        {
            if (i < actions)
            {
                display->get_gameObject()->SetActive(true);
                display->Set((*info->actions)[i], false, nullptr);
            }
            else
            {
                display->Set(nullptr, false, nullptr);
                display->get_gameObject()->SetActive(false);
            }
        }
}

void ShipPreviewItem::UpdateShipLevelInfo()
{
    if (ship)
    {
        SetLabel(levelText, std::to_string(ship->level + 1) + SelectText::kLevelSeparator + std::to_string(ship->maxLevel + 1));
        if (maxLevelBadge)
            maxLevelBadge->set_enabled(ship->level == ship->maxLevel);
        return;
    }
    const int32_t maxLevel = schematic && schematic->ship ? schematic->ship->maxLevel : 0;
    SetLabel(levelText, Localised(SelectText::kMaxLevelPrefix) + std::to_string(maxLevel + 1));
    if (maxLevelBadge)
        maxLevelBadge->set_enabled(false);
}

namespace
{
void SetAction(ShipPreviewItem& item, bool primary, bool interactable, const char* labelKey, ReravUveruv::KorvoAction<> click)
{
    if (!item.actionButton || !item.actionLabel)
        return;
    const ReravUveruv::UI::ColorBlock colors = item.actionButton->get_colors();
    item.actionButton->set_colors(primary ? UIColor::SetColorBlockToPrimaryButton(colors) : UIColor::SetColorBlockToSecondaryButton(colors));
    item.actionButton->set_interactable(interactable);
    item.actionLabel->set_text(LanguageManager::Get(String(labelKey)));
    if (click)
        item.actionButton->get_onClick()->AddListener(click);
}
}

void ShipPreviewItem::SetActionBuildShip()
{
    const Ref<ShipSchematicInfo> built = schematic;
    SetAction(*this, true, true, SelectText::kBuild, OnSelectPanel([built](const Ref<ShipSelectPanel>& panel) { panel->OnBuildShip(built); }));
}

void ShipPreviewItem::SetActionUpgradeShip()
{
    const Ref<ShipSchematicInfo> built = schematic;
    SetAction(*this, true, true, SelectText::kUpgrade, OnSelectPanel([built](const Ref<ShipSelectPanel>& panel) { panel->OnBuildShip(built); }));
}

void ShipPreviewItem::SetActionGetSchematics()
{
    SetAction(*this, false, true, SelectText::kGetSchematics, OnSelectPanel([](const Ref<ShipSelectPanel>& panel) { panel->OnGetSchematics(); }));
}

void ShipPreviewItem::SetActionSwitchToShip()
{
    const Ref<Ship> chosen = ship;
    SetAction(*this, false, true, SelectText::kSwitch, OnSelectPanel([chosen](const Ref<ShipSelectPanel>& panel) { panel->OnChangeShips(chosen); }));
}

void ShipPreviewItem::SetActionDeactivate() { SetAction(*this, false, false, SelectText::kDeactivate, ReravUveruv::KorvoAction<>()); }

void ShipPreviewItem::CleanUp()
{
    for (const Label& label : {shipName, shipDescription, schematicCount, advancedStatsText})
        SetLabel(label, "");
    if (shipImage)
        shipImage->set_ImageRef(nullptr);
    if (schematicIcon)
        schematicIcon->set_ImageRef(nullptr);
    for (size_t i = 0; actionDisplays && i < actionDisplays->GetLength(); ++i)
        if (const Ref<ShipBattleActionDisplay>& display = (*actionDisplays)[i])
            display->Set(nullptr, false, nullptr);
    if (actionButton)
        actionButton->get_onClick()->RemoveAllListeners();
    if (detailsButton)
        detailsButton->get_onClick()->RemoveAllListeners();
}

// [SECTION] ShipSelectPanel
void ShipSelectPanel::OnEnter()
{
    UIPanel::OnEnter();
    UIExtensions::SetVisible(detailsView, false);
    UIExtensions::SetVisible(listView, true);
    ClearList();
    const WeakRef<ShipSelectPanel> weak(this);
    if (closeButton)
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ShipSelectPanel> panel = weak.Lock())
                panel->Close();
        }));
    if (detailsCloseButton)
        detailsCloseButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ShipSelectPanel> panel = weak.Lock())
                panel->HideDetails();
        }));
    ShipSchematicManager::RequestSchematicsAndRefreshPreviewEntires();
    Subscribe(true);
}

void ShipSelectPanel::OnExit()
{
    ClearList();
    if (detailsItem)
        detailsItem->CleanUp();
    Subscribe(false);
    UIPanel::OnExit();
}

void ShipSelectPanel::Subscribe(bool on)
{
    const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get();
    if (!on)
    {
        ShipSchematicManager::remove_BuildableShipsChanged(m_OnListChanged);
        if (popup)
            popup->remove_PopupAnimationsComplete(m_OnPopupClosed);
        return;
    }
    const WeakRef<ShipSelectPanel> weak(this);
    m_OnListChanged = ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<ShipSelectPanel> panel = weak.Lock())
            panel->OnBuildableShipsChanged();
    });
    m_OnPopupClosed = ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<ShipSelectPanel> panel = weak.Lock())
            panel->OnSpecialRewardsPopupClosed();
    });
    ShipSchematicManager::add_BuildableShipsChanged(m_OnListChanged);
    if (popup)
        popup->add_PopupAnimationsComplete(m_OnPopupClosed);
}

void ShipSelectPanel::ClearList()
{
    if (content)
        TransformExtensions::ClearChildren(content);
    items.clear();
    usedCount = 0;
}

void ShipSelectPanel::SetupPreviewItems()
{
    const ShipSchematicManager::EntryArray entries = ShipSchematicManager::get_instance()->GetShipPreviewEntries();
    for (size_t i = 0; entries && i < entries->GetLength(); ++i)
    {
        const Ref<ShipPreviewEntry> shown = (*entries)[i];
        if (!shown || !shown->schematic)
            continue;
        Ref<ShipPreviewItem> card;
        if (size_t(usedCount) < items.size())
            card = items[size_t(usedCount)];
        else if (previewPrefab)
        {
            card = Object::Instantiate<ShipPreviewItem>(previewPrefab);
            if (card && content)
                card->get_transform()->SetParent(content, false);
            if (card)
                card->get_gameObject()->SetActive(true);
            items.push_back(card);
        }
        ++usedCount;
        if (!card || !Object::IsNativeObjectAlive(card.Get()))
            continue;
        card->CleanUp();
        card->Set(shown);
        // A card's set-up may close the screen.
        if (!Object::IsNativeObjectAlive(this))
            return;
    }
}

void ShipSelectPanel::OnBuildableShipsChanged()
{
    usedCount = 0;
    SetupPreviewItems();
    if (!Object::IsNativeObjectAlive(this) || !detailsView || detailsView->get_alpha() != 1.0f || !selectedEntry || !selectedEntry->schematic)
        return;
    const ShipSchematicManager::EntryArray entries = ShipSchematicManager::get_instance()->GetShipPreviewEntries();
    for (size_t i = 0; entries && i < entries->GetLength(); ++i)
    {
        const Ref<ShipPreviewEntry> candidate = (*entries)[i];
        if (candidate && candidate->schematic && candidate->schematic->id == selectedEntry->schematic->id)
        {
            selectedEntry = candidate;
            if (detailsItem)
                detailsItem->Set(candidate);
            return;
        }
    }
}

void ShipSelectPanel::RefreshList()
{
    usedCount = 0;
    SetupPreviewItems();
}

void ShipSelectPanel::OnShowDetails(const Ref<ShipPreviewEntry>& shown)
{
    selectedEntry = shown;
    if (detailsItem)
        detailsItem->Set(shown);
    UIExtensions::SetVisible(detailsView, true);
    UIExtensions::SetVisible(listView, false);
}

void ShipSelectPanel::HideDetails()
{
    UIExtensions::SetVisible(detailsView, false);
    UIExtensions::SetVisible(listView, true);
}

void ShipSelectPanel::OnBuildShip(const Ref<ShipSchematicInfo>& built)
{
    const Ref<Character> captain = Character::Captain();
    const Ref<Item> stack = built && captain ? captain->FindSmallestStack(built->id) : nullptr;
    if (!stack)
        return;
    UIMgr::SetUILocked(true);
    const WeakRef<ShipSelectPanel> weak(this);
    ShipSchematicMessages::GainShip(stack->id, ShipSchematicMessages::Callback::From([weak](Ref<NetMsgResponse> response) {
                                        UIMgr::SetUILocked(false);
                                        const Ref<GainShipResponse> gained = ScriptRuntime::New<GainShipResponse>();
                                        if (response)
                                            response->DeserializeInto(gained.Get());
                                        const Ref<ShipSelectPanel> panel = weak.Lock();
                                        if (!panel)
                                            return;
                                        UISoundMgr::PlayClip(gained->IsUpgrade() ? panel->shipUpgradeSound : panel->shipBuildSound);
                                        if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
                                            popup->ShowShip(gained->GetShip(), Vector3::zero(), Vector3::zero(), kRewardScale, gained->IsUpgrade());
                                        if (Object::IsNativeObjectAlive(panel.Get()))
                                            panel->RefreshList();
                                    }),
                                    ErrorPanel::StandardErrorUnlockCallback());
}

void ShipSelectPanel::OnGetSchematics()
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    if (const Ref<StoreFront> store = ui->FindPanel<StoreFront>())
        store->layoutName = String(SelectText::kSchematicsTab);
    ui->GotoPanel<StoreFront>();
}

void ShipSelectPanel::OnChangeShips(const Ref<Ship>& chosen)
{
    if (!chosen)
        return;
    Close();
    const WeakRef<ShipSelectPanel> weak(this);
    ShipMessages::Switch(chosen->id, CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                             if (const Ref<ShipSelectPanel> panel = weak.Lock())
                                 panel->Close();
                         }),
                         ErrorPanel::StandardErrorCallback());
}

void ShipSelectPanel::OnSpecialRewardsPopupClosed()
{
    if (const Ref<Character> captain = Character::Captain())
        captain->PerformChainStateCheckForPopops();
}

void RegisterShipSelectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipPreviewItem>("", "ShipPreviewItem")
        .Method<&ShipPreviewItem::Start>("Start")
        .Field("shipName", &ShipPreviewItem::shipName)
        .Field("shipDescription", &ShipPreviewItem::shipDescription)
        .Field("schematicCount", &ShipPreviewItem::schematicCount)
        .Field("schematicCountLabel", &ShipPreviewItem::schematicCountLabel)
        .Field("levelText", &ShipPreviewItem::levelText)
        .Field("actionLabel", &ShipPreviewItem::actionLabel)
        .Field("antimatterText", &ShipPreviewItem::antimatterText)
        .Field("traitsText", &ShipPreviewItem::traitsText)
        .Field("advancedStatsText", &ShipPreviewItem::advancedStatsText)
        .Field("maxLevelBadge", &ShipPreviewItem::maxLevelBadge)
        .Field("progressFill", &ShipPreviewItem::progressFill)
        .Field("schematicSlider", &ShipPreviewItem::schematicSlider)
        .Field("schematicIcon", &ShipPreviewItem::schematicIcon)
        .Field("shipImage", &ShipPreviewItem::shipImage)
        .Field("detailsButton", &ShipPreviewItem::detailsButton)
        .Field("actionButton", &ShipPreviewItem::actionButton)
        .Field("schematicGroup", &ShipPreviewItem::schematicGroup)
        .Field("currentBadge", &ShipPreviewItem::currentBadge)
        .Field("ownedBadge", &ShipPreviewItem::ownedBadge)
        .Field("notOwnedBadge", &ShipPreviewItem::notOwnedBadge)
        .Field("shieldsStat", &ShipPreviewItem::shieldsStat)
        .Field("hullStat", &ShipPreviewItem::hullStat)
        .Field("attackStat", &ShipPreviewItem::attackStat)
        .Field("accuracyStat", &ShipPreviewItem::accuracyStat)
        .Field("evasionStat", &ShipPreviewItem::evasionStat)
        .Field("attackPips", &ShipPreviewItem::attackPips)
        .Field("accuracyPips", &ShipPreviewItem::accuracyPips)
        .Field("evasionPips", &ShipPreviewItem::evasionPips)
        .Field("rarity", &ShipPreviewItem::rarity)
        .Field("actionDisplays", &ShipPreviewItem::actionDisplays);
    image.Class<ShipSelectPanel>("", "ShipSelectPanel")
        .Field("content", &ShipSelectPanel::content)
        .Field("previewPrefab", &ShipSelectPanel::previewPrefab)
        .Field("closeButton", &ShipSelectPanel::closeButton)
        .Field("listView", &ShipSelectPanel::listView)
        .Field("detailsView", &ShipSelectPanel::detailsView)
        .Field("detailsCloseButton", &ShipSelectPanel::detailsCloseButton)
        .Field("detailsItem", &ShipSelectPanel::detailsItem)
        .Field("shipUpgradeSound", &ShipSelectPanel::shipUpgradeSound)
        .Field("shipBuildSound", &ShipSelectPanel::shipBuildSound);
}
}
