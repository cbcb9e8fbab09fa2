// Index
// [SECTION] Byte output
// [SECTION] Type trees
// [SECTION] Byte order of object data
// [SECTION] Objects and references
// [SECTION] The file

#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// [SECTION] Byte output

struct ByteOutput
{
    dynamic_array<uint8_t>& bytes;
    bool swap;
    size_t origin = 0; // alignment is counted from here

    template <class T>
    void Put(T value)
    {
        if (swap)
            SwapEndianBytes(value);
        const size_t at = bytes.size();
        bytes.resize_uninitialized(at + sizeof(T), true);
        memcpy(bytes.data() + at, &value, sizeof(T));
    }
    void PutBytes(const void* data, size_t n)
    {
        const size_t at = bytes.size();
        bytes.resize_uninitialized(at + n, true);
        if (n > 0)
            memcpy(bytes.data() + at, data, n);
    }
    void PutString(const std::string& text) { PutBytes(text.c_str(), text.size() + 1); }
    void PutWords(const uint32_t* words)
    {
        for (int i = 0; i < 4; ++i)
            Put(words[i]);
    }
    void Align(size_t to)
    {
        while ((bytes.size() - origin) % to != 0)
            bytes.push_back(0);
    }
};

void PutBigEndian32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// [SECTION] Type trees

void WriteRecursiveNode(const TypeTree& tree, TypeTreeIterator node, int version, ByteOutput& out)
{
    const TypeTreeNode& n = node.GetNode();
    out.PutString(node.Type().c_str());
    out.PutString(node.Name());
    out.Put(int32_t(n.m_ByteSize));
    if (version == 2)
        out.Put(int32_t(0));
    if (version != 3)
        out.Put(int32_t(n.m_Index));
    out.Put(int32_t(n.m_TypeFlags));
    out.Put(int32_t(n.m_Version));
    if (version != 3)
        out.Put(uint32_t(n.m_MetaFlag));
    int32_t children = 0;
    for (TypeTreeIterator c = node.Children(); c; c = c.Next())
        ++children;
    out.Put(children);
    for (TypeTreeIterator c = node.Children(); c; c = c.Next())
        WriteRecursiveNode(tree, c, version, out);
}

// [SECTION] Byte order of object data

struct DataSwapper
{
    dynamic_array<uint8_t>& bytes;
    size_t position = 0;

    bool Swap(size_t n)
    {
        if (position + n > bytes.size())
            return false;
        std::reverse(bytes.data() + position, bytes.data() + position + n);
        position += n;
        return true;
    }

    bool Node(const TypeTreeIterator& node)
    {
        const TypeTreeNode& n = node.GetNode();
        if (n.IsArray())
        {
            TypeTreeIterator sizeNode = node.Children();
            TypeTreeIterator dataNode = sizeNode ? sizeNode.Next() : TypeTreeIterator();
            if (!dataNode || position + 4 > bytes.size())
                return false;
            int32_t count;
            memcpy(&count, bytes.data() + position, 4);
            if (count < 0 || !Swap(4))
                return false;
            for (int32_t i = 0; i < count; ++i)
                if (!Node(dataNode))
                    return false;
        }
        else if (TypeTreeIterator child = node.Children())
        {
            for (; child; child = child.Next())
                if (!Node(child))
                    return false;
        }
        else if (n.m_ByteSize == 1 || n.m_ByteSize == 2 || n.m_ByteSize == 4 || n.m_ByteSize == 8)
        {
            if (!Swap(size_t(n.m_ByteSize)))
                return false;
        }
        else if (n.m_ByteSize > 0)
        {
            if (position + size_t(n.m_ByteSize) > bytes.size())
                return false;
            position += size_t(n.m_ByteSize);
        }
        if (n.m_MetaFlag & kAlignAfterMetaFlag)
            position = (position + 3) & ~size_t(3);
        return true;
    }
};

// [SECTION] Objects and references

