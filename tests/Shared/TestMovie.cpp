#include "tests/Shared/TestMovie.h"

std::string TestMoviePath() { return KORVO_TEST_MOVIE_PATH; }
