#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/GraphicsStandInTrace.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace texbasetests
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// A concrete texture that records its device round trips.
class RecordedTexture : public Texture
{
    KORVO_DECLARE_OBJECT(RecordedTexture, Texture, 28)
public:
    RecordedTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}
    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return 4; }
    int GetDataHeight() const override { return 4; }
    void UnloadFromGfxDevice(bool force) override
    {
        Calls().push_back("unload " + std::to_string(GetInstanceID()) + (force ? " force" : ""));
    }
    void UploadToGfxDevice() override { Calls().push_back("upload " + std::to_string(GetInstanceID())); }
    bool ExtractImageImpl(ImageReference*, int, bool, int) const override { return false; }
    void SetMipCount(int n) { m_MipCount = n; }
};

// Stands for the procedural texture class, which reloads are to skip.
class SkippedTexture : public RecordedTexture
{
    KORVO_DECLARE_OBJECT(SkippedTexture, RecordedTexture, 186)
public:
    SkippedTexture(MemLabelIdentifier label, ObjectCreationMode mode) : RecordedTexture(label, mode) {}
};
} // namespace texbasetests

using texbasetests::RecordedTexture;
using texbasetests::SkippedTexture;
KORVO_IMPLEMENT_CLASS(RecordedTexture, false)
KORVO_IMPLEMENT_CLASS(SkippedTexture, false)

namespace texbasetests
{
void StartObjectsOnce()
{
    texturetest::StartTextureObjectsOnce([] {
        RegisterClass_RecordedTexture();
        RegisterClass_SkippedTexture();
    });
}

class TextureBase : public GfxDeviceTestFixture
{
protected:
    TextureBase()
    {
        StartObjectsOnce();
        SetGfxDevice(&device);
        Calls().clear();
    }
    ~TextureBase() override
    {
        for (Texture* t : textures)
            DestroySingleObject(t);
        Texture::SetAnisoLimit(Texture::kAnisoEnable);
        Texture::SetMasterTextureLimit(0, false);
        Texture::s_ReloadProceduralMaterials = nullptr;
        Texture::s_ReloadSprites = nullptr;
        SetGfxDevice(nullptr);
    }
    template <class T>
    T* Make()
    {
        T* t = ProduceObject<T>();
        textures.push_back(t);
        return t;
    }
    std::vector<std::string> Params() const { return device.Log().Filter({"SetTextureParams"}).Lines(); }
    // The calls in texture-ID order (the re-apply runs in instance-ID order).
    std::vector<std::string> SortedParams() const
    {
        std::vector<std::string> lines = Params();
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    RecordingGfxDevice device;
    std::vector<Texture*> textures;
};

TEST_F(TextureBase, AbstractClassProducesNothingAndSubclassGetsADeviceID)
{
    EXPECT_EQ(Object::Produce(27, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    RecordedTexture* t = Make<RecordedTexture>();
    EXPECT_NE(t->GetTextureID(), 0);
    EXPECT_EQ(t->GetUnscaledTextureID(), t->GetTextureID());
    EXPECT_EQ(t->GetShadowSamplingMode(), 2);
    EXPECT_FALSE(t->IsNPOTAllowed());
    EXPECT_EQ(t->GetGLWidth(), 4);
    EXPECT_TRUE(t->ShouldIgnoreInGarbageDependencyTracking());
}

TEST_F(TextureBase, EqualSettingApplyNothing)
{
    RecordedTexture* t = Make<RecordedTexture>();
    t->SetFilterMode(2);
    t->SetFilterMode(2);
    t->SetWrapMode(0); // already repeat
    t->SetAnisoLevel(1);
    t->SetUsageMode(0);
    t->SetStoredColorSpace(0);
    const std::string id = std::to_string(t->GetTextureID());
    EXPECT_EQ(Params(), (std::vector<std::string>{"SetTextureParams(" + id + ", 2, 2, 0, 1, 0, false, 0, 2)"}));
    t->SetWrapMode(1);
    t->SetStoredColorSpaceNoDirtyNoApply(1);
    EXPECT_EQ(Params().size(), 2u);
}

TEST_F(TextureBase, AnisoSettingSetsLimitsAndReappliesEveryTexture)
{
    RecordedTexture* a = Make<RecordedTexture>();
    RecordedTexture* b = Make<RecordedTexture>();
    a->GetSettings().m_Aniso = 8;
    b->GetSettings().m_Aniso = 2;
    Texture::SetAnisoLimit(Texture::kAnisoDisable);
    ASSERT_LT(a->GetTextureID(), b->GetTextureID());
    ASSERT_LT(b->GetTextureID(), 10);
    const std::string ia = std::to_string(a->GetTextureID()), ib = std::to_string(b->GetTextureID());
    EXPECT_EQ(SortedParams(), (std::vector<std::string>{"SetTextureParams(" + ia + ", 2, 1, 0, 1, 0, false, 0, 2)",
                                                  "SetTextureParams(" + ib + ", 2, 1, 0, 1, 0, false, 0, 2)"}));
    device.Log().Clear();
    Texture::SetAnisoLimit(Texture::kAnisoDisable); // unchanged: nothing
    EXPECT_TRUE(Params().empty());
    Texture::SetAnisoLimit(Texture::kAnisoForceEnable);
    EXPECT_EQ(SortedParams(), (std::vector<std::string>{"SetTextureParams(" + ia + ", 2, 1, 0, 9, 0, false, 0, 2)",
                                                  "SetTextureParams(" + ib + ", 2, 1, 0, 9, 0, false, 0, 2)"}));
    int mn = 0, mx = 0;
    TextureSettings::GetAnisoLimits(mn, mx);
    EXPECT_EQ(mn, 9);
    EXPECT_EQ(mx, 16);
}

TEST_F(TextureBase, MasterLimitReloadsAllButProceduralThenRunsHooks)
{
    RecordedTexture* a = Make<RecordedTexture>();
    SkippedTexture* skipped = Make<SkippedTexture>();
    (void)skipped;
    Texture::s_ReloadProceduralMaterials = [](bool unload, bool load) {
        Calls().push_back(std::string("procedural ") + (unload ? "unload" : "") + (load ? " load" : ""));
    };
    Texture::s_ReloadSprites = [] { Calls().push_back("sprites"); };
    Texture::SetMasterTextureLimit(0, true); // the current value
    EXPECT_TRUE(Calls().empty());
    Texture::SetMasterTextureLimit(2, false);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
    Texture::SetMasterTextureLimit(1, true);
    const std::string id = std::to_string(a->GetInstanceID());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"unload " + id, "upload " + id, "procedural unload load", "sprites"}));
}

TEST_F(TextureBase, DeviceReloadAllGoesThroughTheTextureClass)
{
    RecordedTexture* a = Make<RecordedTexture>();
    Texture::ReloadAll(true, false, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"unload " + std::to_string(a->GetInstanceID()) + " force"}));
    EXPECT_EQ(GraphicsStandInTrace().back(), "Texture::ReloadAll(true, false, true)");
}

