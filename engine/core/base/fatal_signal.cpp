// The fatal-signal handler. Everything it uses was made when it was armed; inside it there are only calls that
// POSIX lists as async-signal-safe (mkdir, open, write, fsync, close, clock_gettime, sigaction, raise), plus
// backtrace_symbols_fd, which writes straight to the descriptor, and backtrace, whose one allocation (loading
// the unwinder) is done ahead at arming.
#include "fatal_signal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#if __has_include(<execinfo.h>) && !defined(__EMSCRIPTEN__)
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define PG50_FATAL_SIGNALS 1
#endif

namespace PG50 {

namespace {

constexpr int kSignals[kFatalSignalCount] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr const char* kSignalNames[kFatalSignalCount] = {"SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGABRT"};

int IndexOf(int signal) {
    for (int i = 0; i < kFatalSignalCount; ++i)
        if (kSignals[i] == signal) return i;
    return -1;
}

#ifdef PG50_FATAL_SIGNALS

constexpr size_t kPathCapacity = 4096;
constexpr size_t kPrefaceCapacity = 16384;
constexpr int kMaxFrames = 64;
// Room to report a stack overflow: the handler then runs on a stack of its own.
constexpr size_t kAltStackSize = 64 * 1024;

char gMarkPath[kPathCapacity];
char gFolder[kPathCapacity];
char gPreface[kPrefaceCapacity];
size_t gPrefaceLength = 0;
struct sigaction gPrevious[kFatalSignalCount];
bool gArmed = false;
alignas(16) char gAltStack[kAltStackSize];
volatile std::sig_atomic_t gHandling = 0;

void WriteAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

void WriteNumber(int fd, unsigned long long value) {
    char digits[24];
    size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && at > 0);
    WriteAll(fd, digits + at, sizeof digits - at);
}

void WriteMark(int signal) {
    ::mkdir(gFolder, 0700);   // there already, most of the time
    const int fd = ::open(gMarkPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    WriteAll(fd, gPreface, gPrefaceLength);
    WriteText(fd, "signal: ");
    WriteNumber(fd, static_cast<unsigned long long>(signal));
    WriteText(fd, " ");
    WriteText(fd, pfFatalSignalName(signal));
    struct timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) == 0 && now.tv_sec >= 0) {
        WriteText(fd, "\ntime: ");
        WriteNumber(fd, static_cast<unsigned long long>(now.tv_sec));
    }
    WriteText(fd, "\nbacktrace:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    if (count > 0) ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
}

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    // A second signal while the mark is written (a fault in the handler, an abort after a report) adds nothing.
    if (gHandling == 0) {
        gHandling = 1;
        WriteMark(signal);
    }
    const int index = IndexOf(signal);
    if (index >= 0) {
        struct sigaction previous = gPrevious[index];
        // An ignored fault would only come back for ever.
        if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) previous.sa_handler = SIG_DFL;
        ::sigaction(signal, &previous, nullptr);
    }
    errno = savedErrno;
    // A fault comes again by itself when its instruction runs again on return, now to the action before ours
    // (which dies of it, or is a sanitizer's report with the real address); a signal that was sent or raised
    // is raised again, and arrives as soon as this handler returns.
    if (!info || info->si_code <= 0) ::raise(signal);
}

bool Copy(char* into, size_t capacity, const std::string& text, size_t* length = nullptr) {
    if (text.size() >= capacity) return false;
    std::memcpy(into, text.data(), text.size());
    into[text.size()] = '\0';
    if (length) *length = text.size();
    return true;
}

#endif

}  // namespace

const int* pfFatalSignals() { return kSignals; }

const char* pfFatalSignalName(int signal) {
    const int index = IndexOf(signal);
    return index >= 0 ? kSignalNames[index] : "signal";
}

#ifdef PG50_FATAL_SIGNALS

bool pfCatchFatalSignals(const std::string& markPath, const std::string& preface) {
    const size_t slash = markPath.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return false;
    if (markPath.size() >= kPathCapacity || preface.size() >= kPrefaceCapacity) return false;
    // The handler may be running only in another process (a fork): here the texts are changed whole, with the
    // signals held off, so it never sees half of one.
    sigset_t fatal, before;
    sigemptyset(&fatal);
    for (int signal : kSignals) sigaddset(&fatal, signal);
    sigprocmask(SIG_BLOCK, &fatal, &before);
    Copy(gMarkPath, kPathCapacity, markPath);
    Copy(gFolder, kPathCapacity, markPath.substr(0, slash));
    Copy(gPreface, kPrefaceCapacity, preface, &gPrefaceLength);
    gHandling = 0;
    if (!gArmed) {
        void* warm[2];
        ::backtrace(warm, 2);   // loads the unwinder now, while allocating is still allowed
        stack_t current {};
        if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
            stack_t own {};
            own.ss_sp = gAltStack;
            own.ss_size = sizeof gAltStack;
            ::sigaltstack(&own, nullptr);
        }
        struct sigaction action {};
        action.sa_sigaction = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        for (int i = 0; i < kFatalSignalCount; ++i) ::sigaction(kSignals[i], &action, &gPrevious[i]);
        gArmed = true;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return true;
}

void pfReleaseFatalSignals() {
    if (!gArmed) return;
    for (int i = 0; i < kFatalSignalCount; ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    gArmed = false;
}

bool pfFatalSignalsCaught() { return gArmed; }

#else

bool pfCatchFatalSignals(const std::string&, const std::string&) { return false; }
void pfReleaseFatalSignals() {}
bool pfFatalSignalsCaught() { return false; }

#endif

}  // namespace PG50
