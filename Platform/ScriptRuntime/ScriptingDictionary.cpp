#include "Platform/ScriptRuntime/ScriptingDictionary.h"

namespace ScriptRuntime
{
void RegisterDictionaryClasses(ImageBuilder& image)
{
    image.Class<KeyNotFoundException>("System.Collections.Generic", "KeyNotFoundException").Serializable();
    image.GenericDefinition("System.Collections.Generic", "Dictionary`2", 2)->typeAttributes |= kTypeAttributeSerializable;
}
}
