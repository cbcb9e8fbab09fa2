// The dropdown built by the default controls: validation of its template, the shown rows, their
// selection and navigation, the blocker, picking, the fades and the delayed destroy in real time,
// shrinking and flipping the list, the value rules, and the list's fate when the dropdown goes away.

#include "tests/ReravUveruv.UI/ValueControlTestSupport.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Time.h"

#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::GameObject;
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::EventSystems::AxisEventData;
using ReravUveruv::EventSystems::EventSystem;
using ReravUveruv::EventSystems::MoveDirection;
using ReravUveruv::UI::DefaultControls;
using ReravUveruv::UI::Dropdown;
using ReravUveruv::UI::DropdownItem;
using ReravUveruv::UI::OptionData;
using ReravUveruv::UI::Text;
using ReravUveruv::UI::Toggle;

constexpr double kDropdownFrame = 1.0 / 30.0;

Ref<RectTransform> DropdownRect(const Ref<GameObject>& go) { return ReravUveruv::As<RectTransform>(go->get_transform().Get()); }

class DropdownTest : public ValueControlTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        delete loop;
        loop = new HeadlessFrameLoop(kDropdownFrame);
        screen.width = 400;
        screen.height = 400;
        SetScreenManager(&screen);
        canvas = MakeCanvas("Canvas");
        canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Add<ReravUveruv::UI::GraphicRaycaster>(canvas->get_gameObject());
        system = Add<EventSystem>(Make("Events"));
        loop->Frames(2);
    }
    void TearDown() override
    {
        // Gone within a frame, as in a running game: the list's and blocker's destroys are deferred.
        if (!ReravUveruv::EventSystems::IsNullObject(dropdown.Get()))
        {
            ReravUveruv::Object::Destroy(dropdown->get_gameObject());
            loop->Frame();
        }
        dropdown = nullptr;
        system = nullptr;
        canvas = nullptr;
        SetScreenManager(nullptr);
        ValueControlTest::TearDown();
    }
    // A default dropdown centred at the screen point, its picks recorded.
    Ref<Dropdown> Build(Vector3 position = Vector3(200, 300, 0))
    {
        Ref<GameObject> root = DefaultControls::CreateDropdown(resources);
        root->get_transform()->SetParent(canvas->get_transform(), false);
        root->get_transform()->set_position(position);
        dropdown = root->GetComponent<Dropdown>();
        dropdown->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<int32_t>::From([this](int32_t v) { picks.push_back(v); }));
        return dropdown;
    }
    Ref<Toggle> RowToggle(int i) { return (*dropdown->m_Items)[i]->get_toggle(); }
    void RunFor(double seconds)
    {
        for (double t = 0; t < seconds; t += kDropdownFrame)
            loop->Frame();
    }
    float ListAlpha() { return dropdown->get_dropdownList()->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(); }
    int CountChildrenNamed(const Ref<ReravUveruv::Transform>& parent, const char* name)
    {
        int count = 0;
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            count += parent->GetChild(i)->get_gameObject()->get_name().ToUTF8() == name ? 1 : 0;
        return count;
    }
    std::vector<std::string> ErrorsLogged()
    {
        std::vector<std::string> errors;
        for (const LoggedEntry& entry : RecordingLogHandler::Entries())
            if (entry.type == ReravUveruv::LogType::Error)
                errors.push_back(entry.message);
        return errors;
    }

    TestScreenManager screen;
    Ref<ReravUveruv::Canvas> canvas;
    Ref<EventSystem> system;
    Ref<Dropdown> dropdown;
    DefaultControls::Resources resources;
    std::vector<int32_t> picks;
};
} // namespace

