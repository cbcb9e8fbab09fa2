#pragma once
// TextAsset (class 49): a named asset carrying an arbitrary byte string (its "script") and a path
// recorded with it. It does no work on load. Scripts read the content through
// "ReravUveruv.TextAsset::get_text()", which stops at the first zero byte.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <string>
#include <type_traits>

class TextAsset : public NamedObject
{
    KORVO_DECLARE_OBJECT(TextAsset, NamedObject, 49)
    KORVO_DECLARE_SERIALIZE
public:
    TextAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~TextAsset() override = default;

    // Does nothing, and does not call the base.
    void AwakeFromLoad(AwakeFromLoadMode) override {}

    // Replaces the content; the flag is not used here. Always true.
    virtual bool SetScript(const std::string& text, bool flag);
    void SetScript(const std::string& text) { SetScript(text, false); }
    // As SetScript; objects are not marked dirty in a player.
    void SetScriptDontDirty(const std::string& text) { m_Script = text; }
    // The class a script asset names; "" for a plain text asset.
    virtual const std::string& GetScriptClassName() const;
    void ThreadedCleanup() {}

    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if constexpr (!std::is_same_v<TransferFunction, RemapPPtrTransfer>) // it holds no references
        {
            transfer.Transfer(m_Script, "m_Script", 0x4000001);
            transfer.Transfer(m_PathName, "m_PathName", 1);
        }
    }

protected:
    std::string m_Script;
    std::string m_PathName;
};

class ScriptingString;
class ScriptingObject;
// The native side of "ReravUveruv.TextAsset::get_text()": a new script string of the content up
// to its first zero byte. A null or destroyed receiver raises NullReferenceException.
ScriptingString* TextAsset_Get_Custom_PropText(ScriptingObject* self);

void RegisterClass_TextAsset();
