#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/BaseClasses/ClassIDs.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstring>

namespace
{
ScriptingInstanceQuery s_ScriptingInstanceQuery = nullptr;
}

void SetScriptingInstanceQuery(ScriptingInstanceQuery query)
{
    s_ScriptingInstanceQuery = query;
}

void GenerateTypeTree(Object& object, TypeTree* tree, TransferInstructionFlags flags)
{
    tree->Reset();
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassID());
    ProxyTransfer proxy(*tree, flags, &object, rtti != nullptr ? rtti->size : 0);
    if (object.GetClassID() == kScriptBehaviourClassID && s_ScriptingInstanceQuery != nullptr)
    {
        void* data = nullptr;
        int size = 0;
        s_ScriptingInstanceQuery(object, &data, &size);
        proxy.SetScriptingObject(data, data != nullptr ? size : 0);
    }
    object.VirtualRedirectTransfer(proxy);
}

bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>* bytes, TransferInstructionFlags flags)
{
    bytes->clear_dealloc_none();
    MemoryCacheWriter cacher(*bytes);
    StreamedBinaryWrite<false> writer;
    BuildTargetSelection target;
    target.platform = -2;
    target.subTarget = 0;
    writer.Init(flags, target).InitWrite(cacher);
    object.VirtualRedirectTransfer(writer);
    const size_t end = writer.GetCachedWriter().GetPosition();
    if (!writer.GetCachedWriter().CompleteWriting() || end != bytes->size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

bool ReadObjectFromVector(Object* object, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(flags, object->GetMemoryLabel());
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object->VirtualRedirectTransfer(reader);
    const size_t end = reader.GetCachedReader().End();
    if (end > bytes.size() || reader.HasError())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.GetNeedsPerObjectTypeTree())
    {
        TypeTree sourceTree(kMemTypeTree);
        TypeTree destinationTree(kMemTypeTree);
        GenerateTypeTree(source, &sourceTree, kCopyObjectTransfer);
        GenerateTypeTree(destination, &destinationTree, kCopyObjectTransfer);
        if (!IsStreamedBinaryCompatible(sourceTree.Root(), destinationTree.Root()))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    if (!WriteObjectToVector(source, &buffer, kCopyObjectTransfer))
        return;
    ReadObjectFromVector(&destination, buffer, kCopyObjectTransfer);
    destination.AwakeFromLoad(AwakeFromLoadMode(4));
}

int IDCollectorFunctor::GenerateInstanceID(int instanceID, TransferMetaFlags flags)
{
    if (!(flags & kStrongReferenceMetaFlag))
        return instanceID;
    Object* object = InstanceIDToObject(instanceID);
    if (object == nullptr)
        return instanceID;
    if (!m_IDs->insert(instanceID).second)
        return instanceID;
    RemapPPtrTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    object->VirtualRedirectTransfer(transfer);
    return instanceID;
}

void CollectPPtrs(Object& object, std::set<int>* ids)
{
    IDCollectorFunctor collector(ids);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongReferenceMetaFlag);
}

TypeTreeIterator FindAttributeInTypeTreeNoArrays(const TypeTreeIterator& node, const char* path)
{
    const size_t length = FindTypeTreeSeperator(path);
    for (TypeTreeIterator child = node.Children(); child; child = child.Next())
    {
        const char* name = child.Name();
        if (strncmp(name, path, length) != 0 || name[length] != '\0')
            continue;
        if (path[length] == '.')
            return FindAttributeInTypeTreeNoArrays(child, path + length + 1);
        return child;
    }
    return TypeTreeIterator();
}

bool ReadString(std::string& result, const uint8_t*& cursor, const uint8_t* end)
{
    const void* zero = memchr(cursor, 0, size_t(end - cursor));
    if (zero == nullptr)
    {
        result.assign(reinterpret_cast<const char*>(cursor), size_t(end - cursor));
        cursor = end;
        return false;
    }
    const uint8_t* stop = static_cast<const uint8_t*>(zero);
    result.assign(reinterpret_cast<const char*>(cursor), size_t(stop - cursor));
    cursor = stop + 1;
    return true;
}
