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

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    // left + right, and top + bottom.
    int32_t get_horizontal();
    int32_t get_vertical();
    // The rectangle grown by the four distances, and shrunk by them.
    Rect Add(Rect rect);
    Rect Remove(Rect rect);
};

void RegisterRectOffsetClass(ScriptRuntime::ImageBuilder& image);
}
