// Index
// [SECTION] Byte cursor over the metadata
// [SECTION] Opening: header and metadata
// [SECTION] Legacy script references and class remapping
// [SECTION] Queries
// [SECTION] Reading one object

#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/FileCacherRead.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

const char kSerializedFileEngineVersion[] = "5.3.6p1";

namespace
{
ScriptClassNameQuery s_ScriptClassNameQuery = nullptr;

// Serves caller-owned memory in fixed blocks.
class MemoryRangeCacher : public CacheReaderBase
{
public:
    static constexpr size_t kBlockSize = 4096;
    MemoryRangeCacher(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}

    bool DirectRead(void* data, size_t position, size_t size) override
    {
        if (position > m_Size || m_Size - position < size)
        {
            memset(data, 0, size);
            return false;
        }
        if (size > 0)
            memcpy(data, m_Bytes + position, size);
        return true;
    }
    bool LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override
    {
        static uint8_t s_Empty[4];
        const size_t start = block * kBlockSize;
        if (m_Bytes == nullptr || start >= m_Size)
        {
            *begin = *end = s_Empty;
            return m_Bytes != nullptr || m_Size == 0;
        }
        *begin = const_cast<uint8_t*>(m_Bytes) + start;
        *end = *begin + std::min(kBlockSize, m_Size - start);
        return true;
    }
    void UnlockCacheBlock(size_t) override {}
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Size; }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Bytes); }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
};

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// [SECTION] Byte cursor over the metadata

// Every read is bounds-checked; the first failure sticks and makes every later read fail.
struct MetadataCursor
{
    const uint8_t* begin;
    const uint8_t* cursor;
    const uint8_t* end;
    bool swap;
    bool ok = true;

    template <class T>
    bool Read(T& value)
    {
        if (!ok || end - cursor < ptrdiff_t(sizeof(T)))
            return ok = false;
        memcpy(&value, cursor, sizeof(T));
        cursor += sizeof(T);
        if (swap)
            SwapEndianBytes(value);
        return true;
    }
    bool ReadBytes(void* data, size_t n)
    {
        if (!ok || size_t(end - cursor) < n)
            return ok = false;
        if (n > 0)
            memcpy(data, cursor, n);
        cursor += n;
        return true;
    }
    bool ReadWords(uint8_t* data16)
    {
        uint32_t words[4];
        for (uint32_t& w : words)
            if (!Read(w))
                return false;
        memcpy(data16, words, 16);
        return true;
    }
    bool ReadCString(std::string& out)
    {
        if (!ok || cursor == end)
            return ok = false;
        const void* nul = memchr(cursor, 0, size_t(end - cursor));
        if (nul == nullptr)
            return ok = false;
        out.assign(reinterpret_cast<const char*>(cursor), size_t(static_cast<const uint8_t*>(nul) - cursor));
        cursor = static_cast<const uint8_t*>(nul) + 1;
        return true;
    }
    bool Align4()
    {
        const size_t offset = size_t(cursor - begin);
        const size_t pad = (4 - (offset & 3)) & 3;
        if (size_t(end - cursor) < pad)
            return ok = false;
        cursor += pad;
        return true;
    }
};

bool EngineVersionAccepted(const std::string& version)
{
    const size_t lineFeed = version.find('\n');
    if (lineFeed != std::string::npos)
        return version.compare(lineFeed + 1, std::string::npos, "2") == 0;
    return version == kSerializedFileEngineVersion;
}
}

void SetSerializedFileScriptClassNameQuery(ScriptClassNameQuery query)
{
    s_ScriptClassNameQuery = query;
}

SerializedFile::SerializedFile() : m_MemLabel(kMemBaseObject) {}

SerializedFile::~SerializedFile()
{
    for (ResourceImage*& image : m_ResourceImages.resourceImages)
    {
        delete image;
        image = nullptr;
    }
}

void SerializedFile::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

// [SECTION] Opening: header and metadata

int SerializedFile::InitializeRead(const std::string& path, ResourceImageGroup& resourceImages, size_t cacheSize,
                                   int cacheCount, TransferInstructionFlags options, uint64_t readOffset,
                                   uint64_t endPosition)
{
    m_Path = path;
    m_Cacher.reset(new FileCacherRead(path, cacheSize, size_t(cacheCount > 0 ? cacheCount : 2)));
    m_ReadOffset = readOffset;
    m_EndPosition = endPosition == 0xFFFFFFFF ? m_Cacher->GetFileLength() : endPosition;
    m_EndPosition = std::min<uint64_t>(m_EndPosition, m_Cacher->GetFileLength());
    for (int i = 0; i < kNbResourceImages; ++i)
    {
        m_ResourceImages.resourceImages[i] = resourceImages.resourceImages[i];
        resourceImages.resourceImages[i] = nullptr;
    }
    m_Options = options | 0x100;
    return ReadHeader();
}

