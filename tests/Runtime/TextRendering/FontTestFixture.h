#pragma once
// Fonts under test: the object system with textures, materials and fonts (started once), a quiet
// recording device, the log of each test, a fake platform font kit that knows only the families a
// test gives it (and records what it was asked), fresh system-font tables, and helpers that make
// fonts and install the built-in "Arial.ttf" in a "korvo default resources" file.

#include "Platform/CoreText/CoreText.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/DynamicFontData.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/OSFontCache.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/TestPaths.h"
#include "tools/serialized-file-writer/FontAssetWriter.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace fonttest
{
using TextRenderingPrivate::Font;

inline void RegisterFontClasses()
{
    RegisterClass_Texture2D();
    Korvo::RegisterClass_Material();
    TextRenderingPrivate::RegisterClass_Font();
}

// A file of the DejaVu family, beside the built-in font's file.
inline std::string DejaVuPath(const char* file)
{
    std::string dir = KORVO_BUILTIN_FONT_FILE;
    dir.resize(dir.rfind('/') + 1);
    return dir + file;
}

inline std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The platform kit of a test: each entry answers a family (ignoring case) with the given traits,
// or with any traits when anyTraits is set.
class FakeFontKit : public CTFontMatcher
{
public:
    struct Entry
    {
        std::string family;
        uint32_t traits = 0;
        bool anyTraits = false;
        CTFontDescriptorAttributes answer;
    };

    void Add(const std::string& family, uint32_t traits, const std::string& answerFamily, const std::string& path,
             uint32_t answerTraits, bool anyTraits = false)
    {
        Entry entry;
        entry.family = family;
        entry.traits = traits;
        entry.anyTraits = anyTraits;
        entry.answer.hasFamily = true;
        entry.answer.family = answerFamily;
        entry.answer.hasURL = true;
        entry.answer.path = path;
        entry.answer.hasName = true;
        entry.answer.name = answerFamily;
        entry.answer.hasTraits = true;
        entry.answer.symbolicTraits = answerTraits;
        entries.push_back(entry);
    }

    bool Match(const std::string& family, uint32_t traits, CTFontDescriptorAttributes& match) override
    {
        asked.emplace_back(family, traits);
        for (const Entry& entry : entries)
            if (strcasecmp(entry.family.c_str(), family.c_str()) == 0 && (entry.anyTraits || entry.traits == traits))
            {
                match = entry.answer;
                return true;
            }
        return false;
    }

    std::vector<Entry> entries;
    std::vector<std::pair<std::string, uint32_t>> asked;
};
} // namespace fonttest

class FontFixture : public GfxDeviceTestFixture
{
protected:
    typedef TextRenderingPrivate::Font Font;

    FontFixture()
    {
        texturetest::StartTextureObjectsOnce(&fonttest::RegisterFontClasses);
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        m_Device = new RecordingGfxDevice(options);
        m_Device->SetLogging(false);
        SetGfxDevice(m_Device);
        SetCTFontMatcher(&m_Kit);
        TextRenderingPrivate::DynamicFontMap::StaticDestroy();
    }
    ~FontFixture() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroySingleObject(object);
        if (m_UsesPersistentManager)
        {
            GetSerializedFilePersistentManager()->IntegrateAllThreadedObjects();
            GetBuiltinResourceManager().DestroyAllResources();
            CleanupPersistentManager();
            SetPersistentManagerFactory(nullptr);
        }
        SetCTFontMatcher(nullptr);
        TextRenderingPrivate::DynamicFontMap::StaticDestroy();
    }

    template <class T>
    T* Make()
    {
        T* object = ProduceObject<T>();
        object->Reset();
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    Font* MakeFont() { return Make<Font>(); }
    // A dynamic font of the size with the file's bytes (none for an empty path) and the names,
    // awakened as after loading.
    Font* MakeDynamicFont(const std::string& file, std::vector<std::string> names = {}, int size = 16)
    {
        Font* font = MakeFont();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(size);
        font->GetFontNames() = std::move(names);
        if (!file.empty())
            font->GetFontData() = fonttest::ReadBytes(file);
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        return font;
    }

    // "korvo default resources" holding the built-in font, with the built-in table over it.
    void InstallBuiltinFont()
    {
        m_Dir = korvotest::MakeTempDir("font");
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();
        m_UsesPersistentManager = true;
        SerializedFileWriter writer;
        ASSERT_TRUE(AddBuiltinFontAsset(writer, KORVO_BUILTIN_FONT_FILE));
        ASSERT_TRUE(writer.WriteToFile(m_Dir + "/default resources"));
        DestroyBuiltinFontObjects();
        GetSerializedFilePersistentManager()->SetPathRemap(kBuiltinResourcesPath, m_Dir + "/default resources");
        GetBuiltinResourceManager().InitializeAllResources();
    }

    static int Count(const std::string& text)
    {
        int count = 0;
        for (const std::string& m : Messages())
            count += m.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    RecordingGfxDevice* m_Device = nullptr;
    fonttest::FakeFontKit m_Kit;
    std::vector<int> m_Objects;
    std::string m_Dir;
    bool m_UsesPersistentManager = false;
};
