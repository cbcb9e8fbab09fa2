// Compiled as a header: the precompiled test framework header of the Clang builds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
