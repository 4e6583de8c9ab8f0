// What a label costs: shaping and breaking its text (on text, font, size or width changes only) and drawing
// the picture from the kept layout (on colour, shadow or alignment changes).
#include <benchmark/benchmark.h>

#include "engine/text/FontLibrary.h"
#include "engine/text/TextRasterizer.h"

#include <string>

using namespace engine;

namespace {

// Thai puts no spaces between its words and stacks vowel and tone marks on consonants, so shaping
// and line breaking face a different task here than with the Latin text below.
const std::string kThai = "ชวนเพื่อนมาเล่น! บอก ID ของคุณให้เพื่อน เมื่อเพื่อนกรอก ID ตอนเปิดเกมครั้งแรก คุณจะได้โกโก้ "
                          "เพื่อนคนแรกได้ 5 โกโก้ ครบสามคนได้อีก 5 และครบห้าคนได้อีก 10";
const std::string kLatin = "Invite your friends! Tell them your ID: when a friend types it in on the first start, you get "
                           "cocoa. 5 cocoa for your first friend, 5 more when three friends have joined.";

// Both the layout and the drawing benchmarks start from this one style, so their figures describe
// the same paragraph.
TextStyle paragraphStyle()
{
    TextStyle style;
    style.fontSize = 80;
    style.area = Size(1000, 0);
    return style;
}

void layoutText(benchmark::State& state, const std::string& text)
{
    const std::string font = FontLibrary::systemSansPath();
    const TextStyle style = paragraphStyle();
    // One layout object receives the result of each iteration, so the figures describe refilling
    // an existing object rather than building a new one.
    TextLayout layout;
    for (auto _ : state) {
        TextRasterizer::layout(text, font, style, layout);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
    // Read after the loop from the last layout; text, font and style stay the same throughout, so
    // it stands for the others.
    state.counters["lines"] = double(layout.lines.size());
    state.counters["glyphs"] = double(layout.glyphs.size());
}

void BM_LayoutThaiParagraph(benchmark::State& state) { layoutText(state, kThai); }
void BM_LayoutLatinParagraph(benchmark::State& state) { layoutText(state, kLatin); }

void BM_DrawKeptLayout(benchmark::State& state)
{
    TextStyle style = paragraphStyle();
    // Set before the layout is made, so layout and drawing see the same outline width.
    style.outlineWidth = int(state.range(0));
    TextLayout layout;
    // Laid out once, outside the timed loop, so that only the drawing is measured.
    TextRasterizer::layout(kThai, FontLibrary::systemSansPath(), style, layout);
    TextImage image;
    for (auto _ : state) {
        TextRasterizer::draw(layout, style, image);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.counters["pixels"] = double(image.width) * double(image.height);
}

} // namespace

BENCHMARK(BM_LayoutThaiParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutLatinParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawKeptLayout)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
