#pragma once
// Objects that engine code makes itself rather than loads: produced under a label, reset, then
// awakened with the created-from-code mode (or the mode given).

#include "Runtime/BaseClasses/BaseObject.h"

// The awake mode of an object created from code.
const AwakeFromLoadMode kCreatedFromCodeAwakeMode = AwakeFromLoadMode(4);

// Null when the class cannot be produced.
template <class T>
T* CreateObjectFromCode(AwakeFromLoadMode mode = kCreatedFromCodeAwakeMode, MemLabelIdentifier label = kMemBaseObject)
{
    T* object = ProduceObject<T>(0, label);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->AwakeFromLoad(mode);
    return object;
}
