// The text entry control as a component: deferred focus, the end and cancel of an edit, the caret
// blink, the on-screen keyboard, the label window and mask, the caret object with its caret and
// selection quads, and pointer presses and drags.

#include "tests/ReravUveruv.UI/UITextTestSupport.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Layout.h"

#include "PlatformDependent/CommonApple/KeyboardOnScreen.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/TextRendering/ScriptingTextGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::EventSystems::EventSystem;
using ReravUveruv::EventSystems::PointerEventData;
using ReravUveruv::UI::InputField;
using ReravUveruv::UI::Text;

class InputFieldTest : public UITextTest
{
protected:
    void SetUp() override
    {
        UITextTest::SetUp();
        system = Add<EventSystem>(Make("Events"));
        pointer = PointerEventData::Create(system);
        keyboard().text.clear();
        keyboard().active = keyboard().done = keyboard().canceled = false;
        GetGUIEventManager().ClearEvents();
    }
    void TearDown() override
    {
        GetGUIEventManager().ClearEvents();
        ReravUveruv::GUIUtility::set_systemCopyBuffer(String(""));
        KeyboardOnScreen::Hide();
        keyboard().text.clear();
        keyboard().active = keyboard().done = keyboard().canceled = false;
        field = nullptr;
        label = nullptr;
        placeholder = nullptr;
        pointer = nullptr;
        system = nullptr;
        UITextTest::TearDown();
        if (input)
            RemoveInputManager(input);
    }
    static RecordingKeyboardShell& keyboard() { return GetHeadlessKeyboardShell(); }

    // A field of that size whose text child fills it; editing in place unless told otherwise.
    void MakeField(Vector2 size = Vector2(300, 30), bool inPlace = true)
    {
        Ref<ObjectApiTests::GameObject> go = MakeRect("Field", canvas->get_gameObject());
        RectOf(go)->set_sizeDelta(size);
        placeholder = MakeText("Enter text...", size, "Placeholder", go);
        label = MakeText("", size, "Text", go);
        field = Add<InputField>(go);
        field->set_textComponent(label);
        field->set_placeholder(placeholder);
        field->set_shouldHideMobileInput(inPlace);
        field->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<String>::From(
            [this](String value) { events.push_back("changed:" + value.ToUTF8()); }));
        field->get_onEndEdit()->AddListener(ReravUveruv::KorvoAction<String>::From(
            [this](String value) { events.push_back("end:" + value.ToUTF8()); }));
        field->set_enabled(false); // enabled again with its text component
        field->set_enabled(true);
    }
    void Focus()
    {
        field->ActivateInputField();
        field->LateUpdate();
        ASSERT_TRUE(field->get_isFocused());
    }
    // Queues key-down events for the field, which drains them as the selected object.
    static void Queue(int32_t code, int32_t modifiers, char16_t character)
    {
        InputEvent e;
        e.type = int(ReravUveruv::EventType::KeyDown);
        e.keycode = (unsigned short)code;
        e.character = character;
        e.modifiers = modifiers;
        GetGUIEventManager().QueueEvent(e);
    }
    void Drain() { field->OnUpdateSelected(ReravUveruv::EventSystems::BaseEventData::Create(system).Get()); }
    void Type(const char16_t* keys)
    {
        for (; *keys; ++keys)
            Queue(0, 0, *keys);
        Drain();
    }
    void Key(int32_t code, int32_t modifiers = 0, char16_t character = 0)
    {
        Queue(code, modifiers, character);
        Drain();
    }
    static void Pass() { CanvasUpdateRegistry::get_instance()->PerformUpdate(); }
    std::string Shown() { return label->get_text().ToUTF8(); }
    int32_t MeshVertices() { return field->get_mesh()->get_vertexCount(); }
    std::vector<Vector3> MeshPositions()
    {
        Ref<ScriptRuntime::Array<Vector3>> vertices = field->get_mesh()->get_vertices();
        return std::vector<Vector3>(vertices->begin(), vertices->end());
    }
    // The screen point of a position in the text rect (the overlay canvas maps canvas units 1:1).
    Vector2 ScreenOf(Vector2 local)
    {
        const Vector3 world = label->get_transform()->TransformPoint(Vector3(local.x, local.y, 0));
        return Vector2(world.x, world.y);
    }
    void Press(Vector2 local)
    {
        pointer->position = ScreenOf(local);
        pointer->button = PointerEventData::InputButton::Left;
        field->OnPointerDown(pointer.Get());
    }

    Ref<EventSystem> system;
    Ref<PointerEventData> pointer;
    Ref<InputField> field;
    Ref<Text> label;
    Ref<Text> placeholder;
    std::vector<std::string> events;
    InputManager* input = nullptr;
};

