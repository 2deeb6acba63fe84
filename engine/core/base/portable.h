// What differs between the C++ libraries the game is built with: the desktop's libstdc++ and the browser
// build's older libc++ (no floating-point from_chars, no std::bit_cast). Everything that papers over a
// gap lives here, so the rest of the code is written once.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <fcntl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#if __has_include(<bit>)
#include <bit>
#endif

namespace pf_portable {

// True in the browser build: the browser calls each frame itself, so nothing may sleep or block.
#ifdef __EMSCRIPTEN__
inline constexpr bool kBrowser = true;
#else
inline constexpr bool kBrowser = false;
#endif

// Called after every durable write in the player's folder. In the browser that folder lives in memory and
// the page copies it to the browser's lasting storage (IndexedDB) when told; on the desktop a file that is
// written and synced is already kept, so nothing is left to do.
inline void user_folder_written() {
#ifdef __EMSCRIPTEN__
    EM_ASM(if (Module.userFolderWritten) Module.userFolderWritten(););
#endif
}

// A rename that never replaces what is at `to`; where the C library has no such call it fails with ENOSYS,
// as an old kernel's would, and the caller takes its own way.
inline int rename_noreplace(const char* from, const char* to) {
#if defined(RENAME_NOREPLACE)
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

template <class To, class From>
To bit_cast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

// std::from_chars for a float in the general format, for a library that lacks it: the longest prefix of
// [-][digits][.digits][e[sign]digits] with a digit before the exponent, read in the C locale's notation. Built
// everywhere, so the desktop's tests hold it against the library's own.
inline std::from_chars_result from_chars_own(const char* first, const char* last, float& value) {
    auto digits = [last](const char* p) {
        while (p != last && *p >= '0' && *p <= '9') ++p;
        return p;
    };
    const char* start = first != last && *first == '-' ? first + 1 : first;
    const char* p = digits(start);
    bool any = p != start;
    if (p != last && *p == '.') {
        const char* after = digits(p + 1);
        any = any || after != p + 1;
        p = after;
    }
    if (!any) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* e = digits(q);
        if (e != q) p = e;
    }
    // Both C libraries read a number the same way in every locale the game runs in ("C" at start-up).
    const std::string text(first, p);
    const float v = std::strtof(text.c_str(), nullptr);
    const bool nonzero = text.find_first_of("123456789") < text.find_first_of("eE");
    if (std::isinf(v) || (v == 0 && nonzero)) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc()};
}

inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    return from_chars_own(first, last, value);
#endif
}

}  // namespace pf_portable