TEST_F(DropdownTest, ShowValidatesTheTemplateAndListsTheRowsTopToBottom)
{
    Build();
    dropdown->set_value(1);
    picks.clear();
    dropdown->Show();
    ASSERT_FALSE(dropdown->get_dropdownList() == nullptr);

    // Validation put its parts on the template, which stays inactive.
    Ref<GameObject> templateGo = dropdown->get_template()->get_gameObject();
    EXPECT_FALSE(templateGo->get_activeSelf());
    Ref<ReravUveruv::Canvas> templateCanvas = templateGo->GetComponent<ReravUveruv::Canvas>();
    ASSERT_FALSE(templateCanvas == nullptr);
    EXPECT_TRUE(templateCanvas->get_overrideSorting());
    EXPECT_EQ(templateCanvas->get_sortingOrder(), 30000);
    EXPECT_FALSE(templateGo->GetComponent<ReravUveruv::UI::GraphicRaycaster>() == nullptr);
    EXPECT_FALSE(templateGo->GetComponent<ReravUveruv::CanvasGroup>() == nullptr);
    EXPECT_FALSE(templateGo->GetComponentInChildren<DropdownItem>(true) == nullptr);

    Ref<GameObject> list = dropdown->get_dropdownList();
    EXPECT_EQ(list->get_name().ToUTF8(), Dropdown::kListName);
    EXPECT_TRUE(list->get_activeSelf());
    EXPECT_TRUE(list->get_transform()->get_parent() == dropdown->get_transform());
    ASSERT_EQ(dropdown->m_Items->Count(), 3);
    float previousY = 1e9f;
    for (int i = 0; i < 3; ++i)
    {
        Ref<DropdownItem> item = (*dropdown->m_Items)[i];
        EXPECT_EQ(item->get_gameObject()->get_name().ToUTF8(),
                  std::string("Item ") + std::to_string(i) + ": " + DefaultControls::kOptionTexts[i]);
        EXPECT_EQ(item->get_text()->get_text().ToUTF8(), DefaultControls::kOptionTexts[i]);
        EXPECT_EQ(RowToggle(i)->get_isOn(), i == 1) << i;
        const float y = item->get_transform()->get_position().y;
        EXPECT_NEAR(previousY - y, i == 0 ? previousY - y : 20.0f, 1e-3f) << "row " << i << " one row below the last";
        previousY = y;
    }
    EXPECT_TRUE(system->get_currentSelectedGameObject() == (*dropdown->m_Items)[1]->get_gameObject());
    EXPECT_TRUE(picks.empty());

    // Explicit navigation between neighbouring rows.
    Ref<AxisEventData> move = AxisEventData::Create(system);
    move->set_moveDir(MoveDirection::Down);
    RowToggle(1)->OnMove(move.Get());
    EXPECT_TRUE(system->get_currentSelectedGameObject() == RowToggle(2)->get_gameObject());
    move->set_moveDir(MoveDirection::Up);
    RowToggle(2)->OnMove(move.Get());
    RowToggle(1)->OnMove(move.Get());
    EXPECT_TRUE(system->get_currentSelectedGameObject() == RowToggle(0)->get_gameObject());

    // The blocker covers the canvas just under the list.
    Ref<GameObject> blocker = dropdown->get_blocker();
    ASSERT_FALSE(blocker == nullptr);
    EXPECT_TRUE(blocker->get_transform()->get_parent() == canvas->get_transform());
    Ref<ReravUveruv::Canvas> listCanvas = list->GetComponent<ReravUveruv::Canvas>();
    Ref<ReravUveruv::Canvas> blockerCanvas = blocker->GetComponent<ReravUveruv::Canvas>();
    EXPECT_EQ(listCanvas->get_sortingOrder(), 30000);
    EXPECT_EQ(blockerCanvas->get_sortingOrder(), 29999);
    EXPECT_TRUE(blockerCanvas->get_overrideSorting());
    EXPECT_EQ(blockerCanvas->get_sortingLayerID(), listCanvas->get_sortingLayerID());
    EXPECT_EQ(blocker->GetComponent<ReravUveruv::UI::Image>()->get_color().a, 0.0f);
    EXPECT_EQ(DropdownRect(blocker)->get_rect().size(), DropdownRect(canvas->get_gameObject())->get_rect().size());
}