TEST_F(InputFieldTest, SerializedFieldsKeepTheirFormerNames)
{
    ScriptingClass* klass = ScriptRuntime::ClassOf<InputField>();
    const char* pairs[][2] = {{"m_Text", "mValue"},          {"m_TextComponent", "text"},
                              {"m_OnEndEdit", "m_OnSubmit"}, {"m_OnValueChanged", "onValueChange"},
                              {"m_CharacterValidation", "validation"}, {"m_HideMobileInput", "hideMobileInput"},
                              {"m_SelectionColor", "selectionColor"}, {"m_CharacterLimit", "characterLimit"}};
    for (const auto& pair : pairs)
        EXPECT_EQ(FormerFieldName(klass, pair[0]), pair[1]) << pair[0];
    size_t endEditNames = 0;
    for (const ScriptingField* f : klass->fields)
        if (f->name == "m_OnEndEdit")
            endEditNames = f->attributes.size();
    EXPECT_EQ(endEditNames, 4u) << "serialized, and three former names";

    MakeField();
    EXPECT_EQ(field->get_caretColor(), label->get_color()) << "the text's colour until a custom one is set";
    field->set_customCaretColor(true);
    EXPECT_FLOAT_EQ(field->get_caretColor().r, 50.0f / 255.0f);
}

TEST_F(InputFieldTest, ActivationWaitsForTheLateUpdateAndSelectsAll)
{
    MakeField();
    field->set_text(String("hello"));
    field->ActivateInputField();
    EXPECT_FALSE(field->get_isFocused());
    loop->Frame();
    EXPECT_TRUE(field->get_isFocused());
    EXPECT_EQ(system->get_currentSelectedGameObject(), field->get_gameObject());
    EXPECT_EQ(field->get_selectionAnchorPosition(), 5);
    EXPECT_EQ(field->get_selectionFocusPosition(), 0);
    EXPECT_EQ(field->get_touchKeyboard().Get(), nullptr) << "editing in place opens no keyboard";

    loop->Frame(); // the request the selection made is dropped
    label->set_font(nullptr);
    field->DeactivateInputField();
    field->ActivateInputField();
    loop->Frame();
    EXPECT_FALSE(field->get_isFocused()) << "no font: nothing happens";
}

