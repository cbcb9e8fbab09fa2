#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <algorithm>
#include <cstring>

using Korvo::Component;
using Korvo::GameObject;

namespace
{
CopyScriptingDataFunction s_CopyScriptingData = nullptr;
const TransferInstructionFlags kCloneWriteFlags = kCopyObjectTransfer;
const TransferInstructionFlags kCloneReadFlags = kCopyObjectTransfer | 0x10000000;

int LookUp(const TempRemapTable& remap, int sourceID)
{
    auto it = std::lower_bound(remap.begin(), remap.end(), std::make_pair(sourceID, INT32_MIN));
    return it != remap.end() && it->first == sourceID ? it->second : 0;
}

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& remap) : m_Remap(remap) {}
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        const int clone = LookUp(m_Remap, instanceID);
        return clone != 0 ? clone : instanceID;
    }

private:
    const TempRemapTable& m_Remap;
};

void Record(TempRemapTable& remap, Object& source, Object& clone)
{
    remap.emplace_back(source.GetInstanceID(), clone.GetInstanceID());
}

std::string CloneName(Object& clone)
{
    return std::string(clone.GetName()) + "(Clone)";
}
}

void SetCloneScriptingDataFunction(CopyScriptingDataFunction function)
{
    s_CopyScriptingData = function;
}

// [SECTION] Block writer

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelIdentifier label) : m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
        free_alloc_internal(m_Blocks[i], m_Label);
    const size_t old = m_Blocks.size();
    if (count < old)
    {
        m_Blocks.resize_uninitialized(count);
        return;
    }
    m_Blocks.resize_uninitialized(count, true);
    for (size_t i = old; i < count; ++i)
        m_Blocks[i] = static_cast<uint8_t*>(KORVO_MALLOC_ALIGNED(m_Label, kBlockSize, 16));
}

void BlockMemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    if (block + 1 > m_Blocks.size())
        ResizeBlocks(block + 1);
    *begin = m_Blocks[block];
    *end = m_Blocks[block] + kBlockSize;
    ++m_LockCount;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t length)
{
    m_Length = length;
    ResizeBlocks(length / kBlockSize + 1);
    return true;
}

// [SECTION] Producing the island

Object* ProduceClone(Object& source)
{
    Object* clone = Object::Produce(source.GetClassID(), 0, source.GetMemoryLabel(), kCreateObjectDefaultNoLock);
    if (clone != nullptr && clone->IsDerivedFrom(kScriptBehaviourClassID) && s_CopyScriptingData != nullptr)
        s_CopyScriptingData(*clone, source);
    return clone;
}

void CollectAndProduceSingleObject(Object& source, TempRemapTable& remap)
{
    if (Object* clone = ProduceClone(source))
        Record(remap, source, *clone);
}

Transform* CollectAndProduceGameObjectHierarchy(GameObject& go, Transform* transform, TempRemapTable& remap)
{
    GameObject* clone = static_cast<GameObject*>(
        Object::Produce(GameObject::GetClassIDStatic(), 0, go.GetMemoryLabel(), kCreateObjectDefaultNoLock));
    if (clone == nullptr)
        return nullptr;
    Record(remap, go, *clone);
    go.CopyProperties(*clone);

    GameObject::Container& components = clone->GetComponentContainerInternal();
    components.reserve(size_t(go.GetComponentCount()));
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* source = go.GetComponentPtrAtIndex(i);
        if (source == nullptr)
            continue;
        Object* produced = ProduceClone(*source);
        if (produced == nullptr)
            continue;
        Component* component = static_cast<Component*>(produced);
        Korvo::ComponentPair pair;
        pair.typeID = go.GetComponentClassIDAtIndex(i);
        pair.component = component;
        components.push_back(pair);
        component->m_GameObject = clone;
        Record(remap, *source, *component);
    }

    if (transform == nullptr)
        return nullptr;
    Transform* cloneTransform = static_cast<Transform*>(clone->QueryComponentTransform());
    if (cloneTransform == nullptr)
        return nullptr;
    cloneTransform->CopyTRSNoNotification(*transform);
    Transform::TransformComList& children = cloneTransform->GetChildrenInternal();
    children.reserve(size_t(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform& child = transform->GetChild(i);
        if (child.GetGameObjectPtr() == nullptr)
            continue;
        if (Transform* childClone = CollectAndProduceGameObjectHierarchy(child.GetGameObject(), &child, remap))
        {
            childClone->SetFatherInternal(cloneTransform);
            children.push_back(childClone);
        }
    }
    return cloneTransform;
}

