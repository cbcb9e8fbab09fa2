// Random TextEditor work on arbitrary UTF-16 text: edit operations (the unimplemented values too),
// insertions and replacements, indices set beyond the text and texts shortened under them, pointer
// moves and whole-unit drags, the scroll update and the composition draw. The style's measuring is a
// 10 x 16 glyph grid of stand-in calls; after every step both indices lie in [0, length] and a
// drawn selection lies inside the drawn text.
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/TextEditor.h"
#include "tests/Shared/FuzzInput.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cstdlib>
#include <string>

void RegisterAllInternalCalls();

namespace
{
namespace RU = ReravUveruv;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kPerLine = 8;
std::u16string s_Composition;

int TextLength(ScriptingObject* content)
{
    return content ? static_cast<RU::GUIContent*>(content)->get_text().Length() : 0;
}
void PixelOf(void*, RU::Rect& rect, ScriptingObject* content, int32_t index, RU::Vector2& out)
{
    index = std::clamp(index, 0, TextLength(content));
    out = RU::Vector2(rect.x() + 10.0f * float(index % kPerLine), rect.y() + 16.0f * float(index / kPerLine));
}
int32_t IndexOf(void*, RU::Rect& rect, ScriptingObject* content, RU::Vector2& p)
{
    const float column = std::clamp((p.x - rect.x()) / 10.0f + 0.5f, 0.0f, float(kPerLine));
    const float row = std::clamp((p.y - rect.y()) / 16.0f, 0.0f, 1e6f);
    return std::min(int32_t(row) * kPerLine + int32_t(column), TextLength(content));
}
void SizeOf(void*, ScriptingObject* content, RU::Vector2& out)
{
    out = RU::Vector2(10.0f * float(std::min(TextLength(content), kPerLine)), 16.0f);
}
float HeightOf(void*, ScriptingObject* content, float) { return 16.0f * float(1 + TextLength(content) / kPerLine); }
float LineHeight(void*) { return 16.0f; }
ScriptingString* Composition() { return String(std::u16string_view(s_Composition)).Get(); }
void CompositionCursor(RU::Vector2&) {}
void DrawSelection(ScriptingObject* content, RU::Internal_DrawWithTextSelectionArguments& arguments)
{
    const int n = TextLength(content);
    if (arguments.firstPos < 0 || arguments.firstPos > n || arguments.lastPos < 0 || arguments.lastPos > n)
        std::abort();
}

void Register()
{
    RU::RegisterScriptApiClasses();
    RegisterAllInternalCalls();
    scripting_add_internal_call("ReravUveruv.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition", (const void*)&PixelOf);
    scripting_add_internal_call("ReravUveruv.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", (const void*)&IndexOf);
    scripting_add_internal_call("ReravUveruv.GUIStyle::Internal_CalcSize", (const void*)&SizeOf);
    scripting_add_internal_call("ReravUveruv.GUIStyle::Internal_CalcHeight", (const void*)&HeightOf);
    scripting_add_internal_call("ReravUveruv.GUIStyle::Internal_GetLineHeight", (const void*)&LineHeight);
    scripting_add_internal_call("ReravUveruv.GUIStyle::Internal_DrawWithTextSelection", (const void*)&DrawSelection);
    scripting_add_internal_call("ReravUveruv.Input::get_compositionString", (const void*)&Composition);
    scripting_add_internal_call("ReravUveruv.Input::INTERNAL_set_compositionCursorPos", (const void*)&CompositionCursor);
    InitGUIState(0);
}

std::u16string Units(korvotest::FuzzInput& in, size_t most)
{
    const size_t count = std::min<size_t>(in.Take<uint16_t>(), most);
    std::u16string units;
    for (size_t i = 0; i < count && in.size > 0; ++i)
        units.push_back(char16_t(in.Take<uint16_t>()));
    return units;
}

void Check(const Ref<RU::TextEditor>& editor)
{
    const int n = editor->get_text().Length();
    if (editor->get_cursorIndex() < 0 || editor->get_cursorIndex() > n || editor->get_selectIndex() < 0 ||
        editor->get_selectIndex() > n)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Registered = (Register(), true);
    (void)s_Registered;
    korvotest::FuzzInput in{data, size};

    Ref<RU::TextEditor> editor = ScriptRuntime::New<RU::TextEditor>();
    editor->style = ScriptRuntime::New<RU::GUIStyle>();
    editor->controlID = 3;
    editor->multiline = (in.Take<uint8_t>() & 1) != 0;
    editor->set_position(RU::Rect(0, 0, 80, 48));
    editor->set_text(String(std::u16string_view(Units(in, 512))));
    s_Composition.clear();
    for (int step = 0; step < 256 && in.size > 0; ++step)
    {
        const uint8_t kind = in.Take<uint8_t>();
        switch (kind % 12)
        {
        case 0:
        case 1:
        case 2:
        case 3: editor->PerformOperation(RU::TextEditOp(in.Take<uint8_t>() % 48)); break;
        case 4: editor->Insert(char16_t(in.Take<uint16_t>())); break;
        case 5: editor->ReplaceSelection(String(std::u16string_view(Units(in, 16)))); break;
        case 6: // indices left by an edit elsewhere
            editor->m_CursorIndex = in.Take<int16_t>();
            editor->m_SelectIndex = in.Take<int16_t>();
            break;
        case 7:
        {
            const std::u16string text(editor->get_text().Units());
            editor->set_text(String(std::u16string_view(text).substr(0, in.Take<uint16_t>() % (text.size() + 1))));
            break;
        }
        case 8:
        {
            const RU::Vector2 point(float(in.Take<int16_t>()), float(in.Take<int16_t>()));
            if (kind & 0x10)
                editor->SelectToPosition(point);
            else
                editor->MoveCursorToPosition(point);
            break;
        }
        case 9:
            editor->MouseDragSelectsWholeWords((kind & 0x10) != 0);
            editor->DblClickSnap(RU::DblClickSnapping((kind >> 5) & 1));
            if (kind & 0x40)
                editor->SelectCurrentWord();
            else
                editor->SelectCurrentParagraph();
            break;
        case 10:
            editor->UpdateScrollOffset();
            editor->set_position(RU::Rect(0, 0, float(in.Take<uint8_t>()), float(in.Take<uint8_t>())));
            break;
        default:
            s_Composition = Units(in, 8);
            editor->DrawCursor(editor->get_text());
            break;
        }
        if (kind % 12 != 6)
            Check(editor); // raw indices stand until the next operation clamps them
    }
    editor = Ref<RU::TextEditor>();
    ScriptRuntime::SafePoint();
    return 0;
}