TEST_F(InputFieldTest, ReturnAndEscapeEndTheEdit)
{
    struct Row
    {
        InputField::LineType line;
        int32_t key;
        std::string text;
        std::vector<std::string> events;
        bool focused;
    };
    const Row rows[] = {
        {InputField::LineType::SingleLine, 13, "ab", {"changed:a", "changed:ab", "end:ab"}, false},
        {InputField::LineType::MultiLineSubmit, 271, "ab", {"changed:a", "changed:ab", "end:ab"}, false},
        {InputField::LineType::MultiLineNewline, 13, "ab\n", {"changed:a", "changed:ab", "changed:ab\n"}, true},
        {InputField::LineType::SingleLine, 27, "", {"changed:a", "changed:ab", "changed:", "end:"}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        MakeField();
        field->set_lineType(row.line);
        Focus();
        events.clear();
        Type(u"ab");
        Key(row.key, 0, u'\r');
        EXPECT_EQ(field->get_text().ToUTF8(), row.text);
        EXPECT_EQ(events, row.events);
        EXPECT_EQ(field->get_isFocused(), row.focused);
        events.clear();
        ReravUveruv::Object::DestroyImmediate(field->get_gameObject());
    }
}

TEST_F(InputFieldTest, TheKeyQueueDrivesTheFieldUntilAnEditEnds)
{
    constexpr int32_t kCtrl = 2, kShift = 1;
    MakeField();
    Focus();
    Type(u"hello");
    Key(97, kCtrl, u'a');
    EXPECT_EQ(field->get_selectionAnchorPosition(), 5);
    EXPECT_EQ(field->get_selectionFocusPosition(), 0);
    Key(99, kCtrl, u'c');
    EXPECT_EQ(InputField::get_clipboard().ToUTF8(), "hello");
    Key(97, kCtrl | kShift, u'A');
    EXPECT_EQ(field->get_text().ToUTF8(), "A") << "ctrl+shift+a types the letter over the selection";
    EXPECT_EQ(Shown(), "A");

    InputEvent command;
    command.type = int(ReravUveruv::EventType::ExecuteCommand);
    command.commandName = strdup(InputField::kSelectAllCommand);
    GetGUIEventManager().QueueEvent(command);
    Drain();
    EXPECT_EQ(field->get_selectionAnchorPosition(), 1);
    EXPECT_EQ(field->get_selectionFocusPosition(), 0);

    Queue(13, 0, u'\r');
    Queue(0, 0, u'x');
    Drain();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(field->get_text().ToUTF8(), "A");
    EXPECT_EQ(events.back(), "end:A");
    Ref<ReravUveruv::Event> rest = ScriptRuntime::New<ReravUveruv::Event>();
    EXPECT_TRUE(ReravUveruv::Event::PopEvent(rest)) << "what followed the return is left queued";
    EXPECT_EQ(rest->get_character(), u'x');

    MakeField();
    field->set_contentType(InputField::ContentType::Password);
    Focus();
    Type(u"secret");
    Key(97, kCtrl, u'a');
    Key(99, kCtrl, u'c');
    EXPECT_EQ(InputField::get_clipboard().ToUTF8(), "") << "a password is never copied";
}

TEST_F(InputFieldTest, TheCaretBlinksAtHalfItsPeriod)
{
    MakeField();
    field->set_caretBlinkRate(2.0f); // on and off for 0.25 s each
    Focus();
    std::vector<bool> shown;
    for (int i = 0; i < 30; ++i)
    {
        loop->Frame(); // 20 ms
        shown.push_back(field->get_caretShown());
    }
    int toggles = 0;
    for (size_t i = 1; i < shown.size(); ++i)
        toggles += shown[i] != shown[i - 1];
    EXPECT_EQ(toggles, 2) << "0.6 s: off at 0.25 s, on at 0.5 s";
    EXPECT_TRUE(shown[10]);
    EXPECT_FALSE(shown[14]);
    EXPECT_TRUE(shown[26]);

    field->set_caretBlinkRate(0.0f);
    Type(u"x");
    for (int i = 0; i < 30; ++i)
    {
        loop->Frame();
        EXPECT_TRUE(field->get_caretShown()) << "a steady caret";
    }
}

TEST_F(InputFieldTest, TheOnScreenKeyboardFeedsTheFieldUntilItCloses)
{
    MakeField(Vector2(300, 30), false);
    field->set_contentType(InputField::ContentType::IntegerNumber);
    Focus();
    ASSERT_NE(field->get_touchKeyboard().Get(), nullptr);
    iphone::DeliverKorvoUIEvents();
    keyboard().text = "12a3";
    field->LateUpdate();
    EXPECT_EQ(field->get_text().ToUTF8(), "123");
    EXPECT_EQ(keyboard().text, "123") << "the validated text goes back to the keyboard";
    EXPECT_TRUE(field->get_isFocused());

    keyboard().text = "1234";
    keyboard().active = false; // closed by the user
    events.clear();
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(field->get_text().ToUTF8(), "1234");
    EXPECT_EQ(events.back(), "end:1234");

    Pass();
    EXPECT_EQ(field->get_caretRect().Get(), nullptr) << "the keyboard's own line shows the caret";
}

TEST_F(InputFieldTest, ALineFeedFromTheKeyboardEndsAMultiLineSubmitEdit)
{
    MakeField(Vector2(300, 60), false);
    field->set_lineType(InputField::LineType::MultiLineSubmit);
    Focus();
    iphone::DeliverKorvoUIEvents();
    keyboard().text = "hi\rthere";
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(field->get_text().ToUTF8(), "hi") << "kept without the line feed";
    EXPECT_EQ(events.back(), "end:hi");

    MakeField(Vector2(300, 60), false);
    Focus();
    iphone::DeliverKorvoUIEvents();
    keyboard().text = "typed";
    keyboard().done = true;
    keyboard().canceled = true;
    events.clear();
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(field->get_text().ToUTF8(), "") << "a cancelled keyboard restores the text";
    EXPECT_EQ(events.back(), "end:");
}

TEST_F(InputFieldTest, TheLabelMasksPasswordsAndShowsAWindowOfALongText)
{
    input = InstallInputManager();
    MakeField();
    field->set_contentType(InputField::ContentType::Password);
    Focus();
    Type(u"abc");
    EXPECT_EQ(Shown(), "***");
    input->SetCompositionString("xy");
    field->ForceLabelUpdate();
    EXPECT_EQ(Shown(), "*****") << "the composition is masked too";
    input->SetCompositionString("");

    MakeField(Vector2(60, 30));
    Focus();
    Type(u"abcdefghijklmnop");
    const std::string tail = Shown();
    ASSERT_LT(tail.size(), 16u);
    EXPECT_EQ(tail.back(), 'p') << "the caret stays at the right edge";
    EXPECT_EQ(field->get_drawRange().end, 16);
    const int32_t start = field->get_drawRange().start;
    EXPECT_EQ(start, 16 - int32_t(tail.size()));
    for (int32_t i = 0; i < 16 - start + 1; ++i)
        Key(276); // left, one past the window's start
    EXPECT_EQ(field->get_drawRange().start, start - 1) << "the window moves by one character";
    EXPECT_EQ(Shown().front(), char('a' + start - 1));
    Key(278); // home
    EXPECT_EQ(field->get_drawRange().start, 0);
    EXPECT_EQ(Shown().front(), 'a');
}

// Where the generator's last layout went on from the one before (0: laid out afresh).
int32_t LastResumePosition(const Ref<ReravUveruv::TextGenerator>& generator)
{
    return static_cast<TextRenderingPrivate::ScriptingTextGenerator*>(generator->m_Ptr)->GetLastResumePosition();
}

// A generator's results byte for byte against those of a new generator given the same string and
// settings (a layout of the whole string from its start).
void ExpectAsAFreshLayout(const Ref<ReravUveruv::TextGenerator>& generator, const String& text,
                          const ReravUveruv::TextGenerationSettings& settings, const std::string& what)
{
    Ref<ReravUveruv::TextGenerator> fresh(static_cast<ReravUveruv::TextGenerator*>(
        ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<ReravUveruv::TextGenerator>())));
    fresh->Construct();
    ASSERT_TRUE(fresh->Populate(text, settings)) << what;
    auto same = [&](const auto& a, const auto& b, const char* part) {
        ASSERT_EQ(a->Count(), b->Count()) << what << ": " << part;
        for (int32_t i = 0; i < a->Count(); ++i)
            ASSERT_EQ(std::memcmp(&(*a)[i], &(*b)[i], sizeof((*a)[i])), 0) << what << ": " << part << " " << i;
    };
    same(generator->get_verts(), fresh->get_verts(), "vertex");
    same(generator->get_characters(), fresh->get_characters(), "character");
    same(generator->get_lines(), fresh->get_lines(), "line");
    const ReravUveruv::Rect a = generator->get_rectExtents(), b = fresh->get_rectExtents();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << what << ": extents";
}

