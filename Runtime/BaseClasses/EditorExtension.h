#pragma once
// The two intermediate bases: every game object and component derives from EditorExtension, every
// asset from NamedObject, which adds a name.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/ConstantString.h"

#include <string>

class EditorExtension : public Object
{
    KORVO_DECLARE_OBJECT(EditorExtension, Object, 18)
public:
    EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode) : Object(label, mode) {}
    ~EditorExtension() override = default;
    void ThreadedCleanup() {}
};

class NamedObject : public EditorExtension
{
    KORVO_DECLARE_OBJECT(NamedObject, EditorExtension, 130)
    KORVO_DECLARE_SERIALIZE
public:
    NamedObject(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    ~NamedObject() override = default;

    const char* GetName() const override { return m_Name.c_str() != nullptr ? m_Name.c_str() : ""; }
    // Copies the text, under the object's own label, only when it differs from the current name.
    void SetName(const char* name) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Name, "m_Name", 1); // a string aligns itself after its characters
    }

protected:
    ConstantString m_Name;
};

void RegisterClass_EditorExtension();
void RegisterClass_NamedObject();
