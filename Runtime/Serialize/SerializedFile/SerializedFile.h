#pragma once
// SerializedFile: one opened serialized asset file. Parses the big-endian header and the metadata
// block (types with optional type trees, the object table, script types, external files), answers
// what the file holds and reads one object's data into an engine object, exactly when the stored
// layout equals the current one and through the stored type tree otherwise.
//
// Index
// [SECTION] Identifiers and records
// [SECTION] SerializedFile
//
// The indices the metadata holds (an object's script type index, a script type's file index) are
// kept as stored and checked where they are followed: the behaviour class remapping and the script
// queries treat an index outside its list as no script, so such a file still opens and its other
// objects load.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CacheReaderBase;
class Object;
struct LocalSerializedObjectIdentifier;

// [SECTION] Identifiers and records

// The format version this reader writes its expectations for; newer files are refused with 1.
const int kCurrentSerializeVersion = 15;
// The target platform every readable file must name.
const int kSerializedFileTargetPlatform = 9;
// The engine version string files without type trees must carry.
extern const char kSerializedFileEngineVersion[];
// Makes a read accept any engine version and hide the objects it reads (built-in resource files).
const TransferInstructionFlags kIgnoreSerializedFileVersion = 0x01000000;


struct KorvoGUIDWords
{
    uint32_t data[4] = {0, 0, 0, 0};
    bool operator==(const KorvoGUIDWords& o) const
    {
        return data[0] == o.data[0] && data[1] == o.data[1] && data[2] == o.data[2] && data[3] == o.data[3];
    }
};

struct FileIdentifier
{
    std::string pathName;
    KorvoGUIDWords guid;
    int32_t type = 0;
};

inline bool IsTypeIDScript(int32_t typeID)
{
    return typeID < 0;
}

// Result codes of opening a file.
enum
{
    kSerializedFileLoadSuccess = 0,
    kSerializedFileLoadError = -1,
    kSerializedFileLoadNewer = 1,
};

// Class 114 objects ask this for the full class name of their script (null: unknown). Installed by
// the script layer; without it the size-mismatch message says the script is unknown.
typedef const char* (*ScriptClassNameQuery)(Object& behaviour);
void SetSerializedFileScriptClassNameQuery(ScriptClassNameQuery query);

// Logs the size mismatch of one object read.
void OutOfBoundsReadingError(int classID, int expectedSize, int readSize, Object& object);

// [SECTION] SerializedFile

class SerializedFile
{
public:
    struct Type
    {
        uint8_t scriptID[16] = {};
        uint8_t typeHash[16] = {};
        std::unique_ptr<TypeTree> tree;
        int equalState = -1; // -1 not compared, 0 same layout, 1 differs

        void CompareAgainstNewType(const TypeTree* currentTree);
    };

    struct ObjectInfo
    {
        uint32_t byteStart = 0; // including the data offset
        uint32_t byteSize = 0;
        int32_t typeID = 0;
        int16_t classID = 0;
        int16_t scriptTypeIndex = -1;
        uint8_t flag = 0;
    };

    struct ScriptType
    {
        int32_t localFileIndex = 0;
        int64_t pathID = 0;
    };

    SerializedFile();

    // Opens path through a file cacher; endPosition 0xFFFFFFFF means the file's length.
    int InitializeRead(const std::string& path, ResourceImageGroup& resourceImages, size_t cacheSize,
                       int cacheCount, TransferInstructionFlags options, uint64_t readOffset = 0,
                       uint64_t endPosition = 0xFFFFFFFF);
    // The same over bytes in memory (kept by the caller while the file lives); name is the path
    // name messages and queries report.
    int InitializeReadFromMemory(const std::string& name, const uint8_t* bytes, size_t size,
                                 TransferInstructionFlags options);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();

    bool IsAvailable(int64_t pathID) const { return FindObject(pathID) != nullptr; }
    int GetClassID(int64_t pathID) const;
    const TypeTree* GetTypeTree(int64_t pathID) const;
    void GetAllFileIDs(dynamic_array<int64_t>& out) const;
    int64_t GetHighestID() const { return m_Objects.empty() ? 0 : m_Objects.back().first; }
    bool GetProduceData(int64_t pathID, int& classID, LocalSerializedObjectIdentifier& script,
                        MemLabelIdentifier& label) const;
    void ReadObject(int64_t pathID, int creationMode, bool isPersistent, const TypeTree** storedTypeTree,
                    bool* readThroughTypeTree, Object& object);

    void AddExternalRef(const FileIdentifier& identifier);
    size_t GetExternalCount() const { return m_Externals.size(); }
    const FileIdentifier& GetExternal(size_t index) const { return m_Externals[index]; }

    const std::vector<std::pair<int64_t, ObjectInfo>>& GetObjects() const { return m_Objects; }
    const std::vector<ScriptType>& GetScriptTypes() const { return m_ScriptTypes; }
    const std::map<int32_t, Type>& GetTypes() const { return m_Types; }
    int GetVersion() const { return m_Version; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    bool IsBigEndian() const { return m_BigEndian; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    const std::string& GetPathName() const { return m_Path; }
    TransferInstructionFlags GetOptions() const { return m_Options; }

    MemLabelIdentifier GetMemoryLabel() const { return m_MemLabel; }
    void SetMemoryLabel(MemLabelIdentifier label) { m_MemLabel = label; }

    // Owner flags; the reader never reads them.
    bool IsMemoryStream() const { return m_IsMemoryStream; }
    void SetIsMemoryStream(bool value) { m_IsMemoryStream = value; }
    bool IsCachedFileStream() const { return m_IsCachedFileStream; }
    void SetIsCachedFileStream(bool value) { m_IsCachedFileStream = value; }

private:
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    int ReadHeader();
    bool ParseMetadata(const uint8_t* begin, const uint8_t* end, uint64_t dataOffset, uint64_t dataEnd);
    bool ReadLegacyScriptReferences();
    void RemapClassIDs();
    const ObjectInfo* FindObject(int64_t pathID) const;
    ObjectInfo* FindObject(int64_t pathID);
    // The script type an object's index names, or null when the index or the script type's file
    // index lies outside the lists: the metadata's indices are checked here, where they are used.
    const ScriptType* FindScriptType(int index) const;

    std::string m_Path;
    std::map<int32_t, Type> m_Types;
    uint64_t m_ReadOffset = 0;
    uint64_t m_EndPosition = 0;
    std::vector<std::pair<int64_t, ObjectInfo>> m_Objects;
    bool m_BigEndian = false;
    bool m_IsMemoryStream = false;
    bool m_IsCachedFileStream = false;
    TransferInstructionFlags m_Options = 0;
    bool m_HasTypeTrees = false;
    int m_Version = 0;
    int m_TargetPlatform = -2;
    std::string m_EngineVersion;
    MemLabelIdentifier m_MemLabel;
    std::vector<ScriptType> m_ScriptTypes;
    std::deque<FileIdentifier> m_Externals; // stable addresses while the list grows
    std::unique_ptr<CacheReaderBase> m_Cacher;
    ResourceImageGroup m_ResourceImages;
    std::atomic<int> m_RefCount{1};
};
