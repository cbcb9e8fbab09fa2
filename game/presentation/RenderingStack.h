#pragma once
// The rendering modes, of which only the one on top renders and takes tap rays: pushing a mode hides
// the one below and shows the new one, popping does the reverse. A mode's scene installs how it is
// hidden and shown (SetView); a mode whose scene object does not exist is skipped by its view.

#include <cstdint>
#include <vector>

namespace Game
{
class RenderingStack
{
public:
    enum Mode : int32_t
    {
        kSpaceWorld = 0,
        kSectorMap = 1,
        kOtherScene = 2,
    };
    struct View
    {
        void (*hide)() = nullptr;
        void (*show)() = nullptr;
    };

    static void SetView(int32_t mode, View view);

    // A repeated push warns; a pop of a mode not on top, or of the base mode, logs an error. Either
    // leaves the stack as it was.
    static void Push(int32_t mode);
    static void Pop(int32_t mode);
    // The stack back to mode 0 alone, hiding and showing nothing.
    static void Reset();
    static void Hide(int32_t mode);
    static void Show(int32_t mode);

    // The modes, bottom first.
    static const std::vector<int32_t>& Modes();
};
}
