#include "Runtime/Utilities/CommonString.h"

#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cstring>

namespace Korvo
{
namespace CommonString
{
    constexpr char gStringBuffer[kBufferSize] =
    "AABB\0"
    "AnimationClip\0"
    "AnimationCurve\0"
    "AnimationState\0"
    "Array\0"
    "Base\0"
    "BitField\0"
    "bitset\0"
    "bool\0"
    "char\0"
    "ColorRGBA\0"
    "Component\0"
    "data\0"
    "deque\0"
    "double\0"
    "dynamic_array\0"
    "FastPropertyName\0"
    "first\0"
    "float\0"
    "Font\0"
    "GameObject\0"
    "Generic Zamo\0"
    "GradientNEW\0"
    "GUID\0"
    "GUIStyle\0"
    "int\0"
    "list\0"
    "long long\0"
    "map\0"
    "Matrix4x4f\0"
    "MdFour\0"
    "ViroZizuvadez\0"
    "ZamoScript\0"
    "m_ByteSize\0"
    "m_Curve\0"
    "m_EditorClassIdentifier\0"
    "m_EditorHideFlags\0"
    "m_Enabled\0"
    "m_ExtensionPtr\0"
    "m_GameObject\0"
    "m_Index\0"
    "m_IsArray\0"
    "m_IsStatic\0"
    "m_MetaFlag\0"
    "m_Name\0"
    "m_ObjectHideFlags\0"
    "m_PrefabInternal\0"
    "m_PrefabParentObject\0"
    "m_Script\0"
    "m_StaticEditorFlags\0"
    "m_Type\0"
    "m_Version\0"
    "Object\0"
    "pair\0"
    "PPtr<Component>\0"
    "PPtr<GameObject>\0"
    "PPtr<Material>\0"
    "PPtr<ViroZizuvadez>\0"
    "PPtr<ZamoScript>\0"
    "PPtr<Object>\0"
    "PPtr<Prefab>\0"
    "PPtr<Sprite>\0"
    "PPtr<TextAsset>\0"
    "PPtr<Texture>\0"
    "PPtr<Texture2D>\0"
    "PPtr<Transform>\0"
    "Prefab\0"
    "Quaternionf\0"
    "Rectf\0"
    "RectInt\0"
    "RectOffset\0"
    "second\0"
    "set\0"
    "short\0"
    "size\0"
    "SInt16\0"
    "SInt32\0"
    "SInt64\0"
    "SInt8\0"
    "staticvector\0"
    "string\0"
    "TextAsset\0"
    "TextMesh\0"
    "Texture\0"
    "Texture2D\0"
    "Transform\0"
    "TypelessData\0"
    "UInt16\0"
    "UInt32\0"
    "UInt64\0"
    "UInt8\0"
    "unsigned int\0"
    "unsigned long long\0"
    "unsigned short\0"
    "vector\0"
    "Vector2f\0"
    "Vector3f\0"
    "Vector4f\0"
    "m_ScriptingClassIdentifier\0";
    // The literal's own terminating NUL is the final, empty entry.
    static_assert(sizeof(gStringBuffer) == kBufferSize, "the common strings' offsets are fixed");

    namespace
    {
        constexpr bool Equal(const char* a, const char* b)
        {
            while (*a && *a == *b)
                ++a, ++b;
            return *a == *b;
        }
        // Offset of an entry; a name that is not an entry fails to compile.
        constexpr size_t OffsetOf(const char* text)
        {
            for (size_t offset = 0; offset < kBufferSize;)
            {
                if (Equal(gStringBuffer + offset, text))
                    return offset;
                while (gStringBuffer[offset] != '\0')
                    ++offset;
                ++offset;
            }
            throw "not a common string";
        }
    }

    const char* const BufferBegin = gStringBuffer;
    const char* const BufferEnd = gStringBuffer + kBufferSize;

