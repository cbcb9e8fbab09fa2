// Compiled as a header: the precompiled test framework header of the Clang builds. GoogleMock
// stays out: no test uses it, and in GCC's include check every test file loads this header (a
// third more to read with GoogleMock in it). A test that needs it includes <gmock/gmock.h>.
#include <gtest/gtest.h>
