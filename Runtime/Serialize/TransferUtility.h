#pragma once
// Operations built from the transferers: an object's type tree, an object to and from a byte
// vector, a serialized copy between two objects, the objects an object strongly references, a
// field of a type tree by dotted path, and a zero-terminated string from a byte buffer.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

#include <set>
#include <string>

class Object;

void GenerateTypeTree(Object& object, TypeTree* tree, TransferInstructionFlags flags = 0);

// Script-hosting objects (class 114) hand the type-tree generator their script instance and its
// class's instance size (null and 0 when there is none). The script layer installs the query.
typedef void (*ScriptingInstanceQuery)(Object& object, void** data, int* size);
void SetScriptingInstanceQuery(ScriptingInstanceQuery query);

// Streams the object into bytes (emptied first). False, with "Error while writing serialized
// data." logged, when the writer failed.
bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>* bytes, TransferInstructionFlags flags = 0);
// Reads the object back from bytes (native byte order). False, with "Error while reading
// serialized data." logged, when the bytes ran out or were corrupted; the object keeps what was read.
bool ReadObjectFromVector(Object* object, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags = 0);

// Gives destination the serialized state of source (same class, compatible layouts), then awakens
// it with mode 4. On a mismatch the destination is not touched.
void CopySerialized(Object& source, Object& destination);

// Fills the set with the object's instance ID and those of every object reachable through
// references carrying kStrongReferenceMetaFlag (their own or inherited). Each object is visited once.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int>* ids) : m_IDs(ids) {}
    int GenerateInstanceID(int instanceID, TransferMetaFlags flags) override;

private:
    std::set<int>* m_IDs;
};
void CollectPPtrs(Object& object, std::set<int>* ids);

// The child named by a dotted path of field names (no array elements), or the null iterator.
TypeTreeIterator FindAttributeInTypeTreeNoArrays(const TypeTreeIterator& node, const char* path);

// The bytes from cursor up to the first zero before end. With a zero: the cursor moves past it,
// true. Without: the string takes the bytes up to end, the cursor stays at end, false.
bool ReadString(std::string& result, const uint8_t*& cursor, const uint8_t* end);
