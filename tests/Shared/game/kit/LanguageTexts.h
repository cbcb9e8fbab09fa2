#pragma once
// Language texts for the game tests: tables made from the fixture sources
// (tests/Shared/game/fixtures/languages/<code>.txt, "key<TAB>text" lines), and texts a test sets
// for the current language.

#include "game/ui/framework/LanguageManager.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
using LanguagePairs = std::vector<std::pair<std::string, std::string>>;
// The pairs of a fixture source by its lower-case code ("fr"); empty when there is none.
LanguagePairs ReadLanguageSource(const std::string& code);
ScriptRuntime::Ref<Game::LanguageTable> MakeLanguageTable(const LanguagePairs& pairs);
// The current table becomes one of every text set so far in this test plus this one.
void SetLanguageText(const std::string& key, const std::string& text);
void ClearLanguageTexts();
// The game's English texts (tools/content/Languages/en.txt) of the keys that begin with one of the
// prefixes, each set as SetLanguageText sets it.
void UseEnglishTexts(std::initializer_list<std::string> prefixes);
}
