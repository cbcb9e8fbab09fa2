// The item picker and the item slot on the UI harness, built by their screen builders with every
// optional reference and with none, over a captain holding equipment, boosts (with and without
// skill and time bonuses, one held with a time stamp) and a shuttle token: the none entry, taps,
// the candidates and their order, the slot's validator and filters, confirming, throwing hosts
// and deleted items.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/InfoPopupKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemSlotControl.h"
#include "game/features/items/SelectItemPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/screens/TileScreens.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Toggle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct Stock
{
    const char* name;
    ItemType type;
    int32_t rarity;
    std::vector<int> skills; // bonus skills
    float timeBonus = 0.0f;
    bool held = false; // unavailable, with a time stamp
};

// Inventory order. Boost cool factors: rarity 1 → 228, 2 → 227, 3 → 226, 4 → 155, 5 → 154.
const std::vector<Stock> kStock = {
    {"Pulser", ItemType::Equipment, 3, {1}},
    {"Lead", ItemType::Boost, 1, {1}},
    {"Clock", ItemType::Boost, 2, {}, -600.0f},
    {"Dual", ItemType::Boost, 4, {1, 2}},
    {"Held", ItemType::Boost, 5, {2}, 0.0f, true},
    {"Lab", ItemType::Boost, 3, {3}, 300.0f},
    {"Token", ItemType::ShuttleToken, 1, {}},
};

class ItemPickerTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        const Ref<Account> account = FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        captain = account->character;
        captain->items = ScriptRuntime::New<ScriptRuntime::List<Ref<Item>>>();
        int32_t id = 1;
        for (const Stock& stock : kStock)
        {
            Ref<Item> item = ScriptRuntime::New<Item>();
            item->Init();
            item->id = id++;
            item->symbol = item->name = String(stock.name);
            item->image = ImageRef::New(String(std::string("items/") + stock.name));
            item->type = stock.type;
            item->rarity = stock.rarity;
            item->timeBonus = stock.timeBonus;
            if (!stock.skills.empty())
            {
                item->bonuses.emplace();
                for (int skill : stock.skills)
                    item->bonuses->push_back(SkillBonus{Skill(skill), 10, 1, 2});
            }
            if (stock.held)
                item->unavailableUntil = Timestamp::FromOffset(1000.0f);
            captain->items->Add(item);
        }
    }
    void TearDown() override
    {
        pickerBuilt = slotBuilt = Screens::BuiltScreen();
        canvas = nullptr;
        captain = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    Ref<SelectItemPanel> Picker(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        canvas = MakeCanvas("canvas")->get_gameObject();
        pickerBuilt = Screens::BuildItemPicker(Screens::ScreenStyle(), refs, canvas);
        RunFrames(1);
        return pickerBuilt.root->GetComponent<SelectItemPanel>();
    }
    Ref<ItemSlotControl> Slot(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        const Ref<SelectItemPanel> picker = Picker();
        slotBuilt = Screens::BuildItemSlot(Screens::ScreenStyle(), refs, canvas);
        const Ref<ItemSlotControl> slot = slotBuilt.root->GetComponent<ItemSlotControl>();
        slot->picker = picker;
        RunFrames(1);
        return slot;
    }
    Ref<Item> Named(const char* name) const
    {
        for (int32_t i = 0; i < captain->items->Count(); ++i)
            if ((*captain->items)[i]->name == String(name))
                return (*captain->items)[i];
        return nullptr;
    }
    static std::string Names(const SelectItemPanel::ItemList& items)
    {
        std::string text;
        for (const Ref<Item>& item : items)
            text += (text.empty() ? "" : " ") + item->name.ToUTF8();
        return text;
    }
    // The list's cell at the index after the list has laid out.
    Ref<ReravUveruv::GameObject> Cell(const Ref<SelectItemPanel>& picker, int32_t index)
    {
        RunFrames(1);
        return picker->list->GetCell(index);
    }
    Ref<ItemDisplay> TileAt(const Ref<SelectItemPanel>& picker, int32_t index)
    {
        const Ref<ReravUveruv::GameObject> cell = Cell(picker, index);
        return cell ? cell->GetComponent<ItemDisplay>() : nullptr;
    }
    static bool Highlighted(const Ref<ItemDisplay>& tile) { return tile->selectionHighlight->get_alpha() > 0.5f; }
    // Drops the item from the inventory (as a response deleting it would).
    void RemoveItem(const char* name)
    {
        std::vector<Ref<Item>> rest;
        for (int32_t i = 0; i < captain->items->Count(); ++i)
            if ((*captain->items)[i]->name != String(name))
                rest.push_back((*captain->items)[i]);
        captain->items->Clear();
        for (const Ref<Item>& item : rest)
            captain->items->Add(item);
    }

    static bool ExceptionLogged(const std::string& text)
    {
        return UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Exception, text);
    }

    Ref<ReravUveruv::GameObject> canvas;
    Screens::BuiltScreen pickerBuilt, slotBuilt;
    Ref<Character> captain;
};

