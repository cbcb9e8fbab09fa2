#pragma once
// Test-only implementations of classes that the class table names but other modules implement.

#include "Runtime/BaseClasses/EditorExtension.h"

class TextAsset : public NamedObject
{
    KORVO_DECLARE_OBJECT(TextAsset, NamedObject, 49)
public:
    TextAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

void RegisterTestClasses();
