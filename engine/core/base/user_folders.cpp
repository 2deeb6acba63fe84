// Folders and whole-file copies in the player's folder.
#include "user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "file.h"
#include "portable.h"

namespace fs = std::filesystem;

namespace PG50 {

namespace {

// Makes, lists, copies, moves, writes and removes entries of the player's folder. Names go through
// pfResolvePath first, and a refused one stops the operation before the disk is touched. Copying
// and writing share WriteWhole, which fills a ".part" file and renames it over the target, so a
// failure on the way leaves the old file in place. Failures come back as return values, and
// functions with a `why` parameter also put a reason there unless it is null.
void Say(std::string* why, const std::string& text) {
    if (why) *why = text;
}

std::optional<std::string> Resolve(const str& name, std::string* why) {
    std::optional<std::string> path = pfResolvePath(name);
    if (!path) Say(why, "the name '" + name.std_str() + "' is refused");
    return path;
}

// Writes what `fill` gives into `path` by way of a passing name, renamed onto it once it is complete and synced.
template <class Fill>
bool WriteWhole(const std::string& path, std::string* why, Fill fill) {
    // The passing file lies beside the target, because rename works only within one file system. A
    // leftover from an earlier run is emptied by "wb".
    const std::string part = path + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) {
        Say(why, std::strerror(errno));
        return false;
    }
    int error = 0;   // the first failure's
    auto held = [&error](bool good) {
        // Keeps the first cause, since later steps may fail as a result of it. `fill` can fail
        // without setting errno, and EIO then stands for the cause.
        if (!good && error == 0) error = errno != 0 ? errno : EIO;
        return good;
    };
    errno = 0;
    bool ok = held(fill(out));
    // Each call stands before "&& ok", so it runs even after a failure; fclose above all must run
    // to release the file. fflush has to precede fsync, which sees only what has left the stdio
    // buffer.
    ok = held(std::fflush(out) == 0) && ok;
    ok = held(::fsync(fileno(out)) == 0) && ok;
    ok = held(std::fclose(out) == 0) && ok;
    // The rename is tried only when each step before it succeeded, and it replaces an existing
    // target in one move.
    if (ok && held(std::rename(part.c_str(), path.c_str()) == 0)) {
        pf_portable::user_folder_written();   // the browser keeps it from now on too
        return true;
    }
    Say(why, std::strerror(error));
    std::remove(part.c_str());
    return false;
}

}  // namespace

TMakeFolder pfMakeUserFolder(const str& name, std::string* why) {
    std::optional<std::string> path = Resolve(name, why);
    if (!path) return TMakeFolder::kFailed;
    if (::mkdir(path->c_str(), 0700) == 0) return TMakeFolder::kMade;
    // Saved at once, as the calls below may change errno.
    const int error = errno;
    std::error_code ec;
    if (error == EEXIST) {
        if (fs::is_directory(*path, ec)) return TMakeFolder::kExists;
        Say(why, "'" + *path + "' is a file, not a folder");
        return TMakeFolder::kFailed;
    }
    Say(why, std::strerror(error));
    return TMakeFolder::kFailed;
}

std::vector<std::string> pfListUserFolder(const str& name) {
    std::vector<std::string> names;
    std::optional<std::string> path = pfResolvePath(name);
    if (!path) return names;
    std::error_code ec;
    // With `ec` given, a folder that cannot be opened yields an empty list instead of an
    // exception, and an error midway ends the loop with the names found so far.
    for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind)) names.push_back(it->path().filename().string());
    }
    // The directory gives its entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

bool pfCopyUserFile(const str& from, const str& to, std::string* why) {
    std::optional<std::string> source = Resolve(from, why), target = Resolve(to, why);
    if (!source || !target) return false;
    // Opened before WriteWhole starts, so a missing source creates no passing file.
    std::FILE* in = std::fopen(source->c_str(), "rb");
    if (!in) {
        Say(why, std::strerror(errno));
        return false;
    }
    bool readFailed = false;
    const bool ok = WriteWhole(*target, why, [&](std::FILE* out) {
        char buffer[16384];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            if (std::fwrite(buffer, 1, n, out) != n) return false;
        // fread returns 0 both at the end and on an error; only ferror tells them apart. Without
        // it a half-read source would be renamed into place as a full copy.
        readFailed = std::ferror(in) != 0;
        return !readFailed;
    });
    std::fclose(in);
    // Replaces the reason WriteWhole gave, which would not say that the source was at fault.
    if (!ok && readFailed) Say(why, "the file could not be read");
    return ok;
}

bool pfMoveUserFile(const str& from, const str& to, std::string* why) {
    std::optional<std::string> source = Resolve(from, why), target = Resolve(to, why);
    if (!source || !target) return false;
    // A plain rename, so an existing target is replaced, and a target on another file system is
    // reported as a failure.
    if (std::rename(source->c_str(), target->c_str()) == 0) {
        pf_portable::user_folder_written();
        return true;
    }
    Say(why, std::strerror(errno));
    return false;
}

bool pfWriteUserFile(const str& name, const std::string& contents, std::string* why) {
    std::optional<std::string> target = Resolve(name, why);
    if (!target) return false;
    return WriteWhole(*target, why, [&](std::FILE* out) {
        // Empty contents write 0 of 0 bytes, which counts as success and leaves an empty file.
        return std::fwrite(contents.data(), 1, contents.size(), out) == contents.size();
    });
}

bool pfRemoveUserFile(const str& name) {
    std::optional<std::string> path = pfResolvePath(name);
    // A refused name and a failed removal both give false, with no reason told.
    return path && std::remove(path->c_str()) == 0;
}

}  // namespace PG50
