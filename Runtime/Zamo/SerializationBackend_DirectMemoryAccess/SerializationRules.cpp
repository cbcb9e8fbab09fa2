#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/SerializationRules.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <cstring>
#include <string>

namespace
{
bool DerivesFromOrIs(ScriptingClass* klass, ScriptingClass* base)
{
    return klass && base && (klass == base || scripting_class_is_subclass_of(klass, base));
}

void LogDepthLimitError(ScriptingClass* klass)
{
    const std::string message = "Serialization depth limit exceeded at '" + ScriptClassNameForDepthError(klass) +
                                "'. There may be an object composition cycle in one or more of your serialized classes.";
    int instanceID = 0;
    if (Thread::CurrentThreadIsMainThread())
        if (ZamoScript* script = GetZamoScriptManager().FindRuntimeScript(klass))
            instanceID = script->GetInstanceID();
    DebugStringToFile(message.c_str(), 0, "", 65, 1, instanceID);
}
}

ScriptingClass* GetGUIStyleScriptingClassOrNull()
{
    IIMGUI* gui = GetIIMGUI();
    return gui ? gui->GetGUIStyleScriptingClass() : nullptr;
}

std::string ScriptClassNameForDepthError(ScriptingClass* klass)
{
    const char* nameSpace = scripting_class_get_namespace(klass);
    const char* name = scripting_class_get_name(klass);
    if (nameSpace && *nameSpace)
        return std::string(nameSpace) + "::" + (name ? name : "");
    return name ? name : "";
}

bool IsLinearCollection(ScriptingClass* klass)
{
    if (!klass)
        return false;
    const ScriptingType* type = scripting_class_get_type(klass);
    if (type && scripting_type_get_type(type) == kScriptTypeSZArray)
        return true;
    return Scripting::IsSystemCollectionsGenericList(klass);
}

bool CanTransferTypeAsNestedObject(ScriptingClass* klass)
{
    if (!klass)
        return false;
    const uint32_t flags = scripting_class_get_flags(klass);
    if (!(flags & kTypeAttributeSerializable) || scripting_class_is_abstract(klass) ||
        scripting_class_is_interface(klass))
        return false;
    ScriptingImage* image = scripting_class_get_image(klass);
    if (image == scripting_get_corlib())
        return false;
    ZamoManager* manager = GetZamoManagerPtr();
    return manager && manager->GetAssemblyIndexFromImage(image) != -1;
}

bool ShouldTransferField(DepthLimitReport& report, ScriptingClass* klass, int depth, TransferField_Info& info,
                         const CoreScriptingClasses* core)
{
    info.metaFlags = kScriptFieldMetaFlags;
    if (info.attributeFlags & (kFieldAttributeStatic | kFieldAttributeInitOnly | kFieldAttributeNotSerialized))
        return false;
    if (info.typeCode == kScriptTypeClass)
    {
        ScriptingClass* multicast = nullptr;
        if (ZamoManager* manager = GetZamoManagerPtr())
            multicast = manager->GetCommonClasses().multicastDelegate;
        if (!multicast)
            multicast = OptionalType(kCorLibAssemblyName, "System", "MulticastDelegate");
        if (DerivesFromOrIs(info.fieldClass, multicast))
            return false;
        if (info.fieldClass == scripting_field_get_parent(info.field) &&
            !DerivesFromOrIs(info.fieldClass, core ? core->object : nullptr))
            return false;
    }
    if (depth >= kMaxScriptSerializationDepth && (info.typeCode == kScriptTypeClass || IsLinearCollection(info.fieldClass)))
    {
        if (!report.reported)
        {
            LogDepthLimitError(klass);
            report.reported = true;
        }
        return false;
    }
    if (info.name && std::strchr(info.name, '.'))
        return false;
    if (Scripting::IsFieldFlagsPublic(info.attributeFlags))
        return true;
    if (core && scripting_class_has_attribute(klass, core->serializePrivateVariables))
        return true;
    return core && scripting_field_has_attribute(klass, info.field, core->serializeField);
}

