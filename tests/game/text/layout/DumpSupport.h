#pragma once
// Vertex dumps against committed text files: the generated DejaVu Sans font, and the comparison of a
// dump with its golden (numbers within 2e-3, other words exactly; KORVO_UPDATE_GOLDENS=1 rewrites).

#include "tools/font-asset-generator/FontAssetGenerator.h"

#include <string>

namespace TextLayoutTests
{
const FontAssetGenerator::GeneratedFont& DejaVu();
// relativePath is under the source folder.
void ExpectDumpGolden(const std::string& relativePath, const std::string& dump);

} // namespace TextLayoutTests
