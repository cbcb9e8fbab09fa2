#pragma once
// ReravUveruv.TextAsset: the script face of a text asset. Its content is read through an internal call.

#include "Runtime/ScriptApi/Object.h"

namespace ReravUveruv
{
class TextAsset : public Object
{
    KORVO_SCRIPT_CLASS(TextAsset, Object)
public:
    // The content up to its first zero byte.
    String get_text();
};

void RegisterTextAssetClass(ScriptRuntime::ImageBuilder& image);
}