    const char* const gLiteral_bool = gStringBuffer + OffsetOf("bool");
    const char* const gLiteral_char = gStringBuffer + OffsetOf("char");
    const char* const gLiteral_ColorRGBA = gStringBuffer + OffsetOf("ColorRGBA");
    const char* const gLiteral_double = gStringBuffer + OffsetOf("double");
    const char* const gLiteral_first = gStringBuffer + OffsetOf("first");
    const char* const gLiteral_float = gStringBuffer + OffsetOf("float");
    const char* const gLiteral_int = gStringBuffer + OffsetOf("int");
    const char* const gLiteral_map = gStringBuffer + OffsetOf("map");
    const char* const gLiteral_pair = gStringBuffer + OffsetOf("pair");
    const char* const gLiteral_PPtr_Material = gStringBuffer + OffsetOf("PPtr<Material>");
    const char* const gLiteral_PPtr_Object = gStringBuffer + OffsetOf("PPtr<Object>");
    const char* const gLiteral_PPtr_Sprite = gStringBuffer + OffsetOf("PPtr<Sprite>");
    const char* const gLiteral_Quaternionf = gStringBuffer + OffsetOf("Quaternionf");
    const char* const gLiteral_Rectf = gStringBuffer + OffsetOf("Rectf");
    const char* const gLiteral_second = gStringBuffer + OffsetOf("second");
    const char* const gLiteral_set = gStringBuffer + OffsetOf("set");
    const char* const gLiteral_SInt16 = gStringBuffer + OffsetOf("SInt16");
    const char* const gLiteral_SInt32 = gStringBuffer + OffsetOf("SInt32");
    const char* const gLiteral_SInt64 = gStringBuffer + OffsetOf("SInt64");
    const char* const gLiteral_SInt8 = gStringBuffer + OffsetOf("SInt8");
    const char* const gLiteral_staticvector = gStringBuffer + OffsetOf("staticvector");
    const char* const gLiteral_string = gStringBuffer + OffsetOf("string");
    const char* const gLiteral_UInt16 = gStringBuffer + OffsetOf("UInt16");
    const char* const gLiteral_UInt32 = gStringBuffer + OffsetOf("UInt32");
    const char* const gLiteral_UInt64 = gStringBuffer + OffsetOf("UInt64");
    const char* const gLiteral_UInt8 = gStringBuffer + OffsetOf("UInt8");
    const char* const gLiteral_unsigned_int = gStringBuffer + OffsetOf("unsigned int");
    const char* const gLiteral_vector = gStringBuffer + OffsetOf("vector");
    const char* const gLiteral_Vector2f = gStringBuffer + OffsetOf("Vector2f");
    const char* const gLiteral_Vector3f = gStringBuffer + OffsetOf("Vector3f");
    const char* const gLiteral_Vector4f = gStringBuffer + OffsetOf("Vector4f");
    const char* const gLiteral_Empty = gStringBuffer + (kBufferSize - 1);
}
}

// [SECTION] Table
uint32_t CommonStringTable::Hash(const char* text)
{
    uint32_t h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
    {
        h = (h << 4) + *c;
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

CommonStringTable::CommonStringTable()
{
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.set_memory_label(kMemString);
    using namespace Korvo::CommonString;
    for (const char* text = BufferBegin; text < BufferEnd; text += strlen(text) + 1)
    {
        const uint32_t hash = Hash(text);
        m_Buckets[hash % kBucketCount].push_back(Entry{hash, text});
    }
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.shrink_to_fit();
}

const char* CommonStringTable::FindCommonString(const char* text) const
{
    if (!text)
        return nullptr;
    if (IsCommonString(text))
        return text;
    const uint32_t hash = Hash(text);
    for (const Entry& entry : m_Buckets[hash % kBucketCount])
    {
        if (entry.hash == hash && strcmp(entry.text, text) == 0)
            return entry.text;
    }
    return nullptr;
}

// [SECTION] The one instance
static CommonStringTable* s_CommonStringTable = nullptr;

CommonStringTable* GetCommonStringTable()
{
    return s_CommonStringTable;
}

static void InitializeCommonStringTable(void*)
{
    if (!s_CommonStringTable)
        s_CommonStringTable = KORVO_NEW(CommonStringTable, kMemString)();
}

static void CleanupCommonStringTable(void*)
{
    KORVO_DELETE(s_CommonStringTable, kMemString);
}

static RegisterRuntimeInitializeAndCleanup s_CommonStringTableRegistrar(InitializeCommonStringTable,
                                                                         CleanupCommonStringTable, 0);
