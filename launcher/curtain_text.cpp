// The launcher's text rules: window title, page slug and page address.
#include "curtain_text.h"

#include <cwctype>

// Code points go straight to the wide-character tests, which needs wchar_t to hold ISO 10646 values.
#if !defined(__STDC_ISO_10646__)
#error "wchar_t must hold Unicode code points"
#endif

namespace curtain {
namespace {

// Turns the launcher's own path into the text it shows and the address it opens. The title made
// from the file name feeds the slug, and the slug joins the resolved host in the page address.
// Title and slug are worked out on decoded code points and encoded back to UTF-8, so a multi-byte
// letter is never split. Nothing is kept between calls, but letter tests follow the current
// locale, which must be set first.
constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kExeSuffix = ".exe";
constexpr std::string_view kPreloaderPath = "/games/preloader2?g=";
constexpr std::string_view kDefaultScheme = "http://";

// File names are bytes; anything that is not well-formed UTF-8 becomes U+FFFD so the title handed to
// the window system is always valid text. Overlong forms and surrogates count as malformed.
std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  // Each pass consumes at least one byte and adds one code point, so this never has to grow.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // C0 and C1 are left out because they could only begin overlong forms; a stray continuation
      // byte matches no branch and keeps length 0.
      length = 2;
      code = lead & 0x1F;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
      minimum = 0x10000;
    }
    // Checked before the loop so that text[i + k] stays inside a sequence cut off at the end.
    bool valid = length != 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 89 gives 0x03, then 0xC9.
      code = (code << 6) | (next & 0x3F);
    }
    if (valid && length > 1) {
      // E0 80 80 decodes to 0, below the minimum 0x800, and is refused; F4 90 80 80 gives
      // 0x110000, above the last code point.
      valid = code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    }
    if (valid) {
      out.push_back(code);
      i += length;
    } else {
      out.push_back(kReplacement);
      // Skipping one byte, not the whole sequence, keeps valid text behind a broken one: E2 82 41
      // becomes two U+FFFD and "A".
      ++i;
    }
  }
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t code : text) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

bool isCapital(char32_t code) { return std::iswupper(static_cast<std::wint_t>(code)) != 0; }

bool isDecimalDigit(char32_t code) { return code >= U'0' && code <= U'9'; }

bool isWhiteSpace(char32_t code) { return std::iswspace(static_cast<std::wint_t>(code)) != 0; }

char32_t toLower(char32_t code) {
  return static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(code)));
}

// RFC 3986's unreserved set: the only bytes a query value may carry as they are.
bool isUnreserved(unsigned char byte) {
  // Plain ranges keep the result independent of the locale; bytes from 0x80 up always fail.
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

// Traced: "/opt/myRiverTown2Go.exe" is cut to "myRiverTown2Go"; "my" and "2" lie outside words,
// leaving "River Town Go". A name without capitals gives an empty title.
std::string makeTitleFromExeName(std::string_view exePath) {
  std::string_view base = exePath;
  if (const size_t slash = base.rfind('/'); slash != std::string_view::npos) {
    base.remove_prefix(slash + 1);
  }
  if (base.ends_with(kExeSuffix)) {
    base.remove_suffix(kExeSuffix.size());
  }

  const std::u32string name = decodeUtf8(base);
  std::u32string title;
  size_t at = 0;
  while (at < name.size()) {
    if (!isCapital(name[at])) {
      ++at;
      continue;
    }
    size_t end = at + 1;
    // Starting behind the capital guarantees progress, so "ABC" becomes "A B C".
    while (end < name.size() && !isCapital(name[end]) && !isDecimalDigit(name[end])) {
      ++end;
    }
    title.append(name, at, end - at);
    title.push_back(U' ');
    at = end;
  }

  // Every word left a blank behind it, so at least the last one has to go; blanks inside the title
  // stay.
  size_t first = 0;
  size_t last = title.size();
  while (first < last && isWhiteSpace(title[first])) ++first;
  while (last > first && isWhiteSpace(title[last - 1])) --last;
  return encodeUtf8(std::u32string_view(title).substr(first, last - first));
}

std::string makePageSlug(std::string_view title) {
  std::u32string lowered = decodeUtf8(title);
  for (char32_t& code : lowered) {
    // Only U+0020 becomes '-'; other white space is percent-encoded below.
    code = code == U' ' ? U'-' : toLower(code);
  }

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string slug;
  for (const char c : encodeUtf8(lowered)) {
    // Unsigned, or a byte above 0x7F could give a negative index into kHex: C3 must become "%C3".
    const unsigned char byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      slug.push_back(c);
    } else {
      slug.push_back('%');
      slug.push_back(kHex[byte >> 4]);
      slug.push_back(kHex[byte & 0x0F]);
    }
  }
  return slug;
}

std::string resolvePreloaderHost(const char* environmentValue, std::string_view builtInHost) {
  // The null test comes first because an unset variable arrives as a null pointer.
  if (environmentValue != nullptr && environmentValue[0] != '\0') {
    return environmentValue;
  }
  return std::string(builtInHost);
}

// The slug is appended unchanged, so it must already be percent-encoded.
std::string makePageAddress(std::string_view host, std::string_view slug) {
  // A host given as "server/" must not turn the path into "//games".
  while (host.ends_with('/')) {
    host.remove_suffix(1);
  }
  std::string address;
  if (host.find("://") == std::string_view::npos) {
    address = kDefaultScheme;
  }
  address.append(host);
  address.append(kPreloaderPath);
  address.append(slug);
  return address;
}

// The slash is kept so a caller can append a file name directly.
std::string folderOf(std::string_view exePath) {
  const size_t slash = exePath.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(exePath.substr(0, slash + 1));
}

}  // namespace curtain
