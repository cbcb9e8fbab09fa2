#pragma once
// Per-class command queues of script object serialization: a flat array of commands, each naming
// one transfer function and the field it works on, built once per class and transferer kind and
// then run as one pass.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/SerializationRules.h"

#include "Runtime/Containers/dynamic_array.h"

#include <cstdint>

struct CoreScriptingClasses;
struct ZamoScriptCache;

// The object whose fields a command reads or writes: a managed object (fields at their offsets), or
// the raw data of a value-type instance inside another object or an array (offsets less the header).
struct GeneralZamoObject
{
    bool isObject = true;
    char* data = nullptr;
    ScriptingClass* klass = nullptr;

    char* FieldAddress(int offset) const
    {
        return data + offset - (isObject ? 0 : int(kObjectHeaderSize));
    }
};

struct SerializationCommand;
struct SerializationCommandArguments;
struct RuntimeSerializationCommandInfo;
using SerializationCommandFunction = void (*)(const SerializationCommandArguments& arguments,
                                              RuntimeSerializationCommandInfo& info);

struct StaticTransferFieldInfo
{
    ScriptingField* field = nullptr;
    const char* fieldName = nullptr;
    const char* typeName = nullptr;
    ScriptingClass* fieldClass = nullptr;
    int fieldTypeCode = 0;
    int byteOffset = 0;
    TransferMetaFlags metaFlags = kNoTransferFlags;
    ScriptingClass* klass = nullptr; // the field class, or a collection's element class
    int typeCode = 0;                // of that class
    const char* elementClassName = nullptr;
    SerializationCommandFunction elementFunction = nullptr;
    ScriptFieldKind kind = ScriptFieldKind::kNone;
    // Collections, resolved once: the array field's offset (inside the list object for a list), the
    // list's item count field (-1 for an array), one element's size in the array and its kind.
    int arrayFieldOffset = 0;
    int listSizeOffset = -1;
    int elementSize = 0;
    bool elementIsValueType = false;

    void SetField(ScriptingField* field);
    // The collection members for a field whose class is a collection of `elementClass`.
    void SetCollectionLayout(ScriptingClass* collectionClass, ScriptingClass* elementClass);
};

struct SerializationCommandArguments
{
    StaticTransferFieldInfo staticInfo;
    int32_t commandCount = 0;
    ScriptingMethod method;
    uint8_t isBeforeSerialize = 0;
    uint8_t isAfterDeserialize = 0;
};

struct SerializationCommand
{
    SerializationCommandFunction function = nullptr;
    SerializationCommandArguments arguments;
};

// Under the dynamic-array label (68).
using SerializationCommandQueue = dynamic_array<SerializationCommand>;

struct SerializationCommandProvider
{
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* current = nullptr;
    const SerializationCommand* end = nullptr;
    int32_t remaining = 0;
};

struct RuntimeSerializationCommandInfo
{
    GeneralZamoObject instance;
    SerializationCommandProvider* provider = nullptr;
    void* transferer = nullptr;
    void* array = nullptr;
};

// The transfer functions of one transferer kind, by field form. A null entry leaves the form out.
struct SerializationFunctionTable
{
    SerializationCommandFunction fields[size_t(ScriptFieldKind::kCount)] = {};
    SerializationCommandFunction elements[size_t(ScriptFieldKind::kCount)] = {};
    SerializationCommandFunction nestedObject = nullptr;    // a nested serializable object
    SerializationCommandFunction nestedElement = nullptr;   // the elements of a collection of them
    SerializationCommandFunction linearCollection = nullptr;
    SerializationCommandFunction invokeMethod = nullptr;
};

struct SerializationCommandQueueBuilder
{
    SerializationCommandQueue commands;
    DepthLimitReport report;
};

struct BuildSerializationCommandQueueArgs
{
    ScriptingClass* klass = nullptr;     // being enumerated
    ScriptingClass* rootClass = nullptr; // whose queue is built
    const CoreScriptingClasses* core = nullptr;
    int depth = 0;
    TransferRequestSignature signature;
};

// Appends the commands of args.klass: callbacks around the fields unless a base-class step, the
// fields of the serializable bases first.
void BuildSerializationCommandQueueFor(const SerializationFunctionTable& functions,
                                       const BuildSerializationCommandQueueArgs& args,
                                       SerializationCommandQueueBuilder& builder, bool isBaseClassStep);
void EmitSerializationCommandsForField(const SerializationFunctionTable& functions, const TransferField_Info& info,
                                       SerializationCommandQueueBuilder& builder);
void EmitSerializationCommandsForLinearCollectionField(const SerializationFunctionTable& functions,
                                                       const TransferField_Info& info,
                                                       SerializationCommandQueueBuilder& builder);
void EmitInvokeInterfaceMethodCommandIfRequired(const SerializationFunctionTable& functions, ScriptingMethod method,
                                                ScriptingClass* interfaceClass, ScriptingClass* klass,
                                                SerializationCommandQueueBuilder& builder, bool isAfterDeserialize,
                                                bool isBeforeSerialize);

// The element class of a collection class: an array's element class, or a generic list's argument
// (the element class of its backing array). Null otherwise.
ScriptingClass* LinearCollectionElementClass(ScriptingClass* collectionClass);

// The five cached queues of a class, signatures (1,0), (3,0), (6,0), (7,1), (5,0); the record is
// allocated 16-byte aligned under the script label (47).
struct CachedSerializationData
{
    struct Entry
    {
        TransferRequestSignature signature;
        SerializationCommandQueue commands;
    };
    int32_t entryCount = 0;
    Entry entries[9];

    const SerializationCommandQueue* Get(TransferRequestSignature signature) const;
};

// The function table of a transferer kind; null for kinds without one.
const SerializationFunctionTable* FunctionTableForKind(uint8_t kind);
using FunctionTableLookup = const SerializationFunctionTable* (*)(uint8_t kind);

CachedSerializationData* BuildSerializationCacheFor(ScriptingClass* klass, bool& reported,
                                                    FunctionTableLookup tables = &FunctionTableForKind);
void DeleteCachedSerializationData(CachedSerializationData* data);
// The cached queue of the cache's class for the signature, building the class's data on first use
// (published by compare-and-swap; a loser frees its copy). Null without a cache or for a kind that
// is not cached.
const SerializationCommandQueue* FindCommandsInCache(ZamoScriptCache* cache, TransferRequestSignature signature,
                                                     bool& reported);
// How many CachedSerializationData records were built (published or not), for tests.
int GetSerializationCacheBuildCount();

void ExecuteSerializationCommands(const SerializationCommandQueue& commands, void* transfer,
                                  const GeneralZamoObject& instance);
void ExecuteSerializationCommands(SerializationCommandProvider& provider, void* transfer,
                                  const GeneralZamoObject& instance);