const std::map<int, std::pair<int, int64_t>>* s_References = nullptr;

void WriterInstanceIDToLocal(int instanceID, LocalSerializedObjectIdentifier& out)
{
    out = LocalSerializedObjectIdentifier();
    if (s_References == nullptr || instanceID == 0)
        return;
    auto it = s_References->find(instanceID);
    if (it == s_References->end())
        return;
    out.localSerializedFileIndex = it->second.first;
    out.localIdentifierInFile = it->second.second;
}
}

bool SwapObjectDataByTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& bytes)
{
    if (!tree.Root())
        return false;
    DataSwapper swapper{bytes};
    return swapper.Node(tree.Root()) && swapper.position <= bytes.size();
}

void WriteTypeTree(const TypeTree& tree, int version, bool bigEndian, dynamic_array<uint8_t>& out)
{
    ByteOutput o{out, bigEndian};
    if (version == 10 || version > 11)
    {
        o.Put(uint32_t(tree.GetNodeCount()));
        o.Put(uint32_t(tree.GetStringBuffer().size()));
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        {
            const TypeTreeNode& n = tree.GetNode(i);
            o.Put(n.m_Version);
            o.Put(n.m_Level);
            o.Put(n.m_TypeFlags);
            o.Put(n.m_TypeStrOffset);
            o.Put(n.m_NameStrOffset);
            o.Put(n.m_ByteSize);
            o.Put(n.m_Index);
            o.Put(n.m_MetaFlag);
        }
        o.PutBytes(tree.GetStringBuffer().data(), tree.GetStringBuffer().size());
        return;
    }
    if (tree.Root())
        WriteRecursiveNode(tree, tree.Root(), version, o);
}

SerializedFileWriter::SerializedFileWriter(const SerializedFileWriterOptions& options) : m_Options(options) {}

int SerializedFileWriter::AddExternal(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
    return int(m_Externals.size());
}

void SerializedFileWriter::SetTypeHashes(int typeID, const uint32_t scriptID[4], const uint32_t typeHash[4])
{
    std::vector<uint32_t>& words = m_TypeHashes[typeID];
    words.assign(scriptID, scriptID + 4);
    words.insert(words.end(), typeHash, typeHash + 4);
}

int SerializedFileWriter::AddScriptType(int localFileIndex, int64_t pathID)
{
    m_ScriptTypes.push_back(SerializedFile::ScriptType{localFileIndex, pathID});
    return int(m_ScriptTypes.size()) - 1;
}

void SerializedFileWriter::MapExternalObject(int instanceID, int localFileIndex, int64_t pathID)
{
    m_References[instanceID] = {localFileIndex, pathID};
}

void SerializedFileWriter::AddObject(Object& object, int64_t pathID, int scriptTypeIndex, uint8_t flag)
{
    m_References[object.GetInstanceID()] = {0, pathID};
    // An object of a script type is a type of its own (a negative ID, its own tree): script
    // components of different classes share a class ID but not their fields.
    const int typeID = scriptTypeIndex >= 0 && m_Options.version >= 11 ? -1 - scriptTypeIndex : object.GetClassID();
    m_Objects.push_back(PendingObject{pathID, &object, object.GetClassID(), typeID, dynamic_array<uint8_t>(), scriptTypeIndex, flag});
}

void SerializedFileWriter::AddObjectData(int64_t pathID, int classID, int typeID, const dynamic_array<uint8_t>& bytes,
                                         int scriptTypeIndex, uint8_t flag)
{
    m_Objects.push_back(PendingObject{pathID, nullptr, classID, typeID, bytes, scriptTypeIndex, flag});
}

void SerializedFileWriter::SetTypeTree(int typeID, const TypeTree& tree)
{
    m_TypeTrees.erase(typeID);
    m_TypeTrees.emplace(typeID, tree);
}

