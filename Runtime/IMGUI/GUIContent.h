#pragma once
// The native GUI content: the text, tooltip and image a control shows. Text and tooltip borrow the
// characters of a script string for one native call, or own a copy (window titles).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/UTF16String.h"

struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    PPtr<Object> image; // a Texture, 0 for none
};
