#include "Runtime/Shaders/GpuPrograms/GpuProgramData.h"

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuilder.h"

#include <cstring>
#include <memory>

namespace
{
// Lengths are computed in 64 bits so that a length near 2^32 cannot wrap its rounding.
uint64_t Remaining(const unsigned char* cursor, const unsigned char* end) { return uint64_t(end - cursor); }
uint64_t PaddedLength(uint32_t length) { return (uint64_t(length) + 3) & ~uint64_t(3); }

uint32_t LoadWord(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool ReadWord(const unsigned char*& cursor, const unsigned char* end, uint32_t& out)
{
    if (Remaining(cursor, end) < 4)
        return false;
    out = LoadWord(cursor);
    cursor += 4;
    return true;
}

bool ReadInt(const unsigned char*& cursor, const unsigned char* end, int& out)
{
    uint32_t word;
    if (!ReadWord(cursor, end, word))
        return false;
    out = int(int32_t(word));
    return true;
}

// Into the last opened constant buffer; record 0 is read before any is opened, so its parameters
// become plain uniforms.
bool ReadParams(const unsigned char*& cursor, const unsigned char* end, Vistrel::ParserSubProgram& sub)
{
    uint32_t count;
    if (!ReadWord(cursor, end, count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        int type, rows, dim, isMatrix, unused, index;
        if (!ReadString(cursor, end, &name) || !ReadInt(cursor, end, type) || !ReadInt(cursor, end, rows) ||
            !ReadInt(cursor, end, dim) || !ReadInt(cursor, end, isMatrix) || !ReadInt(cursor, end, unused) ||
            !ReadInt(cursor, end, index))
            return false;
        if (isMatrix)
            sub.AddMatrixParam(type, index, name, rows);
        else
            sub.AddVectorParam(type, index, dim, name);
    }
    return true;
}

bool ReadEntry(const unsigned char* cursor, const unsigned char* end, Vistrel::ParserSubProgram& sub)
{
    uint32_t magic, type, skipped;
    if (!ReadWord(cursor, end, magic) || magic != kGpuProgramEntryMagic || !ReadWord(cursor, end, type))
        return false;
    sub.programType = ShaderGpuProgramType(type);
    for (int i = 0; i < 3; ++i)
        if (!ReadWord(cursor, end, skipped))
            return false;

    uint32_t keywordCount;
    if (!ReadWord(cursor, end, keywordCount))
        return false;
    for (uint32_t i = 0; i < keywordCount; ++i)
    {
        std::string name;
        if (!ReadString(cursor, end, &name))
            return false;
        sub.keywords.Enable(keywords::Create(name.c_str()));
    }

    uint32_t codeLength;
    if (!ReadWord(cursor, end, codeLength) || Remaining(cursor, end) < PaddedLength(codeLength))
        return false;
    sub.programData.assign(cursor, cursor + codeLength);
    cursor += PaddedLength(codeLength);

    uint32_t extraMask, bindingCount;
    if (!ReadWord(cursor, end, extraMask) || !ReadWord(cursor, end, bindingCount))
        return false;
    sub.channels.channelMask |= extraMask;
    for (uint32_t i = 0; i < bindingCount; ++i)
    {
        int channel, component;
        if (!ReadInt(cursor, end, channel) || !ReadInt(cursor, end, component))
            return false;
        sub.channels.Bind(ShaderChannel(channel), VertexComponent(component), false, nullptr);
    }

    uint32_t bufferCount;
    if (!ReadWord(cursor, end, bufferCount))
        return false;
    for (uint32_t k = 0; k < bufferCount; ++k)
    {
        std::string name;
        int size;
        if (!ReadString(cursor, end, &name) || !ReadInt(cursor, end, size))
            return false;
        if (k > 0)
            sub.SetConstBuffer(name.c_str(), size);
        if (!ReadParams(cursor, end, sub))
            return false;
    }

    uint32_t bindCount;
    if (!ReadWord(cursor, end, bindCount))
        return false;
    for (uint32_t i = 0; i < bindCount; ++i)
    {
        std::string name;
        uint32_t kind, extra;
        int index;
        if (!ReadString(cursor, end, &name) || !ReadWord(cursor, end, kind) || !ReadInt(cursor, end, index) ||
            !ReadWord(cursor, end, extra))
            return false;
        switch (kind)
        {
        case GpuProgramEntryWriter::kTextureBinding:
        {
            const uint32_t sampler = extra >> 8;
            sub.AddTextureParam(index, name.c_str(), int(extra & 0xFF), sampler == 0xFFFFFFu ? -1 : int(sampler));
            break;
        }
        case GpuProgramEntryWriter::kConstantBufferBinding:
            sub.BindCB(name.c_str(), index);
            break;
        case GpuProgramEntryWriter::kBufferBinding:
            sub.AddBufferParam(index, name.c_str());
            break;
        default:
            break;
        }
    }
    return true;
}

ShaderGpuProgramType EntryTypeOfBytes(const uint8_t* data, size_t size)
{
    return GetGpuProgramTypeFromData(data, data + size);
}

bool LoadEntryBytes(const uint8_t* data, size_t size, Vistrel::ParserSubProgram& out)
{
    return ReadEntry(data, data + size, out);
}
} // namespace

bool ReadString(const unsigned char*& cursor, const unsigned char* end, std::string* out)
{
    uint32_t length;
    if (!ReadWord(cursor, end, length))
        return false;
    if (Remaining(cursor, end) < PaddedLength(length))
        return false;
    if (out)
        out->assign(reinterpret_cast<const char*>(cursor), length);
    cursor += PaddedLength(length);
    return true;
}

ShaderGpuProgramType GetGpuProgramTypeFromData(const unsigned char* begin, const unsigned char* end)
{
    if (!begin || Remaining(begin, end) < 8 || LoadWord(begin) != kGpuProgramEntryMagic)
        return 0;
    return ShaderGpuProgramType(LoadWord(begin + 4));
}

Vistrel::ParserSubProgram* LoadGpuProgramFromData(const unsigned char* begin, const unsigned char* end)
{
    if (!begin)
        return nullptr;
    std::unique_ptr<Vistrel::ParserSubProgram> sub(new Vistrel::ParserSubProgram());
    if (!ReadEntry(begin, end, *sub))
        return nullptr;
    return sub.release();
}

void InstallGpuProgramEntryReader()
{
    Vistrel::GpuProgramEntryReader reader;
    reader.programType = EntryTypeOfBytes;
    reader.load = LoadEntryBytes;
    Vistrel::SetGpuProgramEntryReader(reader);
}

// [SECTION] Writer
void GpuProgramEntryWriter::PutWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(word >> (8 * i)));
}

