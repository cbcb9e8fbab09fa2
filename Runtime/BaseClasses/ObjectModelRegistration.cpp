#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"

void RegisterObjectModelClasses()
{
    Korvo::RegisterClass_GameObject();
    Korvo::RegisterClass_Component();
    RegisterClass_LevelGameManager();
    RegisterClass_GlobalGameManager();
    RegisterClass_GameManager();
    RegisterClass_EditorExtension();
    RegisterClass_TagManager();
    RegisterClass_NamedObject();
}
