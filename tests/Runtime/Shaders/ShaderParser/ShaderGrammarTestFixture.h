#pragma once
// The grammar tests' fixture: fresh registries, and parses whose dumps or failures are checked
// together with the parser state stack being empty afterwards.

#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserDump.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderParseTestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace shaderparsetest
{
class GrammarFixture : public ::testing::Test
{
protected:
    GrammarFixture()
    {
        ResetRegistries();
        SetIgnoredPlatforms({});
    }
    ~GrammarFixture() override { SetIgnoredPlatforms({}); }

    // The dump of a text that must parse; its messages go to errors.
    std::string DumpWithMessages(const std::string& text, ShaderErrors& errors)
    {
        int result = -1;
        std::unique_ptr<Vistrel::ParserShader> shader(Parse(text, errors, &result));
        EXPECT_EQ(result, 0) << text;
        EXPECT_EQ(Vistrel::ParserStateStackSize(), 0);
        return shader ? Vistrel::DumpParserShader(*shader) : "";
    }

    // The dump of a text that must parse without any message.
    std::string DumpOf(const std::string& text)
    {
        ShaderErrors errors;
        const std::string dump = DumpWithMessages(text, errors);
        EXPECT_EQ(FirstMessage(errors), "") << text;
        return dump;
    }

    // The result and first message of a text that must not parse.
    int FailureOf(const std::string& text, std::string* message, int* line = nullptr)
    {
        ShaderErrors errors;
        int result = -1;
        std::unique_ptr<Vistrel::ParserShader> shader(Parse(text, errors, &result));
        EXPECT_EQ(shader, nullptr) << text;
        EXPECT_EQ(Vistrel::ParserStateStackSize(), 0);
        *message = FirstMessage(errors, line);
        return result;
    }
};
} // namespace shaderparsetest