// [SECTION] The picker

TEST_F(ItemPickerTest, TheNoneEntryShowsOnlyWhenWantedAndItsPrefabExists)
{
    const Ref<SelectItemPanel> picker = Picker();
    std::vector<std::string> told;
    const auto record = [&told](const Ref<Item>& item) { told.push_back(item ? item->name.ToUTF8() : "none"); };
    SelectItemPanel::Build(picker).UseDeselect().OnSelected(record).Show();
    EXPECT_EQ(picker->get_PrefixCount(), 1);
    EXPECT_EQ(picker->get_Count(), 7) << "six available items and the none entry";
    EXPECT_EQ(picker->PrefabAt(0).Get(), pickerBuilt.Find("deselect").Get());
    EXPECT_FALSE(picker->PrefabAt(1));
    const Ref<ReravUveruv::GameObject> none = Cell(picker, 0);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->GetComponent<ItemDisplay>());
    EXPECT_EQ(TileAt(picker, 1)->get_content().Get(), static_cast<ScriptingObject*>(Named("Pulser").Get()));
    picker->SelectItem(Named("Lead"));
    Click(none);
    EXPECT_EQ(told, (std::vector<std::string>{"Lead", "none"}));
    EXPECT_FALSE(picker->get_Selected());

    SelectItemPanel::Build(picker).Show();
    EXPECT_EQ(picker->get_PrefixCount(), 0) << "not wanted";
    EXPECT_EQ(TileAt(picker, 0)->get_content().Get(), static_cast<ScriptingObject*>(Named("Pulser").Get()));

    const Ref<SelectItemPanel> bare = Picker(Screens::TileRefs::Bare);
    SelectItemPanel::Build(bare).UseDeselect().Show();
    EXPECT_EQ(bare->get_PrefixCount(), 0) << "wanted, but no prefab";
    EXPECT_EQ(bare->get_Count(), 6);
    EXPECT_EQ(TileAt(bare, 0)->get_content().Get(), static_cast<ScriptingObject*>(Named("Pulser").Get())) << "indices start at the first item";
}

TEST_F(ItemPickerTest, TappingTheCurrentChoiceCallsOnSelectedAgainAndChangesNothingElse)
{
    const InfoPopupProbe info;
    for (const bool canSelectSelected : {false, true})
    {
        const Ref<SelectItemPanel> picker = Picker();
        std::vector<std::string> told;
        SelectItemPanel::Build(picker)
            .OnSelected([&told](const Ref<Item>& item) { told.push_back(item ? item->name.ToUTF8() : "none"); })
            .CanSelectSelected(canSelectSelected)
            .Show();
        const Ref<ItemDisplay> lead = TileAt(picker, 1), pulser = TileAt(picker, 0);
        ASSERT_TRUE(lead && pulser);
        Click(lead->button->get_gameObject());
        EXPECT_EQ(picker->get_Selected().Get(), Named("Lead").Get());
        EXPECT_TRUE(Highlighted(lead));
        EXPECT_FALSE(Highlighted(pulser));
        EXPECT_EQ(lead->button->get_interactable(), canSelectSelected) << canSelectSelected;
        EXPECT_TRUE(pulser->button->get_interactable());
        picker->SelectItem(Named("Lead")); // a tap that reaches a tile even when it is not interactable
        EXPECT_EQ(told, (std::vector<std::string>{"Lead", "Lead"}));
        EXPECT_EQ(picker->get_Selected().Get(), Named("Lead").Get());
        EXPECT_TRUE(Highlighted(lead));
        EXPECT_FALSE(Highlighted(pulser));
        EXPECT_EQ(info.Shown(), "closed") << "the picker's tiles select rather than open the info popup";
    }
}