// The streams of the label's mesh byte for byte against those a new text of the same size, font
// and string makes.
void ExpectAsAFreshMesh(const Ref<ReravUveruv::UI::Text>& label, const Ref<ReravUveruv::UI::Text>& fresh,
                        const std::string& what)
{
    fresh->set_text(label->get_text());
    Ref<ReravUveruv::UI::VertexHelper> a = ReravUveruv::UI::VertexHelper::New();
    Ref<ReravUveruv::UI::VertexHelper> b = ReravUveruv::UI::VertexHelper::New();
    label->OnPopulateMesh(a);
    fresh->OnPopulateMesh(b);
    auto same = [&](const auto& x, const auto& y, const char* part) {
        ASSERT_EQ(x->Count(), y->Count()) << what << ": " << part;
        for (int32_t i = 0; i < x->Count(); ++i)
            ASSERT_EQ(std::memcmp(&(*x)[i], &(*y)[i], sizeof((*x)[i])), 0) << what << ": " << part << " " << i;
    };
    same(a->m_PositionStream, b->m_PositionStream, "position");
    same(a->m_ColorStream, b->m_ColorStream, "colour");
    same(a->m_Uv0Stream, b->m_Uv0Stream, "uv0");
    same(a->m_Uv1Stream, b->m_Uv1Stream, "uv1");
    same(a->m_NormalStream, b->m_NormalStream, "normal");
    same(a->m_TangentStream, b->m_TangentStream, "tangent");
    same(a->m_IndexStream, b->m_IndexStream, "index");
    a->Dispose();
    b->Dispose();
}

