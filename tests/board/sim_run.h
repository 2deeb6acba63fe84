// Runs the veltrana-sim program of this build with arguments and collects what it prints on standard output.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// The value of a field as it is written ("true", "1234", "{...}").
inline std::string FieldOf(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\": ";
    size_t pos = json.find(key);
    if (pos == std::string::npos) return "<missing>";
    pos += key.size();
    const size_t end = json[pos] == '{' ? json.find('}', pos) + 1 : json.find_first_of(",\n}", pos);
    return json.substr(pos, end - pos);
}

// The data tree the build made, or empty when this run has none.
inline std::string BuiltData() {
    namespace fs = std::filesystem;
    const char* data = std::getenv("VELTRANA_DATA");
    if (!data || !fs::exists(fs::path(data) / "scripts" / "mainloop.lua") ||
        !fs::exists(fs::path(data) / "scripts" / "game.lua"))
        return std::string();
    return data;
}

}  // namespace board_test
