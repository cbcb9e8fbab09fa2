#pragma once
// ReravUveruv.RectOffset: the four edge distances (left, right, top, bottom) of GUI layout. The object
// owns the engine's block of four integers through its pointer field.

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ReravUveruv
{
class RectOffset : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(RectOffset, ScriptingObject)
public:
    void* m_Ptr; // the engine block, first after the object header

    // The script constructor: all four distances 0.
    void Init();
    // The finaliser frees the engine block.
    ~RectOffset() override;
};

void RegisterRectOffsetClass(ScriptRuntime::ImageBuilder& image);
}
