// Files of the data tree and of the player's own folder.
// Data names resolve inside the data tree; "user:" names inside the per-user folder
// ($XDG_DATA_HOME/veltrana, else ~/.local/share/veltrana, or VELTRANA_USER_DIR when set).
// A name with "..", an absolute path or a backslash is refused with a log line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "str.h"

namespace PG50 {

enum PfOpenMode { kPfRead = 0, kPfNew = 1, kPfAppend = 2 };

class TFile {
public:
    TFile() = default;
    explicit TFile(std::FILE* handle) : handle_(handle) {}
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    bool IsValid() const { return handle_ != nullptr; }
    std::FILE* Handle() const { return handle_; }
    void Close();

private:
    std::FILE* handle_ = nullptr;
};

using TFileRef = std::shared_ptr<TFile>;

// Opens a data or "user:" file; mode 0 reads, 1 creates anew, 2 appends. An invalid TFile on failure.
TFileRef pf_open(const str& name, int mode);
// Reads one line of at most size-1 bytes, keeping its line break, like fgets; null at the end.
char* pf_gets(char* buffer, int size, const TFileRef& file);
// One byte, or EOF at the end.
int pf_getc(const TFileRef& file);
size_t pf_write(const TFileRef& file, const void* bytes, size_t length);
void pf_close(const TFileRef& file);
// Hands what pf_write buffered to the system; false when it could not (a full disk shows here).
bool pf_flush(const TFileRef& file);

// Where names resolve. The game finds its data tree next to itself or through VELTRANA_DATA.
void pfSetDataRoot(const std::string& folder);
const std::string& pfGetDataRoot();
// Where pfPGInit looks for the data tree, in its order: VELTRANA_DATA alone when it is set, else beside the
// program, one folder up, and the install's place; for telling a player where it looked.
std::vector<std::string> pfDataPlaces();
void pfSetUserRoot(const std::string& folder);
const std::string& pfGetUserRoot();   // created on first use

// One copy of the game a user folder: an exclusive flock on "veltrana.lock" in the user folder, held until
// the process ends (a crashed copy never blocks the next start). kTaken: another process holds it;
// kUnavailable: the lock file cannot be made (the folder cannot be written), which is logged and left to the
// store to report. Taking it again in the same process is kHeld; a lock on another folder lets the first go.
enum class TFolderLock { kHeld, kTaken, kUnavailable };
TFolderLock pfLockUserFolder();
// After kTaken: asks the copy that holds the lock to bring its window forward (SIGUSR1 to the process named in
// the lock file, only when that process runs this same program). False when there was none to ask.
bool pfRaiseFirstCopy();
// Lets the lock go (tests and tools that move between folders); the process's end does the same.
void pfUnlockUserFolder();
constexpr const char* kUserFolderLockName = "veltrana.lock";

// The file system path of a name, or nothing when the name is refused (logged once per call).
std::optional<std::string> pfResolvePath(const str& name);
bool pfFileExists(const str& name);
// A whole file, or nothing when it cannot be read.
std::optional<std::string> pfReadFile(const str& name);
// A "user:" folder made with its parents; false (logged) when it cannot be.
bool pfMakeFolder(const str& name);
// The names of the plain files in a folder, sorted by byte order; empty when it cannot be read.
std::vector<std::string> pfListFolder(const str& name);
// Deletes a file; false when it was not there or could not be deleted.
bool pfRemoveFile(const str& name);

// UTF-8 helpers the text readers use.
namespace pf_utf8 {
bool is_space(uint32_t codepoint);
// Decodes the code point at `pos` and moves `pos` past it; invalid bytes decode as U+FFFD, one byte each.
uint32_t next(const std::string& text, size_t& pos);
// Appends the UTF-8 bytes of a code point.
void append(std::string& out, uint32_t codepoint);
}

}  // namespace PG50
