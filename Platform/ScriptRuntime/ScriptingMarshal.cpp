#include "Platform/ScriptRuntime/ScriptingMarshal.h"

#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstring>

namespace ScriptRuntime
{
namespace
{
bool IsMarshalReferenceField(const ScriptingField& field)
{
    switch (field.type != nullptr ? field.type->code : 0)
    {
    case kScriptingTypeString:
    case kScriptingTypeClass:
    case kScriptingTypeGenericInst:
    case kScriptingTypeObject:
    case kScriptingTypeSZArray:
        return true;
    default:
        return false;
    }
}

bool IsMarshalInstanceField(const ScriptingField& field)
{
    return (field.flags & kFieldAttributeStatic) == 0 && field.staticAddress == nullptr;
}

// Bytes a blittable field takes; 0 for a nested value type (converted field by field).
size_t MarshalFieldSize(const ScriptingField& field)
{
    switch (field.type->code)
    {
    case kScriptingTypeBoolean:
    case kScriptingTypeI1:
    case kScriptingTypeU1:
        return 1;
    case kScriptingTypeChar:
    case kScriptingTypeI2:
    case kScriptingTypeU2:
        return 2;
    case kScriptingTypeI4:
    case kScriptingTypeU4:
    case kScriptingTypeR4:
        return 4;
    case kScriptingTypeI8:
    case kScriptingTypeU8:
    case kScriptingTypeR8:
        return 8;
    case kScriptingTypeI:
    case kScriptingTypeU:
        return sizeof(void*);
    default:
        return 0;
    }
}

// Raises for the first reference-type field, searching nested value types too.
void CheckMarshalable(ScriptingClass* klass)
{
    for (const ScriptingField* field : klass->fields)
    {
        if (!IsMarshalInstanceField(*field))
            continue;
        if (IsMarshalReferenceField(*field))
            Throw(NewException(ClassOf<MarshalDirectiveException>(),
                               ("Cannot marshal field '" + field->name + "' of type '" + klass->name +
                                "': Reference type field marshaling is not supported.")
                                   .c_str()));
        if (field->type->code == kScriptingTypeValueType && field->type->klass != nullptr &&
            field->type->klass->kind != ScriptingClassKind::kEnum)
            CheckMarshalable(field->type->klass);
    }
}

// Copies every instance field from one layout to the other (both the script layout).
void CopyMarshalFields(ScriptingClass* klass, const unsigned char* from, unsigned char* to)
{
    if (klass->IsValueType() && klass->fields.empty())
    {
        // A value type registered without its fields (Matrix4x4) is one blittable block.
        std::memcpy(to, from, klass->lifecycle.size);
        return;
    }
    for (const ScriptingField* field : klass->fields)
    {
        if (!IsMarshalInstanceField(*field) || field->offset < kObjectHeaderSize)
            continue;
        const size_t at = field->offset - kObjectHeaderSize;
        if (const size_t size = MarshalFieldSize(*field))
            std::memcpy(to + at, from + at, size);
        else if (field->type->klass != nullptr && field->type->klass->kind == ScriptingClassKind::kEnum)
            std::memcpy(to + at, from + at, field->type->klass->lifecycle.size);
        else if (field->type->klass != nullptr)
            CopyMarshalFields(field->type->klass, from + at, to + at);
    }
}
}

void MarshalStructureToNative(ScriptingClass* klass, const void* fields, void* native)
{
    CheckMarshalable(klass);
    CopyMarshalFields(klass, static_cast<const unsigned char*>(fields), static_cast<unsigned char*>(native));
}

void MarshalStructureFromNative(ScriptingClass* klass, const void* native, void* fields)
{
    CheckMarshalable(klass);
    CopyMarshalFields(klass, static_cast<const unsigned char*>(native), static_cast<unsigned char*>(fields));
}
}