bool SerializedFileWriter::ProduceObjectData(PendingObject& pending)
{
    Object& object = *pending.object;
    auto tree = m_TypeTrees.find(pending.typeID);
    if (tree == m_TypeTrees.end())
    {
        tree = m_TypeTrees.emplace(pending.typeID, TypeTree(kMemTypeTree)).first;
        GenerateTypeTree(object, &tree->second, m_Options.writeFlags | kSerializedFileTransfer);
    }
    // A class without a serialized form leaves the root node unnamed: its file could not be read back.
    if (!tree->second.HasValidStrings())
    {
        ErrorString(Format("Serialized file writer: a '%s' has no serialized form.", object.GetClassName()));
        return false;
    }
    pending.bytes.clear();
    MemoryCacheWriter cacher(pending.bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(m_Options.writeFlags | kSerializedFileTransfer, BuildTargetSelection()).InitWrite(cacher);
    object.VirtualRedirectTransfer(writer);
    const size_t end = writer.GetCachedWriter().GetPosition();
    if (!writer.GetCachedWriter().CompleteWriting() || pending.bytes.size() < end)
        return false;
    pending.bytes.resize_uninitialized(end);
    if (m_Options.bigEndian && !SwapObjectDataByTypeTree(tree->second, pending.bytes))
    {
        ErrorString(Format("Serialized file writer: the data of a '%s' does not follow its type tree.",
                           object.GetClassName()));
        return false;
    }
    return true;
}

// [SECTION] The file

bool SerializedFileWriter::Write(dynamic_array<uint8_t>& out)
{
    const int version = m_Options.version;
    if (version < 2 || version > kCurrentSerializeVersion)
    {
        ErrorString(Format("Serialized file writer: version %d is not supported.", version));
        return false;
    }

    // Object data, with references in file form.
    s_References = &m_References;
    SerializedObjectIdentifierHooks hooks;
    hooks.instanceIDToLocal = &WriterInstanceIDToLocal;
    SetSerializedObjectIdentifierHooks(hooks);
    bool ok = true;
    for (PendingObject& pending : m_Objects)
        if (pending.object != nullptr && !ProduceObjectData(pending))
            ok = false;
    s_References = nullptr;
    InstallPersistentManagerIdentifierHooks();
    if (!ok)
    {
        ErrorString("Serialized file writer: an object could not be written.");
        return false;
    }

    std::vector<PendingObject*> objects;
    for (PendingObject& pending : m_Objects)
        objects.push_back(&pending);
    std::stable_sort(objects.begin(), objects.end(),
                     [](const PendingObject* a, const PendingObject* b) { return a->pathID < b->pathID; });

    // Object data block; byte starts are relative to where it will lie.
    dynamic_array<uint8_t> data(kMemSerialization);
    std::vector<uint32_t> starts;
    for (PendingObject* pending : objects)
    {
        while (data.size() % 8 != 0)
            data.push_back(0);
        starts.push_back(uint32_t(data.size()));
        const size_t at = data.size();
        data.resize_uninitialized(at + pending->bytes.size(), true);
        if (!pending->bytes.empty())
            memcpy(data.data() + at, pending->bytes.data(), pending->bytes.size());
    }

    // Metadata.
    dynamic_array<uint8_t> metadata(kMemSerialization);
    ByteOutput m{metadata, m_Options.bigEndian};
    if (version < 9)
    {
        metadata.push_back(m_Options.bigEndian ? 1 : 0);
        m.origin = 1;
    }
    if (version >= 7)
        m.PutString(m_Options.engineVersion);
    if (version >= 8)
        m.Put(int32_t(m_Options.targetPlatform));

    std::vector<int> typeIDs;
    for (PendingObject* pending : objects)
        if (std::find(typeIDs.begin(), typeIDs.end(), pending->typeID) == typeIDs.end())
            typeIDs.push_back(pending->typeID);
    const bool withTrees = m_Options.typeTrees;
    if (withTrees)
        for (int typeID : typeIDs)
            if (m_TypeTrees.find(typeID) == m_TypeTrees.end())
            {
                ErrorString(Format("Serialized file writer: type %d has no type tree.", typeID));
                return false;
            }
    if (version >= 13)
    {
        m.Put(uint8_t(withTrees ? 1 : 0));
        m.Put(int32_t(typeIDs.size()));
    }
    else
        m.Put(int32_t(withTrees ? typeIDs.size() : 0));
    if (version >= 13 || withTrees)
    {
        for (int typeID : typeIDs)
        {
            m.Put(int32_t(typeID));
            if (version >= 13)
            {
                std::vector<uint32_t> hashes(8, 0);
                auto stored = m_TypeHashes.find(typeID);
                if (stored != m_TypeHashes.end())
                    hashes = stored->second;
                if (IsTypeIDScript(typeID))
                    m.PutWords(hashes.data());
                m.PutWords(hashes.data() + 4);
            }
            if (withTrees)
            {
                WriteTypeTree(m_TypeTrees.find(typeID)->second, version, m_Options.bigEndian, metadata);
            }
        }
    }
    if (version >= 7 && version <= 13)
        m.Put(int32_t(0));

    const uint32_t objectBase = version >= 9 ? 0 : 20;
    m.Put(int32_t(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const PendingObject& pending = *objects[i];
        if (version >= 14)
        {
            m.Align(4);
            m.Put(int64_t(pending.pathID));
        }
        else
            m.Put(int32_t(pending.pathID));
        m.Put(uint32_t(objectBase + starts[i]));
        m.Put(uint32_t(pending.bytes.size()));
        m.Put(int32_t(pending.typeID));
        m.Put(uint16_t(pending.classID));
        m.Put(int16_t(version >= 11 ? pending.scriptTypeIndex : 0));
        if (version >= 15)
            m.Put(pending.flag);
    }
    if (version >= 11)
    {
        m.Put(int32_t(m_ScriptTypes.size()));
        for (const SerializedFile::ScriptType& script : m_ScriptTypes)
        {
            m.Put(int32_t(script.localFileIndex));
            if (version >= 14)
            {
                m.Align(4);
                m.Put(int64_t(script.pathID));
            }
            else
                m.Put(int32_t(script.pathID));
        }
    }
    m.Put(int32_t(m_Externals.size()));
    for (const FileIdentifier& external : m_Externals)
    {
        if (version >= 6)
            m.PutString("");
        if (version >= 5)
        {
            m.PutWords(external.guid.data);
            m.Put(int32_t(external.type));
        }
        m.PutString(external.pathName);
    }
    if (version >= 5)
        m.PutString(m_Options.userInformation);

    // Header, then the blocks in the version's order.
    out.clear();
    out.resize_initialized(20, 0);
    uint32_t dataOffset = 0;
    if (version >= 9)
    {
        const size_t afterMetadata = 20 + metadata.size();
        dataOffset = uint32_t((afterMetadata + 15) & ~size_t(15));
        out.insert(out.end(), metadata.begin(), metadata.end());
        out.resize_initialized(dataOffset, 0);
        out.insert(out.end(), data.begin(), data.end());
        out[16] = m_Options.bigEndian ? 1 : 0;
    }
    else
    {
        out.insert(out.end(), data.begin(), data.end());
        out.insert(out.end(), metadata.begin(), metadata.end());
    }
    PutBigEndian32(out.data(), uint32_t(metadata.size()));
    PutBigEndian32(out.data() + 4, uint32_t(out.size()));
    PutBigEndian32(out.data() + 8, uint32_t(version));
    PutBigEndian32(out.data() + 12, dataOffset);
    return true;
}

bool SerializedFileWriter::WriteToFile(const std::string& path)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    if (!Write(bytes))
        return false;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        ErrorString(Format("Serialized file writer: cannot create '%s'.", path.c_str()));
        return false;
    }
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = fclose(file) == 0;
    if (!written || !closed)
        ErrorString(Format("Serialized file writer: writing '%s' failed.", path.c_str()));
    return written && closed;
}
