// The shader utilities' ratios and padding on the kit's distance-field materials, and the masking
// materials of the material manager.

#include "tests/game/text/TextKitTestSupport.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/services/MaterialManager.h"
#include "game/text/services/ShaderUtilities.h"

#include "ReravUveruv.UI/Masking.h"

#include <gtest/gtest.h>

#include <vector>

namespace TextKitTests
{
namespace
{
using namespace Game::Text;
namespace TextProtocol = Game::Protocol::Text;
using ReravUveruv::Material;
using SU = ShaderUtilities;

class MaterialTest : public TextKitTest
{
protected:
    void SetUp() override
    {
        TextKitTest::SetUp();
        SU::GetShaderPropertyIDs();
    }
    // A kit material with no effects: every effect value 0, the field spread as given.
    Ref<Material> Plain(float spread, bool ratiosOff = false)
    {
        Ref<Material> m = MakeMaterial();
        for (int32_t slot : {SU::kFaceDilate, SU::kOutlineWidth, SU::kOutlineSoftness, SU::kWeightNormal, SU::kWeightBold,
                             SU::kGlowOffset, SU::kGlowOuter, SU::kUnderlayOffsetX, SU::kUnderlayOffsetY,
                             SU::kUnderlayDilate, SU::kUnderlaySoftness})
            m->SetFloat(SU::ID(slot), 0);
        m->SetFloat(SU::ID(SU::kGradientScale), spread);
        if (ratiosOff)
            m->EnableKeyword(SU::ratiosOffKeyword());
        return m;
    }
};

TEST_F(MaterialTest, TheIdsAreFilledOnceFromTheShadersPropertyNames)
{
    EXPECT_TRUE(SU::IsInitialized());
    EXPECT_EQ(ReravUveruv::Shader::PropertyToID(String("_FieldSpread")), SU::ID(SU::kGradientScale));
    for (size_t slot = 0; slot < TextProtocol::kPropertyCount; ++slot)
        EXPECT_EQ(ReravUveruv::Shader::PropertyToID(String(TextProtocol::kPropertyNames[slot])), SU::ID(int32_t(slot)));
    Ref<Material> m = MakeMaterial();
    for (int32_t slot = 0; slot < SU::kSlotCount; ++slot)
        EXPECT_TRUE(m->HasProperty(SU::ID(slot))) << "the shader declares " << TextProtocol::kPropertyNames[slot];
    EXPECT_TRUE(m->HasProperty(String(TextProtocol::kDepthTestProperty)));
    EXPECT_TRUE(m->HasProperty(String(TextProtocol::kCullModeProperty)));
    EXPECT_EQ(1.0f, SU::RatioClamp());
}

TEST_F(MaterialTest, RatioAFromTheSpreadAndTheRatiosOffKeyword)
{
    Ref<Material> m = Plain(5);
    SU::UpdateShaderRatios(m, false);
    EXPECT_FLOAT_EQ(0.8f, m->GetFloat(SU::ID(SU::kScaleRatioA)));
    EXPECT_FLOAT_EQ(0.8f, m->GetFloat(SU::ID(SU::kScaleRatioB)));
    EXPECT_FLOAT_EQ(0.8f, m->GetFloat(SU::ID(SU::kScaleRatioC)));
    m->SetFloat(SU::ID(SU::kWeightBold), 0.5f); // dilation 0 + 0.5 * 2 / 5 = 0.2
    SU::UpdateShaderRatios(m, true);
    EXPECT_FLOAT_EQ(0.8f, m->GetFloat(SU::ID(SU::kScaleRatioA))) << "max(1, 0.2) is 1";
    EXPECT_FLOAT_EQ((4 - 0.2f * 4) / 5, m->GetFloat(SU::ID(SU::kScaleRatioB)));
    m->EnableKeyword(SU::ratiosOffKeyword());
    SU::UpdateShaderRatios(m, true);
    EXPECT_EQ(1.0f, m->GetFloat(SU::ID(SU::kScaleRatioA)));
}

TEST_F(MaterialTest, PaddingTable)
{
    EXPECT_EQ(0.0f, SU::GetPadding(Ref<Material>(), true, false));
    Ref<Material> noSpread = MakePlainMaterial({"_FaceDilation"});
    EXPECT_EQ(4.0f, SU::GetPadding(noSpread, true, false));
    EXPECT_EQ(0.0f, SU::GetPadding(noSpread, false, false));

    Ref<Material> effects = Plain(7);
    effects->SetFloat(SU::ID(SU::kOutlineWidth), 0.3f);
    effects->SetFloat(SU::ID(SU::kFaceDilate), 0.1f);
    EXPECT_FLOAT_EQ(7.25f, SU::GetPadding(effects, true, false)) << "extra padding reaches the full spread";
    EXPECT_FLOAT_EQ(0.25f, SU::GetPadding(Plain(5, true), false, false));

    Ref<Material> dilated = Plain(10, true);
    dilated->SetFloat(SU::ID(SU::kFaceDilate), 0.2f);
    EXPECT_FLOAT_EQ(2.25f, SU::GetPadding(dilated, false, false));

    Ref<Material> glow = Plain(10, true);
    glow->SetFloat(SU::ID(SU::kGlowOffset), 0.5f);
    glow->SetFloat(SU::ID(SU::kGlowOuter), 0.3f);
    EXPECT_FLOAT_EQ(0.25f, SU::GetPadding(glow, false, false)) << "the glow counts only with its keyword";
    glow->EnableKeyword(SU::glowKeyword());
    EXPECT_FLOAT_EQ(0.8f * 10 + 0.25f, SU::GetPadding(glow, false, false));

    Ref<Material> underlay = Plain(6, true);
    underlay->SetFloat(SU::ID(SU::kUnderlayOffsetX), 0.5f);
    underlay->EnableKeyword(SU::underlayKeyword());
    EXPECT_FLOAT_EQ(0.5f * 6 + 0.25f, SU::GetPadding(underlay, false, false));
}

TEST_F(MaterialTest, TheListFormCarriesValuesFromOneMaterialToTheNext)
{
    Ref<Material> outlined = Plain(10, true);
    outlined->SetFloat(SU::ID(SU::kOutlineWidth), 0.4f);
    Ref<Material> bare = MakePlainMaterial({"_FieldSpread"});
    bare->SetFloat(SU::ID(SU::kGradientScale), 10);
    const std::vector<Ref<Material>> both{outlined, bare};
    EXPECT_FLOAT_EQ(0.4f * 10 + 0.25f, SU::GetPadding(&both, false, false));
    const std::vector<Ref<Material>> reversed{bare, outlined};
    EXPECT_FLOAT_EQ(0.4f * 10 + 0.25f, SU::GetPadding(&reversed, false, false));
    EXPECT_EQ(0.0f, SU::GetPadding(static_cast<const std::vector<Ref<Material>>*>(nullptr), true, false));
}

TEST_F(MaterialTest, AZeroSpreadGivesNoPaddingAndOneWarning)
{
    Ref<Material> m = Plain(0);
    EXPECT_EQ(0.0f, SU::GetPadding(m, true, true));
    EXPECT_TRUE(log->Take(2, "field spread of 0"));
    EXPECT_TRUE(log->Messages(2).empty());
    const std::vector<Ref<Material>> list{m};
    EXPECT_EQ(0.0f, SU::GetPadding(&list, false, false));
    EXPECT_EQ(1, log->TakeAll(2));
}

TEST_F(MaterialTest, MaskingIsOnWithAnyMaskKeyword)
{
    EXPECT_FALSE(SU::IsMaskingEnabled(nullptr));
    EXPECT_FALSE(SU::IsMaskingEnabled(MakePlainMaterial({"_FieldSpread"})));
    Ref<Material> m = MakeMaterial();
    EXPECT_FALSE(SU::IsMaskingEnabled(m));
    m->EnableKeyword(SU::maskKeyword(2));
    EXPECT_TRUE(SU::IsMaskingEnabled(m));
}

// [SECTION] Masking materials
TEST_F(MaterialTest, UsersOfOnePairShareOneCountedCopy)
{
    Ref<Material> base = MakeMaterial("Base");
    base->EnableKeyword(SU::glowKeyword());
    Ref<Material> first = MaterialManager::GetStencilMaterial(base, 1);
    Ref<Material> second = MaterialManager::GetStencilMaterial(base, 1);
    ASSERT_EQ(first.Get(), second.Get());
    ASSERT_EQ(1u, MaterialManager::Materials().size());
    EXPECT_EQ(2, MaterialManager::Materials()[0].count);
    EXPECT_EQ(ReravUveruv::HideFlags::HideAndDontSave, first->get_hideFlags());
    EXPECT_EQ("Base" + std::string(TextProtocol::kMaskingMaterialSeparator) + "1", first->get_name().ToUTF8());
    EXPECT_EQ(1.0f, first->GetFloat(SU::ID(SU::kStencilRef)));
    EXPECT_EQ(4.0f, first->GetFloat(SU::ID(SU::kStencilComp)));
    EXPECT_TRUE(SU::IsMaskingEnabled(first) == false);
    ASSERT_TRUE(first->get_shaderKeywords() != nullptr);
    EXPECT_EQ(1u, first->get_shaderKeywords()->GetLength());
    EXPECT_EQ(base.Get(), MaterialManager::GetBaseMaterial(first).Get());

    MaterialManager::ReleaseStencilMaterial(first);
    EXPECT_FALSE(first == nullptr) << "one user left";
    EXPECT_EQ(1, MaterialManager::Materials()[0].count);
    MaterialManager::ReleaseStencilMaterial(first);
    EXPECT_TRUE(first == nullptr);
    EXPECT_TRUE(MaterialManager::Materials().empty());
    MaterialManager::ReleaseStencilMaterial(first); // no record: nothing
    EXPECT_TRUE(MaterialManager::Materials().empty());

    Ref<Material> one = MaterialManager::GetStencilMaterial(base, 1);
    Ref<Material> three = MaterialManager::GetStencilMaterial(base, 3);
    EXPECT_NE(one.Get(), three.Get());
    MaterialManager::ClearMaterials();
    EXPECT_TRUE(one == nullptr);
    EXPECT_TRUE(three == nullptr);
    EXPECT_TRUE(MaterialManager::Materials().empty());
    MaterialManager::ClearMaterials();
    EXPECT_TRUE(log->Take(3, "no masking materials"));
}

TEST_F(MaterialTest, ABaseWithoutTheStencilPropertyIsReturnedWithAWarning)
{
    Ref<Material> plain = MakePlainMaterial({"_FieldSpread"});
    EXPECT_EQ(plain.Get(), MaterialManager::GetStencilMaterial(plain, 1).Get());
    EXPECT_TRUE(log->Take(2, "no stencil property"));
    EXPECT_TRUE(MaterialManager::Materials().empty());
    MaterialManager::ReleaseBaseMaterial(plain);
    EXPECT_TRUE(log->Take(3, "No masking material is made from"));
}

TEST_F(MaterialTest, ReleasingByBaseAndExternalCopies)
{
    Ref<Material> base = MakeMaterial("Base");
    Ref<Material> copy = MaterialManager::GetStencilMaterial(base, 3);
    MaterialManager::GetStencilMaterial(base, 3);
    MaterialManager::ReleaseBaseMaterial(base);
    EXPECT_TRUE(log->Take(3, "used 1 more times"));
    MaterialManager::ReleaseBaseMaterial(base);
    EXPECT_TRUE(log->Take(3, "is destroyed"));
    EXPECT_TRUE(copy == nullptr);

    Ref<Material> external = MakeMaterial("External");
    MaterialManager::AddMaskingMaterial(base, external, 7);
    MaterialManager::AddMaskingMaterial(base, external, 7);
    ASSERT_EQ(1u, MaterialManager::Materials().size());
    EXPECT_EQ(2, MaterialManager::Materials()[0].count);
    MaterialManager::RemoveStencilMaterial(external);
    EXPECT_TRUE(MaterialManager::Materials().empty());
    EXPECT_FALSE(external == nullptr) << "removing a record destroys nothing";
}

TEST_F(MaterialTest, SetStencilSetsTheComparisonByTheId)
{
    Ref<Material> m = MakeMaterial();
    MaterialManager::SetStencil(m, 0);
    EXPECT_EQ(8.0f, m->GetFloat(SU::ID(SU::kStencilComp)));
    MaterialManager::SetStencil(m, 5);
    EXPECT_EQ(5.0f, m->GetFloat(SU::ID(SU::kStencilRef)));
    EXPECT_EQ(4.0f, m->GetFloat(SU::ID(SU::kStencilComp)));
}

TEST_F(MaterialTest, TheStencilIdCountsTheActiveMasksAboveAndCapsAt255)
{
    Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Canvas");
    GameObjectRef parent = canvas->get_gameObject();
    std::vector<Ref<ReravUveruv::UI::Mask>> masks;
    for (int depth = 0; depth < 9; ++depth)
    {
        parent = MakeRect(("Mask " + std::to_string(depth)).c_str(), parent);
        masks.push_back(parent->AddComponent<ReravUveruv::UI::Mask>());
        ASSERT_TRUE(masks.back() != nullptr);
    }
    GameObjectRef text = MakeRect("Text", parent);
    EXPECT_EQ(255, MaterialManager::GetStencilID(text)) << "nine masks: no shift past 8";
    for (int depth = 3; depth < 9; ++depth)
        masks[size_t(depth)]->set_enabled(false);
    EXPECT_EQ(7, MaterialManager::GetStencilID(text));
    masks[1]->set_enabled(false);
    EXPECT_EQ(3, MaterialManager::GetStencilID(text));
    EXPECT_EQ(0, MaterialManager::GetStencilID(canvas->get_gameObject()));
}
}
}
