#include "Runtime/ScriptApi/RectOffset.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*)> s_RectOffsetInit(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_Init));
InternalCall<void (*)(ScriptingObject*)> s_RectOffsetCleanup(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_Cleanup));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetLeft(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_get_left));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetLeft(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_set_left));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetRight(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_get_right));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetRight(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_set_right));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetTop(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_get_top));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetTop(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_set_top));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetBottom(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_get_bottom));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetBottom(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_set_bottom));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetHorizontal(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_get_horizontal));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetVertical(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_get_vertical));
InternalCall<void (*)(ScriptingObject*, Rect&, Rect&)> s_Add(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_INTERNAL_CALL_Add));
InternalCall<void (*)(ScriptingObject*, Rect&, Rect&)> s_Remove(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_INTERNAL_CALL_Remove));
}

void RectOffset::Init()
{
    s_RectOffsetInit(this);
    m_Owned = true;
}

Ref<RectOffset> RectOffset::Create(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Ref<RectOffset> offset = ScriptRuntime::New<RectOffset>();
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
    return offset;
}

Ref<RectOffset> RectOffset::Create(void* ptr)
{
    Ref<RectOffset> offset(static_cast<RectOffset*>(scripting_object_new(ScriptRuntime::ClassOf<RectOffset>())));
    offset->m_Ptr = ptr;
    return offset;
}

RectOffset::~RectOffset()
{
    if (!m_Owned)
        return;
    // A finaliser cannot raise: an exception of the release (none is expected) is dropped.
    try
    {
        s_RectOffsetCleanup(this);
    }
    catch (...)
    {
    }
}

int32_t RectOffset::get_left() { return s_GetLeft(this); }
void RectOffset::set_left(int32_t value) { s_SetLeft(this, value); }
int32_t RectOffset::get_right() { return s_GetRight(this); }
void RectOffset::set_right(int32_t value) { s_SetRight(this, value); }
int32_t RectOffset::get_top() { return s_GetTop(this); }
void RectOffset::set_top(int32_t value) { s_SetTop(this, value); }
int32_t RectOffset::get_bottom() { return s_GetBottom(this); }
void RectOffset::set_bottom(int32_t value) { s_SetBottom(this, value); }
int32_t RectOffset::get_horizontal() { return s_GetHorizontal(this); }
int32_t RectOffset::get_vertical() { return s_GetVertical(this); }
Rect RectOffset::Add(Rect rect)
{
    Rect value;
    s_Add(this, rect, value);
    return value;
}
Rect RectOffset::Remove(Rect rect)
{
    Rect value;
    s_Remove(this, rect, value);
    return value;
}

void RegisterRectOffsetClass(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RectOffset>(kEngineNameSpace, "RectOffset")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &RectOffset::m_Ptr, kFieldAttributePrivate)
        .Constructor<&RectOffset::Init>()
        .Method<&RectOffset::get_left>("get_left")
        .Method<&RectOffset::set_left>("set_left")
        .Method<&RectOffset::get_right>("get_right")
        .Method<&RectOffset::set_right>("set_right")
        .Method<&RectOffset::get_top>("get_top")
        .Method<&RectOffset::set_top>("set_top")
        .Method<&RectOffset::get_bottom>("get_bottom")
        .Method<&RectOffset::set_bottom>("set_bottom")
        .Method<&RectOffset::get_horizontal>("get_horizontal")
        .Method<&RectOffset::get_vertical>("get_vertical")
        .Method<&RectOffset::Add>("Add")
        .Method<&RectOffset::Remove>("Remove")
        .Property("left", "get_left", "set_left")
        .Property("right", "get_right", "set_right")
        .Property("top", "get_top", "set_top")
        .Property("bottom", "get_bottom", "set_bottom")
        .Property("horizontal", "get_horizontal")
        .Property("vertical", "get_vertical");
}
}
