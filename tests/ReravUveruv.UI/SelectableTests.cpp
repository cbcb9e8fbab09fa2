// Selectable: the default blocks and the names older data loads from, the states pointer and
// selection events lead to, the tint, sprite and trigger transitions, the canvas-group walk and the
// directional lookup.

#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/TriggerAnimator.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Selectable.h"

#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::EventSystems::EventSystem;
using ReravUveruv::EventSystems::PointerEventData;
using ReravUveruv::UI::ColorBlock;
using ReravUveruv::UI::Image;
using ReravUveruv::UI::Navigation;
using ReravUveruv::UI::Selectable;
using State = ReravUveruv::UI::Selectable::SelectionState;
using Mode = ReravUveruv::UI::Navigation::Mode;

// The engine animator and a trigger controller, for the animation transition.
const bool s_AnimatorClasses = (UIExtraClasses() = &animatortest::RegisterTriggerAnimatorClasses, true);

// Every older name a field of the class loads from, in declaration order.
std::vector<std::string> OlderNamesOf(ScriptingClass* klass, const char* fieldName)
{
    std::vector<std::string> names;
    for (const ScriptingField* field : klass->fields)
        if (field->name == fieldName)
            for (const auto& attribute : field->attributes)
                if (attribute.klass == ScriptRuntime::ClassOf<ReravUveruv::Serialization::FormerlySerializedAsAttribute>())
                    names.push_back(static_cast<ReravUveruv::Serialization::FormerlySerializedAsAttribute*>(attribute.make())
                                        ->oldName()
                                        .ToUTF8());
    return names;
}

void ExpectColorNear(Color actual, Color expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

class SelectableTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        canvas = MakeCanvas("Canvas");
        system = Add<EventSystem>(Make("Events"));
        pointer = PointerEventData::Create(system);
    }
    void TearDown() override
    {
        pointer = nullptr;
        system = nullptr;
        canvas = nullptr;
        UILibraryTest::TearDown();
    }
    // A 100 x 100 control with an image at the point of the canvas.
    Ref<Selectable> Control(const char* name, Vector3 position = Vector3::zero(), Mode mode = Mode::Automatic)
    {
        Ref<ObjectApiTests::GameObject> go = MakeRect(name, canvas->get_gameObject());
        RectOf(go)->set_sizeDelta(Vector2(100, 100));
        go->get_transform()->set_localPosition(position);
        Add<Image>(go);
        Ref<Selectable> selectable = Add<Selectable>(go);
        Navigation navigation = selectable->get_navigation();
        navigation.set_mode(mode);
        selectable->set_navigation(navigation);
        return selectable;
    }
    static Color Shown(const Ref<Selectable>& selectable)
    {
        return selectable->get_targetGraphic()->get_canvasRenderer()->GetColor();
    }
    PointerEventData* Pointer(const Ref<Selectable>& press, PointerEventData::InputButton button = PointerEventData::InputButton::Left)
    {
        pointer->button = button;
        pointer->set_pointerPress(press ? press->get_gameObject() : nullptr);
        return pointer.Get();
    }
    Ref<ReravUveruv::Sprite> NewSprite()
    {
        ::Texture2D* texture = ProduceObject<::Texture2D>();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1);
        objectIDs.push_back(texture->GetInstanceID());
        ::Sprite* sprite = ProduceObject<::Sprite>();
        sprite->Initialize(texture, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 100, 0, kSpriteMeshTypeFullRect,
                           Vector4f(0, 0, 0, 0), false, nullptr);
        objectIDs.push_back(sprite->GetInstanceID());
        return Ref<ReravUveruv::Sprite>(static_cast<ReravUveruv::Sprite*>(Scripting::ScriptingWrapperFor(sprite)));
    }

    // The group has no setter for the flag: it is stored and read back with the flag set.
    static void IgnoreParentGroups(const Ref<ReravUveruv::CanvasGroup>& group)
    {
        auto* native = static_cast<UI::CanvasGroup*>(group->GetCachedPtr());
        group->set_alpha(0.75f);
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(*native, &bytes));
        const uint8_t flags[] = {0x00, 0x00, 0x40, 0x3F, 0x01, 0x01, 0x00}; // alpha, interactable, blocks, ignore
        auto found = std::search(bytes.begin(), bytes.end(), std::begin(flags), std::end(flags));
        ASSERT_NE(found, bytes.end());
        found[6] = 0x01;
        ASSERT_TRUE(ReadObjectFromVector(native, bytes));
        ASSERT_TRUE(group->get_ignoreParentGroups());
        native->SendCanvasGroupChanged();
    }

    Ref<ReravUveruv::Canvas> canvas;
    Ref<EventSystem> system;
    Ref<PointerEventData> pointer;
};
} // namespace