TEST_F(ItemPickerTest, CandidatesFollowAvailabilityTheValidatorAndAStableOrder)
{
    const Ref<SelectItemPanel> picker = Picker();
    const auto boosts = [](const Ref<Item>& item) { return item->type == ItemType::Boost; };
    SelectItemPanel::Build(picker).ItemValidator(boosts).Show();
    EXPECT_EQ(Names(picker->get_Candidates()), "Pulser Lead Clock Dual Lab Token") << "a validator without FilterInvalidItems filters nothing";
    SelectItemPanel::Build(picker).ItemValidator(boosts).FilterInvalidItems().Show();
    EXPECT_EQ(Names(picker->get_Candidates()), "Lead Clock Dual Lab") << "inventory order, the held boost hidden";
    SelectItemPanel::Build(picker).ItemValidator(boosts).FilterInvalidItems().ShowOverflow(true).Show();
    EXPECT_EQ(Names(picker->get_Candidates()), "Lead Clock Dual Held Lab");
    // Ties keep the inventory order: rarity 4 and 5 against the rest.
    SelectItemPanel::Build(picker)
        .ItemValidator(boosts)
        .FilterInvalidItems()
        .ShowOverflow(true)
        .ItemSorter([](const Ref<Item>& a, const Ref<Item>& b) { return int32_t(b->rarity >= 4) - int32_t(a->rarity >= 4); })
        .Show();
    EXPECT_EQ(Names(picker->get_Candidates()), "Dual Held Lead Clock Lab");
}

TEST_F(ItemPickerTest, OpeningWiresTheButtonsHidesItsObjectAndSelectsAsAsked)
{
    const Ref<ConsumableStorePanel> store = MakePanel<ConsumableStorePanel>("ConsumableStore");
    const Ref<SelectItemPanel> picker = Picker();
    int closed = 0;
    std::vector<std::string> told;
    SelectItemPanel::Build(picker)
        .OnSelected([&told](const Ref<Item>& item) { told.push_back(item ? item->name.ToUTF8() : "none"); })
        .OnClose([&closed] { ++closed; })
        .AutoSelectInitialItem(true)
        .Show();
    EXPECT_TRUE(picker->get_Entered());
    EXPECT_FALSE(picker->hiddenOnOpen->get_activeSelf());
    EXPECT_FALSE(picker->closeButton->get_gameObject()->get_activeSelf()) << "no ShowCloseButton";
    EXPECT_EQ(told, std::vector<std::string>{"Pulser"}) << "no initial item: the first candidate";

    SelectItemPanel::Build(picker).CurrentItem(Named("Dual")).AutoSelectInitialItem(true).ShowCloseButton().OnClose([&closed] { ++closed; }).Show();
    EXPECT_EQ(picker->get_Selected().Get(), Named("Dual").Get());
    EXPECT_TRUE(picker->closeButton->get_gameObject()->get_activeSelf());
    Click(picker->closeButton->get_gameObject());
    EXPECT_EQ(closed, 1) << "the close listener is wired once however often the picker opens";
    EXPECT_FALSE(picker->get_Entered());

    SelectItemPanel::Build(picker).CurrentItem(Named("Lab")).CurrentItemIsSelected().Show();
    EXPECT_EQ(picker->get_Selected().Get(), Named("Lab").Get()) << "selected without a call";
    EXPECT_TRUE(Highlighted(TileAt(picker, 4)));
    picker->ResetItems();
    EXPECT_FALSE(picker->get_Selected());
    EXPECT_FALSE(Highlighted(TileAt(picker, 4)));

    RunFrames(1);
    Click(picker->storeButton->get_gameObject());
    RunFrames(2);
    EXPECT_TRUE(store->get_Entered()) << "the store button goes to the consumables store";

    picker->Cleanup(true);
    EXPECT_FALSE(picker->list->HasSource());
}