TEST_F(DropdownTest, PicksSetTheValueAndTheListFadesThenGoesInRealTime)
{
    struct Case
    {
        const char* how;
        int row;          // -1: the blocker's click
        bool switchOff;   // a click on the row that is on turns its toggle off first
        int32_t value;
        std::vector<int32_t> picks;
    };
    const Case cases[] = {
        {"third row", 2, false, 2, {2}},
        {"selected row", 0, true, 0, {}},
        {"blocker", -1, false, 0, {}},
    };
    for (const Case& c : cases)
    {
        Build();
        picks.clear();
        dropdown->Show();
        RunFor(0.2);
        EXPECT_EQ(ListAlpha(), 1.0f) << c.how;
        Ref<GameObject> list = dropdown->get_dropdownList();
        ReravUveruv::Time::set_timeScale(0.25f); // the closing runs in real time
        if (c.row < 0)
            dropdown->get_blocker()->GetComponent<ReravUveruv::UI::Button>()->Press();
        else
            RowToggle(c.row)->set_isOn(!c.switchOff);
        EXPECT_EQ(dropdown->get_value(), c.value) << c.how;
        EXPECT_EQ(picks, c.picks) << c.how;
        EXPECT_TRUE(dropdown->get_blocker() == nullptr) << c.how;
        EXPECT_TRUE(dropdown->get_dropdownList() == list) << c.how << ": still fading";
        loop->Frame();
        loop->Frame();
        EXPECT_LT(ListAlpha(), 1.0f) << c.how;
        EXPECT_GT(ListAlpha(), 0.0f) << c.how;
        EXPECT_TRUE(system->get_currentSelectedGameObject() == dropdown->get_gameObject()) << c.how;
        RunFor(0.2);
        EXPECT_TRUE(dropdown->get_dropdownList() == nullptr) << c.how;
        EXPECT_TRUE(ReravUveruv::EventSystems::IsNullObject(list.Get())) << c.how;
        EXPECT_EQ(CountChildrenNamed(canvas->get_transform(), Dropdown::kBlockerName), 0) << c.how;
        ReravUveruv::Time::set_timeScale(1.0f);
        // Shown again once closed.
        dropdown->Show();
        EXPECT_FALSE(dropdown->get_dropdownList() == nullptr) << c.how;
        ReravUveruv::Object::Destroy(dropdown->get_gameObject());
        loop->Frame();
    }
}

TEST_F(DropdownTest, BadTemplatesLogTheirMessageOnEveryAttemptAndShowNothing)
{
    struct Case
    {
        const char* message;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {Dropdown::kMissingTemplate, [this] { dropdown->set_template(nullptr); }},
        {Dropdown::kNoItemInTemplate,
         [this] {
             Ref<ObjectApiTests::GameObject> own = MakeRect("Own Template", dropdown->get_gameObject());
             Add<Toggle>(own);
             dropdown->set_template(RectOf(own));
         }},
        {Dropdown::kItemNotInContent,
         [this] {
             Ref<ObjectApiTests::GameObject> own = MakeRect("Own Template", dropdown->get_gameObject());
             Ref<ObjectApiTests::GameObject> plain = Make("Plain Content", own);
             Add<Toggle>(MakeRect("Own Item", plain));
             dropdown->set_template(RectOf(own));
         }},
        {Dropdown::kItemTextOutsideItem, [this] { dropdown->set_itemText(dropdown->get_captionText()); }},
        {Dropdown::kItemImageOutsideItem,
         [this] { dropdown->set_itemImage(dropdown->GetComponent<ReravUveruv::UI::Image>()); }},
    };
    for (const Case& c : cases)
    {
        Build();
        c.spoil();
        RecordingLogHandler::Entries().clear();
        dropdown->Show();
        dropdown->Show();
        EXPECT_EQ(ErrorsLogged(), (std::vector<std::string>{c.message, c.message}));
        EXPECT_TRUE(dropdown->get_dropdownList() == nullptr) << c.message;
        EXPECT_TRUE(dropdown->get_blocker() == nullptr) << c.message;
        if (dropdown->get_template())
        {
            EXPECT_FALSE(dropdown->get_template()->get_gameObject()->get_activeSelf()) << c.message;
        }
        ReravUveruv::Object::Destroy(dropdown->get_gameObject());
        loop->Frame();
    }
    RecordingLogHandler::Entries().clear();
}