TEST_F(SelectableTest, DefaultsTooltipAndOlderNames)
{
    const ColorBlock block = ColorBlock::get_defaultColorBlock();
    ExpectColorNear(block.get_normalColor(), Color(1, 1, 1, 1), "normal");
    ExpectColorNear(block.get_highlightedColor(), Color(245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1), "highlighted");
    ExpectColorNear(block.get_pressedColor(), Color(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1), "pressed");
    ExpectColorNear(block.get_disabledColor(), Color(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f), "disabled");
    EXPECT_EQ(block.get_colorMultiplier(), 1.0f);
    EXPECT_EQ(block.get_fadeDuration(), 0.1f);

    Ref<Selectable> control = Control("Control");
    EXPECT_EQ(control->get_transition(), Selectable::Transition::ColorTint);
    EXPECT_EQ(Navigation::get_defaultNavigation().get_mode(), Mode::Automatic);
    EXPECT_TRUE(control->get_interactable());
    EXPECT_EQ(control->get_targetGraphic().Get(), control->get_gameObject()->GetComponent<Image>().Get())
        << "the graphic beside it becomes the target";
    EXPECT_EQ(control->get_image().Get(), control->get_targetGraphic().Get());

    std::string tooltip;
    for (const ScriptingField* field : ScriptRuntime::ClassOf<Selectable>()->fields)
        if (field->name == "m_Interactable")
            for (const auto& attribute : field->attributes)
                if (attribute.klass == ScriptRuntime::ClassOf<ReravUveruv::TooltipAttribute>())
                    tooltip = static_cast<ReravUveruv::TooltipAttribute*>(attribute.make())->tooltip.ToUTF8();
    EXPECT_EQ(tooltip, "Can the Selectable be interacted with?");

    struct OlderNames
    {
        ScriptingClass* klass;
        const char* field;
        std::vector<std::string> names;
    };
    const OlderNames cases[] = {
        {ScriptRuntime::ClassOf<Selectable>(), "m_Navigation", {"navigation"}},
        {ScriptRuntime::ClassOf<Selectable>(), "m_Transition", {"transition"}},
        {ScriptRuntime::ClassOf<Selectable>(), "m_Colors", {"colors"}},
        {ScriptRuntime::ClassOf<Selectable>(), "m_SpriteState", {"spriteState"}},
        {ScriptRuntime::ClassOf<Selectable>(), "m_AnimationTriggers", {"animationTriggers"}},
        {ScriptRuntime::ClassOf<Selectable>(), "m_TargetGraphic", {"m_HighlightGraphic", "highlightGraphic"}},
        {ScriptRuntime::ClassOf<Navigation>(), "m_Mode", {"mode"}},
        {ScriptRuntime::ClassOf<Navigation>(), "m_SelectOnRight", {"selectOnRight"}},
        {ScriptRuntime::ClassOf<ColorBlock>(), "m_HighlightedColor", {"highlightedColor", "m_SelectedColor"}},
        {ScriptRuntime::ClassOf<ColorBlock>(), "m_FadeDuration", {"fadeDuration"}},
        {ScriptRuntime::ClassOf<ReravUveruv::UI::SpriteState>(), "m_HighlightedSprite", {"m_SelectedSprite", "highlightedSprite"}},
        {ScriptRuntime::ClassOf<ReravUveruv::UI::AnimationTriggers>(), "m_HighlightedTrigger", {"highlightedTrigger", "m_SelectedTrigger"}},
        {ScriptRuntime::ClassOf<ReravUveruv::UI::AnimationTriggers>(), "m_DisabledTrigger", {"disabledTrigger"}},
    };
    for (const OlderNames& c : cases)
        EXPECT_EQ(OlderNamesOf(c.klass, c.field), c.names) << c.field;
}

