#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>

KORVO_IMPLEMENT_CLASS(TextAsset, false)
KORVO_IMPLEMENT_SERIALIZE(TextAsset)

bool TextAsset::SetScript(const std::string& text, bool)
{
    m_Script = text;
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string kEmpty;
    return kEmpty;
}

ScriptingString* TextAsset_Get_Custom_PropText(ScriptingObject* self)
{
    TextAsset* asset = static_cast<TextAsset*>(Scripting::GetCachedPtrFromScriptingWrapper(self));
    if (asset == nullptr)
        Scripting::RaiseNullExceptionObject(self);
    const std::string& script = asset->GetScript();
    return scripting_string_new(script.data(), strnlen(script.data(), script.size()));
}
