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
}
