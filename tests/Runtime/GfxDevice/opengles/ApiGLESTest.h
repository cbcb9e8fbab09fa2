#pragma once
// The fixture of the OpenGL ES API tests.

#include "tests/Runtime/GfxDevice/opengles/ApiGLESFixture.h"
#include "tests/Shared/GLTestSupport.h"

#include <gtest/gtest.h>

namespace glestest
{
// A test with a session; it skips (or, under CI, fails) without OpenGL ES.
class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORVO_REQUIRE_GLES();
        session.reset(new GLESSession());
        ASSERT_TRUE(session->Valid());
    }
    void TearDown() override { session.reset(); }
    ApiGLES& api() { return *session->api; }
    std::unique_ptr<GLESSession> session;
};
}
