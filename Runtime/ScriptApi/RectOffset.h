#pragma once
// ReravUveruv.RectOffset: the four edge distances (left, right, top, bottom) of GUI layout. The object
// owns the engine's block of four integers through its pointer field, or points into a style's
// inset (the style clears the pointer when it goes).

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ReravUveruv
{
class RectOffset : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(RectOffset, ScriptingObject)
public:
    void* m_Ptr;   // the engine block, first after the object header
    bool m_Owned;  // m_Ptr is this object's own block (not a style's inset)

    // The script constructor: all four distances 0.
    void Init();
    // Owned, with the four distances.
    static Ref<RectOffset> Create(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // A wrapper of the inset at `ptr` inside a style.
    static Ref<RectOffset> Create(void* ptr);
    // The finaliser frees an owned engine block only.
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
