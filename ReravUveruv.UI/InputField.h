#pragma once
// InputField: the UI's text entry control. The text model (InputFieldModel) holds the text, the
// selection and the editing rules; this component takes focus from the event system, feeds the model
// from key events, the on-screen keyboard and the pointer, shows the text through a Text component
// and draws the caret and the selection on a companion object behind it.

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/InputFieldLayout.h"
#include "ReravUveruv.UI/InputFieldModel.h"
#include "ReravUveruv.UI/Selectable.h"
#include "ReravUveruv.UI/SetPropertyUtility.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/TouchScreenKeyboard.h"

#include <array>
#include <functional>

namespace ReravUveruv::UI
{
class InputField : public Selectable,
                   public InputFieldModel,
                   public ICanvasElement,
                   public EventSystems::IUpdateSelectedHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IPointerClickHandler,
                   public EventSystems::ISubmitHandler
{
    KORVO_SCRIPT_CLASS(InputField, Selectable)
public:
    class SubmitEvent final : public KorvoEvent<String>
    {
        KORVO_SCRIPT_CLASS(SubmitEvent, KorvoEvent<String>)
    };
    class OnChangeEvent final : public KorvoEvent<String>
    {
        KORVO_SCRIPT_CLASS(OnChangeEvent, KorvoEvent<String>)
    };
    // (text, insertion index, added character) -> the character to insert, or 0 to refuse.
    using OnValidateInput = std::function<char16_t(String, int32_t, char16_t)>;

    // The caret object's name is the field's name followed by this.
    static constexpr const char* kCaretNameSuffix = " Input Caret";
    // The command event that selects all.
    static constexpr const char* kSelectAllCommand = "SelectAll";

    InputField();

    // [SECTION] Properties
    Ref<Text> get_textComponent() const { return m_TextComponent; }
    void set_textComponent(Ref<Text> value) { SetPropertyUtility::SetClass(m_TextComponent, std::move(value)); }
    Ref<Graphic> get_placeholder() const { return m_Placeholder; }
    void set_placeholder(Ref<Graphic> value) { SetPropertyUtility::SetClass(m_Placeholder, std::move(value)); }
    Ref<SubmitEvent> get_onEndEdit() const { return m_OnEndEdit; }
    void set_onEndEdit(Ref<SubmitEvent> value) { SetPropertyUtility::SetClass(m_OnEndEdit, std::move(value)); }
    Ref<OnChangeEvent> get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(Ref<OnChangeEvent> value) { SetPropertyUtility::SetClass(m_OnValueChanged, std::move(value)); }
    [[deprecated("onValueChange has been renamed to onValueChanged")]] Ref<OnChangeEvent> get_onValueChange() const
    {
        return m_OnValueChanged;
    }
    [[deprecated("onValueChange has been renamed to onValueChanged")]] void set_onValueChange(Ref<OnChangeEvent> value)
    {
        set_onValueChanged(std::move(value));
    }
    const OnValidateInput& get_onValidateInput() const { return m_OnValidateInput; }
    void set_onValidateInput(OnValidateInput value) { m_OnValidateInput = std::move(value); }
    // The stored colour when customCaretColor, else the text component's.
    Color get_caretColor();
    bool get_shouldHideMobileInput();
    void set_shouldHideMobileInput(bool value) { m_HideMobileInput = value; }
    bool get_shouldActivateOnSelect();
    bool get_isFocused() const { return m_Focused; }
    // The text's selection ends differ (the base's selection flag is the event system's).
    bool get_hasSelection() { return InputFieldModel::get_hasSelection(); }
    static String get_clipboard();
    static void set_clipboard(String value);
    Ref<Mesh> get_mesh();
    Ref<TextGenerator> get_cachedInputTextGenerator();
    DrawRange get_drawRange() const { return m_DrawRange; }
    Ref<RectTransform> get_caretRect() const { return m_CaretRect; }
    bool get_caretShown() const { return m_CaretShown; }
    Ref<TouchScreenKeyboard> get_touchKeyboard() const { return m_TouchKeyboard; }

    // [SECTION] Focus
    void ActivateInputField();
    void DeactivateInputField();
    void ForceLabelUpdate() { UpdateLabel(); }
    // One key event through the key table.
    void ProcessEvent(Ref<Event> e);
    void LateUpdate();

    // [SECTION] Handlers
    void OnSelect(EventSystems::BaseEventData* eventData) override;
    void OnDeselect(EventSystems::BaseEventData* eventData) override;
    void OnSubmit(EventSystems::BaseEventData* eventData) override;
    void OnPointerClick(EventSystems::PointerEventData* eventData) override;
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnBeginDrag(EventSystems::PointerEventData* eventData) override;
    void OnDrag(EventSystems::PointerEventData* eventData) override;
    void OnEndDrag(EventSystems::PointerEventData* eventData) override;
    void OnUpdateSelected(EventSystems::BaseEventData* eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    // [SECTION] Drawing
    void Rebuild(CanvasUpdate update) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    Ref<Transform> get_transform() override { return Component::get_transform(); }
    // The shown character nearest a point of the text rect.
    int32_t GetCharacterIndexFromPosition(Vector2 localPos);
    [[deprecated("This function is no longer used. Please use "
                 "RectTransformUtility.ScreenPointToLocalPointInRectangle() instead.")]] Vector2
    ScreenToLocal(Vector2 screen);
    // The script-visible callbacks given to the text component.
    void MarkGeometryAsDirtyCallback() { MarkGeometryAsDirty(); }

    // [SECTION] Serialized state beside the model's
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    Ref<SubmitEvent> m_OnEndEdit;
    Ref<OnChangeEvent> m_OnValueChanged;
    OnValidateInput m_OnValidateInput;

protected:
    void DoStateTransition(SelectionState state, bool instant) override;
    int32_t CompositionLength() override;
    bool ValidationEnabled() override { return get_enabled(); }
    bool HasValidateHook() override { return bool(m_OnValidateInput); }
    char16_t InvokeValidateHook(std::u16string_view text, int32_t pos, char16_t ch) override;
    bool InPlaceEditing() override;
    void OnTextAssigned() override;
    void SendOnValueChanged() override;
    void UpdateLabel() override;
    void MarkGeometryAsDirty() override;
    void OnCaretBlinkRateChanged() override;
    bool FontHasCharacter(char16_t c) override;
    int32_t PlatformCode() override;
    String GetClipboard() override { return get_clipboard(); }
    void SetClipboard(String value) override { set_clipboard(std::move(value)); }
    int32_t LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar) override;
    int32_t LineDownCharacterPosition(int32_t originalPos, bool goToLastChar) override;

private:
    void SendOnSubmit();
    void ActivateInputFieldInternal();
    void SetCaretVisible();
    void SetCaretActive();
    KORVO_COROUTINE IEnumeratorRef CaretBlink(uint32_t generation);
    KORVO_COROUTINE IEnumeratorRef MouseDragOutsideRect(Ref<EventSystems::PointerEventData> eventData,
                                                        uint32_t generation);
    void UpdateGeometry();
    void CreateCursorVerts();
    void AssignPositioningIfNeeded();
    void OnFillVBO(Ref<Mesh> vbo);
    void GenerateCaret(VertexHelper& vbo, Vector2 offset);
    void GenerateHightlight(VertexHelper& vbo, Vector2 offset);
    bool MayDrag(EventSystems::PointerEventData* eventData);
    bool TouchKeyboardShown();
    InputTextLayout InputLayout();
    InputTextLayout ShownLayout();
    void RegisterTextCallbacks(bool add);

    Ref<TouchScreenKeyboard> m_TouchKeyboard;
    // Reused to drain the GUI event queue.
    Ref<Event> m_EventBuffer;
    Ref<TextGenerator> m_InputTextCache;
    Ref<RectTransform> m_CaretRect;
    Ref<CanvasRenderer> m_CaretRenderer;
    std::array<UIVertex, 4> m_CaretVerts{};
    bool m_CaretVertsMade = false;
    Ref<Mesh> m_Mesh;
    Ref<VertexHelper> m_CaretVertices;
    bool m_UpdatingLabel = false;
    bool m_Focused = false;
    bool m_ActivatePending = false;
    bool m_Dragging = false;
    bool m_DragOutside = false;
    bool m_DragRunning = false;
    bool m_CaretShown = false;
    bool m_BlinkRunning = false;
    // Bumped when the field is disabled: a running coroutine of an older generation ends.
    uint32_t m_RoutineGeneration = 0;
    float m_BlinkStart = 0.0f;
    DrawRange m_DrawRange;
    String m_TextBeforeEdit;
    bool m_FocusTransitionDone = false;
    // The text the dirty callbacks were given to, and the callbacks.
    Ref<Text> m_CallbackText;
    KorvoAction<> m_GeometryCallback;
    KorvoAction<> m_LabelCallback;
};

void RegisterInputFieldClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