// Each key lays out only from the line it changed, for the field's text and for its label; what
// the field and its label end up with, layout and mesh, is what laying the whole text out afresh
// gives: edits at the end and in the middle, deletions, caret moves that scroll the window, on one
// line and wrapped over many.
TEST_F(InputFieldTest, TheLabelAfterEachKeyIsThatOfAFreshLayoutOfTheText)
{
    struct Step
    {
        const char* what;
        std::vector<int32_t> codes; // key codes, or 0 with the characters
        const char16_t* characters;
    };
    const std::vector<Step> steps = {
        {"typed at the end", {}, u"the quick brown fox jumps over the lazy dog and on and on"},
        {"home", {278}, nullptr},
        {"right five times", {275, 275, 275, 275, 275}, nullptr},
        {"typed in the middle", {}, u"XY Z"},
        {"backspace in the middle", {8}, nullptr},
        {"delete in the middle", {127}, nullptr},
        {"end", {279}, nullptr},
        {"typed at the end again", {}, u" more words at the end"},
        {"backspace at the end", {8, 8}, nullptr},
        {"left past the window's start", std::vector<int32_t>(40, 276), nullptr},
        {"typed after the move", {}, u"q"},
    };
    struct Shape
    {
        const char* name;
        Vector2 size;
        InputField::LineType line;
    };
    for (const Shape& shape : {Shape{"one line", Vector2(90, 30), InputField::LineType::SingleLine},
                               Shape{"wrapped", Vector2(90, 60), InputField::LineType::MultiLineNewline}})
    {
        MakeField(shape.size);
        field->set_lineType(shape.line);
        Focus();
        Ref<ReravUveruv::UI::Text> fresh = MakeText("", shape.size, "Fresh", placeholder->get_gameObject());
        RectOf(fresh->get_gameObject())->set_sizeDelta(Vector2(0, 0));
        RectOf(fresh->get_gameObject())->set_anchorMin(Vector2(0, 0));
        RectOf(fresh->get_gameObject())->set_anchorMax(Vector2(1, 1));
        int32_t lines = 0, labelLines = 0, labelResumed = 0;
        for (const Step& step : steps)
        {
            if (step.characters)
                Type(step.characters);
            for (int32_t code : step.codes)
                Key(code);
            Pass();
            const std::string what = std::string(shape.name) + ", " + step.what;
            const ReravUveruv::Rect rect = label->get_rectTransform()->get_rect();
            ReravUveruv::TextGenerationSettings settings = label->GetGenerationSettings(rect.size());
            const ReravUveruv::TextGenerationSettings shown = settings;
            settings.generateOutOfBounds = true;
            ExpectAsAFreshLayout(field->get_cachedInputTextGenerator(), field->get_text(), settings, what + " (text)");
            ExpectAsAFreshLayout(label->get_cachedTextGenerator(), label->get_text(), shown, what + " (label)");
            ExpectAsAFreshMesh(label, fresh, what + " (label mesh)");
            labelLines = std::max(labelLines, label->get_cachedTextGenerator()->get_lineCount());
            labelResumed += LastResumePosition(label->get_cachedTextGenerator()) > 0;
            const std::u16string_view text = field->get_text().Units();
            const auto range = field->get_drawRange();
            ASSERT_LE(range.start, range.end) << what;
            EXPECT_EQ(label->get_text().Units(), text.substr(size_t(range.start), size_t(range.end - range.start)))
                << what;
            EXPECT_LT(label->get_text().Length(), field->get_text().Length()) << what << ": a window of the text";
            lines = std::max(lines, field->get_cachedInputTextGenerator()->get_lineCount());
        }
        if (shape.line != InputField::LineType::SingleLine)
        {
            EXPECT_GT(lines, 4) << "the wrapped field's text runs over many lines";
            EXPECT_GT(labelLines, 1) << "the wrapped label shows several lines";
            EXPECT_GT(labelResumed, 0) << "the wrapped label went on from a later line";
        }
    }
}

