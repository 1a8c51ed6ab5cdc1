#include "terminal_text.hpp"

#include <cstddef>

namespace {

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The length of the printable character that text starts with: printable ASCII other than the
// backslash, or a well-formed UTF-8 sequence of a code point past the C1 controls; 0 for
// anything else.
std::size_t printable_length(const unsigned char *text, const unsigned char *end) {
  const unsigned char lead = text[0];
  const std::size_t left = static_cast<std::size_t>(end - text);
  if (lead < 0x80) {
    return lead >= 0x20 && lead < 0x7f && lead != '\\' ? 1 : 0;
  }
  auto continued = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < count; ++i) {
      if (!in_range(text[i], 0x80, 0xbf)) {
        return false;
      }
    }
    return true;
  };
  if (in_range(lead, 0xc2, 0xdf)) {
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    return left >= 2 && in_range(text[1], lead == 0xc2 ? 0xa0 : 0x80, 0xbf) ? 2 : 0;
  }
  if (in_range(lead, 0xe0, 0xef)) {
    const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;  // no overlong forms
    const unsigned char high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
    return left >= 3 && in_range(text[1], low, high) && continued(2, 3) ? 3 : 0;
  }
  if (in_range(lead, 0xf0, 0xf4)) {
    const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;  // no overlong forms
    const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf; // nothing past U+10FFFF
    return left >= 4 && in_range(text[1], low, high) && continued(2, 4) ? 4 : 0;
  }
  return 0;
}

} // namespace

std::string shown_on_terminal(std::string_view text) {
  const auto *at = reinterpret_cast<const unsigned char *>(text.data());
  const unsigned char *end = at + text.size();
  std::string shown;
  shown.reserve(text.size());
  while (at != end) {
    if (std::size_t printable = printable_length(at, end); printable != 0) {
      shown.append(reinterpret_cast<const char *>(at), printable);
      at += printable;
    } else if (*at == '\\') {
      shown += "\\\\";
      ++at;
    } else {
      static constexpr char hex[] = "0123456789abcdef";
      const char escape[] = {'\\', 'x', hex[*at >> 4], hex[*at & 0xf]};
      shown.append(escape, sizeof escape);
      ++at;
    }
  }
  return shown;
}
