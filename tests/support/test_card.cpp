/*
 * Paints a picture for a given time from plain rectangles: the bars, the dots of the letters and
 * the moving square all go through Fill, which converts the colour and writes the three planes.
 * Later rectangles cover earlier ones, so the dark lower third must come before the text and the
 * square. Nothing is remembered between calls, so the time alone moves the picture.
 */
#include "support/test_card.h"

#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace strevan::test {
namespace {

using namespace std::chrono_literals;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kDark{24, 28, 36};
constexpr Rgb kBars[] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                         {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

struct Glyph {
    char letter;
    std::array<uint8_t, kGlyphHeight> rows;
};

// A character without an entry here leaves a blank cell, so a new title may need new glyphs.
constexpr Glyph kFont[] = {
    {'0', {14, 17, 17, 17, 17, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {30, 1, 1, 14, 1, 1, 30}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {'A', {14, 17, 17, 31, 17, 17, 17}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'N', {17, 25, 25, 21, 19, 19, 17}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},
    {'T', {31, 4, 4, 4, 4, 4, 4}},       {'V', {17, 17, 17, 17, 17, 10, 4}},
};

// ITU-R BT.601, limited range.
std::array<long, 3> ToYuv(Rgb colour) {
    // White (255, 255, 255) becomes 235, 128, 128, and black 16, 128, 128.
    const double luma = 0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue;
    return {std::lround(16 + luma * 219 / 255), std::lround(128 + (colour.blue - luma) / 1.772 * 224 / 255),
            std::lround(128 + (colour.red - luma) / 1.402 * 224 / 255)};
}

void Fill(const Canvas& canvas, int left, int top, int right, int bottom, Rgb colour) {
    const auto yuv = ToYuv(colour);
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes have half the size. Both edges round down, so neighbours still meet: 5 to
        // 10 covers chroma columns 2 to 4, and a rectangle from 10 starts at 5. Nothing is clipped
        // to the canvas.
        const int shift = plane == 0 ? 0 : 1;
        for (int row = top >> shift; row < bottom >> shift; ++row) {
            std::memset(canvas.planes[plane] + row * canvas.strides[plane] + (left >> shift),
                        static_cast<int>(yuv[plane]), (right >> shift) - (left >> shift));
        }
    }
}

void DrawCentredText(const Canvas& canvas, std::string_view text, int top) {
    const int cells = static_cast<int>(text.size()) * (kGlyphWidth + 1);
    // The largest whole dot that keeps the text within three quarters of the width and an eighth
    // of the height. At 1280 by 720, 17 characters make 102 cells, and min(9, 12) gives 9. The
    // text must not be empty, and a very small picture gives 0 and no text.
    const int dot = std::min(canvas.width * 3 / 4 / cells, canvas.height / 8 / kGlyphHeight);
    int left = (canvas.width - cells * dot) / 2;
    for (const char letter : text) {
        const auto* glyph = std::ranges::find(kFont, letter, &Glyph::letter);
        for (int i = 0; glyph != std::end(kFont) && i < kGlyphWidth * kGlyphHeight; ++i) {
            const int row = i / kGlyphWidth;
            const int column = i % kGlyphWidth;
            if ((glyph->rows[row] >> (kGlyphWidth - 1 - column) & 1) == 0) continue;
            Fill(canvas, left + column * dot, top + row * dot, left + (column + 1) * dot,
                 top + (row + 1) * dot, kWhite);
        }
        left += (kGlyphWidth + 1) * dot;
    }
}

}  // namespace

void DrawTestCard(const Canvas& canvas, Duration time, std::optional<Rgb> background) {
    const int width = canvas.width;
    const int height = canvas.height;
    const int split = height * 2 / 3;
    constexpr int kBarCount = std::ssize(kBars);
    for (int bar = 0; bar < kBarCount; ++bar) {
        // The right edge uses the formula of the next left edge, so no gap opens when the width
        // does not divide by seven.
        Fill(canvas, width * bar / kBarCount, 0, width * (bar + 1) / kBarCount, split,
             background.value_or(kBars[bar]));
    }
    Fill(canvas, 0, split, width, height, kDark);
    // The time shows seconds modulo 100 and tenths, cut off rather than rounded: 107.35 s reads
    // 07.3.
    DrawCentredText(canvas, fmt::sprintf("STREVAN TEST %02d.%d", time / 1s % 100, time / 100ms % 10),
                    split + height / 14);

    const int side = height / 12;
    // At 1280 by 720 the side is 60, so half a second puts the square at 1220 / 4 = 305. It jumps
    // back to the left every two seconds.
    const auto left = static_cast<int>((width - side) * (time % 2s) / 2s);
    Fill(canvas, left, height - side, left + side, height, kWhite);
}

}  // namespace strevan::test