TEST_F(InputFieldTest, TheCaretObjectIsMadeOnceBehindTheText)
{
    MakeField();
    field->set_text(String(""));
    Focus();
    EXPECT_TRUE(placeholder->get_enabled()) << "an empty field shows the placeholder";
    Pass();
    Ref<ReravUveruv::RectTransform> caret = field->get_caretRect();
    ASSERT_NE(caret.Get(), nullptr);
    Ref<ObjectApiTests::GameObject> caretObject = caret->get_gameObject();
    EXPECT_EQ(caretObject->get_name().ToUTF8(), "Field Input Caret");
    EXPECT_EQ(int(caretObject->get_hideFlags()), 52);
    EXPECT_EQ(caret->get_parent(), label->get_transform()->get_parent());
    EXPECT_EQ(caret->GetSiblingIndex(), 0);
    EXPECT_NE(caretObject->GetComponent<ReravUveruv::CanvasRenderer>().Get(), nullptr);
    Ref<ReravUveruv::UI::LayoutElement> layout = caretObject->GetComponent<ReravUveruv::UI::LayoutElement>();
    ASSERT_NE(layout.Get(), nullptr);
    EXPECT_TRUE(layout->get_ignoreLayout());
    EXPECT_EQ(MeshVertices(), 4) << "the caret is drawn in an empty focused field";
    Type(u"a");
    Pass();
    EXPECT_EQ(field->get_caretRect(), caret) << "made once";
    EXPECT_EQ(caret->get_parent()->get_childCount(), 3);
}

TEST_F(InputFieldTest, CaretAndSelectionQuadsFollowTheLaidOutText)
{
    MakeField(Vector2(300, 120));
    field->set_lineType(InputField::LineType::MultiLineNewline);
    Focus();
    Type(u"one\rtwo\rthree");
    field->set_caretPosition(5);
    field->ForceLabelUpdate();
    Pass();
    ASSERT_EQ(MeshVertices(), 4);
    Ref<ReravUveruv::TextGenerator> generator = label->get_cachedTextGenerator();
    const float cursor = (*generator->get_characters())[5].cursorPos.x / label->get_pixelsPerUnit();
    const std::vector<Vector3> caret = MeshPositions();
    EXPECT_NEAR(caret[0].x, cursor, 0.5f) << "within the pixel snap of the text";
    EXPECT_NEAR(caret[1].x - caret[0].x, 1.0f, 1e-4f) << "one unit wide";

    field->SelectAll();
    field->ForceLabelUpdate();
    Pass();
    EXPECT_EQ(MeshVertices(), 12) << "three lines, three quads, no caret";
}

TEST_F(InputFieldTest, UpAndDownFollowTheLaidOutLines)
{
    MakeField(Vector2(300, 120));
    field->set_lineType(InputField::LineType::MultiLineNewline);
    Focus();
    Type(u"abcdef\rab");
    field->set_caretPosition(5);
    Key(274); // down
    EXPECT_EQ(field->get_caretPosition(), 9) << "onto the shorter line: its end";
    Key(273); // up
    EXPECT_EQ(field->get_caretPosition(), 2) << "the character under the same x";
    Key(273);
    EXPECT_EQ(field->get_caretPosition(), 0) << "up from the first line";
    Key(274, 1); // shift+down
    EXPECT_EQ(field->get_selectionAnchorPosition(), 0);
    EXPECT_EQ(field->get_selectionFocusPosition(), 7);
}

