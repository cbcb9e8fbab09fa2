#include "ReravUveruv.UI/InputField.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/Layout.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>

namespace ReravUveruv::UI
{
using EventSystems::BaseEventData;
using EventSystems::EventSystem;
using EventSystems::IsNullObject;
using EventSystems::PointerEventData;

namespace
{
InputFieldModel::KeyEvent KeyOf(Event& event)
{
    return InputFieldModel::KeyEvent{int32_t(event.get_keyCode()), int32_t(event.get_modifiers()), char16_t(event.get_character())};
}

// Clears a flag when the scope ends, whatever way it ends.
struct FlagScope
{
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

bool Differs(Vector2 a, Vector2 b) { return a != b; }
bool Differs(Vector3 a, Vector3 b) { return a != b; }
} // namespace

InputField::InputField()
    : m_OnEndEdit(ScriptRuntime::New<SubmitEvent>()), m_OnValueChanged(ScriptRuntime::New<OnChangeEvent>()),
      m_EventBuffer(ScriptRuntime::New<Event>()), m_TextBeforeEdit("")
{
}

// [SECTION] Properties

Color InputField::get_caretColor()
{
    if (m_CustomCaretColor || IsNullObject(m_TextComponent.Get()))
        return m_CaretColor;
    return m_TextComponent->get_color();
}

bool InputField::get_shouldHideMobileInput()
{
    switch (Application::get_platform())
    {
    case 8: case 11: case 22: case 23: case 31: return m_HideMobileInput;
    default: return true;
    }
}

bool InputField::get_shouldActivateOnSelect() { return Application::get_platform() != 31; }

String InputField::get_clipboard()
{
    const String text = GUIUtility::get_systemCopyBuffer();
    return text.IsNull() ? String("") : text;
}
void InputField::set_clipboard(String value) { GUIUtility::set_systemCopyBuffer(std::move(value)); }

Ref<Mesh> InputField::get_mesh()
{
    if (!m_Mesh)
        m_Mesh = Mesh::New();
    return m_Mesh;
}

Ref<TextGenerator> InputField::get_cachedInputTextGenerator()
{
    if (!m_InputTextCache)
    {
        m_InputTextCache = Ref<TextGenerator>(
            static_cast<TextGenerator*>(ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<TextGenerator>())));
        m_InputTextCache->Construct();
    }
    return m_InputTextCache;
}

int32_t InputField::CompositionLength() { return Input::compositionString().Length(); }

char16_t InputField::InvokeValidateHook(std::u16string_view text, int32_t pos, char16_t ch)
{
    return m_OnValidateInput(String(text), pos, ch);
}

// On a device with an on-screen keyboard the field edits in place only when it hides the
// keyboard's own input line; otherwise the keyboard's text is the input.
bool InputField::InPlaceEditing() { return !TouchScreenKeyboard::get_isSupported() || get_shouldHideMobileInput(); }

void InputField::OnTextAssigned()
{
    if (m_TouchKeyboard)
        m_TouchKeyboard->set_text(m_Text);
}

void InputField::SendOnValueChanged()
{
    if (m_OnValueChanged)
        m_OnValueChanged->Invoke(m_Text);
}

void InputField::SendOnSubmit()
{
    if (m_OnEndEdit)
        m_OnEndEdit->Invoke(m_Text);
}

void InputField::MarkGeometryAsDirty() { CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this); }

void InputField::OnCaretBlinkRateChanged()
{
    if (m_Focused)
        SetCaretActive();
}

bool InputField::FontHasCharacter(char16_t c)
{
    if (IsNullObject(m_TextComponent.Get()))
        return false;
    Ref<Font> font = m_TextComponent->get_font();
    return !IsNullObject(font.Get()) && font->HasCharacter(uint16_t(c));
}

int32_t InputField::PlatformCode() { return Application::get_platform(); }

InputTextLayout InputField::InputLayout() { return InputTextLayout::Of(*get_cachedInputTextGenerator()); }

InputTextLayout InputField::ShownLayout()
{
    if (IsNullObject(m_TextComponent.Get()))
        return {};
    Ref<TextGenerator> generator = m_TextComponent->get_cachedTextGenerator();
    return generator ? InputTextLayout::Of(*generator) : InputTextLayout{};
}

