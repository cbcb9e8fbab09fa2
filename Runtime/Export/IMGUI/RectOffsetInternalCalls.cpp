#include "Runtime/Export/IMGUI/RectOffsetInternalCalls.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/ScriptingBindings.h"

namespace
{
using RectOffsetField = ScriptingObjectWithIntPtrField<RectOffset>;
}

namespace ReravUveruv
{
void RectOffset_CUSTOM_Init(ScriptingObject* self)
{
    RectOffsetField(self).SetPtr(KORVO_NEW(RectOffset, kMemDefault)());
}

void RectOffset_CUSTOM_Cleanup(ScriptingObject* self)
{
    if (RectOffset* offset = RectOffsetField(self).Release())
        KORVO_DELETE(offset, kMemDefault);
}

int32_t RectOffset_Get_Custom_PropLeft(ScriptingObject* self) { return RectOffsetField(self).GetReference().left; }
void RectOffset_Set_Custom_PropLeft(ScriptingObject* self, int32_t value) { RectOffsetField(self).GetReference().left = value; }
int32_t RectOffset_Get_Custom_PropRight(ScriptingObject* self) { return RectOffsetField(self).GetReference().right; }
void RectOffset_Set_Custom_PropRight(ScriptingObject* self, int32_t value)
{
    RectOffsetField(self).GetReference().right = value;
}
int32_t RectOffset_Get_Custom_PropTop(ScriptingObject* self) { return RectOffsetField(self).GetReference().top; }
void RectOffset_Set_Custom_PropTop(ScriptingObject* self, int32_t value) { RectOffsetField(self).GetReference().top = value; }
int32_t RectOffset_Get_Custom_PropBottom(ScriptingObject* self) { return RectOffsetField(self).GetReference().bottom; }
void RectOffset_Set_Custom_PropBottom(ScriptingObject* self, int32_t value)
{
    RectOffsetField(self).GetReference().bottom = value;
}
int32_t RectOffset_Get_Custom_PropHorizontal(ScriptingObject* self)
{
    const RectOffset& offset = RectOffsetField(self).GetReference();
    return offset.left + offset.right;
}
int32_t RectOffset_Get_Custom_PropVertical(ScriptingObject* self)
{
    const RectOffset& offset = RectOffsetField(self).GetReference();
    return offset.top + offset.bottom;
}
void RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptingObject* self, Rect& rect, Rect& value)
{
    const RectOffset& o = RectOffsetField(self).GetReference();
    value = Rect(rect.x() - float(o.left), rect.y() - float(o.top), rect.width() + float(o.left) + float(o.right),
                 rect.height() + float(o.top) + float(o.bottom));
}
void RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingObject* self, Rect& rect, Rect& value)
{
    const RectOffset& o = RectOffsetField(self).GetReference();
    value = Rect(rect.x() + float(o.left), rect.y() + float(o.top), rect.width() - float(o.left) - float(o.right),
                 rect.height() - float(o.top) - float(o.bottom));
}
}
