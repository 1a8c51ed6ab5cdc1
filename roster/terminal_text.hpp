// How text that came from the user is shown on a terminal.
#ifndef ROSTER_TERMINAL_TEXT_HPP
#define ROSTER_TERMINAL_TEXT_HPP

#include <string>
#include <string_view>

// The bytes of text with everything that is not printable text written as an escape: a byte
// as \x and two lower-case hex digits, a backslash as \\. Printable text is printable ASCII and
// well-formed UTF-8 of code points past the C1 controls, so that no input can drive the
// terminal.
std::string shown_on_terminal(std::string_view text);

#endif
