#pragma once
// The tests' movie, written at build time by MakeTestMovie: its path, frames, colours and sound.

#include <cstdint>
#include <string>

// The movie file (programs that link korvo_test_movie).
std::string TestMoviePath();

constexpr int kTestMovieWidth = 64;
constexpr int kTestMovieHeight = 48;
constexpr int kTestMovieFPS = 10;
constexpr int kTestMovieFrames = 6;
constexpr double kTestMovieToneHz = 440.0;
constexpr double kTestMovieToneLevel = 0.5;
// Frame i is a solid R, G, B colour.
constexpr uint8_t kTestMovieColours[kTestMovieFrames][3] = {
    {200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 60}, {60, 220, 220}, {128, 128, 128},
};
