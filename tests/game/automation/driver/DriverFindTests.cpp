// The driver's finds on fixture screens: the search types and the values without a search, the
// pools of each find and their order, missing parents, texts of canvas and rich text labels, the
// predicate of a usable object and the choice of the object a click reaches.
#include "tests/Shared/game/automation/DriverRig.h"
#include "tests/Shared/game/automation/ScriptErrors.h"

#include "game/automation/driver/Driver.h"
#include "game/core/protocol/AutomationDriverProtocol.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Game::By;
using Game::Driver;
using GameTests::Raised;
using Names = std::vector<std::string>;
namespace Texts = Game::Protocol::AutomationDriver;

Names NamesOf(const std::vector<GameObjectRef>& objects)
{
    Names names;
    for (const GameObjectRef& object : objects)
        names.push_back(object ? object->get_name().ToUTF8() : "null");
    return names;
}
Names NamesOf(const std::optional<std::vector<GameObjectRef>>& objects)
{
    return objects ? NamesOf(*objects) : Names{"(no list)"};
}
std::string NameOf(const GameObjectRef& object) { return object ? object->get_name().ToUTF8() : "null"; }

class DriverFindTest : public DriverRig
{
};

TEST_F(DriverFindTest, SearchTypesWithoutASearchRaiseOrGiveNull)
{
    EXPECT_EQ(int(By::Tag), 1);
    EXPECT_EQ(int(By::TextContent), 2);
    EXPECT_EQ(int(By::ContainsComponent), 5);
    EXPECT_EQ(int(By::Default), 6);
    EXPECT_EQ(int(By::Name), 7);

    const GameObjectRef panel = Rect("Panel");
    Rect("Row", panel);
    const String value("Row");
    const std::vector<GameObjectRef> parents = {panel};
    const std::string notImplemented = "System.NotImplementedException";
    struct Case
    {
        int by;
        std::string find, findAll, findIn, findAllIn;
    };
    // "null" and "(no list)" are results; anything else names the error raised.
    for (const Case& c : std::vector<Case>{{0, "null", "(no list)", "null", "(no list)"},
                                           {3, notImplemented, notImplemented, notImplemented, "(no list)"},
                                           {4, notImplemented, notImplemented, notImplemented, "(no list)"},
                                           {5, notImplemented, "", "", ""},
                                           {8, "null", "(no list)", "null", "(no list)"},
                                           {-1, "null", "(no list)", "null", "(no list)"}})
    {
        const By by = By(c.by);
        auto outcome = [](const std::function<std::string()>& call) {
            std::string result;
            const std::string raised = Raised([&] { result = call(); });
            return raised.empty() ? result : raised;
        };
        const std::string find = outcome([&] { return NameOf(Driver::Find(by, value, true)); });
        const std::string findAll = outcome([&] {
            const Names found = NamesOf(Driver::FindAll(by, value, true));
            return found.empty() ? std::string() : found.front();
        });
        const std::string findIn = outcome([&] { return NameOf(Driver::FindIn(panel, by, value, true)); });
        const std::string findInList = outcome([&] { return NameOf(Driver::FindIn(parents, by, value, true)); });
        const std::string findAllIn = outcome([&] {
            const auto found = Driver::FindAllIn(panel, by, value, true);
            return found ? std::string(found->empty() ? "" : "list") : "(no list)";
        });
        const std::string findAllInList = outcome([&] {
            const auto found = Driver::FindAllIn(parents, by, value, true);
            return found ? std::string(found->empty() ? "" : "list") : "(no list)";
        });
        if (!c.find.empty())
            EXPECT_EQ(find, c.find) << c.by;
        if (!c.findAll.empty())
            EXPECT_EQ(findAll, c.findAll) << c.by;
        if (!c.findIn.empty())
        {
            EXPECT_EQ(findIn, c.findIn) << c.by;
            EXPECT_EQ(findInList, c.findIn) << c.by;
        }
        if (!c.findAllIn.empty())
        {
            EXPECT_EQ(findAllIn, c.findAllIn) << c.by;
            EXPECT_EQ(findAllInList, c.findAllIn) << c.by;
        }
    }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DriverFindTest, NamesMatchInPreOrderBelowTheParentAndExactlyOverTheScene)
{
    // ItemButton (the parent) / ItemButtonLong, Box / Inner / ItemButton (exact, deeper).
    const GameObjectRef panel = Rect("ItemButton");
    const GameObjectRef longer = Rect("ItemButtonLong", panel);
    const GameObjectRef box = Rect("Box", panel);
    const GameObjectRef exact = Rect("ItemButton", Rect("Inner", box));

    EXPECT_EQ(Driver::FindIn(panel, By::Name, String("ItemButton"), true), longer) << "the first in pre-order containing it";
    EXPECT_EQ(Driver::FindIn(panel, By::Default, String("ItemButton"), true), longer);
    EXPECT_EQ(Driver::FindIn(panel, By::Name, String("ItemButton"), false), exact) << "never the parent itself";
    EXPECT_EQ(Driver::FindIn(panel->get_transform(), By::Name, String("Inner"), false)->get_name().ToUTF8(), "Inner");
    EXPECT_FALSE(Driver::FindIn(panel, By::Name, String("itembutton"), true)) << "names compare case-sensitively";
    EXPECT_EQ(NamesOf(Driver::FindAllIn(panel, By::Name, String("Button"), true)), (Names{"ItemButtonLong", "ItemButton"}));
    EXPECT_EQ(NamesOf(Driver::FindAllIn(panel, By::Name, String("Nothing"), true)), Names{}) << "an empty list, not null";
    EXPECT_EQ(NamesOf(Driver::FindAllIn(std::vector<GameObjectRef>{box, panel}, By::Name, String("ItemButton"), false)),
              (Names{"ItemButton", "ItemButton"}))
        << "each listed parent's descendants, in list order";

    // Over the whole scene a name matches exactly, whatever the partial flag.
    EXPECT_EQ(NamesOf(Driver::FindAll(By::Name, String("ItemButton"), true)), (Names{"ItemButton", "ItemButton"}));
    EXPECT_EQ(Driver::Find(By::Name, String("ItemButtonLong"), true), longer);
    EXPECT_FALSE(Driver::Find(By::Name, String("ItemButtonL"), true)) << "the engine's exact look-up";
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DriverFindTest, TagsHonourThePartialFlagOnlyBelowAParent)
{
    // The project's tags: the defaults of a fresh tag manager.
    TagManager* tags = ProduceObject<TagManager>();
    tags->Reset();
    SetManagerPtrInContext(kTagManager, tags);
    const GameObjectRef panel = Rect("Panel");
    const GameObjectRef controller = Rect("Controller", panel);
    controller->set_tag(String("GameController"));
    const GameObjectRef finish = Rect("Finish", panel);
    finish->set_tag(String("Finish"));

    EXPECT_EQ(Driver::FindIn(panel, By::Tag, String("Controller"), true), controller);
    EXPECT_FALSE(Driver::FindIn(panel, By::Tag, String("Controller"), false));
    EXPECT_FALSE(Driver::FindIn(panel, By::Tag, String("controller"), true)) << "case-sensitive";
    EXPECT_EQ(NamesOf(Driver::FindAllIn(panel, By::Tag, String("i"), true)), (Names{"Finish"})) << "\"GameController\" has no i";
    EXPECT_FALSE(Driver::Find(By::Tag, String("Controller"), true)) << "the engine's exact tag over the scene";
    EXPECT_EQ(Driver::Find(By::Tag, String("GameController"), false), controller);
    EXPECT_EQ(NamesOf(Driver::FindAll(By::Tag, String("Finish"), true)), (Names{"Finish"}));
    // A tag the project does not define is carried by no object.
    EXPECT_FALSE(Driver::Find(By::Tag, String("[a-z]+.*"), false));
    EXPECT_EQ(NamesOf(Driver::FindAll(By::Tag, String(""), false)), Names{});
    EXPECT_TRUE(Failures().empty());
    SetManagerPtrInContext(kTagManager, nullptr);
    DestroySingleObject(tags);
}

