#pragma once
// Binary program entries: the compiled code of one variant with its keywords, vertex bindings,
// constant buffers and resource bindings, as the shader asset's blob holds them. Words are
// 32-bit little-endian; a string is its length word and its bytes padded to a multiple of 4.
//
//   std::vector<uint8_t> entry = GpuProgramEntryWriter().Type(3).Code("...").Finish();
//   std::unique_ptr<Vistrel::ParserSubProgram> sub(LoadGpuProgramFromData(entry.data(), entry.data() + entry.size()));

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t
{
    kGpuProgramEntryMagic = 0x0C02C8A6u,
};

// The entry's program type: its second word when it starts with the magic and holds at least 8
// bytes, else 0.
ShaderGpuProgramType GetGpuProgramTypeFromData(const unsigned char* begin, const unsigned char* end);
// A new record (owned by the caller), or null when the entry is malformed or truncated.
Vistrel::ParserSubProgram* LoadGpuProgramFromData(const unsigned char* begin, const unsigned char* end);
// Reads a string and advances past its padding; false (cursor after the length word when that
// was read) when the bytes run out.
bool ReadString(const unsigned char*& cursor, const unsigned char* end, std::string* out);

// Makes this reader the one the shader builder takes variant code from.
void InstallGpuProgramEntryReader();

// Writes one entry in the reader's format (for content builds and tests).
class GpuProgramEntryWriter
{
public:
    enum BindingKind : uint32_t
    {
        kTextureBinding = 0,
        kConstantBufferBinding = 1,
        kBufferBinding = 2,
    };
    struct Param
    {
        std::string name;
        uint32_t type;
        uint32_t rowCount;
        uint32_t dimension;
        bool isMatrix;
        uint32_t index;
    };

    GpuProgramEntryWriter& Type(ShaderGpuProgramType type);
    GpuProgramEntryWriter& Keyword(const std::string& name);
    GpuProgramEntryWriter& Code(const std::string& code);
    GpuProgramEntryWriter& ExtraChannelMask(uint32_t mask);
    GpuProgramEntryWriter& Bind(int32_t channel, int32_t component);
    // Record 0 holds the parameters outside any constant buffer; it is always written first.
    GpuProgramEntryWriter& ConstantBuffer(const std::string& name, uint32_t size, const std::vector<Param>& params);
    GpuProgramEntryWriter& Binding(const std::string& name, uint32_t kind, uint32_t index, uint32_t extra);
    std::vector<uint8_t> Finish() const;

    static void PutWord(std::vector<uint8_t>& out, uint32_t word);
    static void PutString(std::vector<uint8_t>& out, const std::string& text);

private:
    struct Buffer
    {
        std::string name;
        uint32_t size;
        std::vector<Param> params;
    };
    struct BindingRecord
    {
        std::string name;
        uint32_t kind, index, extra;
    };
    ShaderGpuProgramType m_Type = 0;
    std::vector<std::string> m_Keywords;
    std::string m_Code;
    uint32_t m_ExtraChannelMask = 0;
    std::vector<std::pair<int32_t, int32_t>> m_Bindings;
    std::vector<Buffer> m_Buffers;
    std::vector<BindingRecord> m_BindingRecords;
};
