// What a terminal shows of the bytes a user typed.
#include "roster/terminal_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes a table of byte strings through shown_on_terminal and compares each result exactly.
// Printable ASCII and well-formed UTF-8 from U+00A0 up are expected unchanged, a backslash
// doubled, and the other bytes each as \x with two lowercase hex digits.
TEST(terminal_text, shows_printable_text_as_it_is_and_the_rest_as_escapes) {
  struct shown {
    const char *what;
    std::string text;
    std::string on_screen;
  };
  // Several cases straddle a boundary: c2 9f (U+009F) is escaped but c2 a0 (U+00A0) is kept. The
  // string starting with NUL needs its explicit length of 3, or it would be built empty.
  const shown cases[] = {
      {"nothing", "", ""},
      {"printable ASCII, blank to tilde", " A17~", " A17~"},
      {"a control sequence", "\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"a backslash", "a\\b", "a\\\\b"},
      {"the controls at either end of ASCII", std::string("\x00\x1f\x7f", 3), "\\x00\\x1f\\x7f"},
      {"C1 controls", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
      {"the first code point past them", "\xc2\xa0", "\xc2\xa0"},
      {"two-byte UTF-8", "\xc3\xa9\xdf\xbf", "\xc3\xa9\xdf\xbf"},
      {"three-byte UTF-8 at its bounds", "\xe0\xa0\x80\xef\xbf\xbf", "\xe0\xa0\x80\xef\xbf\xbf"},
      {"the last code point before the surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf"},
      {"four-byte UTF-8 at its bounds", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
       "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      {"bytes that are never UTF-8", "\xff\xfe\xc0\xc1\xf5", "\\xff\\xfe\\xc0\\xc1\\xf5"},
      {"a continuation byte alone", "a\x80z", "a\\x80z"},
      {"a sequence cut short at the end", "\xe2\x82", "\\xe2\\x82"},
      {"a sequence cut short by another character", "\xe2\x82z", "\\xe2\\x82z"},
      {"overlong forms", "\xc0\xaf\xe0\x80\xaf\xf0\x8f\xbf\xbf",
       "\\xc0\\xaf\\xe0\\x80\\xaf\\xf0\\x8f\\xbf\\xbf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"every hex digit", "\xab\xcd\xef\x09", "\\xab\\xcd\\xef\\x09"},
  };
  for (const shown &c : cases) {
    // Names the failing case in the report, since all of them share one EXPECT_EQ.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown_on_terminal(c.text), c.on_screen);
  }
}

} // namespace