TEST_F(DriverFindTest, ComponentSearchesCountNestedMatchesOncePerSearchedAncestor)
{
    // Panel / Row / Deep (button), Panel / Direct (button).
    const GameObjectRef panel = Rect("Panel");
    const GameObjectRef row = Rect("Row", panel);
    Button("Deep", row);
    Button("Direct", panel);

    EXPECT_EQ(NamesOf(Driver::FindAllIn(panel, By::ContainsComponent, String("Button"), false)), (Names{"Deep", "Deep", "Direct"}))
        << "from Row (below it), from Deep (itself); from Direct once";
    EXPECT_EQ(NamesOf(Driver::FindAllIn(panel, By::ContainsComponent, String("Toggle"), true)), Names{});
    EXPECT_EQ(NameOf(Driver::FindIn(panel, By::ContainsComponent, String("Button"), false)), "Deep");

    // The parent itself only when no descendant carries the component.
    const GameObjectRef lone = Button("Lone", panel);
    EXPECT_EQ(Driver::FindIn(lone, By::ContainsComponent, String("Button"), false), lone);
    EXPECT_EQ(Driver::FindIn(lone, By::ContainsComponent, String("Image"), false), lone);
    const GameObjectRef caption = lone->get_transform()->GetChild(0)->get_gameObject();
    EXPECT_EQ(Driver::FindIn(lone, By::ContainsComponent, String("Text"), false), caption) << "its label, below it";
    EXPECT_FALSE(Driver::FindIn(row, By::ContainsComponent, String("Toggle"), false));
    EXPECT_EQ(NameOf(Driver::FindIn(std::vector<GameObjectRef>{row}, By::ContainsComponent, String("Button"), false)), "Deep");
    // Over the scene only the objects that carry it themselves.
    EXPECT_EQ(NamesOf(Driver::FindAll(By::ContainsComponent, String("Button"), false)).size(), 3u);
    EXPECT_EQ(NamesOf(Driver::GetByContainsComponent(String("Button"), {row, lone})), (Names{"Deep", "Lone"}));
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DriverFindTest, MissingParentsAndEmptyListsAreFailuresAndNullValuesRaise)
{
    const GameObjectRef panel = Rect("Panel");
    const GameObjectRef gone = Rect("Gone", panel);
    Rect("Child", gone);
    ReravUveruv::Object::DestroyImmediate(gone);

    EXPECT_FALSE(Driver::FindIn(GameObjectRef(), By::Name, String("Child"), true));
    EXPECT_FALSE(Driver::FindIn(gone, By::Name, String("Child"), true)) << "a destroyed parent is missing too";
    EXPECT_FALSE(Driver::FindIn(Ref<ReravUveruv::Component>(), By::Name, String("Child"), true));
    EXPECT_EQ(NamesOf(Driver::FindAllIn(GameObjectRef(), By::Name, String("Child"), true)), Names{});
    EXPECT_EQ(NamesOf(Driver::FindAllIn(Ref<ReravUveruv::Component>(), By::ContainsComponent, String("Text"), true)), Names{});
    EXPECT_EQ(Failures(), Names(5, Texts::kMissingParent));

    EXPECT_FALSE(Driver::FindIn(std::vector<GameObjectRef>{}, By::Name, String("Child"), true));
    EXPECT_EQ(NamesOf(Driver::FindAllIn(std::vector<GameObjectRef>{}, By::Name, String("Child"), true)), Names{});
    EXPECT_EQ(NamesOf(Driver::FindAllIn(std::vector<Ref<ReravUveruv::Component>>{}, By::Name, String("Child"), true)), Names{});
    ASSERT_EQ(Failures().size(), 8u);
    EXPECT_EQ(Failures()[5], Texts::kEmptyParentListForFind);
    EXPECT_EQ(Failures()[6], Texts::kEmptyParentListForFindAll);
    EXPECT_EQ(Failures()[7], Texts::kEmptyParentListForFindAll);

    const String none;
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { Driver::Find(By::Name, none, true); }, [&] { Driver::FindAll(By::Tag, none, true); },
             [&] { Driver::FindIn(panel, By::Name, none, true); }, [&] { Driver::FindIn(GameObjectRef(), By::None, none, true); },
             [&] { Driver::FindAllIn(panel, By::TextContent, none, false); },
             [&] { Driver::FindIn(std::vector<GameObjectRef>{panel}, By::ContainsComponent, none, false); },
             [&] { Driver::GetByTextContent(none, true, {panel}); }})
        EXPECT_EQ(Raised(call), "System.NullReferenceException");
    EXPECT_EQ(Failures().size(), 8u) << "the value is checked before the parent";
}

