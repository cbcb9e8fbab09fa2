// The hierarchy browser and the field inspector through the real immediate-mode GUI: the tree rows
// and their folding, the selected object's switch, layer and component sections, and the inspector's
// rows and its text parsing.
#include "tests/Shared/game/kit/ui/ImmediateGUIRig.h"

#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/debug/displays/HierarchyDebugger.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace GameUITests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Object;
using ScriptRuntime::String;
namespace Texts = Protocol::DebugDisplays::Hierarchy;

class Probe final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Probe, ReravUveruv::ViroZizuvadez)
public:
    int32_t hits = 3;
    float speed = 1.5f;
    String label;
    static inline int32_t shared = 7;
};
class Bare final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Bare, ReravUveruv::ViroZizuvadez)
};

void RegisterProbes(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Probe>("", "Probe")
        .Field("hits", &Probe::hits)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .StaticField("shared", &Probe::shared);
    image.Class<Bare>("", "Bare");
}

class HierarchyDebuggerTest : public ImmediateGUIRig
{
protected:
    void SetUp() override
    {
        ImmediateGUIRig::SetUp();
        SetScreenSize(1800, 1200); // a tree column wide enough for the glyph grid's names
        if (!ScriptRuntime::FindImage("DebugDisplayTestClasses.dll"))
            ScriptRuntime::RegisterImage("DebugDisplayTestClasses.dll", &RegisterProbes);
    }
    void TearDown() override
    {
        browser = nullptr;
        ImmediateGUIRig::TearDown();
    }
    static Ref<GameObject> Make(const char* name, const Ref<GameObject>& parent = {})
    {
        Ref<GameObject> object = GameObject::New(String(name));
        if (parent)
            object->get_transform()->SetParent(parent->get_transform());
        return object;
    }
    void Open()
    {
        browser = Make(Texts::kObjectName)->AddComponent<HierarchyDebugger>();
        ASSERT_TRUE(browser);
    }
    std::vector<GUIDraw> Draw() { return Pass([this] { browser->OnGUI(); }); }
    void Press(const std::vector<GUIDraw>& draws, const std::string& kind, const std::string& text)
    {
        const GUIDraw* control = Find(draws, kind, text);
        ASSERT_NE(nullptr, control) << kind << " " << text;
        Click(*control, [this] { browser->OnGUI(); });
    }
    // The expand or collapse button on the row of the object's button.
    static const GUIDraw* RowButton(const std::vector<GUIDraw>& draws, const std::string& name)
    {
        const GUIDraw* row = Find(draws, "button", name);
        if (row == nullptr)
            return nullptr;
        for (const GUIDraw& d : draws)
            if (d.kind == "button" && (d.text == Texts::kExpand || d.text == Texts::kCollapse) &&
                d.rect.m_YMin == row->rect.m_YMin && d.rect.m_XMin < row->rect.m_XMin && d.rect.m_XMin < Third())
                return &d;
        return nullptr;
    }
    void PressRow(const std::string& name)
    {
        const std::vector<GUIDraw> draws = Draw();
        const GUIDraw* button = RowButton(draws, name);
        ASSERT_NE(nullptr, button) << name;
        Click(*button, [this] { browser->OnGUI(); });
    }
    static float Third() { return float(ReravUveruv::Screen::get_width() / 3); }
    // The tree's object buttons in drawing order (the left third only; the expand texts left out).
    std::vector<std::string> Rows(const std::vector<GUIDraw>& draws) const
    {
        std::vector<std::string> names;
        for (const GUIDraw& d : OfKind(draws, "button"))
            if (d.rect.m_XMin < Third() && d.text != Texts::kRefresh && d.text != Texts::kExpand && d.text != Texts::kCollapse)
                names.push_back(d.text);
        return names;
    }

    Ref<HierarchyDebugger> browser;
};

