// Quoting outside text in messages: nothing in it may steer the terminal that shows the message.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/headless/quote.h"

namespace {

using plat::headless::quoteForMessage;
using namespace std::string_view_literals;

TEST(Quote, EscapesWhatATerminalWouldObeyAndKeepsOtherText) {
    const struct {
        std::string_view text;
        const char* quoted;
    } cases[] = {
        {"plain \"q\" \\", R"("plain \"q\" \\")"},
        {"\x1b[2J\x07\n\t\x7f\0"sv, R"("\x1B[2J\x07\n\t\x7F\x00")"},
        {"a\u009Bb\u0080\u009F", R"("a\u009Bb\u0080\u009F")"},  // C1 controls, written as UTF-8
        {"\u00A0\u00E9\u3042\U0001F600", "\"\u00A0\u00E9\u3042\U0001F600\""},  // past them: kept
        {"a\x9B" "b\xFF\xC0\xAF\xE0\x80\xAF"sv, R"("a\x9Bb\xFF\xC0\xAF\xE0\x80\xAF")"},  // stray, overlong
        {"\xED\xA0\x80\xF4\x90\x80\x80"sv, R"("\xED\xA0\x80\xF4\x90\x80\x80")"},  // surrogate, past U+10FFFF
        {"\xE3\x81" "a\xE3"sv, R"("\xE3\x81a\xE3")"},  // cut short, also at the end
    };
    for (const auto& c : cases) EXPECT_EQ(quoteForMessage(c.text, std::string_view::npos), c.quoted) << c.quoted;
}

TEST(Quote, CutsBetweenCharactersNeverInsideOne) {
    const struct {
        std::string_view text;
        std::size_t limit;
        const char* quoted;
    } cases[] = {
        {"abcdef", 3, R"("abc...")"},
        {"abc", 3, R"("abc")"},
        {"ab\u3042", 4, R"("ab...")"},  // the character's third byte is past the limit
        {"ab\u3042c", 5, "\"ab\u3042...\""},
        {"ab\u009B", 3, R"("ab...")"},
        {"ab\xFF\xFF"sv, 3, R"("ab\xFF...")"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteForMessage(c.text, c.limit), c.quoted) << c.quoted;
}

}  // namespace
