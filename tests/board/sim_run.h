// Runs the veltrana-sim program of this build with arguments and collects what it prints on standard output.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace board_test {

struct simResult {
    std::string out;
    int code = -1;
};

// With `errors`, what the program wrote on standard error is kept there.
inline simResult RunSim(const std::string& arguments, std::string* errors = nullptr) {
    simResult result;
    char errorFile[] = "/tmp/veltrana-sim-errors-XXXXXX";
    const int fd = errors ? ::mkstemp(errorFile) : -1;
    if (fd >= 0) ::close(fd);
    const std::string command =
        std::string(VELTRANA_SIM) + " " + arguments + (fd >= 0 ? std::string(" 2>") + errorFile : " 2>/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (fd >= 0) {
        std::ifstream in(errorFile, std::ios::binary);
        errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ::unlink(errorFile);
    }
    return result;
}

// A data tree of its own for one run: the scripts, strings and fonts of the built tree `data`, the named
// files of its levels folder, and "levels/1-new" with the text given.
inline bool MakeSimDataTree(const std::filesystem::path& data, const std::filesystem::path& work,
                            const std::vector<std::string>& levelFiles, const std::string& firstLevel) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work / "levels");
    for (const char* folder : {"scripts", "strings", "fonts"})
        fs::copy(data / folder, work / folder, fs::copy_options::recursive, ec);
    for (const std::string& file : levelFiles) fs::copy(data / "levels" / file, work / "levels" / file, ec);
    std::ofstream out(work / "levels" / "1-new", std::ios::binary);
    out << firstLevel;
    return !ec && out.good();
}

}  // namespace board_test
