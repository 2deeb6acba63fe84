// The launcher's text rules: window title, page slug and page address, free of any toolkit.
#pragma once

#include <string>
#include <string_view>

namespace curtain {

// Strings are UTF-8 in and out. Letters are classified with the C library's wide-character tests
// (iswupper, towlower) under the current LC_CTYPE locale, so a UTF-8 locale knows non-ASCII capitals.

// "/opt/veltrana/RiverTownQuest" gives "River Town Quest": every capital starts a word that runs up to
// the next capital or decimal digit; what lies outside words is dropped. A trailing ".exe" is ignored.
std::string makeTitleFromExeName(std::string_view exePath);

// "River Town Quest" gives "river-town-quest": lower case, blanks become '-', and every byte that is
// not a letter, digit, '-', '.', '_' or '~' is percent-encoded so a name can never reshape the address.
std::string makePageSlug(std::string_view title);

// The preloader host the launcher uses: the environment's value when it is set and not empty,
// otherwise the one the build chose.
std::string resolvePreloaderHost(const char* environmentValue, std::string_view builtInHost);

// host + "/games/preloader2?g=" + slug; a host written without a scheme is reached over http.
std::string makePageAddress(std::string_view host, std::string_view slug);

// The folder of an executable path, up to and including its last '/'; empty when there is none.
std::string folderOf(std::string_view exePath);

}  // namespace curtain
