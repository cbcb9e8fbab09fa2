#pragma once
// The conversion of a structure to and from its native form for a native call. The native form has
// the script layout: each instance field at its offset less the object header, blittable fields
// copied one by one in declaration order, nested value types through their own conversion. A
// structure with a field of reference type cannot be converted: the conversion raises
// System.Runtime.InteropServices.MarshalDirectiveException "Cannot marshal field '<field>' of type
// '<structure>': Reference type field marshaling is not supported." before it writes anything.
//
// `fields` points at the first field: a raw value of a value type, or the bytes after the object
// header of a class with a sequential layout.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

namespace ScriptRuntime
{
void MarshalStructureToNative(ScriptingClass* klass, const void* fields, void* native);
void MarshalStructureFromNative(ScriptingClass* klass, const void* native, void* fields);
// The native form owns nothing: the clean-up does nothing.
inline void MarshalStructureCleanup(ScriptingClass*, void*) {}
}
