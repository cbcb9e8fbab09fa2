#pragma once
// Style sheets: stored lists of named rich-text styles (an opening and a closing definition each,
// also kept as arrays of UTF-16 codes for the tag parser) with a map by name hash. One sheet is the
// kit's default, found through the settings asset or a fixed resource name, once per run.

#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <unordered_map>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game::Text
{
using ScriptRuntime::Array;
using ScriptRuntime::List;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class LMT_Style : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LMT_Style, ScriptingObject)
public:
    String m_Name;
    int32_t m_HashCode;
    String m_OpeningDefinition;
    String m_ClosingDefinition;
    Ref<Array<int32_t>> m_OpeningTagArray;
    Ref<Array<int32_t>> m_ClosingTagArray;

    String get_name() const { return m_Name; }
    void set_name(String value)
    {
        if (!(value == m_Name))
            m_Name = value;
    }
    int32_t get_hashCode() const { return m_HashCode; }
    void set_hashCode(int32_t value)
    {
        if (value != m_HashCode)
            m_HashCode = value;
    }
    String get_styleOpeningDefinition() const { return m_OpeningDefinition; }
    String get_styleClosingDefinition() const { return m_ClosingDefinition; }
    Ref<Array<int32_t>> get_styleOpeningTagArray() const { return m_OpeningTagArray; }
    Ref<Array<int32_t>> get_styleClosingTagArray() const { return m_ClosingTagArray; }

    // The hash and the two arrays from the texts (a missing text gives an empty array), then the
    // text-style-changed event with true.
    void RefreshStyle();
};

class LMT_StyleSheet : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(LMT_StyleSheet, ReravUveruv::ScriptableObject)
public:
    Ref<List<Ref<LMT_Style>>> m_StyleList;

    void Init();
    // The default sheet, found first if needed (the style map is not built).
    static Ref<LMT_StyleSheet> LoadDefaultStyleSheet();
    // Finds the default sheet once (through the settings asset only) and builds its map.
    void OnEnable();
    void LoadStyleDictionary();
    Ref<LMT_Style> GetStyle(int32_t hashCode) const;
    void UpdateStyleDictionaryKey(int32_t oldHashCode, int32_t newHashCode);

private:
    std::unordered_map<int32_t, Ref<LMT_Style>> m_StyleDictionary;
};

void RegisterStyleSheetClasses(ScriptRuntime::ImageBuilder& image);
}