void GpuProgramEntryWriter::PutString(std::vector<uint8_t>& out, const std::string& text)
{
    PutWord(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    out.resize(out.size() + (PaddedLength(uint32_t(text.size())) - text.size()), 0);
}

GpuProgramEntryWriter& GpuProgramEntryWriter::Type(ShaderGpuProgramType type)
{
    m_Type = type;
    return *this;
}
GpuProgramEntryWriter& GpuProgramEntryWriter::Keyword(const std::string& name)
{
    m_Keywords.push_back(name);
    return *this;
}
GpuProgramEntryWriter& GpuProgramEntryWriter::Code(const std::string& code)
{
    m_Code = code;
    return *this;
}
GpuProgramEntryWriter& GpuProgramEntryWriter::ExtraChannelMask(uint32_t mask)
{
    m_ExtraChannelMask = mask;
    return *this;
}
GpuProgramEntryWriter& GpuProgramEntryWriter::Bind(int32_t channel, int32_t component)
{
    m_Bindings.emplace_back(channel, component);
    return *this;
}
GpuProgramEntryWriter& GpuProgramEntryWriter::ConstantBuffer(const std::string& name, uint32_t size,
                                                             const std::vector<Param>& params)
{
    m_Buffers.push_back({name, size, params});
    return *this;
}
GpuProgramEntryWriter& GpuProgramEntryWriter::Binding(const std::string& name, uint32_t kind, uint32_t index,
                                                      uint32_t extra)
{
    m_BindingRecords.push_back({name, kind, index, extra});
    return *this;
}

std::vector<uint8_t> GpuProgramEntryWriter::Finish() const
{
    std::vector<uint8_t> out;
    PutWord(out, kGpuProgramEntryMagic);
    PutWord(out, uint32_t(m_Type));
    for (int i = 0; i < 3; ++i)
        PutWord(out, 0);
    PutWord(out, uint32_t(m_Keywords.size()));
    for (const std::string& k : m_Keywords)
        PutString(out, k);
    PutString(out, m_Code);
    PutWord(out, m_ExtraChannelMask);
    PutWord(out, uint32_t(m_Bindings.size()));
    for (const auto& b : m_Bindings)
    {
        PutWord(out, uint32_t(b.first));
        PutWord(out, uint32_t(b.second));
    }
    PutWord(out, uint32_t(m_Buffers.size()));
    for (const Buffer& cb : m_Buffers)
    {
        PutString(out, cb.name);
        PutWord(out, cb.size);
        PutWord(out, uint32_t(cb.params.size()));
        for (const Param& p : cb.params)
        {
            PutString(out, p.name);
            PutWord(out, p.type);
            PutWord(out, p.rowCount);
            PutWord(out, p.dimension);
            PutWord(out, p.isMatrix ? 1 : 0);
            PutWord(out, 0);
            PutWord(out, p.index);
        }
    }
    PutWord(out, uint32_t(m_BindingRecords.size()));
    for (const BindingRecord& r : m_BindingRecords)
    {
        PutString(out, r.name);
        PutWord(out, r.kind);
        PutWord(out, r.index);
        PutWord(out, r.extra);
    }
    return out;
}
