// Files: the data and user roots, name checks, and the small stdio layer the game reads and writes through.
#include "file.h"

#include <algorithm>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "debug.h"

namespace fs = std::filesystem;

namespace PG50 {

namespace {

// Turns the names the game uses into paths and stdio handles. pfResolvePath strips an optional
// "user:" prefix, checks what remains and joins it to the matching root; pf_open passes the result
// to fopen and wraps the handle in a shared TFile. Failure to open gives a TFile without a handle,
// not a null reference, so callers test IsValid. The roots are plain process-wide variables with
// no locking, and changing one affects only names resolved afterwards. The pf_utf8 functions are
// independent of all this and work on strings in memory.
constexpr std::string_view kUserPrefix = "user:";

std::string gDataRoot;
std::string gUserRoot;          // the folder in use once known
std::string gUserRootOverride;  // set by pfSetUserRoot
// Set even when creating the folder fails, so the failure is logged once per root and not on each
// lookup.
bool gUserRootReady = false;    // created (or tried) for the current root

// The home folder: HOME, else the account's own entry (a session started without HOME still has one).
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
        pfWriteDbg(str("!W! pfGetUserRoot: HOME is not set; the account's home ") + entry->pw_dir + " is used");
        return entry->pw_dir;
    }
    return std::string();
}

std::string defaultUserRoot() {
    if (const char* dir = std::getenv("VELTRANA_USER_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') {
        // A data home that is a file (or a link to one) cannot hold the folder: the default place is used.
        std::error_code ec;
        const fs::file_status status = fs::status(xdg, ec);
        if (!fs::exists(status) || fs::is_directory(status)) return (fs::path(xdg) / "veltrana").string();
        pfWriteDbg(str("!E! pfGetUserRoot: XDG_DATA_HOME (") + xdg + ") is not a folder; it is passed over");
    }
    if (const std::string home = homeFolder(); !home.empty()) return (fs::path(home) / ".local/share/veltrana").string();
    // No home at all (a bare service account): the working folder still gives a usable place.
    const std::string here = (fs::current_path() / "veltrana-user").string();
    pfWriteDbg("!E! pfGetUserRoot: no home folder; the game keeps its files in " + str(here));
    return here;
}

// Why a name may not be used, or nullptr when it is fine.
const char* refusal(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string_view::npos) return "NUL byte in name";
    if (name.find('\\') != std::string_view::npos) return "backslash in name";
    // A plain substring test, so a harmless name such as "a..b.txt" is refused too.
    if (name.find("..") != std::string_view::npos) return "'..' in name";
    if (name.front() == '/') return "absolute path";
    return nullptr;
}

const char* modeString(int mode) {
    switch (mode) {
        case kPfRead: return "rb";
        // "wb" empties an existing file as soon as it is opened.
        case kPfNew: return "wb";
        case kPfAppend: return "ab";
        default: return nullptr;
    }
}

}  // namespace

TFile::~TFile() { Close(); }

void TFile::Close() {
    if (handle_) {
        std::fclose(handle_);
        // Clearing the handle makes a second Close harmless; the destructor calls Close again
        // after pf_close, and fclose must not see the same handle twice.
        handle_ = nullptr;
    }
}

namespace {
int gLockFd = -1;
std::string gLockPath;
}  // namespace

TFolderLock pfLockUserFolder() {
    const std::string path = (fs::path(pfGetUserRoot()) / kUserFolderLockName).string();
    if (gLockFd >= 0 && path == gLockPath) return TFolderLock::kHeld;
    pfUnlockUserFolder();
    // Close-on-exec: a program the game starts must not keep the folder locked after the game is gone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        pfWriteDbg("!E! pfLockUserFolder: cannot make " + str(path) + ": " + str(std::strerror(errno)) +
                   "; a second copy of the game would not be noticed");
        return TFolderLock::kUnavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return TFolderLock::kTaken;
        pfWriteDbg("!E! pfLockUserFolder: cannot lock " + str(path) + ": " + str(std::strerror(error)));
        return TFolderLock::kUnavailable;
    }
    // Who holds it, for a person who looks; the lock itself is the flock, not this text.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.data(), pid.size()) < 0) {
        // Only the text is missing; the lock holds.
    }
    gLockFd = fd;
    gLockPath = path;
    return TFolderLock::kHeld;
}

bool pfRaiseFirstCopy() {
    const std::string path = (fs::path(pfGetUserRoot()) / kUserFolderLockName).string();
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    long pid = 0;
    const bool read = std::fscanf(file, "%ld", &pid) == 1;
    std::fclose(file);
    if (!read || pid <= 1 || pid == ::getpid()) return false;
    // A number in a file may name a process that is long gone and whose number came back for another
    // program: only a process of this same program is sent the signal, which would end any other.
    std::error_code ec;
    const fs::path theirs = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec) return false;
    const fs::path ours = fs::read_symlink("/proc/self/exe", ec);
    if (ec || theirs != ours) return false;
    return ::kill(static_cast<pid_t>(pid), SIGUSR1) == 0;
}

void pfUnlockUserFolder() {
    if (gLockFd < 0) return;
    ::close(gLockFd);   // closing the only descriptor releases the flock
    gLockFd = -1;
    gLockPath.clear();
}

void pfSetDataRoot(const std::string& folder) { gDataRoot = folder; }
const std::string& pfGetDataRoot() { return gDataRoot; }

// Creates nothing itself: the next pfGetUserRoot picks the folder and makes it. An empty folder
// name returns to the default choice.
void pfSetUserRoot(const std::string& folder) {
    gUserRootOverride = folder;
    gUserRoot.clear();
    gUserRootReady = false;
}

