#pragma once
// String helpers used everywhere.

#include <string>

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