TEST_F(ItemPickerTest, AHostCallbackThatThrowsIsLoggedAndThePickerStaysUsable)
{
    const Ref<SelectItemPanel> picker = Picker();
    int validated = 0, sorted = 0;
    bool throwOnSelect = true;
    std::vector<std::string> told;
    SelectItemPanel::Build(picker)
        .ItemValidator([&validated](const Ref<Item>&) -> bool {
            if (++validated == 3)
                throw std::runtime_error("host validator");
            return true;
        })
        .FilterInvalidItems()
        .ItemSorter([&sorted](const Ref<Item>& a, const Ref<Item>& b) -> int32_t {
            if (++sorted == 2)
                throw std::runtime_error("host sorter");
            return b->rarity - a->rarity;
        })
        .OnSelected([&](const Ref<Item>& item) {
            told.push_back(item->name.ToUTF8());
            if (throwOnSelect)
                throw std::runtime_error("host selection");
        })
        .OnClose([] { throw std::runtime_error("host close"); })
        .Show();
    EXPECT_EQ(Names(picker->get_Candidates()), "Pulser Lead") << "the listing stopped at the throw";
    EXPECT_TRUE(ExceptionLogged("host validator"));
    picker->ResetItems();
    EXPECT_EQ(Names(picker->get_Candidates()), "Pulser Lead Clock Dual Lab Token") << "the next listing runs; the sort's throw left it unsorted";
    EXPECT_TRUE(ExceptionLogged("host sorter"));
    picker->ResetItems();
    EXPECT_EQ(Names(picker->get_Candidates()), "Dual Pulser Lab Clock Lead Token") << "and the next sort";
    picker->SelectItem(Named("Dual"));
    EXPECT_TRUE(ExceptionLogged("host selection"));
    EXPECT_EQ(picker->get_Selected().Get(), Named("Dual").Get());
    EXPECT_TRUE(Highlighted(TileAt(picker, 0)));
    throwOnSelect = false;
    Click(TileAt(picker, 1)->button->get_gameObject());
    EXPECT_EQ(told, (std::vector<std::string>{"Dual", "Pulser"}));
    picker->OnCloseClick();
    EXPECT_TRUE(ExceptionLogged("host close"));
    EXPECT_FALSE(picker->get_Entered()) << "the picker leaves all the same";
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Exception));
}

TEST_F(ItemPickerTest, ADeletedItemKeepsItsTilesLookDetachedAndIgnoresTaps)
{
    const Ref<SelectItemPanel> picker = Picker();
    std::vector<std::string> told;
    SelectItemPanel::Build(picker).OnSelected([&told](const Ref<Item>& item) { told.push_back(item ? item->name.ToUTF8() : "none"); }).Show();
    Ref<ItemDisplay> tile = TileAt(picker, 1);
    ASSERT_EQ(tile->get_content().Get(), static_cast<ScriptingObject*>(Named("Lead").Get()));
    picker->SelectItem(Named("Lead"));
    told.clear();
    RemoveItem("Lead");
    RunFrames(1); // the item's last reference is gone at the frame's safe point
    EXPECT_FALSE(tile->get_content());
    EXPECT_FALSE(picker->get_Selected());
    EXPECT_EQ(TextOf(tile->nameLabel->get_gameObject()), "Lead") << "the last look stays";
    Click(tile->button->get_gameObject());
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(picker->get_Selected()) << "the detached tile selects nothing";
    EXPECT_EQ(Names(picker->get_Candidates()), "Pulser Clock Dual Lab Token");
    picker->list->Invalidate();
    EXPECT_EQ(picker->get_Count(), 6) << "the dead entry keeps its place until the next listing";
    picker->ResetItems();
    EXPECT_EQ(picker->get_Count(), 5);
}

TEST_F(ItemPickerTest, ABarePickerRunsEveryOperation)
{
    const Ref<SelectItemPanel> picker = Picker(Screens::TileRefs::Bare);
    picker->list = nullptr;
    SelectItemPanel::Build(picker).UseDeselect().ShowCloseButton().AutoSelectInitialItem(true).CurrentItemIsSelected().Show();
    picker->SelectItem(Named("Lab"));
    picker->UpdateItemSelection();
    picker->ResetItems();
    picker->ClearSelectedItem();
    picker->OnCloseClick();
    picker->Cleanup(false);
    picker->Cleanup(true);
    SelectItemPanel::Build(nullptr).Show();
    captain->items = nullptr;
    picker->ResetItems();
    RunFrames(2);
    EXPECT_FALSE(picker->get_Entered());
    EXPECT_TRUE(picker->get_Candidates().empty());
}

// [SECTION] The item slot

