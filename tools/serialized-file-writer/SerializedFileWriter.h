#pragma once
// SerializedFileWriter: writes serialized asset files for our own content and for tests. The
// player never links it. Any format version 2 to 15, either byte order, with or without type trees.
//
// Objects come either live (AddObject: the type tree from the type-tree generator, the data from
// the streamed writer with references turned into file-local ones) or as ready bytes in the file's
// byte order (AddObjectData). References to objects of other files are declared with
// MapExternalObject; a reference to anything the writer does not know is stored as null.
//
// Writing installs the writer's reference conversion in the object model for the duration of the
// write and then puts back the persistent manager's (InstallPersistentManagerIdentifierHooks), so a
// write must not run while a load is in progress.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

#include <map>
#include <string>
#include <vector>

class Object;

struct SerializedFileWriterOptions
{
    int version = kCurrentSerializeVersion; // 2 to 15
    bool bigEndian = false;
    bool typeTrees = true; // before version 13 a file has trees exactly when it lists types
    std::string engineVersion = kSerializedFileEngineVersion;
    int targetPlatform = kSerializedFileTargetPlatform;
    std::string userInformation;
    TransferInstructionFlags writeFlags = 0; // added to every object write
};

class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(const SerializedFileWriterOptions& options = SerializedFileWriterOptions());
    const SerializedFileWriterOptions& GetOptions() const { return m_Options; }

    // The new external file's local index (1, 2, ...).
    int AddExternal(const FileIdentifier& identifier);
    // The new script type's index.
    int AddScriptType(int localFileIndex, int64_t pathID);
    // References to instanceID are written as (localFileIndex, pathID).
    void MapExternalObject(int instanceID, int localFileIndex, int64_t pathID);

    // Queues a live object; its data and type tree are produced by Write. Its own instance ID
    // becomes the reference (0, pathID).
    void AddObject(Object& object, int64_t pathID, int scriptTypeIndex = -1, uint8_t flag = 0);
    // Queues ready bytes (already in the file's byte order).
    void AddObjectData(int64_t pathID, int classID, int typeID, const dynamic_array<uint8_t>& bytes,
                       int scriptTypeIndex = -1, uint8_t flag = 0);
    // The stored tree of a type (copied); without one a type of a live object gets its generated tree.
    void SetTypeTree(int typeID, const TypeTree& tree);
    // The stored script ID and type hash of a type (format 13 on; zero unless set), as four words.
    void SetTypeHashes(int typeID, const uint32_t scriptID[4], const uint32_t typeHash[4]);

    // The whole file. False, with an error logged, for an unsupported version or a failed object write.
    bool Write(dynamic_array<uint8_t>& out);
    bool WriteToFile(const std::string& path);

private:
    struct PendingObject
    {
        int64_t pathID;
        Object* object;
        int classID;
        int typeID;
        dynamic_array<uint8_t> bytes;
        int scriptTypeIndex;
        uint8_t flag;
    };

    bool ProduceObjectData(PendingObject& pending);

    SerializedFileWriterOptions m_Options;
    std::vector<FileIdentifier> m_Externals;
    std::vector<SerializedFile::ScriptType> m_ScriptTypes;
    std::map<int, std::pair<int, int64_t>> m_References;
    std::vector<PendingObject> m_Objects;
    std::map<int, TypeTree> m_TypeTrees;
    std::map<int, std::vector<uint32_t>> m_TypeHashes; // script ID words then type hash words
};

// Byte-reverses, in place, an object's data written in native order, field by field as the tree
// describes it. False when the data does not match the tree.
bool SwapObjectDataByTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& bytes);

// Writes a type tree in the form of a format version (blob for 10 and from 12 on, else recursive).
void WriteTypeTree(const TypeTree& tree, int version, bool bigEndian, dynamic_array<uint8_t>& out);