TEST_F(TextureBase, IDTableMapsIDsToTexturesUntilCleanup)
{
    RecordedTexture* a = Make<RecordedTexture>();
    Texture::AddTextureToIDMap(a->GetTextureID(), a);
    Texture::AddTextureToIDMap(999, a);
    EXPECT_EQ(Texture::FindTextureByID(a->GetTextureID()), a);
    EXPECT_EQ(Texture::FindTextureByID(999), a);
    const TextureID id = a->GetTextureID();
    a->MainThreadCleanup();
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
    EXPECT_EQ(a->GetTextureID(), 0);
    Texture::RemoveTextureFromIDMap(999);
    EXPECT_EQ(Texture::FindTextureByID(999), nullptr);
}
TEST_F(TextureBase, QualitySettingsHandTheTextureLimitAndAnisotropyToTextures)
{
    RecordedTexture* a = Make<RecordedTexture>();
    a->GetSettings().m_Aniso = 8;
    QualitySettings* quality = ProduceObject<QualitySettings>();
    EXPECT_EQ(quality->GetCurrent().asyncUploadTimeSlice, 2);
    EXPECT_EQ(quality->GetCurrent().asyncUploadBufferSize, 4);
    quality->Reset();
    quality->GetCurrentForEdit().textureQuality = 1;
    quality->GetCurrentForEdit().anisotropicTextures = Texture::kAnisoDisable;
    quality->ApplySettings(-1, false);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"unload " + std::to_string(a->GetInstanceID()),
                                                 "upload " + std::to_string(a->GetInstanceID())}));
    EXPECT_EQ(Params(), (std::vector<std::string>{"SetTextureParams(" + std::to_string(a->GetTextureID()) +
                                                  ", 2, 1, 0, 1, 0, false, 0, 2)"}));
    DestroySingleObject(quality);
}
} // namespace texbasetests
