#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/SerializationCommands.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<int> s_CacheBuildCount{0};

bool IsEngineTopClass(ScriptingClass* klass, const CoreScriptingClasses& core)
{
    return klass == core.viroZizuvadez || klass == core.scriptableObject || klass == core.object;
}

void AppendQueue(SerializationCommandQueue& to, const SerializationCommandQueue& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// The names older data stored a field under (its FormerlySerializedAsAttribute marks) go to the
// tolerant reader's table, under the class whose stored node holds the field: the class being
// read, which for a base class's field is the derived one.
void RegisterFormerNamesOfField(ScriptingClass* classRead, ScriptingField* field, const CoreScriptingClasses& core)
{
    ScriptingClass* attributeClass = core.formerlySerializedAsAttribute;
    if (!attributeClass || !classRead || !field)
        return;
    ScriptingField* oldNameField = nullptr;
    for (const ScriptingAttribute& attribute : field->attributes)
    {
        if (attribute.klass != attributeClass)
            continue;
        if (!oldNameField)
            oldNameField = scripting_class_get_field_from_name(attributeClass, "m_oldName");
        ScriptRuntime::Ref<ScriptingObject> made(ScriptRuntime::MakeAttribute(attribute));
        if (!oldNameField || !made)
            return;
        ScriptingString* oldName = nullptr;
        std::memcpy(&oldName, reinterpret_cast<const char*>(made.Get()) + scripting_field_get_offset(oldNameField),
                    sizeof oldName);
        const std::string text = scripting_cpp_string_for(oldName);
        RegisterScriptFieldFormerName(scripting_class_get_name(classRead), text.c_str(), scripting_field_get_name(field));
    }
}
}

void StaticTransferFieldInfo::SetField(ScriptingField* newField)
{
    field = newField;
    fieldName = scripting_field_get_name(newField);
    const ScriptingType* type = scripting_field_get_type(newField);
    fieldClass = scripting_class_from_type(type);
    typeName = fieldClass ? scripting_class_get_name(fieldClass) : nullptr;
    fieldTypeCode = scripting_type_get_type(type);
    byteOffset = scripting_field_get_offset(newField);
}

void StaticTransferFieldInfo::SetCollectionLayout(ScriptingClass* collectionClass, ScriptingClass* elementClass)
{
    arrayFieldOffset = byteOffset;
    listSizeOffset = -1;
    if (fieldTypeCode != kScriptTypeSZArray)
    {
        ScriptingField* items = Scripting::BackingArrayFieldForListOfT(collectionClass);
        ScriptingField* size = Scripting::SizeFieldForListOfT(collectionClass);
        arrayFieldOffset = items ? scripting_field_get_offset(items) : 0;
        listSizeOffset = size ? scripting_field_get_offset(size) : -1;
    }
    elementSize = elementClass ? scripting_class_array_element_size(elementClass) : 0;
    elementIsValueType = elementClass && scripting_class_is_valuetype(elementClass);
}

ScriptingClass* LinearCollectionElementClass(ScriptingClass* collectionClass)
{
    if (!collectionClass)
        return nullptr;
    const ScriptingType* type = scripting_class_get_type(collectionClass);
    if (type && scripting_type_get_type(type) == kScriptTypeSZArray)
        return scripting_type_get_class_or_element_class(type);
    if (ScriptingField* items = Scripting::BackingArrayFieldForListOfT(collectionClass))
        return scripting_type_get_class_or_element_class(scripting_field_get_type(items));
    return nullptr;
}

void EmitInvokeInterfaceMethodCommandIfRequired(const SerializationFunctionTable& functions, ScriptingMethod method,
                                                ScriptingClass* interfaceClass, ScriptingClass* klass,
                                                SerializationCommandQueueBuilder& builder, bool isAfterDeserialize,
                                                bool isBeforeSerialize)
{
    if (!interfaceClass || method.IsNull() || !klass || !scripting_class_is_subclass_of(klass, interfaceClass))
        return;
    ScriptingObject* probe = scripting_object_new(klass);
    ScriptingMethod overrideMethod = probe ? scripting_object_get_virtual_method(probe, method) : ScriptingMethod::Null;
    if (overrideMethod.IsNull())
        return;
    SerializationCommand command;
    command.function = functions.invokeMethod;
    command.arguments.method = overrideMethod;
    command.arguments.isAfterDeserialize = isAfterDeserialize;
    command.arguments.isBeforeSerialize = isBeforeSerialize;
    builder.commands.push_back(command);
}

