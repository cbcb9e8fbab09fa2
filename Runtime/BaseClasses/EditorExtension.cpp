#include "Runtime/BaseClasses/EditorExtension.h"

#include <cstring>

KORVO_IMPLEMENT_CLASS(EditorExtension, false)
KORVO_IMPLEMENT_CLASS(NamedObject, true)
KORVO_IMPLEMENT_SERIALIZE(NamedObject)

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, GetName()) == 0)
        return;
    m_Name.assign(name, GetMemoryLabel());
}
