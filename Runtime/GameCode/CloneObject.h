#pragma once
// Cloning: copies an object, or the whole game-object island around it, into new objects, makes
// every reference inside the copied set point at the copies (references to anything outside stay),
// and awakens the copies as if they had just been loaded. The data is copied by serializing the
// source and deserializing into the clone, so every class with a Transfer is clonable.
//
// The island: a game object clones with all its descendants; a component clones its whole game
// object (and descendants) and returns its own clone; anything else clones alone. The cloned root
// has no father.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"

#include <utility>
#include <vector>

class Transform;

// Source instance ID to clone instance ID, sorted by source ID once the clones exist.
typedef std::vector<std::pair<int, int>> TempRemapTable;

// A CacheWriterBase over a growable list of 256-byte blocks.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static const size_t kBlockSize = 256;
    explicit BlockMemoryCacheWriter(MemLabelIdentifier label);
    ~BlockMemoryCacheWriter() override;

    bool CompleteWriting(size_t length) override;
    void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Length; }

    uint8_t** GetBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }
    void ResizeBlocks(size_t count);

private:
    size_t m_Length = 0;
    int m_LockCount = 0;
    MemLabelIdentifier m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};

// A clone named like the source plus "(Clone)", awakened; null when the awakening destroyed it.
Object* CloneObject(Object& source);
// As CloneObject, with the clone's root transform placed at the world pose before awakening.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// The same without awakening; the caller awakens with AwakeAndActivateClonedObjects(remap).
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation,
                          TempRemapTable& remap);
void AwakeAndActivateClonedObjects(const TempRemapTable& remap);

Object* CloneObjectImpl(Object* source, TempRemapTable& remap);
void CollectAndProduceClonedIsland(Object& source, TempRemapTable& remap);
Transform* CollectAndProduceGameObjectHierarchy(Korvo::GameObject& go, Transform* transform, TempRemapTable& remap);
void CollectAndProduceSingleObject(Object& source, TempRemapTable& remap);
Object* ProduceClone(Object& source);

// Script behaviours (class 114) copy their script reference before the data; installed by the
// script layer.
typedef void (*CopyScriptingDataFunction)(Object& clone, Object& source);
void SetCloneScriptingDataFunction(CopyScriptingDataFunction function);