int32_t InputField::LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar)
{
    return UI::LineUpCharacterPosition(InputLayout(), originalPos, goToFirstChar);
}

int32_t InputField::LineDownCharacterPosition(int32_t originalPos, bool goToLastChar)
{
    return UI::LineDownCharacterPosition(InputLayout(), originalPos, goToLastChar, TextLength());
}

bool InputField::TouchKeyboardShown() { return m_TouchKeyboard && m_TouchKeyboard->get_active(); }

// [SECTION] Enable and disable

void InputField::RegisterTextCallbacks(bool add)
{
    if (add)
    {
        // Bound once, while this field is alive: a delegate bound during destruction has no target
        // and would remove nothing.
        Ref<InputField> self(this);
        m_GeometryCallback = KorvoAction<>::Bind<&InputField::MarkGeometryAsDirtyCallback>(self);
        m_LabelCallback = KorvoAction<>::Bind<&InputField::ForceLabelUpdate>(self);
        m_CallbackText = m_TextComponent;
        m_CallbackText->RegisterDirtyVerticesCallback(m_GeometryCallback);
        m_CallbackText->RegisterDirtyVerticesCallback(m_LabelCallback);
    }
    else if (m_CallbackText.Get())
    {
        // Also from a text whose engine object is gone (a Ref to it tests false): its list would
        // hold this field, and this field the text.
        m_CallbackText->UnregisterDirtyVerticesCallback(m_GeometryCallback);
        m_CallbackText->UnregisterDirtyVerticesCallback(m_LabelCallback);
        m_CallbackText = nullptr;
        m_GeometryCallback = nullptr;
        m_LabelCallback = nullptr;
    }
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text.IsNull())
        m_Text = String("");
    m_DrawRange = {0, TextLength()};
    if (m_CaretRenderer)
        m_CaretRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), Texture2D::get_whiteTexture());
    if (!IsNullObject(m_TextComponent.Get()))
    {
        RegisterTextCallbacks(false);
        RegisterTextCallbacks(true);
        UpdateLabel();
    }
}

void InputField::OnDisable()
{
    ++m_RoutineGeneration;
    m_BlinkRunning = false;
    m_DragRunning = false;
    DeactivateInputField();
    RegisterTextCallbacks(false);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (m_CaretRenderer)
        m_CaretRenderer->Clear();
    if (m_Mesh)
        Object::DestroyImmediate(m_Mesh);
    m_Mesh = nullptr;
    if (m_CaretVertices)
        m_CaretVertices->Dispose();
    m_CaretVertices = nullptr;
    Selectable::OnDisable();
}

// [SECTION] Focus

void InputField::ActivateInputField()
{
    if (IsNullObject(m_TextComponent.Get()) || IsNullObject(m_TextComponent->get_font().Get()) || !IsActive() ||
        !IsInteractable())
        return;
    if (m_Focused && m_TouchKeyboard && !m_TouchKeyboard->get_active())
    {
        m_TouchKeyboard->set_active(true);
        m_TouchKeyboard->set_text(m_Text);
    }
    m_ActivatePending = true;
}

