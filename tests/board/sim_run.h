// Runs the veltrana-sim program of this build with arguments and collects what it prints on standard output.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace board_test {

struct simResult {
    std::string out;
    int code = -1;
};

inline simResult RunSim(const std::string& arguments) {
    simResult result;
    const std::string command = std::string(VELTRANA_SIM) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace board_test