int SerializedFile::InitializeReadFromMemory(const std::string& name, const uint8_t* bytes, size_t size,
                                             TransferInstructionFlags options)
{
    m_Path = name;
    m_Cacher.reset(new MemoryRangeCacher(bytes, size));
    m_ReadOffset = 0;
    m_EndPosition = size;
    m_Options = options | 0x100;
    return ReadHeader();
}

int SerializedFile::ReadHeader()
{
    const uint64_t available = m_EndPosition > m_ReadOffset ? m_EndPosition - m_ReadOffset : 0;
    if (available < 20)
        return kSerializedFileLoadError;
    uint8_t header[20];
    if (!m_Cacher->DirectRead(header, size_t(m_ReadOffset), 20))
        return kSerializedFileLoadError;
    const uint32_t metadataSize = ReadBigEndian32(header);
    const uint32_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t version = ReadBigEndian32(header + 8);
    const uint32_t dataOffset = ReadBigEndian32(header + 12);
    if (metadataSize == 0xFFFFFFFF || version == 1)
        return kSerializedFileLoadError;
    if (version > uint32_t(kCurrentSerializeVersion))
        return kSerializedFileLoadNewer;
    m_Version = int(version);

    uint64_t metadataStart, metadataLength, objectDataOffset, objectDataEnd;
    uint8_t endianness;
    if (version >= 9)
    {
        if (dataOffset > fileSize || fileSize > available || fileSize == 0 || fileSize == 0xFFFFFFFF)
            return kSerializedFileLoadError;
        endianness = header[16];
        metadataStart = 20;
        metadataLength = metadataSize;
        if (metadataStart + metadataLength > fileSize)
            return kSerializedFileLoadError;
        objectDataOffset = dataOffset;
        objectDataEnd = fileSize;
    }
    else
    {
        if (metadataSize == 0 || metadataSize > fileSize || fileSize > available)
            return kSerializedFileLoadError;
        if (!m_Cacher->DirectRead(&endianness, size_t(m_ReadOffset + fileSize - metadataSize), 1))
            return kSerializedFileLoadError;
        metadataStart = uint64_t(fileSize) - metadataSize + 1;
        metadataLength = metadataSize - 1;
        objectDataOffset = 0;
        objectDataEnd = uint64_t(fileSize) - metadataSize;
    }
    if (endianness > 1)
        return kSerializedFileLoadError;
    m_BigEndian = endianness == 1;

    dynamic_array<uint8_t> metadata(kMemSerialization);
    metadata.resize_uninitialized(size_t(metadataLength));
    if (metadata.size() != metadataLength)
        return kSerializedFileLoadError;
    if (metadataLength > 0 && !m_Cacher->DirectRead(metadata.data(), size_t(m_ReadOffset + metadataStart), size_t(metadataLength)))
        return kSerializedFileLoadError;
    if (!ParseMetadata(metadata.data(), metadata.data() + metadata.size(), objectDataOffset, objectDataEnd))
        return kSerializedFileLoadError;

    if (m_Version <= 10 && !ReadLegacyScriptReferences())
        return kSerializedFileLoadError;
    RemapClassIDs();
    return kSerializedFileLoadSuccess;
}