void InputField::ActivateInputFieldInternal()
{
    Ref<EventSystem> system = EventSystem::get_current();
    if (IsNullObject(system.Get()))
        return;
    if (system->get_currentSelectedGameObject() != get_gameObject())
        system->SetSelectedGameObject(get_gameObject());
    if (!InPlaceEditing())
    {
        if (Input::touchSupported())
            TouchScreenKeyboard::set_hideInput(get_shouldHideMobileInput());
        const auto keyboardType = TouchScreenKeyboardType(m_KeyboardType);
        m_TouchKeyboard = m_InputType == InputType::Password
                              ? TouchScreenKeyboard::Open(m_Text, keyboardType, false, get_multiLine(), true)
                              : TouchScreenKeyboard::Open(m_Text, keyboardType, m_InputType == InputType::AutoCorrect,
                                                          get_multiLine());
        MoveTextEnd(false);
    }
    else
    {
        Input::set_imeCompositionMode(IMECompositionMode::On);
        SelectAll();
    }
    m_Focused = true;
    m_TextBeforeEdit = m_Text;
    wasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    if (!m_Focused)
        return;
    m_FocusTransitionDone = false;
    m_Focused = false;
    if (!IsNullObject(m_Placeholder.Get()))
        m_Placeholder->set_enabled(m_Text.IsEmpty());
    if (!IsNullObject(m_TextComponent.Get()) && IsInteractable())
    {
        if (wasCanceled)
            set_text(m_TextBeforeEdit);
        if (m_TouchKeyboard)
        {
            m_TouchKeyboard->set_active(false);
            m_TouchKeyboard = nullptr;
        }
        m_AnchorPosition = m_FocusPosition = 0;
        SendOnSubmit();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    MarkGeometryAsDirty();
}

void InputField::LateUpdate()
{
    if (m_ActivatePending)
    {
        m_ActivatePending = false;
        if (!m_Focused)
        {
            ActivateInputFieldInternal();
            return;
        }
    }
    if (InPlaceEditing() || !m_Focused)
        return;
    AssignPositioningIfNeeded();
    if (!TouchKeyboardShown())
    {
        if (m_TouchKeyboard)
        {
            if (!m_ReadOnly)
                set_text(m_TouchKeyboard->get_text());
            if (m_TouchKeyboard->get_wasCanceled())
                wasCanceled = true;
        }
        OnDeselect(nullptr);
        return;
    }
    const String typed = m_TouchKeyboard->get_text();
    if (!(typed == m_Text))
    {
        if (m_ReadOnly)
            m_TouchKeyboard->set_text(m_Text);
        else
        {
            std::u16string built;
            for (char16_t c : typed.Units())
            {
                if (c == u'\r' || c == 3)
                    c = u'\n';
                if (HasValidateHook())
                    c = InvokeValidateHook(built, int32_t(built.size()), c);
                else if (m_CharacterValidation != CharacterValidation::None)
                    c = Validate(built, int32_t(built.size()), c);
                if (m_LineType == LineType::MultiLineSubmit && c == u'\n')
                {
                    // The text typed before the line feed is kept, then the edit ends.
                    if (m_CharacterLimit > 0 && int32_t(built.size()) > m_CharacterLimit)
                        built.resize(size_t(m_CharacterLimit));
                    m_TouchKeyboard->set_text(String(built));
                    if (!(String(built) == m_Text))
                    {
                        SetText(built);
                        m_AnchorPosition = m_FocusPosition = TextLength();
                        SendOnValueChanged();
                    }
                    OnDeselect(nullptr);
                    return;
                }
                if (c != 0)
                    built.push_back(c);
            }
            if (m_CharacterLimit > 0 && int32_t(built.size()) > m_CharacterLimit)
                built.resize(size_t(m_CharacterLimit));
            SetText(built);
            set_caretSelectPositionInternal(TextLength());
            set_caretPositionInternal(TextLength());
            if (built != typed.Units())
                m_TouchKeyboard->set_text(m_Text);
            SendOnValueChanged();
            UpdateLabel();
        }
    }
    if (m_TouchKeyboard && m_TouchKeyboard->get_done())
    {
        if (m_TouchKeyboard->get_wasCanceled())
            wasCanceled = true;
        OnDeselect(nullptr);
    }
}

void InputField::ProcessEvent(Ref<Event> e) { KeyPressed(KeyOf(*e)); }

// [SECTION] Caret blink

void InputField::SetCaretVisible()
{
    if (!m_Focused)
        return;
    m_CaretShown = true;
    m_BlinkStart = Time::get_unscaledTime();
    SetCaretActive();
}

void InputField::SetCaretActive()
{
    if (!m_Focused)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        if (!m_BlinkRunning)
        {
            m_BlinkRunning = true;
            StartCoroutine(CaretBlink(m_RoutineGeneration));
        }
    }
    else
        m_CaretShown = true;
}

