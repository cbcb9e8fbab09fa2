#pragma once
// TextAsset (class 49): an asset holding one text and the path it came from. The least the
// shader assets need of it; the script bridge's text asset takes its place when it lands.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <string>

class TextAsset : public NamedObject
{
    KORVO_DECLARE_OBJECT(TextAsset, NamedObject, 49)
    KORVO_DECLARE_SERIALIZE
public:
    TextAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~TextAsset() override = default;

    const std::string& GetScript() const { return m_Script; }
    void SetScript(const std::string& text) { m_Script = text; }
    // As SetScript; objects are not marked dirty in a player.
    void SetScriptDontDirty(const std::string& text) { m_Script = text; }
    const std::string& GetPathName() const { return m_PathName; }
    virtual std::string GetScriptClassName() const { return std::string(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Script, "m_Script", 1);
        transfer.Transfer(m_PathName, "m_PathName", 1);
    }

protected:
    std::string m_Script;
    std::string m_PathName;
};