TEST_F(ItemPickerTest, TheSlotsValidatorTakesBoostsThatPassEveryToggledFilter)
{
    const Ref<ItemSlotControl> slot = Slot();
    struct Case
    {
        std::vector<int> filtersOn; // skills 1..6
        bool timeBonus;
        bool requireSkillBonus;
        const char* valid; // of every item, held ones included
    };
    const Case cases[] = {
        {{}, false, false, "Lead Clock Dual Held Lab"},
        {{1}, false, false, "Lead Dual"},
        {{1, 2}, false, false, "Dual"},
        {{3}, false, false, "Lab"},
        {{4}, false, false, ""},
        {{}, true, false, "Clock Lab"},
        {{3}, true, false, "Lab"},
        {{}, false, true, "Lead Dual Held Lab"},
    };
    for (const Case& c : cases)
    {
        for (size_t i = 0; i < slot->skillFilters->GetLength(); ++i)
        {
            const Ref<SkillFilter> filter = (*slot->skillFilters)[i];
            filter->toggle->Set(std::find(c.filtersOn.begin(), c.filtersOn.end(), int(filter->skill)) != c.filtersOn.end(), false);
        }
        slot->timeBonusToggle->Set(c.timeBonus, false);
        slot->requireSkillBonus = c.requireSkillBonus;
        std::string valid;
        for (int32_t i = 0; i < captain->items->Count(); ++i)
            if (slot->ValidateItem((*captain->items)[i]))
                valid += (valid.empty() ? "" : " ") + (*captain->items)[i]->name.ToUTF8();
        EXPECT_EQ(valid, c.valid) << "filters " << c.filtersOn.size() << " time " << c.timeBonus << " require " << c.requireSkillBonus;
    }
    EXPECT_FALSE(slot->ValidateItem(nullptr));
}

TEST_F(ItemPickerTest, TheSlotOpensItsPickerOnAvailableBoostsByAscendingCoolFactorAndTurningAFilterOnRelists)
{
    const Ref<ItemSlotControl> slot = Slot();
    int opened = 0;
    slot->OnSelectPanelOpened += ScriptRuntime::Delegate<void()>::From([&opened] { ++opened; });
    Click(slot->button->get_gameObject());
    const Ref<SelectItemPanel> picker = slot->picker;
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(picker->get_Entered());
    EXPECT_TRUE(picker->get_UseDeselect() && picker->get_FilterInvalid() && picker->get_CanSelectSelected());
    EXPECT_FALSE(picker->get_ShowOverflow()) << "the held boost is never asked for";
    EXPECT_TRUE(picker->closeButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(picker->get_PrefixCount(), 1);
    EXPECT_EQ(Names(picker->get_Candidates()), "Dual Lab Clock Lead");
    EXPECT_LT(Named("Dual")->get_CoolFactor(), Named("Lab")->get_CoolFactor());

    Click(slotBuilt.Find("filter.1"));
    EXPECT_TRUE(slotBuilt.Find("filter.1")->GetComponent<ReravUveruv::UI::Toggle>()->get_isOn());
    EXPECT_EQ(Names(picker->get_Candidates()), "Dual Lead") << "at once, without the boosts lacking that skill's bonus";
    EXPECT_EQ(TileAt(picker, 1)->get_content().Get(), static_cast<ScriptingObject*>(Named("Dual").Get()));
    Click(slotBuilt.Find("filter.1"));
    Click(slotBuilt.Find("timeBonus"));
    EXPECT_EQ(Names(picker->get_Candidates()), "Lab Clock");
    EXPECT_EQ(ItemSorter::Compare(Named("Dual"), Named("Lead")), -1);
    EXPECT_EQ(ItemSorter::Compare(Named("Lead"), Named("Dual")), 1);
    EXPECT_EQ(ItemSorter::Compare(Named("Token"), Named("Lead")), 1) << "258 against 228";
    EXPECT_EQ(ItemSorter::Compare(Named("Lead"), Named("Lead")), 0);
}

TEST_F(ItemPickerTest, PickingShowsTheItemTellsTheHostClosesThePickerAndConfirmTintsGold)
{
    const InfoPopupProbe info;
    const Ref<ItemSlotControl> slot = Slot();
    std::vector<std::string> changed;
    slot->OnItemChanged += ScriptRuntime::Delegate<void(Ref<Item>)>::From(
        [&changed](Ref<Item> item) { changed.push_back(item ? item->name.ToUTF8() : "none"); });
    EXPECT_FALSE(slot->itemDisplay->get_gameObject()->get_activeSelf());
    Click(slot->button->get_gameObject());
    Click(TileAt(slot->picker, 2)->button->get_gameObject()); // after the none entry and Dual
    EXPECT_EQ(changed, std::vector<std::string>{"Lab"});
    EXPECT_EQ(slot->GetSelectedItem().Get(), Named("Lab").Get());
    EXPECT_FALSE(slot->picker->get_Entered());
    EXPECT_TRUE(slot->itemDisplay->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(slot->itemDisplay->nameLabel->get_gameObject()), "Lab");
    EXPECT_FLOAT_EQ(slot->selectedGroup->get_alpha(), 1.0f);
    for (const char* name : {"tint.0", "tint.1"})
    {
        const ReravUveruv::Color color = slotBuilt.Find(name)->GetComponent<ReravUveruv::UI::Image>()->get_color();
        EXPECT_NEAR(color.r * 255, 253, 0.5) << name;
        EXPECT_NEAR(color.g * 255, 210, 0.5) << name;
        EXPECT_NEAR(color.b * 255, 106, 0.5) << name;
    }
    Click(slot->itemDisplay->button->get_gameObject());
    EXPECT_EQ(info.Shown(), "item:Lab") << "the slot's tile opens the item info popup";
    info.Close();

    // Reopened, the choice is highlighted; a tap of it tells the host again.
    Click(slot->button->get_gameObject());
    EXPECT_EQ(slot->picker->get_Selected().Get(), Named("Lab").Get());
    const Ref<ItemDisplay> lab = TileAt(slot->picker, 2);
    EXPECT_TRUE(Highlighted(lab));
    EXPECT_TRUE(lab->button->get_interactable());
    Click(lab->button->get_gameObject());
    EXPECT_EQ(changed, (std::vector<std::string>{"Lab", "Lab"}));

    Click(slot->button->get_gameObject());
    Click(Cell(slot->picker, 0));
    EXPECT_EQ(changed, (std::vector<std::string>{"Lab", "Lab", "none"}));
    EXPECT_FALSE(slot->GetSelectedItem());
    EXPECT_FALSE(slot->itemDisplay->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(slot->picker->get_Entered());
}

TEST_F(ItemPickerTest, AHostThatThrowsOrDestroysTheSlotStillClosesThePicker)
{
    const Ref<ItemSlotControl> slot = Slot();
    slot->OnItemChanged += ScriptRuntime::Delegate<void(Ref<Item>)>::From([](Ref<Item>) { throw std::runtime_error("host change"); });
    Click(slot->button->get_gameObject());
    slot->picker->SelectItem(Named("Dual"));
    EXPECT_TRUE(ExceptionLogged("host change"));
    EXPECT_FALSE(slot->picker->get_Entered());
    EXPECT_EQ(slot->GetSelectedItem().Get(), Named("Dual").Get());
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Exception));

    const Ref<ItemSlotControl> doomed = Slot();
    const Ref<SelectItemPanel> picker = doomed->picker;
    const ScriptRuntime::WeakRef<ItemSlotControl> weak(doomed.Get());
    doomed->OnItemChanged += ScriptRuntime::Delegate<void(Ref<Item>)>::From([weak](Ref<Item>) {
        if (const Ref<ItemSlotControl> slot = weak.Lock())
            ReravUveruv::Object::DestroyImmediate(slot->get_gameObject());
    });
    Click(doomed->button->get_gameObject());
    picker->SelectItem(Named("Dual"));
    EXPECT_TRUE(picker->get_Entered()) << "the destroyed slot neither closes nor confirms";
    picker->OnCloseClick();
    EXPECT_FALSE(picker->get_Entered());
}