void EmitSerializationCommandsForField(const SerializationFunctionTable& functions, const TransferField_Info& info,
                                       SerializationCommandQueueBuilder& builder)
{
    if (IsLinearCollection(info.fieldClass))
    {
        EmitSerializationCommandsForLinearCollectionField(functions, info, builder);
        return;
    }
    SerializationCommand command;
    StaticTransferFieldInfo& staticInfo = command.arguments.staticInfo;
    staticInfo.SetField(info.field);
    staticInfo.metaFlags = info.metaFlags;
    staticInfo.klass = info.fieldClass;
    staticInfo.typeCode = info.typeCode;
    bool mayHoldReferences = false;
    staticInfo.kind = SerializationKindFor(info.fieldClass, info.typeCode, info.field, *info.core, staticInfo.metaFlags,
                                           mayHoldReferences);
    if (staticInfo.kind != ScriptFieldKind::kNone)
    {
        command.function = functions.fields[size_t(staticInfo.kind)];
        if (command.function && !(info.signature.referencesOnly && !mayHoldReferences))
            builder.commands.push_back(command);
        return;
    }
    if ((info.typeCode != kScriptTypeValueType && info.typeCode != kScriptTypeClass) ||
        !CanTransferTypeAsNestedObject(info.fieldClass) || !functions.nestedObject)
        return;
    SerializationCommandQueueBuilder nested;
    nested.report = builder.report;
    BuildSerializationCommandQueueArgs args;
    args.klass = info.fieldClass;
    args.rootClass = info.fieldClass;
    args.core = info.core;
    args.depth = info.depth + 1;
    args.signature = info.signature;
    BuildSerializationCommandQueueFor(functions, args, nested, false);
    if (!info.signature.referencesOnly || !nested.commands.empty())
    {
        command.function = functions.nestedObject;
        command.arguments.commandCount = int32_t(nested.commands.size());
        builder.commands.push_back(command);
        AppendQueue(builder.commands, nested.commands);
    }
    builder.report.reported = builder.report.reported || nested.report.reported;
}

void EmitSerializationCommandsForLinearCollectionField(const SerializationFunctionTable& functions,
                                                       const TransferField_Info& info,
                                                       SerializationCommandQueueBuilder& builder)
{
    TransferArrayField_Info element;
    static_cast<TransferField_Info&>(element) = info;
    element.depth = info.depth + 1;
    element.elementClass = LinearCollectionElementClass(info.fieldClass);
    if (!element.elementClass)
        return;
    const ScriptingType* elementType = scripting_class_get_type(element.elementClass);
    element.elementTypeCode = elementType ? scripting_type_get_type(elementType) : 0;

    SerializationCommand command;
    StaticTransferFieldInfo& staticInfo = command.arguments.staticInfo;
    command.function = functions.linearCollection;
    staticInfo.SetField(info.field);
    staticInfo.SetCollectionLayout(info.fieldClass, element.elementClass);
    staticInfo.metaFlags = info.metaFlags;
    staticInfo.klass = element.elementClass;
    staticInfo.typeCode = element.elementTypeCode;
    if (!command.function)
        return;

    // Collections of collections are never stored.
    if (IsLinearCollection(element.elementClass))
        return;
    bool mayHoldReferences = false;
    staticInfo.kind = SerializationKindFor(element.elementClass, element.elementTypeCode, info.field, *info.core,
                                           staticInfo.metaFlags, mayHoldReferences);
    if (staticInfo.kind != ScriptFieldKind::kNone)
    {
        staticInfo.elementFunction = functions.elements[size_t(staticInfo.kind)];
        if (staticInfo.elementFunction && !(info.signature.referencesOnly && !mayHoldReferences))
            builder.commands.push_back(command);
        return;
    }
    if ((element.elementTypeCode != kScriptTypeValueType && element.elementTypeCode != kScriptTypeClass) ||
        !CanTransferTypeAsNestedObject(element.elementClass) || !functions.nestedElement)
        return;
    SerializationCommandQueueBuilder nested; // its report mark is its own
    BuildSerializationCommandQueueArgs args;
    args.klass = element.elementClass;
    args.rootClass = element.elementClass;
    args.core = info.core;
    args.depth = element.depth;
    args.signature = info.signature;
    BuildSerializationCommandQueueFor(functions, args, nested, false);
    if (!info.signature.referencesOnly || !nested.commands.empty())
    {
        staticInfo.elementFunction = functions.nestedElement;
        staticInfo.elementClassName = scripting_class_get_name(element.elementClass);
        command.arguments.commandCount = int32_t(nested.commands.size());
        builder.commands.push_back(command);
        AppendQueue(builder.commands, nested.commands);
    }
}

