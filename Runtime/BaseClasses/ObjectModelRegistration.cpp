#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/EditorExtension.h"

void RegisterObjectModelClasses()
{
    RegisterClass_EditorExtension();
    RegisterClass_NamedObject();
}