bool SerializedFile::ParseMetadata(const uint8_t* begin, const uint8_t* end, uint64_t dataOffset, uint64_t dataEnd)
{
    MetadataCursor in{begin, begin, end, m_BigEndian};
    const int version = m_Version;

    if (version >= 7 && !in.ReadCString(m_EngineVersion))
        return false;
    if (version >= 8)
    {
        int32_t platform;
        if (!in.Read(platform))
            return false;
        m_TargetPlatform = platform;
        if (platform != kSerializedFileTargetPlatform)
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is "
                               "not compatible with this platform.\nPlease make sure to build AssetBundles using the "
                               "build target platform that it is used by.\nFile's Build target is: %d\n",
                               platform));
            return false;
        }
    }

    uint8_t typeTreeFlag = 0;
    if (version >= 13 && !in.Read(typeTreeFlag))
        return false;
    int32_t typeCount;
    if (!in.Read(typeCount) || typeCount < 0)
        return false;
    m_HasTypeTrees = version >= 13 ? typeTreeFlag != 0 : typeCount > 0;
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t typeID;
        if (!in.Read(typeID))
            return false;
        Type& type = m_Types[typeID];
        if (version >= 13)
        {
            if (IsTypeIDScript(typeID) && !in.ReadWords(type.scriptID))
                return false;
            if (!in.ReadWords(type.typeHash))
                return false;
        }
        if (version < 13 || typeTreeFlag != 0)
        {
            type.tree.reset(new TypeTree(kMemTypeTree));
            if (!ReadTypeTree(*type.tree, in.cursor, end, version, m_BigEndian))
                return false;
        }
    }

    if (version >= 7 && version <= 13)
    {
        int32_t skipped;
        if (!in.Read(skipped))
            return false;
    }

    int32_t objectCount;
    if (!in.Read(objectCount) || objectCount < 0)
        return false;
    const size_t entrySize = version >= 15 ? 25 : version == 14 ? 24 : 20;
    if (uint64_t(objectCount) * entrySize > uint64_t(end - in.cursor))
        return false;
    m_Objects.reserve(size_t(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        int64_t pathID;
        if (version >= 14)
        {
            if (!in.Align4() || !in.Read(pathID))
                return false;
        }
        else
        {
            int32_t pathID32;
            if (!in.Read(pathID32))
                return false;
            pathID = pathID32;
        }
        ObjectInfo info;
        uint16_t classID;
        int16_t scriptTypeIndex = -1;
        if (!in.Read(info.byteStart) || !in.Read(info.byteSize) || !in.Read(info.typeID) || !in.Read(classID))
            return false;
        if (!in.Read(scriptTypeIndex))
            return false;
        info.classID = int16_t(classID);
        info.scriptTypeIndex = version >= 11 ? scriptTypeIndex : int16_t(-1);
        if (version >= 15 && !in.Read(info.flag))
            return false;
        const uint64_t start = dataOffset + info.byteStart;
        const uint64_t stop = start + info.byteSize;
        if (stop > 0xFFFFFFFFull || stop > dataEnd)
            return false;
        info.byteStart = uint32_t(start);
        m_Objects.emplace_back(pathID, info);
    }

    if (version >= 11)
    {
        int32_t scriptCount;
        if (!in.Read(scriptCount) || scriptCount < 0 || uint64_t(scriptCount) * 8 > uint64_t(end - in.cursor))
            return false;
        m_ScriptTypes.resize(size_t(scriptCount));
        for (ScriptType& script : m_ScriptTypes)
        {
            if (!in.Read(script.localFileIndex))
                return false;
            if (version >= 14)
            {
                if (!in.Align4() || !in.Read(script.pathID))
                    return false;
            }
            else
            {
                int32_t pathID32;
                if (!in.Read(pathID32))
                    return false;
                script.pathID = pathID32;
            }
        }
    }

    int32_t externalCount;
    if (!in.Read(externalCount) || externalCount < 0 || uint64_t(externalCount) > uint64_t(end - in.cursor))
        return false;
    for (int32_t i = 0; i < externalCount; ++i)
    {
        FileIdentifier external;
        std::string discarded;
        if (version >= 6 && !in.ReadCString(discarded))
            return false;
        if (version >= 5)
        {
            uint8_t guid[16];
            if (!in.ReadWords(guid) || !in.Read(external.type))
                return false;
            memcpy(external.guid.data, guid, 16);
        }
        if (!in.ReadCString(external.pathName))
            return false;
        m_Externals.push_back(std::move(external));
    }
    if (version >= 5)
    {
        std::string userInformation;
        if (!in.ReadCString(userInformation))
            return false;
    }

    if (!m_Objects.empty() && !m_HasTypeTrees && (m_Options & kIgnoreSerializedFileVersion) == 0 &&
        !EngineVersionAccepted(m_EngineVersion))
    {
        ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                           m_Path.c_str(), kSerializedFileEngineVersion, m_EngineVersion.c_str()));
        return false;
    }
    return true;
}

// [SECTION] Legacy script references and class remapping