TEST_F(ItemPickerTest, ASlotWhoseItemIsDeletedKeepsItsLookAndAnswersNone)
{
    const InfoPopupProbe info;
    const Ref<ItemSlotControl> slot = Slot();
    slot->SetSelectedItem(Named("Lead"));
    RemoveItem("Lead");
    RunFrames(1);
    EXPECT_FALSE(slot->GetSelectedItem());
    EXPECT_EQ(TextOf(slot->itemDisplay->nameLabel->get_gameObject()), "Lead");
    Click(slot->itemDisplay->button->get_gameObject());
    EXPECT_EQ(info.Shown(), "closed") << "the detached tile ignores taps";
    slot->OnConfirm();
    EXPECT_FLOAT_EQ(slot->selectedGroup->get_alpha(), 0.0f) << "nothing chosen, nothing confirmed";
}

TEST_F(ItemPickerTest, ABareSlotRunsEveryOperation)
{
    const Ref<ItemSlotControl> slot = Slot(Screens::TileRefs::Bare);
    slot->OnClicked();
    slot->OnItemSelected(Named("Dual"));
    slot->OnConfirm();
    slot->OnFilterChanged();
    EXPECT_TRUE(slot->ValidateItem(Named("Dual")));
    slot->picker = nullptr;
    slot->OnClicked();
    slot->OnItemSelected(nullptr);
    slot->SetSelectedItem(Named("Lab"));
    slot->OnConfirm();
    slot->OnFilterChanged();
    EXPECT_EQ(slot->GetSelectedItem().Get(), Named("Lab").Get());
}
} // namespace
} // namespace GameTests