TEST_F(HierarchyDebuggerTest, TheTreeListsActiveRootsFromTheLastRefreshWithLeavesIndentedLikeTheExpandButton)
{
    Ref<GameObject> ship = Make("Ship");
    Make("Hull", ship);
    Ref<GameObject> hidden = Make("Hidden");
    hidden->SetActive(false);
    Open();

    std::vector<GUIDraw> draws = Draw();
    std::vector<std::string> rows = Rows(draws);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Hidden"), 0) << "an inactive root is not found";
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Hull"), 0) << "a new row starts collapsed";
    ASSERT_NE(nullptr, Find(draws, "button", "Ship"));
    ASSERT_NE(nullptr, Find(draws, "button", Texts::kObjectName));
    const GUIDraw* expand = RowButton(draws, "Ship");
    ASSERT_NE(nullptr, expand);
    EXPECT_EQ(expand->text, Texts::kExpand);
    EXPECT_EQ(expand->rect.m_Width, Texts::kIndent);
    EXPECT_EQ(Find(draws, "button", Texts::kObjectName)->rect.m_XMin, Find(draws, "button", "Ship")->rect.m_XMin)
        << "a leaf's 20 units of space line it up with the rows that have the button";

    Make("Late");
    EXPECT_EQ(nullptr, Find(Draw(), "button", "Late")) << "only the refresh button finds it";
    Press(Draw(), "button", Texts::kRefresh);
    EXPECT_NE(nullptr, Find(Draw(), "button", "Late"));
}

TEST_F(HierarchyDebuggerTest, FoldingKeepsTheChildrensStatesAndInactiveChildrenAreGray)
{
    Ref<GameObject> ship = Make("Ship");
    Ref<GameObject> deck = Make("Deck", ship);
    Make("Bridge", deck);
    Make("Brig", ship)->SetActive(false);
    Open();

    PressRow("Ship");
    std::vector<GUIDraw> draws = Draw();
    const GUIDraw* brig = Find(draws, "button", "Brig");
    ASSERT_NE(nullptr, brig) << "an inactive child of an active root is listed";
    EXPECT_EQ(brig->color.r, 0.5f);
    EXPECT_EQ(Find(draws, "button", "Deck")->color.r, 1.0f);
    EXPECT_EQ(Find(draws, "button", "Deck")->rect.m_XMin - Find(draws, "button", "Ship")->rect.m_XMin, Texts::kIndent)
        << "one depth step";

    EXPECT_EQ(RowButton(draws, "Ship")->text, Texts::kCollapse);
    PressRow("Deck");
    ASSERT_NE(nullptr, Find(Draw(), "button", "Bridge"));

    PressRow("Ship");
    draws = Draw();
    EXPECT_EQ(nullptr, Find(draws, "button", "Bridge"));
    EXPECT_EQ(nullptr, Find(draws, "button", "Deck"));
    PressRow("Ship");
    EXPECT_NE(nullptr, Find(Draw(), "button", "Bridge")) << "Deck stayed expanded";
}

TEST_F(HierarchyDebuggerTest, TheSelectionShowsItsOwnSwitchItsLayerAndItsComponents)
{
    Ref<GameObject> ship = Make("Ship");
    Ref<GameObject> engine = Make("Engine", ship);
    engine->set_layer(5);
    Ref<Probe> probe = engine->AddComponent<Probe>();
    engine->AddComponent<Bare>();
    engine->SetActive(false);
    Open();
    PressRow("Ship");
    Press(Draw(), "button", "Engine");

    std::vector<GUIDraw> draws = Draw();
    ASSERT_NE(nullptr, Find(draws, "label", Texts::kTitle));
    const GUIDraw* active = Find(draws, "toggle", "Engine");
    ASSERT_NE(nullptr, active);
    EXPECT_FALSE(active->on) << "its own flag";
    EXPECT_NE(nullptr, Find(draws, "label", std::string(Texts::kLayerPrefix) + "5"));
    EXPECT_NE(nullptr, Find(draws, "label", "Transform"));
    ASSERT_NE(nullptr, Find(draws, "label", "Probe"));
    ASSERT_NE(nullptr, Find(draws, "label", "Bare"));
    // Sections start expanded: Probe's instance fields with their values, no static one.
    EXPECT_NE(nullptr, Find(draws, "label", "hits"));
    EXPECT_NE(nullptr, Find(draws, "label", "3"));
    EXPECT_NE(nullptr, Find(draws, "label", "1.500"));
    EXPECT_NE(nullptr, Find(draws, "label", Texts::kNullValue)) << "the null label";
    EXPECT_EQ(nullptr, Find(draws, "label", "shared"));
    // Two scripts, two enable toggles (empty labels); the transform has none.
    std::vector<GUIDraw> toggles = OfKind(draws, "toggle");
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_TRUE(toggles[1].on);

    Click(toggles[1], [this] { browser->OnGUI(); });
    EXPECT_FALSE(probe->get_enabled());
    draws = Draw();
    EXPECT_NE(nullptr, Find(draws, "label", "Probe")) << "a disabled script stays listed";
    EXPECT_FALSE(OfKind(draws, "toggle")[1].on);

    Press(draws, "toggle", "Engine");
    EXPECT_TRUE(engine->get_activeSelf());

    Object::DestroyImmediate(engine);
    draws = Draw();
    EXPECT_EQ(nullptr, Find(draws, "label", Texts::kTitle)) << "a destroyed selection counts as none";
}