KORVO_COROUTINE IEnumeratorRef InputField::CaretBlink(uint32_t generation)
{
    m_CaretShown = true;
    co_yield nullptr;
    while (generation == m_RoutineGeneration && m_Focused && m_CaretBlinkRate > 0.0f)
    {
        const float period = 1.0f / m_CaretBlinkRate;
        const bool visible = std::fmod(Time::get_unscaledTime() - m_BlinkStart, period) < period * 0.5f;
        if (m_CaretShown != visible)
        {
            m_CaretShown = visible;
            if (!get_hasSelection())
                MarkGeometryAsDirty();
        }
        co_yield nullptr;
    }
    if (generation == m_RoutineGeneration)
        m_BlinkRunning = false;
}

// [SECTION] Handlers

void InputField::OnSelect(BaseEventData* eventData)
{
    Selectable::OnSelect(eventData);
    if (get_shouldActivateOnSelect())
        ActivateInputField();
}

void InputField::OnDeselect(BaseEventData* eventData)
{
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnSubmit(BaseEventData*)
{
    if (IsActive() && IsInteractable() && !m_Focused)
        m_ActivatePending = true;
}

void InputField::OnPointerClick(PointerEventData* eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    ActivateInputField();
}

void InputField::DoStateTransition(SelectionState state, bool instant)
{
    if (m_FocusTransitionDone)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_FocusTransitionDone = true;
    Selectable::DoStateTransition(state, instant);
}

bool InputField::MayDrag(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerEventData::InputButton::Left &&
           !IsNullObject(m_TextComponent.Get()) && !TouchKeyboardShown();
}

void InputField::OnPointerDown(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Ref<EventSystem> system = EventSystem::get_current();
    if (!IsNullObject(system.Get()))
        system->SetSelectedGameObject(get_gameObject(), eventData);
    const bool hadFocus = m_Focused;
    Selectable::OnPointerDown(eventData);
    if (!InPlaceEditing() && !TouchKeyboardShown())
    {
        OnSelect(eventData);
        return;
    }
    if (hadFocus)
    {
        Vector2 local;
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextComponent->get_rectTransform(),
                                                                 eventData->position,
                                                                 eventData->get_pressEventCamera(), local);
        const int32_t index = GetCharacterIndexFromPosition(local) + m_DrawRange.start;
        set_caretSelectPositionInternal(index);
        set_caretPositionInternal(index);
    }
    UpdateLabel();
    eventData->Use();
}

void InputField::OnBeginDrag(PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_Dragging = true;
}

void InputField::OnEndDrag(PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_Dragging = false;
}

void InputField::OnDrag(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Ref<RectTransform> textRect = m_TextComponent->get_rectTransform();
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, eventData->position,
                                                             eventData->get_pressEventCamera(), local);
    set_caretSelectPositionInternal(GetCharacterIndexFromPosition(local) + m_DrawRange.start);
    MarkGeometryAsDirty();
    m_DragOutside =
        !RectTransformUtility::RectangleContainsScreenPoint(textRect, eventData->position, eventData->get_pressEventCamera());
    if (m_DragOutside && !m_DragRunning)
    {
        m_DragRunning = true;
        StartCoroutine(MouseDragOutsideRect(Ref<PointerEventData>(eventData), m_RoutineGeneration));
    }
    eventData->Use();
}

KORVO_COROUTINE IEnumeratorRef InputField::MouseDragOutsideRect(Ref<PointerEventData> eventData, uint32_t generation)
{
    while (generation == m_RoutineGeneration && m_Dragging && m_DragOutside && !IsNullObject(m_TextComponent.Get()))
    {
        Ref<RectTransform> textRect = m_TextComponent->get_rectTransform();
        Vector2 local;
        RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, eventData->position,
                                                                 eventData->get_pressEventCamera(), local);
        const Rect rect = textRect->get_rect();
        if (get_multiLine())
        {
            if (local.y > rect.yMax())
                MoveUp(true, true);
            else if (local.y < rect.yMin())
                MoveDown(true, true);
        }
        else
        {
            if (local.x < rect.xMin())
                MoveLeft(true, false);
            else if (local.x > rect.xMax())
                MoveRight(true, false);
        }
        UpdateLabel();
        co_yield WaitForSeconds::Create(get_multiLine() ? 0.1f : 0.05f);
    }
    if (generation == m_RoutineGeneration)
        m_DragRunning = false;
}