const std::string& pfGetUserRoot() {
    if (!gUserRootReady) {
        gUserRoot = gUserRootOverride.empty() ? defaultUserRoot() : gUserRootOverride;
        gUserRootReady = true;
        std::error_code ec;
        fs::create_directories(gUserRoot, ec);
        if (ec) pfWriteDbg("!E! pfGetUserRoot: cannot create the user folder '" + str(gUserRoot) + "': " + str(ec.message()));
    }
    return gUserRoot;
}

std::optional<std::string> pfResolvePath(const str& name) {
    std::string_view rest = name;
    const bool user = rest.starts_with(kUserPrefix);
    if (user) rest.remove_prefix(kUserPrefix.size());
    // Checked after the prefix is gone, so "user:/x" is refused as absolute and "user:" alone as
    // empty.
    if (const char* why = refusal(rest)) {
        pfWriteDbg("!E! pf_open: refused '" + name + "': " + why);
        return std::nullopt;
    }
    const std::string& root = user ? pfGetUserRoot() : pfGetDataRoot();
    // Without a root the name stays relative, so it resolves against the working folder.
    if (root.empty()) return std::string(rest);
    return (fs::path(root) / fs::path(std::string(rest))).string();
}

bool pfFileExists(const str& name) {
    auto path = pfResolvePath(name);
    if (!path) return false;
    std::error_code ec;
    // The error_code overload reports false where the other would throw; folders also give false.
    return fs::is_regular_file(*path, ec);
}

std::optional<std::string> pfReadFile(const str& name) {
    TFileRef file = pf_open(name, kPfRead);
    if (!file->IsValid()) return std::nullopt;
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file->Handle())) > 0) text.append(buffer, n);
    // fread returns 0 both at the end and on an error. On an error the partial text is dropped,
    // whereas an empty file yields an empty string.
    if (std::ferror(file->Handle())) {
        pfWriteDbg("!E! pfReadFile: read error in '" + name + "'");
        return std::nullopt;
    }
    return text;
}

TFileRef pf_open(const str& name, int mode) {
    const char* how = modeString(mode);
    if (!how) {
        pfWriteDbg(str::getFormatted("!E! pf_open: unknown mode %d for '%s'", mode, name.c_str()));
        return std::make_shared<TFile>();
    }
    auto path = pfResolvePath(name);
    if (!path) return std::make_shared<TFile>();
    std::error_code ec;
    // On Linux fopen can open a folder for reading and only the later reads fail, so folders are
    // caught here.
    if (fs::is_directory(*path, ec)) {
        pfWriteDbg("!E! pf_open: '" + name + "' is a folder");
        return std::make_shared<TFile>();
    }
    std::FILE* handle = std::fopen(path->c_str(), how);
    if (!handle) {
        // A missing file is the reader's to report (it knows what the file was for); anything else is odd.
        if (mode != kPfRead || errno != ENOENT)
            pfWriteDbg("!E! pf_open: cannot open '" + name + "' (" + str(*path) + "): " + str(std::strerror(errno)));
        return std::make_shared<TFile>();
    }
    return std::make_shared<TFile>(handle);
}

char* pf_gets(char* buffer, int size, const TFileRef& file) {
    if (!buffer || size <= 0 || !file || !file->IsValid()) return nullptr;
    return std::fgets(buffer, size, file->Handle());
}

int pf_getc(const TFileRef& file) {
    if (!file || !file->IsValid()) return EOF;
    return std::fgetc(file->Handle());
}

size_t pf_write(const TFileRef& file, const void* bytes, size_t length) {
    if (!file || !file->IsValid() || (!bytes && length > 0)) return 0;
    if (length == 0) return 0;
    size_t written = std::fwrite(bytes, 1, length, file->Handle());
    if (written != length) pfWriteDbg("!E! pf_write: short write (disk full?)");
    return written;
}

bool pf_flush(const TFileRef& file) {
    if (!file || !file->IsValid()) return false;
    return std::fflush(file->Handle()) == 0 && !std::ferror(file->Handle());
}

bool pfMakeFolder(const str& name) {
    const auto path = pfResolvePath(name);
    if (!path) return false;
    std::error_code ec;
    fs::create_directories(*path, ec);
    if (ec || !fs::is_directory(*path, ec)) {
        pfWriteDbg("!E! pfMakeFolder: cannot make '" + name + "': " + str(ec ? ec.message() : "not a folder"));
        return false;
    }
    return true;
}

std::vector<std::string> pfListFolder(const str& name) {
    std::vector<std::string> names;
    const auto path = pfResolvePath(name);
    if (!path) return names;
    std::error_code ec;
    for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool pfRemoveFile(const str& name) {
    const auto path = pfResolvePath(name);
    if (!path) return false;
    std::error_code ec;
    return fs::remove(*path, ec) && !ec;
}

// Closes the file for every holder of the same reference; their later reads and writes see an
// invalid file.
void pf_close(const TFileRef& file) {
    if (file) file->Close();
}

namespace pf_utf8 {

bool is_space(uint32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// U+20AC takes the three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC. The range is not
// checked, so callers pass a valid code point.
void append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns 0 at the end without moving `pos`; a NUL byte also returns 0 but advances, so loops
// should test `pos`. For C3 A9, the lead gives 3 and the result is (3 << 6) | 0x29 = 0xE9.
uint32_t next(const std::string& text, size_t& pos) {
    constexpr uint32_t kReplacement = 0xFFFD;
    if (pos >= text.size()) return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra;
    // `minimum` is the smallest code point that needs this length; C0 80 decodes to 0, below 0x80,
    // and is rejected as overlong.
    uint32_t cp, minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) {
            // Skips only the lead byte, so decoding resumes at the next one: E2 41 gives U+FFFD
            // and then 'A'.
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace pf_utf8

}  // namespace PG50