TEST_F(HierarchyDebuggerTest, ACollapsedSectionShowsItsHeaderOnly)
{
    Ref<GameObject> probeObject = Make("Probed");
    probeObject->AddComponent<Probe>();
    Open();
    Press(Draw(), "button", "Probed");
    std::vector<GUIDraw> draws = Draw();
    ASSERT_NE(nullptr, Find(draws, "label", "hits"));
    // The right column's collapse buttons: the transform's, then Probe's.
    std::vector<GUIDraw> collapse;
    for (const GUIDraw& d : OfKind(draws, "button"))
        if (d.text == Texts::kCollapse)
            collapse.push_back(d);
    ASSERT_EQ(collapse.size(), 2u);
    Click(collapse[1], [this] { browser->OnGUI(); });
    draws = Draw();
    EXPECT_NE(nullptr, Find(draws, "label", "Probe"));
    EXPECT_EQ(nullptr, Find(draws, "label", "hits"));
}

TEST_F(HierarchyDebuggerTest, TheInspectorListsPublicFieldsAndEditsOnlyNumbers)
{
    Ref<GameObject> host = Make("Host");
    Ref<InGameInspector> inspector = host->AddComponent<InGameInspector>();
    const auto body = [&] { inspector->OnGUI(); };
    EXPECT_TRUE(Pass(body).empty()) << "no source, nothing drawn";

    Ref<Probe> probe = host->AddComponent<Probe>();
    inspector->set_Source(probe);
    std::vector<GUIDraw> draws = Pass(body);
    EXPECT_NE(nullptr, Find(draws, "label", "label")) << "a text field's row: its name only";
    EXPECT_NE(nullptr, Find(draws, "label", "shared")) << "static fields are listed too";
    std::vector<GUIDraw> fields = OfKind(draws, "textField");
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].text, "3");
    EXPECT_EQ(fields[1].text, "1.500");
    EXPECT_EQ(fields[2].text, "7");
    EXPECT_EQ(probe->speed, 1.5f) << "showing the rounded text does not write it back";

    probe->speed = 1.23456f;
    Pass(body);
    EXPECT_EQ(probe->speed, 1.23456f);
}

TEST_F(HierarchyDebuggerTest, TheInspectorCommandTogglesTheBrowser)
{
    const Ref<GameObject> host = Make("Admin");
    host->SetActive(false);
    const Ref<TolvariCommands> commands = host->AddComponent<TolvariCommands>();
    const ConsoleArguments none = ScriptRuntime::NewArray<String>(0);

    EXPECT_EQ(commands->Inspector(none).ToUTF8(), "");
    ASSERT_TRUE(HierarchyDebugger::get_exists());
    const Ref<GameObject> made = HierarchyDebugger::get_instance()->get_gameObject();
    EXPECT_EQ(made->get_name().ToUTF8(), Texts::kObjectName);
    EXPECT_EQ(commands->Inspector(none).ToUTF8(), "");
    EXPECT_FALSE(HierarchyDebugger::get_exists());
    EXPECT_FALSE(Object::op_Implicit(made)) << "its object went at once";
    commands->Inspector(none);
    EXPECT_TRUE(HierarchyDebugger::get_exists());
}

TEST(DebugFieldTextTest, OnlyAWholeNumberInRangeParses)
{
    struct Case
    {
        std::string text;
        std::optional<int32_t> integer;
        std::optional<float> real;
    };
    const std::vector<Case> cases = {
        {"12", 12, 12.0f},
        {" -4 ", -4, -4.0f},
        {"", std::nullopt, std::nullopt},
        {"1e40", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"2.5", std::nullopt, 2.5f},
        {"3 apples", std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, 2147483648.0f},
        {std::string(10000, '9'), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(DebugFields::ParseInt32(c.text), c.integer);
        EXPECT_EQ(DebugFields::ParseFloat(c.text), c.real);
    }
}
} // namespace
} // namespace GameUITests