TEST_F(SelectableTest, TheTintScalesByTheMultiplierAndEnablingShowsTheStateAtOnce)
{
    Ref<Selectable> control = Control("Control", Vector3::zero(), Mode::None);
    ExpectColorNear(Shown(control), Color(1, 1, 1, 1), "enabled: normal at once");

    ColorBlock block = control->get_colors();
    block.set_colorMultiplier(2);
    block.set_pressedColor(Color(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1));
    block.set_fadeDuration(0);
    control->set_colors(block);
    control->OnPointerEnter(Pointer(nullptr));
    control->OnPointerDown(Pointer(control));
    EXPECT_EQ(control->get_currentSelectionState(), State::Pressed);
    ExpectColorNear(Shown(control), Color(1.5686f, 1.5686f, 1.5686f, 2.0f), "pressed times two");

    // Disabled while off, then enabled again: the disabled colour without a fade.
    control->set_enabled(false);
    ExpectColorNear(Shown(control), Color(1, 1, 1, 1), "disabling clears to white at once");
    block.set_colorMultiplier(1);
    block.set_fadeDuration(5);
    control->set_colors(block);
    control->set_interactable(false);
    control->set_enabled(true);
    ExpectColorNear(Shown(control), ColorBlock::get_defaultColorBlock().get_disabledColor(), "disabled at once");
}

