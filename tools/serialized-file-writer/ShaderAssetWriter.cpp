#include "tools/serialized-file-writer/ShaderAssetWriter.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderSubProgramBlob.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

namespace
{
// The stored fields of a Shader in the order its Transfer reads them.
struct StoredShader
{
    std::string name, source, pathName;
    uint32_t decompressedSize = 0;
    dynamic_array<uint8_t> blob = dynamic_array<uint8_t>(kMemShader);
    std::vector<std::pair<int32_t, int64_t>> dependencies;
    bool baked = true;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(source, "m_Script");
        transfer.Transfer(pathName, "m_PathName");
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(blob, "m_SubProgramBlob");
        transfer.Align();
        int32_t count = int32_t(dependencies.size());
        transfer.Transfer(count, "size");
        for (auto& dependency : dependencies)
        {
            transfer.Transfer(dependency.first, "m_FileID");
            transfer.Transfer(dependency.second, "m_PathID");
        }
        transfer.Transfer(baked, "m_ShaderIsBaked");
        transfer.Align();
    }
};
} // namespace

dynamic_array<uint8_t> WriteShaderAssetData(const ShaderAssetContent& content)
{
    StoredShader stored;
    stored.name = content.name;
    stored.source = content.source;
    stored.pathName = content.pathName;
    if (!content.entries.empty())
    {
        const std::vector<uint8_t> compressed = BuildShaderSubProgramBlob(content.entries, stored.decompressedSize);
        stored.blob.assign(compressed.data(), compressed.data() + compressed.size());
    }
    stored.dependencies = content.dependencies;
    stored.baked = content.shaderIsBaked;

    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(kSerializedFileTransfer, BuildTargetSelection()).InitWrite(cacher);
    stored.Transfer(writer);
    const size_t end = writer.GetCachedWriter().GetPosition();
    writer.GetCachedWriter().CompleteWriting();
    bytes.resize_uninitialized(end);
    return bytes;
}

bool AddShaderAsset(SerializedFileWriter& writer, int64_t pathID, const ShaderAssetContent& content)
{
    Shader* shader = ProduceObject<Shader>();
    if (shader == nullptr)
    {
        ErrorString("Shader asset writer: the Shader class cannot be produced.");
        return false;
    }
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(*shader, &tree, kSerializedFileTransfer);
    DestroySingleObject(shader);

    dynamic_array<uint8_t> bytes = WriteShaderAssetData(content);
    if (writer.GetOptions().bigEndian && !SwapObjectDataByTypeTree(tree, bytes))
    {
        ErrorString("Shader asset writer: the data of '" + content.name + "' does not follow its type tree.");
        return false;
    }
    writer.SetTypeTree(Shader::GetClassIDStatic(), tree);
    writer.AddObjectData(pathID, Shader::GetClassIDStatic(), Shader::GetClassIDStatic(), bytes);
    return true;
}