TEST_F(DriverFindTest, TextsCompareInLowerCaseWithTheCanvasTextFirst)
{
    // Panel / Plural "Save Games", Exact "save game"; Rich / Fancy (rich text) "Quick SAVE GAME now";
    // Both: a canvas Text "alpha" and a rich text "save game" on one object.
    const GameObjectRef panel = Rect("Panel");
    Label("Plural", panel, "Save Games");
    const GameObjectRef exact = Label("Exact", panel, "save game");
    const GameObjectRef rich = Rect("Rich");
    const GameObjectRef fancy = RichLabel("Fancy", rich, "Quick SAVE GAME now");
    const GameObjectRef both = Label("Both", rich, "alpha");
    both->AddComponent<Game::Text::LumitextUI>()->set_text(String("save game"));
    ASSERT_TRUE(both->GetComponent<Game::Text::LumitextUI>());

    EXPECT_EQ(Driver::FindIn(panel, By::TextContent, String("SAVE GAME"), false), exact) << "differs only in case";
    EXPECT_EQ(NameOf(Driver::FindIn(panel, By::TextContent, String("SAVE GAME"), true)), "Plural");
    EXPECT_EQ(NamesOf(Driver::FindAllIn(panel, By::TextContent, String("Save Game"), true)), (Names{"Plural", "Exact"}));
    EXPECT_EQ(Driver::FindIn(rich, By::TextContent, String("save game"), true), fancy) << "the rich text label's text";
    EXPECT_EQ(NamesOf(Driver::FindAllIn(rich, By::TextContent, String("save game"), true)), Names{"Fancy"})
        << "an object with a canvas Text is judged by it alone";
    EXPECT_EQ(NamesOf(Driver::FindAllIn(rich, By::TextContent, String("ALPHA"), false)), Names{"Both"});
    EXPECT_EQ(NamesOf(Driver::GetByTextContent(String("save"), true, {fancy, exact, GameObjectRef(), panel})), (Names{"Fancy", "Exact"}))
        << "in list order";
    EXPECT_EQ(NameOf(Driver::Find(By::TextContent, String("quick save"), true)), "Fancy");
    EXPECT_EQ(NamesOf(Driver::FindAll(By::TextContent, String("save game"), false)).size(), 1u);

    // Texts from the game's data are plain text: no pattern, any length, any script.
    const std::string longText(10000, 'x');
    const GameObjectRef odd = Rect("Odd");
    Label("Pattern", odd, "Price: [0-9]+ (.*)");
    Label("Long", odd, (longText + "y").c_str());
    Label("Unicode", odd, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93");
    Label("Empty", odd, "");
    EXPECT_EQ(NameOf(Driver::FindIn(odd, By::TextContent, String("[0-9]+ (.*)"), true)), "Pattern");
    EXPECT_FALSE(Driver::FindIn(odd, By::TextContent, String("[0-9]"), false));
    EXPECT_EQ(NameOf(Driver::FindIn(odd, By::TextContent, String(longText + "Y"), false)), "Long");
    EXPECT_EQ(NameOf(Driver::FindIn(odd, By::TextContent, String("gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93"), false)), "Unicode");
    EXPECT_EQ(NameOf(Driver::FindIn(odd, By::TextContent, String(""), false)), "Empty");
    EXPECT_EQ(NameOf(Driver::FindIn(odd, By::Name, String(longText), true)), "null");
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DriverFindTest, DeepTreesAreSearchedToTheBottom)
{
    GameObjectRef parent = Rect("Top");
    const GameObjectRef top = parent;
    for (int level = 1; level <= 50; ++level)
        parent = Rect(("Level" + std::to_string(level)).c_str(), parent);
    Label("Bottom", parent, "deepest");
    EXPECT_EQ(NameOf(Driver::FindIn(top, By::Name, String("Bottom"), false)), "Bottom");
    EXPECT_EQ(NameOf(Driver::FindIn(top, By::TextContent, String("DEEPEST"), false)), "Bottom");
    EXPECT_EQ(NamesOf(Driver::FindAllIn(top, By::Name, String("Level5"), true)), (Names{"Level5", "Level50"}));
}

TEST_F(DriverFindTest, AUsableObjectIsActiveInteractableByItsOwnGroupAndVisibleToTheGame)
{
    const GameObjectRef panel = Rect("Panel");
    const GameObjectRef plain = Rect("Plain", panel);
    const GameObjectRef locked = Rect("Locked", panel);
    locked->AddComponent<ReravUveruv::CanvasGroup>()->set_interactable(false);
    const GameObjectRef underLocked = Rect("UnderLocked", locked);
    const GameObjectRef hidden = Rect("Hidden", panel);
    hidden->SetActive(false);
    const GameObjectRef belowHidden = Rect("BelowHidden", hidden);

    EXPECT_TRUE(Driver::IsActiveVisibleAndInteractable(plain));
    EXPECT_FALSE(Driver::IsActiveVisibleAndInteractable(locked)) << "its own group is not interactable";
    EXPECT_TRUE(Driver::IsActiveVisibleAndInteractable(underLocked)) << "a parent's group does not count";
    EXPECT_FALSE(Driver::IsActiveVisibleAndInteractable(hidden));
    EXPECT_FALSE(Driver::IsActiveVisibleAndInteractable(belowHidden)) << "an inactive child of an inactive parent";
    EXPECT_FALSE(Driver::IsActiveVisibleAndInteractable(GameObjectRef()));
    EXPECT_FALSE(Driver::IsActiveVisibleAndInteractable(Ref<ReravUveruv::Component>()));
    EXPECT_TRUE(Driver::IsActiveVisibleAndInteractable(plain->get_transform()));

    // The game's visibility test decides as the fourth check, and every call asks it.
    visibilityChecks = 0;
    Game::Driver::GameSide().visibilityCheck = [this](const GameObjectRef& object) {
        ++visibilityChecks;
        return object->get_name().ToUTF8() != "Plain";
    };
    EXPECT_FALSE(Driver::IsActiveVisibleAndInteractable(plain));
    EXPECT_TRUE(Driver::IsActiveVisibleAndInteractable(underLocked));
    EXPECT_FALSE(Driver::IsActiveVisibleAndInteractable(hidden));
    EXPECT_EQ(visibilityChecks, 3) << "all four checks are made every time";
    EXPECT_TRUE(Game::GameMaster::GameSpecificVisibilityChecks(plain)) << "this game's own test accepts every object";

    const Names active = NamesOf(Driver::GetAllActiveObjects());
    EXPECT_NE(std::find(active.begin(), active.end(), "UnderLocked"), active.end());
    EXPECT_EQ(std::find(active.begin(), active.end(), "BelowHidden"), active.end());
}

TEST_F(DriverFindTest, AClickAimedAtAContainerReachesItsFirstButtonOrToggle)
{
    // Row / Caption (label) / Holder / Press (button); Note (label alone); Panel / Switch (toggle).
    const GameObjectRef row = Rect("Row");
    const GameObjectRef caption = Label("Caption", row, "Title");
    const GameObjectRef press = Button("Press", Rect("Holder", caption));
    const GameObjectRef note = Label("Note", row, "Alone");
    const GameObjectRef panel = Rect("Panel");
    const GameObjectRef toggle = Rect("Switch", panel);
    toggle->AddComponent<ReravUveruv::UI::Toggle>();

    EXPECT_EQ(Driver::TryReturnFirstClickableObject(caption), press) << "a deeper button under a label";
    EXPECT_EQ(Driver::TryReturnFirstClickableObject(row), press);
    EXPECT_EQ(Driver::TryReturnFirstClickableObject(press), press);
    EXPECT_EQ(Driver::TryReturnFirstClickableObject(note), note) << "the label itself when there is none";
    EXPECT_EQ(Driver::TryReturnFirstClickableObject(panel), toggle);
    EXPECT_FALSE(Driver::TryReturnFirstClickableObject(GameObjectRef()));
}

TEST_F(DriverFindTest, EveryFindStampsTheLastUse)
{
    const GameObjectRef panel = Rect("Panel");
    const std::vector<std::function<void()>> calls = {
        [] { Driver::Find(By::Name, String("Panel"), true); },
        [] { Driver::FindAll(By::Name, String("Panel"), true); },
        [&] { Driver::FindIn(panel, By::Name, String("x"), true); },
        [&] { Driver::FindAllIn(panel, By::Name, String("x"), true); },
        [&] { Driver::FindIn(std::vector<GameObjectRef>{panel}, By::Name, String("x"), true); },
        [&] { Driver::FindAllIn(std::vector<GameObjectRef>{panel}, By::Name, String("x"), true); },
        [&] { Driver::IsActiveVisibleAndInteractable(panel); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        Seconds(1);
        calls[i]();
        EXPECT_EQ(ReravUveruv::DateTimeTicks(Game::AutomationState().LastUseTimer), ReravUveruv::DateTimeTicks(Game::AutomationUtcNow()))
            << i;
    }
}
}
} // namespace DriverTests