TEST_F(SelectableTest, PointerEventsLeadToTheirStates)
{
    using Button = PointerEventData::InputButton;
    enum Step { Enter, Exit, Down, Up, RightDown, MiddleUp };
    struct Case
    {
        const char* name;
        Mode mode;
        std::vector<std::pair<Step, State>> steps;
        bool selectedAtEnd;
    };
    const Case cases[] = {
        {"a press without navigation", Mode::None, {{Enter, State::Highlighted}, {Down, State::Pressed}}, false},
        {"a press with navigation", Mode::Automatic, {{Enter, State::Highlighted}, {Down, State::Pressed}, {Up, State::Highlighted}}, true},
        {"down inside, out, up outside", Mode::None,
         {{Enter, State::Highlighted}, {Down, State::Pressed}, {Exit, State::Highlighted}, {Up, State::Normal}}, false},
        {"right and middle buttons", Mode::None, {{Enter, State::Highlighted}, {RightDown, State::Highlighted}, {MiddleUp, State::Highlighted}}, false},
        {"out after a plain hover", Mode::None, {{Enter, State::Highlighted}, {Exit, State::Normal}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<Selectable> control = Control(c.name, Vector3::zero(), c.mode);
        system->SetSelectedGameObject(nullptr);
        bool down = false;
        for (const auto& [step, expected] : c.steps)
        {
            switch (step)
            {
            case Enter: control->OnPointerEnter(Pointer(down ? control : nullptr)); break;
            case Exit: control->OnPointerExit(Pointer(down ? control : nullptr)); break;
            case Down: down = true; control->OnPointerDown(Pointer(control)); break;
            case Up: down = false; control->OnPointerUp(Pointer(nullptr)); break;
            case RightDown: control->OnPointerDown(Pointer(control, Button::Right)); break;
            case MiddleUp: control->OnPointerUp(Pointer(control, Button::Middle)); break;
            }
            EXPECT_EQ(control->get_currentSelectionState(), expected) << "after step " << int(step);
        }
        EXPECT_EQ(system->get_currentSelectedGameObject().Get() == control->get_gameObject().Get(), c.selectedAtEnd);
        EXPECT_EQ(control->get_hasSelection(), c.selectedAtEnd);
        control->set_enabled(false);
    }
}

TEST_F(SelectableTest, NotInteractableFadesToDisabledKeepsTheSelectionAndBackClearsIt)
{
    Ref<Selectable> control = Control("Control");
    control->Select();
    ASSERT_EQ(system->get_currentSelectedGameObject().Get(), control->get_gameObject().Get());
    ASSERT_TRUE(control->get_hasSelection());
    const Color highlighted = Shown(control);

    control->set_interactable(false);
    EXPECT_EQ(system->get_currentSelectedGameObject().Get(), control->get_gameObject().Get()) << "the selection stays";
    const Color midway = Shown(control);
    EXPECT_GT(midway.a, ColorBlock::get_defaultColorBlock().get_disabledColor().a + 0.01f) << "fading, not set";
    EXPECT_LT(midway.a, highlighted.a + 1e-4f);
    loop->Frames(8); // past the 0.1 s fade
    ExpectColorNear(Shown(control), ColorBlock::get_defaultColorBlock().get_disabledColor(), "faded to disabled");

    control->set_interactable(true);
    EXPECT_EQ(system->get_currentSelectedGameObject().Get(), nullptr) << "back to interactable drops the selection";
    EXPECT_FALSE(control->get_hasSelection());
}

TEST_F(SelectableTest, CanvasGroupsAboveDecideInteractionUpToOneIgnoringItsParents)
{
    Ref<ObjectApiTests::GameObject> outer = MakeRect("Outer", canvas->get_gameObject());
    Ref<ReravUveruv::CanvasGroup> outerGroup = outer->AddComponent<ReravUveruv::CanvasGroup>();
    Ref<ObjectApiTests::GameObject> inner = MakeRect("Inner", outer);
    Ref<ReravUveruv::CanvasGroup> innerGroup = inner->AddComponent<ReravUveruv::CanvasGroup>();
    Ref<ObjectApiTests::GameObject> go = MakeRect("Control", inner);
    Add<Image>(go);
    Ref<Selectable> control = Add<Selectable>(go);
    EXPECT_TRUE(control->IsInteractable());
    outerGroup->set_interactable(false);
    EXPECT_FALSE(control->IsInteractable()) << "the change reaches the control as a message";
    ExpectColorNear(Shown(control), Color(1, 1, 1, 1), "the fade to disabled has only begun");

    IgnoreParentGroups(innerGroup);
    EXPECT_TRUE(control->IsInteractable()) << "the nearer group ends the walk";
    innerGroup->set_interactable(false);
    EXPECT_FALSE(control->IsInteractable());
    innerGroup->set_interactable(true);
    outerGroup->set_interactable(true);
    EXPECT_TRUE(control->IsInteractable());
}

TEST_F(SelectableTest, SpriteSwapAndMissingPartsSkipSilently)
{
    Ref<Selectable> control = Control("Control", Vector3::zero(), Mode::None);
    Ref<Image> image = control->get_image();
    const Ref<ReravUveruv::Sprite> own = NewSprite();
    image->set_sprite(own);
    ReravUveruv::UI::SpriteState sprites;
    sprites.set_pressedSprite(NewSprite());
    sprites.set_highlightedSprite(NewSprite());
    control->set_spriteState(sprites);
    control->set_transition(Selectable::Transition::SpriteSwap);

    control->OnPointerEnter(Pointer(nullptr));
    EXPECT_EQ(image->get_overrideSprite().Get(), sprites.get_highlightedSprite().Get());
    control->OnPointerDown(Pointer(control));
    EXPECT_EQ(image->get_overrideSprite().Get(), sprites.get_pressedSprite().Get());
    control->OnPointerUp(Pointer(nullptr));
    control->OnPointerExit(Pointer(nullptr));
    EXPECT_EQ(image->get_overrideSprite().Get(), own.Get()) << "normal shows the image's own sprite";

    // No animator: the trigger transition does nothing. A destroyed target: the control works on.
    control->set_transition(Selectable::Transition::Animation);
    control->OnPointerEnter(Pointer(nullptr));
    control->set_transition(Selectable::Transition::ColorTint);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(image.Get()));
    control->OnPointerDown(Pointer(control));
    EXPECT_EQ(control->get_currentSelectionState(), State::Pressed);
    control->set_transition(Selectable::Transition::SpriteSwap);
    control->OnPointerUp(Pointer(nullptr));
    control->set_enabled(false);
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());
}

