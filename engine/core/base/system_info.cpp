// The system's description: uname and the distribution's os-release file (/etc/os-release, else
// /usr/lib/os-release, as os-release(5) says).
#include "system_info.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace PG50 {

namespace {

// One value of os-release: shell-like, optionally in single or double quotes, with backslash escapes.
std::string Unquote(std::string value) {
    // Quotes are stripped only when the same one stands at both ends, and the size test keeps a
    // lone quote from counting as both. An unquoted value is returned unchanged.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        const char quote = value.front();
        value = value.substr(1, value.size() - 2);
        // Inside single quotes a backslash is an ordinary character, as in a shell.
        if (quote == '\'') return value;
        std::string out;
        for (size_t i = 0; i < value.size(); ++i) {
            // Skips the backslash and keeps what follows, so \" gives a plain quote. A backslash
            // at the very end has nothing to escape and is kept.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            out += value[i];
        }
        return out;
    }
    return value;
}

std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened looks the same as an empty one, which is what lets
    // pfDescribeSystem move on to the second path.
    if (!in) return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string pfDistributionOf(const std::string& osRelease) {
    std::string pretty, name, version;
    std::istringstream lines(osRelease);
    for (std::string line; std::getline(lines, line);) {
        // Must go before Unquote, or the closing quote would not be the last character and both
        // quotes would stay.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = Unquote(line.substr(eq + 1));
        // A key that occurs again replaces the earlier value.
        if (key == "PRETTY_NAME") pretty = value;
        else if (key == "NAME") name = value;
        else if (key == "VERSION") version = value;
    }
    if (!pretty.empty()) return pretty;
    // Without a name the version stands alone; if that is missing too, the result is empty and the
    // caller writes "unknown".
    if (name.empty()) return version;
    return version.empty() ? name : name + " " + version;
}

std::string pfDescribeSystem() {
    std::string system = "unknown";
    struct utsname names {};
    // On failure `system` keeps the "unknown" it was given above.
    if (::uname(&names) == 0) {
        system = std::string(names.sysname) + " " + names.release + " " + names.version + " " + names.machine;
    }
    std::string release = ReadWhole("/etc/os-release");
    if (release.empty()) release = ReadWhole("/usr/lib/os-release");
    std::string distribution = pfDistributionOf(release);
    if (distribution.empty()) distribution = "unknown";
    return "system: " + system + "\ndistribution: " + distribution + "\n";
}

}  // namespace PG50