void BuildSerializationCommandQueueFor(const SerializationFunctionTable& functions,
                                       const BuildSerializationCommandQueueArgs& args,
                                       SerializationCommandQueueBuilder& builder, bool isBaseClassStep)
{
    const CoreScriptingClasses& core = *args.core;
    if (!isBaseClassStep)
        EmitInvokeInterfaceMethodCommandIfRequired(functions, core.onBeforeSerialize, core.iSerializationCallbackReceiver,
                                                   args.klass, builder, false, true);
    ScriptingClass* parent = scripting_class_get_parent(args.klass);
    if (parent && !IsEngineTopClass(parent, core))
    {
        BuildSerializationCommandQueueArgs baseArgs = args;
        baseArgs.klass = parent;
        BuildSerializationCommandQueueFor(functions, baseArgs, builder, true);
    }
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(args.klass, fields);
    for (ScriptingField* field : fields)
    {
        TransferField_Info info;
        if (!InitializeTransferFieldFromScriptingField(info, field, args.klass, args.depth, args.signature, args.core,
                                                       builder.report))
            continue;
        if (args.signature.kind == kTransferKindSafeRead)
            RegisterFormerNamesOfField(args.rootClass, field, core);
        EmitSerializationCommandsForField(functions, info, builder);
    }
    if (!isBaseClassStep)
        EmitInvokeInterfaceMethodCommandIfRequired(functions, core.onAfterDeserialize, core.iSerializationCallbackReceiver,
                                                   args.klass, builder, true, false);
}

const SerializationCommandQueue* CachedSerializationData::Get(TransferRequestSignature signature) const
{
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].signature == signature)
            return &entries[i].commands;
    return nullptr;
}

CachedSerializationData* BuildSerializationCacheFor(ScriptingClass* klass, bool& reported, FunctionTableLookup tables)
{
    s_CacheBuildCount.fetch_add(1, std::memory_order_relaxed);
    auto* data = KORVO_NEW_ALIGNED(CachedSerializationData, kMemZamo, 16)();
    const TransferRequestSignature signatures[] = {
        {kTransferKindStreamedRead, 0}, {kTransferKindStreamedWrite, 0}, {kTransferKindProxy, 0},
        {kTransferKindRemap, 1},        {kTransferKindSafeRead, 0},
    };
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    for (const TransferRequestSignature& signature : signatures)
    {
        CachedSerializationData::Entry& entry = data->entries[data->entryCount++];
        entry.signature = signature;
        const SerializationFunctionTable* functions = tables(signature.kind);
        if (!functions)
            continue;
        SerializationCommandQueueBuilder builder;
        builder.report.reported = reported;
        BuildSerializationCommandQueueArgs args;
        args.klass = klass;
        args.rootClass = klass;
        args.core = &core;
        args.depth = 0;
        args.signature = signature;
        BuildSerializationCommandQueueFor(*functions, args, builder, false);
        reported = reported || builder.report.reported;
        entry.commands = std::move(builder.commands);
    }
    return data;
}

void DeleteCachedSerializationData(CachedSerializationData* data)
{
    if (data != nullptr)
        KORVO_DELETE(data, kMemZamo);
}

int GetSerializationCacheBuildCount()
{
    return s_CacheBuildCount.load(std::memory_order_relaxed);
}

const SerializationCommandQueue* FindCommandsInCache(ZamoScriptCache* cache, TransferRequestSignature signature,
                                                     bool& reported)
{
    if (!cache)
        return nullptr;
    void* slot = cache->serializationData.load(std::memory_order_acquire);
    while (!slot)
    {
        static const bool s_FreeInstalled = [] {
            ZamoScriptCache::s_FreeSerializationData = [](void* data) {
                DeleteCachedSerializationData(static_cast<CachedSerializationData*>(data));
            };
            return true;
        }();
        (void)s_FreeInstalled;
        CachedSerializationData* built = BuildSerializationCacheFor(cache->klass, reported);
        void* expected = nullptr;
        if (cache->serializationData.compare_exchange_strong(expected, built, std::memory_order_seq_cst))
            slot = built;
        else
        {
            DeleteCachedSerializationData(built);
            slot = cache->serializationData.load(std::memory_order_acquire);
        }
    }
    return static_cast<CachedSerializationData*>(slot)->Get(signature);
}

void ExecuteSerializationCommands(SerializationCommandProvider& provider, void* transfer,
                                  const GeneralZamoObject& instance)
{
    while (provider.current != provider.end)
    {
        const SerializationCommand& command = *provider.current++;
        provider.remaining = int32_t(provider.end - provider.current);
        RuntimeSerializationCommandInfo info;
        info.instance = instance;
        info.provider = &provider;
        info.transferer = transfer;
        if (command.function)
            command.function(command.arguments, info);
    }
}

void ExecuteSerializationCommands(const SerializationCommandQueue& commands, void* transfer,
                                  const GeneralZamoObject& instance)
{
    SerializationCommandProvider provider;
    provider.begin = commands.data();
    provider.current = provider.begin;
    provider.end = provider.begin + commands.size();
    provider.remaining = int32_t(commands.size());
    ExecuteSerializationCommands(provider, transfer, instance);
}