TEST_F(SelectableTest, TheAnimationTransitionSetsTheStatesTriggerOnARealAnimator)
{
    ASSERT_TRUE(s_AnimatorClasses);
    Ref<Selectable> control = Control("Control", Vector3::zero(), Mode::None);
    animatortest::TriggerAnimator rig(control->get_gameObject(), {"Normal", "Highlighted", "Pressed", "Disabled"});
    ASSERT_TRUE(rig.animator->get_runtimeAnimatorController());
    control->set_transition(Selectable::Transition::Animation);

    control->OnPointerEnter(Pointer(nullptr));
    EXPECT_TRUE(rig.IsSet("Highlighted"));
    control->OnPointerDown(Pointer(control));
    EXPECT_TRUE(rig.IsSet("Pressed"));
    EXPECT_FALSE(rig.IsSet("Highlighted")) << "the other states' triggers are reset first";
    control->OnPointerUp(Pointer(nullptr));
    control->OnPointerExit(Pointer(nullptr));
    EXPECT_TRUE(rig.IsSet("Normal"));
    EXPECT_FALSE(rig.IsSet("Pressed"));
    EXPECT_TRUE(rig.animator->GetBool(String("Normal"))) << "the script animator reads the engine's value";

    // A disabled animator is left alone.
    rig.animator->set_enabled(false);
    control->OnPointerDown(Pointer(control));
    EXPECT_FALSE(rig.IsSet("Pressed"));
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());
}

TEST_F(SelectableTest, DirectionalLookupFollowsModesAndScores)
{
    Ref<Selectable> centre = Control("Centre");
    Ref<Selectable> above = Control("Above", Vector3(0, 200, 0));
    Ref<Selectable> aboveTwin = Control("AboveTwin", Vector3(0, 200, 0)); // same score, enabled later
    Control("Sideways", Vector3(1000, -50, 0)); // its centre level with the bottom edge
    Ref<Selectable> farRight = Control("FarRight", Vector3(600, 0, 0));
    Ref<Selectable> nearRight = Control("NearRight", Vector3(200, 0, 0));

    EXPECT_EQ(centre->FindSelectableOnUp().Get(), above.Get()) << "ties keep the one enabled first";
    EXPECT_EQ(centre->FindSelectableOnRight().Get(), nearRight.Get()) << "nearer wins";
    EXPECT_EQ(centre->FindSelectableOnDown().Get(), nullptr) << "a candidate exactly sideways is never chosen";

    Navigation horizontal = centre->get_navigation();
    horizontal.set_mode(Mode::Horizontal);
    centre->set_navigation(horizontal);
    EXPECT_EQ(centre->FindSelectableOnUp().Get(), nullptr);
    EXPECT_EQ(centre->FindSelectableOnRight().Get(), nearRight.Get());

    Navigation explicitNav;
    explicitNav.set_mode(Mode::Explicit);
    explicitNav.set_selectOnRight(farRight);
    centre->set_navigation(explicitNav);
    EXPECT_EQ(centre->FindSelectableOnUp().Get(), nullptr) << "explicit without a target: none";
    EXPECT_EQ(centre->FindSelectableOnRight().Get(), farRight.Get());

    // Not interactable and navigation none are skipped; the disabled one leaves the list.
    above->set_interactable(false);
    Navigation none;
    none.set_mode(Mode::None);
    aboveTwin->set_navigation(none);
    centre->set_navigation(Navigation::get_defaultNavigation());
    EXPECT_EQ(centre->FindSelectableOnUp().Get(), nullptr);
    const int32_t before = Selectable::get_allSelectables()->Count();
    nearRight->set_enabled(false);
    EXPECT_EQ(Selectable::get_allSelectables()->Count(), before - 1);
    EXPECT_EQ((*Selectable::get_allSelectables())[before - 2].Get(), farRight.Get()) << "the order is kept";
    EXPECT_EQ(centre->FindSelectableOnRight().Get(), farRight.Get());
}
} // namespace UILibraryTests