bool InitializeTransferFieldFromScriptingField(TransferField_Info& info, ScriptingField* field, ScriptingClass* klass,
                                               int depth, TransferRequestSignature signature,
                                               const CoreScriptingClasses* core, DepthLimitReport& report)
{
    info = TransferField_Info();
    info.field = field;
    info.fieldType = scripting_field_get_type(field);
    info.fieldClass = scripting_class_from_type(info.fieldType);
    info.typeCode = scripting_type_get_type(info.fieldType);
    info.attributeFlags = scripting_field_get_flags(field);
    info.name = scripting_field_get_name(field);
    info.signature = signature;
    info.depth = depth;
    info.core = core;
    return ShouldTransferField(report, klass, depth, info, core);
}

ScriptFieldKind SerializationKindFor(ScriptingClass* klass, int typeCode, ScriptingField* field,
                                     const CoreScriptingClasses& core, TransferMetaFlags& metaFlags,
                                     bool& mayHoldReferences)
{
    mayHoldReferences = false;
    switch (typeCode)
    {
        case kScriptTypeBoolean: metaFlags = TransferMetaFlags(metaFlags | 0x100); return ScriptFieldKind::kBool;
        case kScriptTypeChar: metaFlags = TransferMetaFlags(metaFlags | 0x2000000); return ScriptFieldKind::kChar;
        case kScriptTypeI1: return ScriptFieldKind::kSInt8;
        case kScriptTypeU1: return ScriptFieldKind::kUInt8;
        case kScriptTypeI2: return ScriptFieldKind::kSInt16;
        case kScriptTypeU2: return ScriptFieldKind::kUInt16;
        case kScriptTypeI4: return ScriptFieldKind::kSInt32;
        case kScriptTypeU4: return ScriptFieldKind::kUInt32;
        case kScriptTypeI8: return ScriptFieldKind::kSInt64;
        case kScriptTypeU8: return ScriptFieldKind::kUInt64;
        case kScriptTypeR4: return ScriptFieldKind::kFloat;
        case kScriptTypeR8: return ScriptFieldKind::kDouble;
        case kScriptTypeString: return ScriptFieldKind::kString;
        default: break;
    }
    if (!klass)
        return ScriptFieldKind::kNone;
    const struct
    {
        ScriptingClass* klass;
        ScriptFieldKind kind;
    } mathRows[] = {
        {core.vector3, ScriptFieldKind::kVector3}, {core.vector2, ScriptFieldKind::kVector2},
        {core.vector4, ScriptFieldKind::kVector4}, {core.rect, ScriptFieldKind::kRect},
        {core.quaternion, ScriptFieldKind::kQuaternion}, {core.matrix4x4, ScriptFieldKind::kMatrix4x4},
        {core.bounds, ScriptFieldKind::kBounds}, {core.color, ScriptFieldKind::kColor},
        {core.color32, ScriptFieldKind::kColor32}, {core.layerMask, ScriptFieldKind::kLayerMask},
    };
    for (const auto& row : mathRows)
        if (row.klass && row.klass == klass)
            return row.kind;
    if (scripting_class_is_enum(klass))
    {
        const ScriptingType* base = scripting_class_enum_basetype(klass);
        const int baseCode = base ? scripting_type_get_type(base) : 0;
        if (baseCode == kScriptTypeI4)
            return ScriptFieldKind::kEnumSInt32;
        if (baseCode == kScriptTypeU1)
            return ScriptFieldKind::kEnumUInt8;
        DebugStringToFile(Scripting::ErrorMessageForUnsupportedEnumField(field).c_str(), 0, "", 195, 1, 0);
        return ScriptFieldKind::kNone;
    }
    if (core.animationCurve && klass == core.animationCurve)
        return ScriptFieldKind::kAnimationCurve;
    if (core.gradient && klass == core.gradient)
        return ScriptFieldKind::kGradient;
    if (core.rectOffset && klass == core.rectOffset)
        return ScriptFieldKind::kRectOffset;
    if (ScriptingClass* style = GetGUIStyleScriptingClassOrNull(); style && klass == style)
    {
        mayHoldReferences = true;
        return ScriptFieldKind::kGUIStyle;
    }
    if (typeCode == kScriptTypeClass && DerivesFromOrIs(klass, core.object))
    {
        mayHoldReferences = true;
        return ScriptFieldKind::kEngineObject;
    }
    return ScriptFieldKind::kNone;
}
