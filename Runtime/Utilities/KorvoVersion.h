#pragma once
// The packed numeric form of engine version strings (major.minor.patch, release letter, build).

#include <cstdint>
#include <string>

// Binary-coded decimal, ordered so that integer comparison orders versions:
//   bits 31-28 major tens, 27-24 major units, 23-20 minor, 19-16 patch, 15-12 release-type code,
//   11-0 the build number's hundreds, tens and units.
// Release codes (either case): a 4, b 6, d 2, f 8, p 10, r 8 (also when the letter is missing),
// anything else 0. "5.3.6p1" gives 0x0536A001; "" gives 0.
uint32_t GetNumericVersion(const std::string& text);