// [SECTION] The label

void InputField::UpdateLabel()
{
    if (IsNullObject(m_TextComponent.Get()) || IsNullObject(m_TextComponent->get_font().Get()) || m_UpdatingLabel)
        return;
    FlagScope updating(m_UpdatingLabel);

    const std::u16string_view text = Units();
    const String composition = Input::compositionString();
    // Without a composition or a mask the text itself is laid out: no copy of it is made.
    String processed = m_Text.IsNull() ? String("") : m_Text;
    size_t fullLength = text.size();
    if (composition.Length() > 0)
    {
        const size_t anchor = size_t(std::clamp(m_AnchorPosition, 0, int32_t(text.size())));
        std::u16string fullText(text.substr(0, anchor));
        fullText.append(composition.Units());
        fullText.append(text.substr(anchor));
        fullLength = fullText.size();
        processed = String(std::u16string_view(fullText));
    }
    if (m_InputType == InputType::Password)
        processed = String(std::u16string(fullLength, m_AsteriskChar));

    const bool isEmpty = fullLength == 0;
    if (!IsNullObject(m_Placeholder.Get()))
        m_Placeholder->set_enabled(isEmpty);
    if (!m_Focused)
        m_DrawRange = {0, TextLength()};
    if (!isEmpty)
    {
        const Vector2 extents = m_TextComponent->get_rectTransform()->get_rect().size();
        TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(extents);
        settings.generateOutOfBounds = true;
        Ref<TextGenerator> generator = get_cachedInputTextGenerator();
        generator->Populate(processed, settings);
        SetDrawRangeToContainCaretPosition(InputLayout(), generator->get_rectExtents().size(), get_multiLine(),
                                           get_caretSelectPositionInternal(), m_DrawRange);
        const std::u16string_view units = processed.Units();
        const int32_t length = int32_t(units.size());
        const int32_t start = std::clamp(m_DrawRange.start, 0, length);
        const int32_t end = std::clamp(m_DrawRange.end, start, length);
        if (start != 0 || end != length)
            processed = String(units.substr(size_t(start), size_t(end - start)));
        SetCaretVisible();
    }
    m_TextComponent->set_text(processed);
    MarkGeometryAsDirty();
}

// [SECTION] Geometry

void InputField::Rebuild(CanvasUpdate update)
{
    if (update == CanvasUpdate::LateBeforeRender)
        UpdateGeometry();
}

void InputField::UpdateGeometry()
{
    if (!get_shouldHideMobileInput())
        return;
    if (!m_CaretRect && !IsNullObject(m_TextComponent.Get()))
    {
        Ref<GameObject> go = GameObject::New(String(get_name().ToUTF8() + kCaretNameSuffix));
        go->set_hideFlags(HideFlags(52));
        m_CaretRect = go->AddComponent<RectTransform>();
        go->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent());
        go->get_transform()->SetAsFirstSibling();
        go->set_layer(get_gameObject()->get_layer());
        m_CaretRenderer = go->AddComponent<CanvasRenderer>();
        m_CaretRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), Texture2D::get_whiteTexture());
        go->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        AssignPositioningIfNeeded();
    }
    if (!m_CaretRenderer)
        return;
    OnFillVBO(get_mesh());
    m_CaretRenderer->SetMesh(get_mesh());
}

