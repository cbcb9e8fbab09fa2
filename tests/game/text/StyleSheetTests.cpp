// Style sheets: the map by name hash, the tag arrays, renames, and the default sheet.

#include "tests/game/text/TextKitTestSupport.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/SpriteAsset.h"
#include "game/text/assets/StyleSheet.h"
#include "game/text/records/TextUtilities.h"
#include "game/text/services/EventManager.h"

#include <gtest/gtest.h>

namespace TextKitTests
{
namespace
{
using namespace Game::Text;
namespace TextProtocol = Game::Protocol::Text;

Ref<LMT_Style> MakeStyle(const char* name, const char* opening, const char* closing)
{
    Ref<LMT_Style> style = ScriptRuntime::New<LMT_Style>();
    style->m_Name = String(name);
    style->m_OpeningDefinition = String(opening);
    style->m_ClosingDefinition = String(closing);
    return style;
}

int32_t Hash(const char* name) { return LMT_TextUtilities::GetSimpleHashCode(String(name)); }

using StyleSheetTest = TextKitTest;

TEST_F(StyleSheetTest, TheMapFindsStylesByNameHashAndTheFirstOfAHashWins)
{
    Ref<LMT_StyleSheet> sheet = ReravUveruv::ScriptableObject::CreateInstance<LMT_StyleSheet>();
    Ref<LMT_Style> x = MakeStyle("x", "<b>", "</b>"), y = MakeStyle("y", "<i>", "</i>"), x2 = MakeStyle("x", "", "");
    sheet->m_StyleList->Add(x);
    sheet->m_StyleList->Add(y);
    sheet->m_StyleList->Add(x2);
    int changes = 0;
    Lumi_EventManager::Events().TEXT_STYLE_PROPERTY_EVENT.Add(FastAction<bool>::Listener::From([&](bool changed) { changes += changed; }));
    sheet->LoadStyleDictionary();
    EXPECT_EQ(3, changes) << "each refresh raises the style event";
    EXPECT_EQ(x.Get(), sheet->GetStyle(Hash("x")).Get());
    EXPECT_EQ(y.Get(), sheet->GetStyle(Hash("y")).Get());
    EXPECT_TRUE(sheet->GetStyle(Hash("z")) == nullptr);
    ASSERT_TRUE(x->get_styleOpeningTagArray() != nullptr);
    EXPECT_EQ((std::vector<int32_t>{60, 98, 62}),
              std::vector<int32_t>(x->get_styleOpeningTagArray()->begin(), x->get_styleOpeningTagArray()->end()));
    EXPECT_EQ(0u, x2->get_styleOpeningTagArray()->GetLength());
}

TEST_F(StyleSheetTest, RenamesAndTheHashFollowOnlyThroughRefresh)
{
    Ref<LMT_StyleSheet> sheet = ReravUveruv::ScriptableObject::CreateInstance<LMT_StyleSheet>();
    Ref<LMT_Style> style = MakeStyle("title", "<b>", "</b>");
    sheet->m_StyleList->Add(style);
    sheet->LoadStyleDictionary();
    const String name = style->get_name();
    style->set_name(String("title"));
    EXPECT_EQ(name.Get(), style->get_name().Get()) << "the same value is not stored again";
    style->set_name(String("heading"));
    EXPECT_EQ(Hash("title"), style->get_hashCode());
    style->RefreshStyle();
    EXPECT_EQ(Hash("heading"), style->get_hashCode());

    sheet->UpdateStyleDictionaryKey(Hash("absent"), Hash("other"));
    EXPECT_TRUE(sheet->GetStyle(Hash("other")) == nullptr);
    EXPECT_EQ(style.Get(), sheet->GetStyle(Hash("title")).Get());
    sheet->UpdateStyleDictionaryKey(Hash("title"), Hash("heading"));
    EXPECT_TRUE(sheet->GetStyle(Hash("title")) == nullptr);
    EXPECT_EQ(style.Get(), sheet->GetStyle(Hash("heading")).Get());
}

TEST_F(StyleSheetTest, TheDefaultSheetComesFromTheSettingsOrItsResourceName)
{
    EXPECT_TRUE(LMT_StyleSheet::LoadDefaultStyleSheet() == nullptr);
    Ref<LMT_StyleSheet> byName = ReravUveruv::ScriptableObject::CreateInstance<LMT_StyleSheet>();
    AddResource(TextProtocol::Resource::kDefaultStyleSheet, byName);
    EXPECT_EQ(byName.Get(), LMT_StyleSheet::LoadDefaultStyleSheet().Get());
}

TEST_F(StyleSheetTest, EnablingASheetFindsTheSettingsDefaultAndBuildsItsMap)
{
    Ref<LMT_Settings> settings = ReravUveruv::ScriptableObject::CreateInstance<LMT_Settings>();
    Ref<LMT_StyleSheet> named = ReravUveruv::ScriptableObject::CreateInstance<LMT_StyleSheet>();
    named->m_StyleList->Add(MakeStyle("x", "<u>", "</u>"));
    settings->m_defaultStyleSheet = named;
    AddResource(TextProtocol::Resource::kSettings, settings);
    ReravUveruv::ScriptableObject::CreateInstance<LMT_StyleSheet>(); // its enable finds the default
    EXPECT_EQ(named.Get(), LMT_StyleSheet::LoadDefaultStyleSheet().Get());
    EXPECT_FALSE(named->GetStyle(Hash("x")) == nullptr);
}
}
}
