// Arbitrary UTF-16 text (the input's bytes in pairs, low byte first) with rich text and control
// characters on, through decoding, buffer sizing and every tag the layout sweep would meet, over a
// fixed face and a fixed set of sprites. The parser stays inside its buffers: every accepted tag
// ends inside the decoded text, after where it began, and the colour stack index stays in range.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/text/assets/FontAsset.h"
#include "game/text/layout/LayoutState.h"
#include "game/text/parse/TagParser.h"
#include "game/text/parse/TextInput.h"

#include <cstdlib>
#include <string>

namespace
{
using namespace Game::Text;

class FixedSprites final : public IInlineSpriteHost
{
public:
    int32_t GetSpriteIndexByIndex(int32_t id) override { return id >= 0 && id < 4 ? id : -1; }
    int32_t GetSpriteIndexByHashCode(int32_t hash) override { return hash == 3059345 ? 0 : -1; } // "coin"
    void AllocateSpriteVertices(int32_t count) override
    {
        if (count <= 0)
            std::abort();
    }
    void ClearSpriteVertices() override {}
};

void CheckState(const LayoutState& state)
{
    if (state.m_colorStackIndex < 0 || state.m_colorStackIndex > TagParser::kColorStackDepth)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    {
        std::u16string units(size / 2, u'\0');
        for (size_t i = 0; i + 1 < size; i += 2)
            units[i / 2] = char16_t(data[i] | (data[i + 1] << 8));

        FixedSprites sprites;
        LayoutState state;
        state.m_fontInfo = ScriptRuntime::New<FaceInfo>();
        state.m_fontInfo->pointSize = 36;
        state.m_fontInfo->scriptSizeRatio = 0.5f;
        state.m_fontInfo->scriptOffsetA = 10;
        state.m_fontInfo->scriptOffsetB = -5;
        state.m_spriteHost = &sprites;
        state.m_isRichText = true;
        state.m_parseCtrlCharacters = true;
        state.m_text = ScriptRuntime::String(std::u16string_view(units));

        TextInput::ParseInputText(state);
        const std::vector<int32_t>& buffer = state.m_charBuffer;
        size_t terminator = 0;
        while (terminator < buffer.size() && buffer[terminator] != 0)
            ++terminator;
        if (terminator == buffer.size() || terminator > units.size())
            std::abort(); // no terminator, or more codes than units

        const int32_t records = TextInput::SetArraySizes(state, buffer);
        if (records < 0 || size_t(records) > terminator)
            std::abort();
        CheckState(state);

        // The layout sweep's walk: each "<" tried as a tag, skipped when accepted.
        state.m_colorStackIndex = 0;
        for (size_t i = 0; i < terminator; ++i)
        {
            if (buffer[i] != '<')
                continue;
            int32_t end = -1;
            if (TagParser::ValidateHtmlTag(state, buffer.data(), buffer.size(), int32_t(i + 1), end))
            {
                if (end <= int32_t(i) || size_t(end) >= terminator || buffer[size_t(end)] != '>')
                    std::abort();
                i = size_t(end);
            }
            CheckState(state);
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