bool SerializedFile::ReadLegacyScriptReferences()
{
    for (auto& entry : m_Objects)
    {
        ObjectInfo& info = entry.second;
        if (info.classID != kScriptBehaviourClassID)
            continue;
        const TypeTree* tree = GetTypeTree(entry.first);
        TypeTreeIterator child = tree != nullptr && tree->Root() ? tree->Root().Children() : TypeTreeIterator();
        uint64_t offset = 0;
        bool found = false;
        for (; child; child = child.Next())
        {
            const TypeTreeNode& node = child.GetNode();
            if (strcmp(child.Name(), "m_Script") == 0)
            {
                found = true;
                break;
            }
            if (node.m_ByteSize < 0)
                break;
            offset += uint64_t(node.m_ByteSize);
            if (node.m_MetaFlag & kAlignAfterMetaFlag)
                offset = (offset + 3) & ~uint64_t(3);
        }
        if (!found)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        // The reference is read where the tree puts it, which must still lie inside the file.
        const uint64_t position = m_ReadOffset + info.byteStart + offset;
        int32_t reference[2];
        if (offset > m_EndPosition || position + 8 > m_EndPosition ||
            !m_Cacher->DirectRead(reference, size_t(position), 8))
        {
            ErrorString("Script extraction failure");
            return false;
        }
        if (m_BigEndian)
        {
            SwapEndianBytes(reference[0]);
            SwapEndianBytes(reference[1]);
        }
        size_t index = 0;
        while (index < m_ScriptTypes.size() &&
               (m_ScriptTypes[index].localFileIndex != reference[0] || m_ScriptTypes[index].pathID != int64_t(reference[1])))
            ++index;
        if (index == m_ScriptTypes.size())
        {
            if (index >= 0x7FFF)
            {
                ErrorString("Script extraction failure");
                return false;
            }
            m_ScriptTypes.push_back(ScriptType{reference[0], int64_t(reference[1])});
        }
        info.scriptTypeIndex = int16_t(index);
    }
    return true;
}

void SerializedFile::RemapClassIDs()
{
    static const KorvoGUIDWords kDefaultResourcesGUID = {{0, 0, 14, 0}};
    for (auto& entry : m_Objects)
    {
        ObjectInfo& info = entry.second;
        switch (info.classID)
        {
        case kScriptBehaviourClassID:
            if (const ScriptType* script = FindScriptType(info.scriptTypeIndex))
            {
                if (script->localFileIndex >= 1 && script->pathID == 12000)
                {
                    const FileIdentifier& external = m_Externals[size_t(script->localFileIndex - 1)];
                    if (external.guid == kDefaultResourcesGUID ||
                        external.pathName == "library/korvo default resources")
                    {
                        info.classID = 218;
                        info.scriptTypeIndex = -1;
                    }
                }
            }
            break;
        case 241: info.classID = 240; break;
        case 243: info.classID = 273; break;
        case 245: info.classID = 272; break;
        case 1012: info.classID = 1011; break;
        default: break;
        }
    }
}

// [SECTION] Queries

const SerializedFile::ObjectInfo* SerializedFile::FindObject(int64_t pathID) const
{
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                               [](const std::pair<int64_t, ObjectInfo>& e, int64_t id) { return e.first < id; });
    return it != m_Objects.end() && it->first == pathID ? &it->second : nullptr;
}

SerializedFile::ObjectInfo* SerializedFile::FindObject(int64_t pathID)
{
    return const_cast<ObjectInfo*>(static_cast<const SerializedFile*>(this)->FindObject(pathID));
}

const SerializedFile::ScriptType* SerializedFile::FindScriptType(int index) const
{
    if (index < 0 || size_t(index) >= m_ScriptTypes.size())
        return nullptr;
    const ScriptType& script = m_ScriptTypes[size_t(index)];
    return script.localFileIndex >= 0 && size_t(script.localFileIndex) <= m_Externals.size() ? &script : nullptr;
}

int SerializedFile::GetClassID(int64_t pathID) const
{
    const ObjectInfo* info = FindObject(pathID);
    return info != nullptr ? info->classID : -1;
}

const TypeTree* SerializedFile::GetTypeTree(int64_t pathID) const
{
    const ObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return nullptr;
    auto it = m_Types.find(info->typeID);
    return it != m_Types.end() ? it->second.tree.get() : nullptr;
}

void SerializedFile::GetAllFileIDs(dynamic_array<int64_t>& out) const
{
    for (const auto& entry : m_Objects)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(entry.second.classID);
        if (rtti != nullptr && rtti->factory != nullptr)
            out.push_back(entry.first);
    }
}