void CollectAndProduceClonedIsland(Object& source, TempRemapTable& remap)
{
    remap.reserve(64);
    GameObject* root = nullptr;
    if (source.IsDerivedFrom(GameObject::GetClassIDStatic()))
        root = static_cast<GameObject*>(&source);
    else if (source.IsDerivedFrom(Component::GetClassIDStatic()))
        root = static_cast<Component&>(source).GetGameObjectPtr();

    LockObjectCreation();
    if (root != nullptr)
        CollectAndProduceGameObjectHierarchy(*root, static_cast<Transform*>(root->QueryComponentTransform()), remap);
    else
        CollectAndProduceSingleObject(source, remap);
    UnlockObjectCreation();
    std::sort(remap.begin(), remap.end());
}

// [SECTION] Copying the data

Object* CloneObjectImpl(Object* source, TempRemapTable& remap)
{
    if (source == nullptr)
        return nullptr;
    CollectAndProduceClonedIsland(*source, remap);

    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(remap);
    for (const std::pair<int, int>& pair : remap)
    {
        Object* from = Object::IDToPointer(pair.first);
        Object* to = Object::IDToPointer(pair.second);
        if (from == nullptr || to == nullptr)
            continue;
        const ClassIDType classID = from->GetClassID();
        if (classID == GameObject::GetClassIDStatic() || classID == Transform::GetClassIDStatic())
            continue;

        StreamedBinaryWrite<false> writer;
        writer.Init(kCloneWriteFlags, BuildTargetSelection()).InitWrite(blocks);
        from->VirtualRedirectTransfer(writer);
        const size_t length = writer.GetCachedWriter().GetPosition();
        writer.GetCachedWriter().CompleteWriting();

        MemoryCacherReadBlocks cacher(blocks.GetBlocks(), length, BlockMemoryCacheWriter::kBlockSize);
        StreamedBinaryRead<false> reader(kCloneReadFlags, to->GetMemoryLabel());
        reader.GetCachedReader().InitRead(cacher, 0, length);
        to->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        if (reader.HasError())
            ErrorStringObjectID("Cloning could not copy the object's data.", pair.second);

        RemapPPtrTransfer remapper(kCloneWriteFlags, true);
        remapper.SetGenerateIDFunctor(&functor);
        to->VirtualRedirectTransfer(remapper);
    }
    return Object::IDToPointer(LookUp(remap, source->GetInstanceID()));
}

// [SECTION] Naming, placing and awakening

void AwakeAndActivateClonedObjects(const TempRemapTable& remap)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(unsigned(remap.size()));
    for (const std::pair<int, int>& pair : remap)
        if (Object* clone = Object::IDToPointer(pair.second))
        {
            clone->SetHideFlags(0);
            queue.Add(*clone);
        }
    queue.AwakeFromLoad(AwakeFromLoadMode(4), false);
}

namespace
{
// The clone after its awakening, or null when its own Awake (or another's) destroyed it.
Object* AwakenAndResolve(Object* clone, const TempRemapTable& remap)
{
    const int instanceID = clone != nullptr ? clone->GetInstanceID() : 0;
    AwakeAndActivateClonedObjects(remap);
    return clone != nullptr ? Object::IDToPointer(instanceID) : nullptr;
}
}

Object* CloneObject(Object& source)
{
    TempRemapTable remap;
    Object* clone = CloneObjectImpl(&source, remap);
    if (clone != nullptr)
        clone->SetName(CloneName(*clone).c_str());
    return AwakenAndResolve(clone, remap);
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& remap)
{
    Object* clone = CloneObjectImpl(&source, remap);
    if (clone == nullptr)
        return nullptr;
    GameObject* go = nullptr;
    if (clone->IsDerivedFrom(Component::GetClassIDStatic()))
        go = static_cast<Component*>(clone)->GetGameObjectPtr();
    else if (clone->IsDerivedFrom(GameObject::GetClassIDStatic()))
        go = static_cast<GameObject*>(clone);
    Transform* transform = go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
    clone->SetName(CloneName(*clone).c_str());
    if (transform != nullptr)
    {
        if (transform->GetClassID() == 224)
            transform->AwakeFromLoad(kDefaultAwakeFromLoad);
        transform->SetPosition(position);
        transform->SetRotationSafe(rotation);
    }
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable remap;
    Object* clone = InstantiateObject(source, position, rotation, remap);
    return AwakenAndResolve(clone, remap);
}
