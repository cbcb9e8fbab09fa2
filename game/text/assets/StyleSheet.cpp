#include "game/text/assets/StyleSheet.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/SpriteAsset.h"
#include "game/text/records/TextUtilities.h"
#include "game/text/services/EventManager.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game::Text
{
namespace TextProtocol = Game::Protocol::Text;

namespace
{
struct StyleSheetStatics
{
    Ref<LMT_StyleSheet> defaultSheet;
    bool dictionaryLoaded = false;
};
StyleSheetStatics& Statics()
{
    static StyleSheetStatics s_Statics;
    return s_Statics;
}
[[maybe_unused]] const bool s_StaticsReset =
    (ScriptRuntime::RegisterResetHook("LMT_StyleSheet.default", [] { Statics() = StyleSheetStatics(); }), true);

Ref<Array<int32_t>> CodesOf(const String& text)
{
    const std::u16string_view units = text.Units();
    Ref<Array<int32_t>> codes = ScriptRuntime::NewArray<int32_t>(units.size());
    for (size_t i = 0; i < units.size(); ++i)
        (*codes)[i] = int32_t(units[i]);
    return codes;
}

Ref<LMT_StyleSheet> LoadSheetByName()
{
    return ReravUveruv::As<LMT_StyleSheet>(
        ReravUveruv::Resources::Load(String(TextProtocol::Resource::kDefaultStyleSheet)).Get());
}
}

void LMT_Style::RefreshStyle()
{
    m_HashCode = LMT_TextUtilities::GetSimpleHashCode(m_Name);
    m_OpeningTagArray = CodesOf(m_OpeningDefinition);
    m_ClosingTagArray = CodesOf(m_ClosingDefinition);
    Lumi_EventManager::ON_TEXT_STYLE_PROPERTY_CHANGED(true);
}

void LMT_StyleSheet::Init()
{
    m_StyleList = NewScriptList<Ref<LMT_Style>>();
    m_StyleList->SetCapacity(1);
}

Ref<LMT_StyleSheet> LMT_StyleSheet::LoadDefaultStyleSheet()
{
    StyleSheetStatics& statics = Statics();
    if (!statics.defaultSheet)
    {
        Ref<LMT_Settings> settings = LMT_Settings::Load();
        statics.defaultSheet = settings && settings->m_defaultStyleSheet ? settings->m_defaultStyleSheet : LoadSheetByName();
    }
    return statics.defaultSheet;
}

void LMT_StyleSheet::OnEnable()
{
    StyleSheetStatics& statics = Statics();
    if (statics.defaultSheet)
        return;
    Ref<LMT_Settings> settings = LMT_Settings::Load();
    if (!settings)
        return;
    statics.defaultSheet = settings->m_defaultStyleSheet ? settings->m_defaultStyleSheet : LoadSheetByName();
    if (!statics.dictionaryLoaded && statics.defaultSheet)
        statics.defaultSheet->LoadStyleDictionary();
}

void LMT_StyleSheet::LoadStyleDictionary()
{
    m_StyleDictionary.clear();
    if (m_StyleList)
        for (int32_t i = 0; i < m_StyleList->Count(); ++i)
            if (const Ref<LMT_Style>& style = (*m_StyleList)[i])
            {
                style->RefreshStyle();
                m_StyleDictionary.emplace(style->m_HashCode, style);
            }
    Statics().dictionaryLoaded = true;
}

Ref<LMT_Style> LMT_StyleSheet::GetStyle(int32_t hashCode) const
{
    auto it = m_StyleDictionary.find(hashCode);
    return it == m_StyleDictionary.end() ? nullptr : it->second;
}

void LMT_StyleSheet::UpdateStyleDictionaryKey(int32_t oldHashCode, int32_t newHashCode)
{
    auto it = m_StyleDictionary.find(oldHashCode);
    if (it == m_StyleDictionary.end() || oldHashCode == newHashCode)
        return;
    Ref<LMT_Style> style = it->second;
    m_StyleDictionary.erase(it);
    m_StyleDictionary[newHashCode] = style;
}

void RegisterStyleSheetClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "Lumitext";
    image.Class<LMT_Style>(ns, "LMT_Style")
        .Serializable()
        .Field("m_Name", &LMT_Style::m_Name)
        .Field("m_HashCode", &LMT_Style::m_HashCode)
        .Field("m_OpeningDefinition", &LMT_Style::m_OpeningDefinition)
        .Field("m_ClosingDefinition", &LMT_Style::m_ClosingDefinition)
        .Field("m_OpeningTagArray", &LMT_Style::m_OpeningTagArray)
        .Field("m_ClosingTagArray", &LMT_Style::m_ClosingTagArray);
    image.Class<LMT_StyleSheet>(ns, "LMT_StyleSheet")
        .Messages()
        .Field("m_StyleList", &LMT_StyleSheet::m_StyleList)
        .Constructor<&LMT_StyleSheet::Init>();
}
}