bool SerializedFile::GetProduceData(int64_t pathID, int& classID, LocalSerializedObjectIdentifier& script,
                                    MemLabelIdentifier& label) const
{
    const ObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return false;
    classID = info->classID;
    script = LocalSerializedObjectIdentifier();
    script.localSerializedFileIndex = -1;
    if (const ScriptType* type = FindScriptType(info->scriptTypeIndex))
    {
        script.localSerializedFileIndex = type->localFileIndex;
        script.localIdentifierInFile = type->pathID;
    }
    label = m_MemLabel;
    return true;
}

void SerializedFile::AddExternalRef(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
}

// [SECTION] Reading one object

void SerializedFile::Type::CompareAgainstNewType(const TypeTree* currentTree)
{
    equalState = tree != nullptr && currentTree != nullptr && tree->Root() && currentTree->Root() &&
                         IsStreamedBinaryCompatible(tree->Root(), currentTree->Root())
                     ? 0
                     : 1;
}

void OutOfBoundsReadingError(int classID, int expectedSize, int readSize, Object& object)
{
    if (classID == kScriptBehaviourClassID)
    {
        std::string description = "script unknown or not yet loaded";
        if (s_ScriptClassNameQuery != nullptr)
            if (const char* name = s_ScriptClassNameQuery(object))
                description = Format("probably %s?", name);
        ErrorString(Format("A script behaviour (%s) has a different serialization layout when loading. (Read %d "
                           "bytes but expected %d bytes)\nDid you #ifdef KORVO_EDITOR a section of your serialized "
                           "properties in any of your scripts?",
                           description.c_str(), readSize, expectedSize));
    }
    else
        ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                           Object::ClassIDToString(classID), readSize, expectedSize));
}

void SerializedFile::ReadObject(int64_t pathID, int creationMode, bool isPersistent, const TypeTree** storedTypeTree,
                                bool* readThroughTypeTree, Object& object)
{
    if (readThroughTypeTree != nullptr)
        *readThroughTypeTree = false;
    const ObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return;
    Type& type = m_Types[info->typeID];

    if (m_HasTypeTrees && info->typeID == object.GetClassID() && type.equalState == -1)
    {
        TypeTree current(kMemTypeTree);
        GenerateTypeTree(object, &current, m_Options | 0x2000);
        type.CompareAgainstNewType(&current);
    }

    object.SetIsPersistent(isPersistent);

    TransferInstructionFlags flags = m_Options | kSerializedFileTransfer;
    if (m_BigEndian)
        flags |= kSwapByteOrderTransfer;
    if (creationMode == kCreateObjectFromNonMainThread)
        flags |= kLoadingThreadTransfer;
    const size_t position = size_t(m_ReadOffset + info->byteStart);
    const size_t size = info->byteSize;

    if (type.tree != nullptr && type.equalState != 0 && type.tree->Root())
    {
        SafeBinaryRead reader;
        reader.Init(type.tree->Root(), position, size, flags, object.GetMemoryLabel()).InitRead(*m_Cacher, position, size);
        object.Reset();
        object.VirtualRedirectTransfer(reader);
        const size_t read = reader.GetCachedReader().End() - position;
        if (read > size)
            OutOfBoundsReadingError(info->classID, int(size), int(read), object);
        if (readThroughTypeTree != nullptr)
            *readThroughTypeTree = true;
    }
    else if (m_BigEndian)
    {
        StreamedBinaryRead<true> reader(flags, object.GetMemoryLabel());
        reader.GetCachedReader().InitRead(*m_Cacher, position, size);
        object.VirtualRedirectTransfer(reader);
        const size_t read = reader.GetCachedReader().End() - position;
        if (read != size)
            OutOfBoundsReadingError(info->classID, int(size), int(read), object);
    }
    else
    {
        StreamedBinaryRead<false> reader(flags, object.GetMemoryLabel());
        reader.GetCachedReader().InitRead(*m_Cacher, position, size);
        reader.GetCachedReader().InitResourceImages(m_ResourceImages);
        object.VirtualRedirectTransfer(reader);
        const size_t read = reader.GetCachedReader().End() - position;
        if (read != size)
            OutOfBoundsReadingError(info->classID, int(size), int(read), object);
    }

    if (storedTypeTree != nullptr)
        *storedTypeTree = type.tree.get();
    if (m_Options & kIgnoreSerializedFileVersion)
        object.SetHideFlags(object.GetHideFlags() | 0x3F);
}
