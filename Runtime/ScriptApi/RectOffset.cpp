#include "Runtime/ScriptApi/RectOffset.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*)> s_RectOffsetInit(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_Init));
InternalCall<void (*)(ScriptingObject*)> s_RectOffsetCleanup(KORVO_ICALL_SIGNATURE(ReravUveruv_RectOffset_Cleanup));
}

void RectOffset::Init()
{
    s_RectOffsetInit(this);
}

RectOffset::~RectOffset()
{
    // A finaliser cannot raise: an exception of the release (none is expected) is dropped.
    try
    {
        s_RectOffsetCleanup(this);
    }
    catch (...)
    {
    }
}

void RegisterRectOffsetClass(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RectOffset>(kEngineNameSpace, "RectOffset")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &RectOffset::m_Ptr, kFieldAttributePrivate)
        .Constructor<&RectOffset::Init>();
}
}
