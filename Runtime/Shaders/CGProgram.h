#pragma once
// CGProgram (class 109): a program-source text asset. Its two extra strings are not serialized;
// the second names the script class.

#include "Runtime/Scripting/TextAsset.h"

class CGProgram : public TextAsset
{
    KORVO_DECLARE_OBJECT(CGProgram, TextAsset, 109)
    KORVO_DECLARE_SERIALIZE
public:
    CGProgram(MemLabelIdentifier label, ObjectCreationMode mode) : TextAsset(label, mode) {}
    ~CGProgram() override = default;

    const std::string& GetScriptClassName() const override { return m_ScriptClassName; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

private:
    std::string m_ProgramName;
    std::string m_ScriptClassName;
};

// Registration hook of CGProgram (TextAsset registers with its own).
void RegisterClass_CGProgram();
