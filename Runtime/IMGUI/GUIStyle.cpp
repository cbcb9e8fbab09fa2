#include "Runtime/IMGUI/GUIStyle.h"

static_assert(sizeof(RectOffset) == 16, "a rectangle offset is four 32-bit integers, as a script RectOffset's block");