void InputField::AssignPositioningIfNeeded()
{
    if (IsNullObject(m_TextComponent.Get()) || IsNullObject(m_CaretRect.Get()))
        return;
    Ref<RectTransform> text = m_TextComponent->get_rectTransform();
    Ref<RectTransform> caret = m_CaretRect;
    if (!Differs(caret->get_localPosition(), text->get_localPosition()) &&
        !(caret->get_localRotation() != text->get_localRotation()) &&
        !Differs(caret->get_localScale(), text->get_localScale()) &&
        !Differs(caret->get_anchorMin(), text->get_anchorMin()) &&
        !Differs(caret->get_anchorMax(), text->get_anchorMax()) &&
        !Differs(caret->get_anchoredPosition(), text->get_anchoredPosition()) &&
        !Differs(caret->get_sizeDelta(), text->get_sizeDelta()) && !Differs(caret->get_pivot(), text->get_pivot()))
        return;
    caret->set_localPosition(text->get_localPosition());
    caret->set_localRotation(text->get_localRotation());
    caret->set_localScale(text->get_localScale());
    caret->set_anchorMin(text->get_anchorMin());
    caret->set_anchorMax(text->get_anchorMax());
    caret->set_anchoredPosition(text->get_anchoredPosition());
    caret->set_sizeDelta(text->get_sizeDelta());
    caret->set_pivot(text->get_pivot());
}

void InputField::OnFillVBO(Ref<Mesh> vbo)
{
    // One helper for every caret mesh of the field, emptied each time.
    if (!m_CaretVertices)
        m_CaretVertices = VertexHelper::New();
    Ref<VertexHelper> helper = m_CaretVertices;
    helper->Clear();
    if (m_Focused && !IsNullObject(m_TextComponent.Get()))
    {
        const Rect r = m_TextComponent->get_rectTransform()->get_rect();
        const Vector2 pivot = Text::GetTextAnchorPivot(m_TextComponent->get_alignment());
        const Vector2 refPoint(Mathf::Lerp(r.xMin(), r.xMax(), pivot.x), Mathf::Lerp(r.yMin(), r.yMax(), pivot.y));
        Vector2 offset = m_TextComponent->PixelAdjustPoint(refPoint) - refPoint +
                         Vector2(r.width() * pivot.x, r.height() * pivot.y);
        offset.x -= std::floor(0.5f + offset.x);
        offset.y -= std::floor(0.5f + offset.y);
        if (!get_hasSelection())
            GenerateCaret(*helper, offset);
        else
            GenerateHightlight(*helper, offset);
    }
    helper->FillMesh(vbo);
}

void InputField::CreateCursorVerts()
{
    if (m_CaretVertsMade)
        return;
    for (UIVertex& vertex : m_CaretVerts)
    {
        vertex = UIVertex::simpleVert();
        vertex.uv0 = Vector2(0, 0);
    }
    m_CaretVertsMade = true;
}

void InputField::GenerateCaret(VertexHelper& vbo, Vector2 offset)
{
    if (!m_CaretShown)
        return;
    CreateCursorVerts();
    const int32_t pos = std::max(0, get_caretPositionInternal() - m_DrawRange.start);
    const InputTextLayout layout = ShownLayout();
    TextQuad quad;
    if (!CaretQuad(layout, pos, m_TextComponent->get_pixelsPerUnit(), m_TextComponent->get_rectTransform()->get_rect(),
                   m_CaretWidth, quad))
        return;
    const Color32 color(get_caretColor());
    const int32_t first = vbo.get_currentVertCount();
    for (size_t i = 0; i < 4; ++i)
    {
        m_CaretVerts[i].color = color;
        m_CaretVerts[i].position = Vector3(quad[i].x + offset.x, quad[i].y + offset.y, 0.0f);
        vbo.AddVert(m_CaretVerts[i]);
    }
    vbo.AddTriangle(first, first + 1, first + 2);
    vbo.AddTriangle(first + 2, first + 3, first);
    Input::set_compositionCursorPos(Vector2(quad[0].x, float(Screen::get_height()) - quad[3].y));
}

void InputField::GenerateHightlight(VertexHelper& vbo, Vector2 offset)
{
    int32_t a = std::max(0, get_caretPositionInternal() - m_DrawRange.start);
    int32_t b = std::max(0, get_caretSelectPositionInternal() - m_DrawRange.start);
    if (a > b)
        std::swap(a, b);
    b -= 1;
    const InputTextLayout layout = ShownLayout();
    std::vector<TextQuad> quads;
    SelectionQuads(layout, a, b, m_TextComponent->get_pixelsPerUnit(), m_TextComponent->get_rectTransform()->get_rect(),
                   quads);
    UIVertex vertex = UIVertex::simpleVert();
    vertex.uv0 = Vector2(0, 0);
    vertex.color = Color32(m_SelectionColor);
    for (const TextQuad& quad : quads)
    {
        const int32_t first = vbo.get_currentVertCount();
        for (const Vector2& corner : quad)
        {
            vertex.position = Vector3(corner.x + offset.x, corner.y + offset.y, 0.0f);
            vbo.AddVert(vertex);
        }
        vbo.AddTriangle(first, first + 1, first + 2);
        vbo.AddTriangle(first + 2, first + 3, first);
    }
}