TEST_F(DropdownTest, ValueClampsAndOptionChangesKeepIt)
{
    Build();
    dropdown->set_value(7);
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(picks, std::vector<int32_t>{2});
    EXPECT_EQ(dropdown->get_captionText()->get_text().ToUTF8(), DefaultControls::kOptionTexts[2]);
    dropdown->set_value(-4);
    EXPECT_EQ(dropdown->get_value(), 0);

    dropdown->set_value(2);
    picks.clear();
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(dropdown->get_captionText()->get_text().ToUTF8(), "");
    dropdown->set_value(0); // no options: nothing
    EXPECT_EQ(dropdown->get_value(), 2);

    Ref<ScriptRuntime::List<String>> texts = ScriptRuntime::New<ScriptRuntime::List<String>>();
    texts->Add(String("only"));
    dropdown->AddOptions(texts);
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(dropdown->get_captionText()->get_text().ToUTF8(), "only");
    EXPECT_TRUE(picks.empty());

    // With no options the list is empty: the content keeps only its padding.
    dropdown->ClearOptions();
    dropdown->Show();
    ASSERT_FALSE(dropdown->get_dropdownList() == nullptr);
    EXPECT_EQ(dropdown->m_Items->Count(), 0);
}

TEST_F(DropdownTest, WithoutACanvasAboveNothingShows)
{
    Ref<ObjectApiTests::GameObject> holder = MakeRect("Holder");
    Ref<GameObject> root = DefaultControls::CreateDropdown(resources);
    root->get_transform()->SetParent(holder->get_transform(), false);
    dropdown = root->GetComponent<Dropdown>();
    dropdown->Show();
    EXPECT_TRUE(dropdown->get_dropdownList() == nullptr);
    EXPECT_TRUE(dropdown->get_blocker() == nullptr);
    EXPECT_FALSE(dropdown->get_template()->get_gameObject()->get_activeSelf());
}

TEST_F(DropdownTest, TheListShrinksToItsRowsAndFlipsAtTheCanvasEdges)
{
    // 12 rows of 20 with 5 of padding above and below need 250 of a 400 high list.
    Build();
    Ref<RectTransform> templateRect = dropdown->get_template();
    templateRect->set_sizeDelta(Vector2(0, 400));
    Ref<RectTransform> content = ReravUveruv::As<RectTransform>(
        templateRect->GetChild(0)->GetChild(0).Get()); // viewport, content
    content->set_sizeDelta(Vector2(0, 30));
    for (int i = 3; i < 12; ++i)
        dropdown->get_options()->Add(OptionData::Create(String("more")));
    dropdown->Show();
    Ref<RectTransform> list = DropdownRect(dropdown->get_dropdownList());
    EXPECT_NEAR(list->get_rect().m_Height, 250.0f, 1e-3f);
    // Opening below a dropdown at 300 of 400 fits: no flip.
    EXPECT_EQ(list->get_pivot(), Vector2(0.5f, 1));
    ReravUveruv::Object::Destroy(dropdown->get_gameObject());
    loop->Frame();

    struct Case
    {
        const char* where;
        Vector3 position;
        Vector2 templateShift;
        Vector2 anchorMin, pivot, anchoredPosition;
    };
    const Case cases[] = {
        // Near the bottom the list opens upwards: mirrored anchors, pivot and position.
        {"bottom", Vector3(200, 40, 0), Vector2(0, 0), Vector2(0, 1), Vector2(0.5f, 0), Vector2(0, -2)},
        // Shifted past the right edge, it flips to the other side.
        {"side", Vector3(300, 300, 0), Vector2(100, 0), Vector2(0, 0), Vector2(0.5f, 1), Vector2(-100, 2)},
    };
    for (const Case& c : cases)
    {
        Build(c.position);
        dropdown->get_template()->set_anchoredPosition(dropdown->get_template()->get_anchoredPosition() + c.templateShift);
        dropdown->Show();
        Ref<RectTransform> shown = DropdownRect(dropdown->get_dropdownList());
        EXPECT_EQ(shown->get_anchorMin(), c.anchorMin) << c.where;
        EXPECT_EQ(shown->get_pivot(), c.pivot) << c.where;
        EXPECT_EQ(shown->get_anchoredPosition(), c.anchoredPosition) << c.where;
        ReravUveruv::Object::Destroy(dropdown->get_gameObject());
        loop->Frame();
    }
}

