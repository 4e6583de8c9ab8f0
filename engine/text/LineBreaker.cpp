#include "engine/text/LineBreaker.h"

#include "engine/base/Log.h"

#include <hb.h>
#include <thai/thwbrk.h>

#include <mutex>

namespace engine {

namespace {

bool isThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

// Spaces where a line may end; the space itself hangs past the line's end.
bool isBreakSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B || (c >= 0x2000 && c <= 0x200A && c != 0x2007); }

// No-break space, figure space, narrow no-break space, word joiner: glue on both sides.
bool isGlue(char32_t c) { return c == 0x00A0 || c == 0x2007 || c == 0x202F || c == 0x2060 || c == 0xFEFF; }

hb_unicode_general_category_t category(char32_t c)
{
    return hb_unicode_general_category(hb_unicode_funcs_get_default(), hb_codepoint_t(c));
}

bool isMark(char32_t c)
{
    hb_unicode_general_category_t k = category(c);
    return k == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || k == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           k == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || c == 0x200C || c == 0x200D;
}

bool isLetter(char32_t c)
{
    switch (category(c)) {
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
        return true;
    default:
        return false;
    }
}

// What may not start a line: closing brackets and quotes, stops, and the Thai repetition and abbreviation marks.
bool closes(char32_t c)
{
    switch (c) {
    case U'!': case U'?': case U',': case U'.': case U':': case U';': case U'%':
    case 0x2026: case 0x203C: case 0x3001: case 0x3002: case 0xFF01: case 0xFF0C: case 0xFF0E: case 0xFF1F:
    case 0x0E46: case 0x0E2F:
        return true;
    default:
        break;
    }
    hb_unicode_general_category_t k = category(c);
    return k == HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION || k == HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION;
}

// What may not end a line: opening brackets and quotes.
bool opens(char32_t c)
{
    if (c == 0x00BF || c == 0x00A1) return true;  // inverted ? and !
    hb_unicode_general_category_t k = category(c);
    return k == HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION || k == HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION;
}

bool isHyphen(char32_t c) { return c == U'-' || c == 0x2010 || c == 0x00AD; }

// libthai's breaker holds a dictionary: opened once, used under a lock.
class ThaiBreaker {
public:
    static ThaiBreaker& instance()
    {
        static ThaiBreaker breaker;
        return breaker;
    }

    // Word boundaries inside a run of Thai letters starting at text[start].
    void mark(const std::u32string& text, size_t start, size_t length, std::vector<bool>& breaks)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!brk_) return;
        std::wstring run(text.begin() + std::ptrdiff_t(start), text.begin() + std::ptrdiff_t(start + length));
        std::vector<int> positions(length + 1);
        int count = th_brk_wc_find_breaks(brk_, reinterpret_cast<const thwchar_t*>(run.c_str()), positions.data(),
                                          positions.size());
        for (int k = 0; k < count; ++k) {
            if (positions[size_t(k)] > 0 && size_t(positions[size_t(k)]) < length) breaks[start + size_t(positions[size_t(k)])] = true;
        }
    }

private:
    ThaiBreaker()
    {
        brk_ = th_brk_new(nullptr);
        if (!brk_) log("Failed to open 'libthai' word breaker: no dictionary; Thai lines break between letters only.");
    }
    ~ThaiBreaker()
    {
        if (brk_) th_brk_delete(brk_);
    }

    std::mutex mutex_;
    ThBrk* brk_ = nullptr;
};

static_assert(sizeof(wchar_t) == sizeof(char32_t), "libthai's wide characters are UCS-4 here");

} // namespace

std::vector<bool> LineBreaker::opportunities(const std::u32string& text)
{
    const size_t n = text.size();
    std::vector<bool> breaks(n, false);
    for (size_t i = 0; i < n;) {
        if (!isThai(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && isThai(text[end])) ++end;
        ThaiBreaker::instance().mark(text, i, end - i, breaks);
        i = end;
    }
    for (size_t i = 1; i < n; ++i) {
        const char32_t before = text[i - 1], at = text[i];
        if (isBreakSpace(before) && !isBreakSpace(at)) breaks[i] = true;
        if (isHyphen(before) && i >= 2 && isLetter(text[i - 2]) && isLetter(at)) breaks[i] = true;
        // What forbids a break wins over what allows one.
        if (isBreakSpace(at) || isMark(at) || isGlue(at) || isGlue(before) || closes(at) || opens(before)) breaks[i] = false;
    }
    return breaks;
}

} // namespace engine
