// A crash leaves a mark: on SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT the process writes one small text file
// (what the program said beforehand, the signal, the time and a backtrace) and then dies of the same signal,
// so its exit status still says it crashed. The next start finds the mark and does the rest.
#pragma once

#include <string>

namespace PG50 {

// Arms the handler. `markPath` is the file system path of the mark; its folder is made by the handler when it
// is missing (one level). `preface` is written first, as it stands. Both are copied now: inside the handler
// nothing is allocated, formatted or looked up, it only makes the folder, opens, writes and closes the file.
// Arming again changes the path and the preface and keeps the actions that stood before the first arming.
// False when a path or preface is too long to keep, or where the platform has no such signals (the browser).
bool pfCatchFatalSignals(const std::string& markPath, const std::string& preface);
// Gives each signal back the action it had before arming (a sanitizer's handler, or the default).
void pfReleaseFatalSignals();
bool pfFatalSignalsCaught();

// The signals it catches, for tests and for naming one in the mark.
inline constexpr int kFatalSignalCount = 5;
const int* pfFatalSignals();
// "SIGSEGV" and so on; "signal" for one it does not catch.
const char* pfFatalSignalName(int signal);

}  // namespace PG50
