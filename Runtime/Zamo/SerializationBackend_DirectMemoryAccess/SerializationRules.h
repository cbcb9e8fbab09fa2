#pragma once
// Which fields of a script class are stored, and in which form. Decided once per class and
// transferer kind while the class's command queue is built; nothing here looks at a field's value.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

#include <cstdint>

struct CoreScriptingClasses;

// ECMA-335 element-type codes the rules tell apart.
enum ScriptTypeCode : int
{
    kScriptTypeBoolean = 0x02,
    kScriptTypeChar = 0x03,
    kScriptTypeI1 = 0x04,
    kScriptTypeU1 = 0x05,
    kScriptTypeI2 = 0x06,
    kScriptTypeU2 = 0x07,
    kScriptTypeI4 = 0x08,
    kScriptTypeU4 = 0x09,
    kScriptTypeI8 = 0x0A,
    kScriptTypeU8 = 0x0B,
    kScriptTypeR4 = 0x0C,
    kScriptTypeR8 = 0x0D,
    kScriptTypeString = 0x0E,
    kScriptTypeValueType = 0x11,
    kScriptTypeClass = 0x12,
    kScriptTypeSZArray = 0x1D,
};

// The stored form of a field with a transfer function of its own.
enum class ScriptFieldKind : uint8_t
{
    kNone,
    kBool, kChar, kSInt8, kUInt8, kSInt16, kUInt16, kSInt32, kUInt32, kSInt64, kUInt64, kFloat, kDouble,
    kString,
    kVector3, kVector2, kVector4, kRect, kQuaternion, kMatrix4x4, kBounds, kColor, kColor32, kLayerMask,
    kEnumSInt32, kEnumUInt8,
    kAnimationCurve, kGradient, kRectOffset, kGUIStyle,
    kEngineObject,
    kCount
};

// Transferer kind and references-only flag of a queue.
struct TransferRequestSignature
{
    uint8_t kind = 0;
    uint8_t referencesOnly = 0;
    bool operator==(const TransferRequestSignature&) const = default;
};

enum : uint8_t
{
    kTransferKindStreamedRead = 1,
    kTransferKindStreamedReadSwapped = 2,
    kTransferKindStreamedWrite = 3,
    kTransferKindSafeRead = 5,
    kTransferKindProxy = 6,
    kTransferKindRemap = 7,
};

const TransferMetaFlags kScriptFieldMetaFlags = TransferMetaFlags(0x800);
// Below this depth reference-class fields and collections are still followed.
const int kMaxScriptSerializationDepth = 8;

struct TransferField_Info
{
    ScriptingField* field = nullptr;
    ScriptingClass* fieldClass = nullptr;
    const ScriptingType* fieldType = nullptr;
    int typeCode = 0;
    uint32_t attributeFlags = 0;
    const char* name = nullptr;
    TransferRequestSignature signature;
    TransferMetaFlags metaFlags = kNoTransferFlags;
    int depth = 0;
    const CoreScriptingClasses* core = nullptr;
};

struct TransferArrayField_Info : TransferField_Info
{
    ScriptingClass* elementClass = nullptr;
    int elementTypeCode = 0;
};

// The report mark of one queue builder: the depth-limit error is logged at most once per mark.
struct DepthLimitReport
{
    bool reported = false;
};

// Fills `info` for `field` declared by `klass` and runs ShouldTransferField.
bool InitializeTransferFieldFromScriptingField(TransferField_Info& info, ScriptingField* field, ScriptingClass* klass,
                                               int depth, TransferRequestSignature signature,
                                               const CoreScriptingClasses* core, DepthLimitReport& report);
// The eligibility steps, in order; sets the meta flags to 0x800.
bool ShouldTransferField(DepthLimitReport& report, ScriptingClass* klass, int depth, TransferField_Info& info,
                         const CoreScriptingClasses* core);

// A one-dimensional array or an instance of the class library's generic list.
bool IsLinearCollection(ScriptingClass* klass);
// Serializable, concrete, not an interface, and in a script assembly the script manager loaded.
bool CanTransferTypeAsNestedObject(ScriptingClass* klass);

// The form a class of type code `typeCode` takes through a transfer function of its own, or kNone.
// Adds the row's extra meta flags to `metaFlags`; logs the unsupported-enum error for `field`.
ScriptFieldKind SerializationKindFor(ScriptingClass* klass, int typeCode, ScriptingField* field,
                                     const CoreScriptingClasses& core, TransferMetaFlags& metaFlags,
                                     bool& mayHoldReferences);

// The immediate-mode GUI module's style class; null while that module is absent.
ScriptingClass* GetGUIStyleScriptingClassOrNull();

// "Namespace::Name" or "Name", as the depth-limit error names a class.
std::string ScriptClassNameForDepthError(ScriptingClass* klass);
