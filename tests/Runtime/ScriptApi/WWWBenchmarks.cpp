// The script web request's body work against the plain forms of the same bytes, in one run each:
// - a WWWForm body of 100 fields, 10 of them 64 KiB of binary data (multipart), against plain
//   concatenation of the very bytes it produces: the time of each and the ratio;
// - WWW.EscapeURL of 1 MB of text against a bare table-driven percent-encoding loop over its UTF-8
//   bytes: MB/s of each and the ratio.

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

void RegisterAllInternalCalls();

using namespace ReravUveruv;

namespace
{
typedef std::chrono::steady_clock Clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void StartOnce()
{
    static const bool s_Started = [] {
        RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        return true;
    }();
    (void)s_Started;
}

Ref<WWWForm> MakeForm()
{
    Random::set_seed(1);
    Ref<WWWForm> form = WWWForm::New();
    std::vector<uint8_t> blob(64 * 1024);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = uint8_t(i * 31 + i / 7);
    for (int i = 0; i < 100; ++i)
    {
        const String name(("field" + std::to_string(i)).c_str());
        if (i % 10 == 0)
            form->AddBinaryData(name, ScriptRuntime::NewByteArray(blob.data(), blob.size()));
        else
            form->AddField(name, String(("value number " + std::to_string(i) + " & more").c_str()));
    }
    return form;
}

void BM_FormBody100Fields_AgainstConcatenation(benchmark::State& state)
{
    StartOnce();
    Ref<WWWForm> form = MakeForm();
    // The same bytes in the pieces a plain writer would append: the fixed texts, then each field.
    const std::vector<uint8_t> reference = form->BuildBody();
    std::vector<std::string> pieces;
    size_t at = 0;
    for (int i = 0; i < form->fieldNames->Count(); ++i)
    {
        const size_t length = (*form->formData)[i]->GetLength();
        const std::string head(reinterpret_cast<const char*>(reference.data()) + at,
                               std::search(reference.begin() + long(at), reference.end(), (*form->formData)[i]->begin(),
                                           (*form->formData)[i]->end()) - reference.begin() - long(at));
        pieces.push_back(head);
        pieces.emplace_back(reinterpret_cast<const char*>((*form->formData)[i]->begin()), length);
        at += head.size() + length;
    }
    pieces.emplace_back(reinterpret_cast<const char*>(reference.data()) + at, reference.size() - at);
    double formSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        Ref<Bytes> body = form->get_data();
        benchmark::DoNotOptimize(body->begin());
        formSeconds += Since(start);

        start = Clock::now();
        std::vector<uint8_t> plain;
        plain.reserve(1024);
        for (const std::string& piece : pieces)
            plain.insert(plain.end(), piece.begin(), piece.end());
        Ref<Bytes> copy = ScriptRuntime::NewByteArray(plain.data(), plain.size());
        benchmark::DoNotOptimize(copy->begin());
        plainSeconds += Since(start);
        if (body->GetLength() != copy->GetLength())
            state.SkipWithError("the concatenation is not the same bytes");
        ScriptRuntime::SafePoint();
    }
    const double n = double(state.iterations());
    state.counters["form_us"] = formSeconds / n * 1e6;
    state.counters["concat_us"] = plainSeconds / n * 1e6;
    state.counters["ratio_form_over_concat"] = formSeconds / plainSeconds;
    state.counters["body_KB"] = double(reference.size()) / 1024.0;
}
BENCHMARK(BM_FormBody100Fields_AgainstConcatenation)->Unit(benchmark::kMicrosecond);

void BM_EscapeURL1MB_AgainstTableLoop(benchmark::State& state)
{
    StartOnce();
    std::string utf8;
    const char* words[] = {"plain ", "words&", "caf\xC3\xA9 ", "a=b+c ", "100% ", "path/to?q#f "};
    for (size_t i = 0; utf8.size() < (1u << 20); ++i)
        utf8 += words[i % 6];
    const String text(utf8);
    // The bare loop: one table lookup per byte, into a buffer sized for the worst case.
    bool escaped[256];
    for (int b = 0; b < 256; ++b)
        escaped[b] = !(std::isalnum(b) || std::strchr("-_.~*()", b) != nullptr) || b == 0 || b > 0x7E;
    const char* digits = "0123456789abcdef";
    double escapeSeconds = 0.0, loopSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        String result = WWW::EscapeURL(text);
        benchmark::DoNotOptimize(result.Get());
        escapeSeconds += Since(start);

        start = Clock::now();
        std::vector<char> out(utf8.size() * 3);
        char* write = out.data();
        for (unsigned char b : utf8)
        {
            if (b == ' ')
                *write++ = '+';
            else if (escaped[b])
            {
                *write++ = '%';
                *write++ = digits[b >> 4];
                *write++ = digits[b & 15];
            }
            else
                *write++ = char(b);
        }
        benchmark::DoNotOptimize(out.data());
        loopSeconds += Since(start);
        if (size_t(result.Length()) != size_t(write - out.data()))
            state.SkipWithError("the loop escaped differently");
        ScriptRuntime::SafePoint();
    }
    const double mb = double(utf8.size()) * double(state.iterations()) / 1e6;
    state.counters["escape_MBps"] = mb / escapeSeconds;
    state.counters["loop_MBps"] = mb / loopSeconds;
    state.counters["ratio_escape_over_loop_time"] = escapeSeconds / loopSeconds;
}
BENCHMARK(BM_EscapeURL1MB_AgainstTableLoop)->Unit(benchmark::kMillisecond);
}