int32_t InputField::GetCharacterIndexFromPosition(Vector2 localPos)
{
    if (IsNullObject(m_TextComponent.Get()))
        return 0;
    return UI::GetCharacterIndexFromPosition(ShownLayout(), localPos, m_TextComponent->get_pixelsPerUnit(),
                                             get_multiLine());
}

Vector2 InputField::ScreenToLocal(Vector2 screen)
{
    if (IsNullObject(m_TextComponent.Get()))
        return screen;
    Ref<Canvas> canvas = m_TextComponent->get_canvas();
    if (IsNullObject(canvas.Get()))
        return screen;
    Ref<Transform> textTransform = m_TextComponent->get_transform();
    if (canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
    {
        const Vector3 local = textTransform->InverseTransformPoint(Vector3(screen.x, screen.y, 0.0f));
        return Vector2(local.x, local.y);
    }
    Ref<Camera> camera = canvas->get_worldCamera();
    if (IsNullObject(camera.Get()))
        return Vector2(0, 0);
    const Ray ray = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
    const Plane plane(textTransform->get_forward(), textTransform->get_position());
    float distance = 0.0f;
    plane.Raycast(ray, distance);
    const Vector3 local = textTransform->InverseTransformPoint(ray.GetPoint(distance));
    return Vector2(local.x, local.y);
}

// [SECTION] Key events

void InputField::OnUpdateSelected(BaseEventData* eventData)
{
    if (!m_Focused)
        return;
    bool consumed = false;
    while (Event::PopEvent(m_EventBuffer))
    {
        if (m_EventBuffer->get_rawType() == EventType::KeyDown)
        {
            consumed = true;
            if (KeyPressed(KeyOf(*m_EventBuffer)) == EditState::Finish)
            {
                DeactivateInputField();
                break;
            }
        }
        const EventType type = m_EventBuffer->get_type();
        if ((type == EventType::ValidateCommand || type == EventType::ExecuteCommand) &&
            m_EventBuffer->get_commandName() == String(kSelectAllCommand))
        {
            SelectAll();
            consumed = true;
        }
    }
    if (consumed)
        UpdateLabel();
    eventData->Use();
}

// [SECTION] Registration

namespace
{
template <const char* kName>
ScriptingObject* MakeFormerName()
{
    return Serialization::FormerlySerializedAsAttribute::Create(String(kName)).Get();
}
constexpr char kFormerText[] = "text";
constexpr char kFormerInputType[] = "inputType";
constexpr char kFormerAsteriskChar[] = "asteriskChar";
constexpr char kFormerKeyboardType[] = "keyboardType";
constexpr char kFormerHideMobileInput[] = "hideMobileInput";
constexpr char kFormerValidation[] = "validation";
constexpr char kFormerCharacterLimit[] = "characterLimit";
constexpr char kFormerOnSubmit[] = "m_OnSubmit";
constexpr char kFormerOnSubmitPublic[] = "onSubmit";
constexpr char kFormerEndEdit[] = "m_EndEdit";
constexpr char kFormerOnValueChangePublic[] = "onValueChange";
constexpr char kFormerOnValueChange[] = "m_OnValueChange";
constexpr char kFormerSelectionColor[] = "selectionColor";
constexpr char kFormerValue[] = "mValue";
} // namespace

void RegisterInputFieldClasses(ScriptRuntime::ImageBuilder& image)
{
    using Former = Serialization::FormerlySerializedAsAttribute;
    const char* ns = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    auto field = image.Class<InputField>(ns, "InputField");
    image.Class<InputField::SubmitEvent>("ReravUveruv.UI.InputField", "SubmitEvent").DeclaringType<InputField>().Serializable();
    image.Class<InputField::OnChangeEvent>("ReravUveruv.UI.InputField", "OnChangeEvent")
        .DeclaringType<InputField>()
        .Serializable();
    image.Enum<InputField::ContentType>(ns, "ContentType").DeclaringType<InputField>();
    image.Enum<InputField::InputType>(ns, "InputType").DeclaringType<InputField>();
    image.Enum<InputField::CharacterValidation>(ns, "CharacterValidation").DeclaringType<InputField>();
    image.Enum<InputField::LineType>(ns, "LineType").DeclaringType<InputField>();
    image.Enum<InputField::EditState>(ns, "EditState").DeclaringType<InputField>();
    field.Implements<ICanvasElement>()
        .Implements<EventSystems::IUpdateSelectedHandler>()
        .Implements<EventSystems::IBeginDragHandler>()
        .Implements<EventSystems::IDragHandler>()
        .Implements<EventSystems::IEndDragHandler>()
        .Implements<EventSystems::IPointerClickHandler>()
        .Implements<EventSystems::ISubmitHandler>()
        .Method<&InputField::LateUpdate>("LateUpdate")
        .Method<&InputField::MarkGeometryAsDirtyCallback>("MarkGeometryAsDirty")
        .Method<&InputField::ForceLabelUpdate>("UpdateLabel")
        .Field("m_TextComponent", &InputField::m_TextComponent, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerText>)
        .Field("m_Placeholder", &InputField::m_Placeholder, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ContentType", static_cast<InputField::ContentType InputField::*>(&InputFieldModel::m_ContentType), kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_InputType", static_cast<InputField::InputType InputField::*>(&InputFieldModel::m_InputType), kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerInputType>)
        .Field("m_AsteriskChar", static_cast<char16_t InputField::*>(&InputFieldModel::m_AsteriskChar), kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerAsteriskChar>)
        .Field("m_KeyboardType", static_cast<InputField::KeyboardType InputField::*>(&InputFieldModel::m_KeyboardType),
               kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerKeyboardType>)
        .Field("m_LineType", static_cast<InputField::LineType InputField::*>(&InputFieldModel::m_LineType), kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_HideMobileInput", static_cast<bool InputField::*>(&InputFieldModel::m_HideMobileInput), kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerHideMobileInput>)
        .Field("m_CharacterValidation",
               static_cast<InputField::CharacterValidation InputField::*>(&InputFieldModel::m_CharacterValidation),
               kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerValidation>)
        .Field("m_CharacterLimit", static_cast<int32_t InputField::*>(&InputFieldModel::m_CharacterLimit), kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerCharacterLimit>)
        .Field("m_OnEndEdit", &InputField::m_OnEndEdit, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerOnSubmit>)
        .FieldAttribute<Former>(&MakeFormerName<kFormerOnSubmitPublic>)
        .FieldAttribute<Former>(&MakeFormerName<kFormerEndEdit>)
        .Field("m_OnValueChanged", &InputField::m_OnValueChanged, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerOnValueChangePublic>)
        .FieldAttribute<Former>(&MakeFormerName<kFormerOnValueChange>)
        .Field("m_CaretColor", static_cast<Color InputField::*>(&InputFieldModel::m_CaretColor), kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_CustomCaretColor", static_cast<bool InputField::*>(&InputFieldModel::m_CustomCaretColor), kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_SelectionColor", static_cast<Color InputField::*>(&InputFieldModel::m_SelectionColor), kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerSelectionColor>)
        .Field("m_Text", static_cast<String InputField::*>(&InputFieldModel::m_Text), kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Former>(&MakeFormerName<kFormerValue>)
        .Field("m_CaretBlinkRate", static_cast<float InputField::*>(&InputFieldModel::m_CaretBlinkRate), kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_CaretWidth", static_cast<int32_t InputField::*>(&InputFieldModel::m_CaretWidth), kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ReadOnly", static_cast<bool InputField::*>(&InputFieldModel::m_ReadOnly), kPrivate)
        .FieldAttribute<SerializeField>();
}
} // namespace ReravUveruv::UI