TEST_F(DropdownTest, AnInactiveOrDestroyedDropdownLeavesNoListBehind)
{
    // Closed with its panel while open: the list goes at once, and it opens again later.
    Build();
    dropdown->Show();
    Ref<GameObject> list = dropdown->get_dropdownList();
    dropdown->get_gameObject()->SetActive(false);
    EXPECT_TRUE(dropdown->get_dropdownList() == nullptr);
    EXPECT_TRUE(dropdown->get_blocker() == nullptr);
    dropdown->Hide();
    loop->Frame();
    EXPECT_TRUE(ReravUveruv::EventSystems::IsNullObject(list.Get()));
    EXPECT_EQ(CountChildrenNamed(canvas->get_transform(), Dropdown::kBlockerName), 0);
    dropdown->get_gameObject()->SetActive(true);
    dropdown->Show();
    EXPECT_FALSE(dropdown->get_dropdownList() == nullptr);

    // Destroyed while its list fades: nothing of it stays.
    dropdown->Hide();
    loop->Frame();
    Ref<GameObject> fading = dropdown->get_dropdownList();
    ReravUveruv::Object::Destroy(dropdown->get_gameObject());
    RunFor(0.3);
    EXPECT_TRUE(ReravUveruv::EventSystems::IsNullObject(fading.Get()));
    EXPECT_EQ(CountChildrenNamed(canvas->get_transform(), Dropdown::kBlockerName), 0);

    // Destroyed while open: its blocker under the canvas goes too.
    Build();
    dropdown->Show();
    ReravUveruv::Object::Destroy(dropdown->get_gameObject());
    loop->Frame();
    EXPECT_EQ(CountChildrenNamed(canvas->get_transform(), Dropdown::kBlockerName), 0);
}

TEST_F(DropdownTest, ATemplateChangedAfterValidationShowsNothingWithoutCrashing)
{
    Build();
    dropdown->Show();
    dropdown->Hide();
    RunFor(0.3);
    // The validated template loses its item.
    Ref<DropdownItem> item = dropdown->get_template()->GetComponentInChildren<DropdownItem>(true);
    ReravUveruv::Object::DestroyImmediate(item->get_gameObject());
    dropdown->Show();
    EXPECT_TRUE(dropdown->get_dropdownList() == nullptr);
    EXPECT_TRUE(dropdown->get_blocker() == nullptr);
    // A new template that never passed validation.
    Ref<ObjectApiTests::GameObject> bare = MakeRect("Bare", dropdown->get_gameObject());
    dropdown->set_template(RectOf(bare));
    dropdown->Show();
    EXPECT_TRUE(dropdown->get_dropdownList() == nullptr);
    EXPECT_FALSE(bare->get_activeSelf());
}
} // namespace UILibraryTests
