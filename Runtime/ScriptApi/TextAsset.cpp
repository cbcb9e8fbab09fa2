#include "Runtime/ScriptApi/TextAsset.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/ScriptApi.h"

namespace ReravUveruv
{
namespace
{
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_GetText(KORVO_ICALL_SIGNATURE(ReravUveruv_TextAsset_get_text));
}

String TextAsset::get_text()
{
    return String(s_GetText(this));
}

void RegisterTextAssetClass(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TextAsset>(kEngineNameSpace, "TextAsset")
        .Method<&TextAsset::get_text>("get_text")
        .Property("text", "get_text");
}
}