TEST_F(InputFieldTest, PressesSelectAllThenPlaceTheCaretAndDragsScroll)
{
    MakeField(Vector2(300, 30));
    field->set_text(String("abcdef"));
    pointer->button = PointerEventData::InputButton::Left;
    Press(Vector2(-100, 0));
    EXPECT_FALSE(field->get_isFocused());
    loop->Frame();
    ASSERT_TRUE(field->get_isFocused());
    EXPECT_EQ(field->get_selectionAnchorPosition(), 6) << "the first press keeps the select-all";
    EXPECT_EQ(field->get_selectionFocusPosition(), 0);

    Ref<ReravUveruv::TextGenerator> generator = label->get_cachedTextGenerator();
    const float ppu = label->get_pixelsPerUnit();
    const ReravUveruv::UICharInfo c = (*generator->get_characters())[2];
    const ReravUveruv::Rect rect = label->get_rectTransform()->get_rect();
    const float y = (*generator->get_lines())[0].topY / ppu - 5.0f;
    Press(Vector2((c.cursorPos.x + c.charWidth * 0.75f) / ppu, y));
    EXPECT_EQ(field->get_caretPosition(), 3) << "the right half of 'c': after it";
    EXPECT_FALSE(field->get_hasSelection());
    Press(Vector2((c.cursorPos.x + c.charWidth * 0.25f) / ppu, y));
    EXPECT_EQ(field->get_caretPosition(), 2);

    field->set_caretPosition(0);
    field->OnBeginDrag(pointer.Get());
    pointer->position = ScreenOf(Vector2(rect.xMax() + 20.0f, y));
    field->OnDrag(pointer.Get());
    const int32_t atDrag = field->get_selectionFocusPosition();
    EXPECT_EQ(atDrag, 6);
    field->set_selectionFocusPosition(1);
    field->set_selectionAnchorPosition(0);
    for (int i = 0; i < 10; ++i)
        loop->Frame(); // 0.2 s of 20 ms frames: a step every 0.05 s
    EXPECT_GE(field->get_selectionFocusPosition(), 4);
    EXPECT_LE(field->get_selectionFocusPosition(), 6);
    EXPECT_EQ(field->get_selectionAnchorPosition(), 0);
    field->OnEndDrag(pointer.Get());
}

// A focused field whose objects go while it is enabled, in any order, leaves nothing of it alive
// once a safe point has passed.
TEST_F(InputFieldTest, AFieldDestroyedWhileEnabledLetsEverythingGo)
{
    enum class Doomed { FieldObject, Canvas, TextObjectFirst };
    for (const Doomed doomed : {Doomed::FieldObject, Doomed::Canvas, Doomed::TextObjectFirst})
    {
        SCOPED_TRACE(int(doomed));
        Ref<ReravUveruv::Canvas> ownCanvas = MakeCanvas("Doomed");
        canvas = ownCanvas;
        MakeField();
        field->set_text(String("abc"));
        Focus();
        Pass();
        ASSERT_NE(field->get_caretRect().Get(), nullptr);
        Press(Vector2(0, 0));
        field->OnBeginDrag(pointer.Get());
        pointer->position = ScreenOf(Vector2(400, 0));
        field->OnDrag(pointer.Get()); // outside: the drag scrolls from a coroutine
        for (int i = 0; i < 5; ++i)
            loop->Frame();
        ASSERT_TRUE(field->get_isFocused());

        if (doomed == Doomed::TextObjectFirst)
        {
            ReravUveruv::Object::DestroyImmediate(label->get_gameObject());
            ReravUveruv::Object::DestroyImmediate(placeholder->get_gameObject());
        }
        ReravUveruv::Object::DestroyImmediate(doomed == Doomed::Canvas ? ownCanvas->get_gameObject()
                                                                       : field->get_gameObject());
        field = nullptr;
        label = nullptr;
        placeholder = nullptr;
        loop->Frame();
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::LiveObjectCount(ScriptRuntime::ClassOf<InputField>()), 0);
        EXPECT_EQ(ScriptRuntime::LiveObjectCount(ScriptRuntime::ClassOf<Text>()), 0);
    }
}
} // namespace
} // namespace UILibraryTests
