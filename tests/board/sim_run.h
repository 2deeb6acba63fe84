// Runs the veltrana-sim program of this build with arguments and collects what it prints on standard output.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace board_test {

struct simResult {
    std::string out;
    int code = -1;
};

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
    if (!data || !fs::exists(fs::path(data) / "scripts" / "mainloop.lua") || !fs::exists(fs::path(data) / "scripts" / "game.lua"))
        return std::string();
    return data;
}

// A data tree of its own for one simulator run: the built tree's `folders`, its basic item style and gold
// border, and as the first level a level file of these parts and tile table. Empty when it cannot be made.
// The caller removes it.
template <typename Parts>
std::filesystem::path SmallDataTree(const std::string& data, const std::string& name, const std::vector<std::string>& rows,
                                    Parts parts, const std::vector<const char*>& folders) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "levels");
    for (const char* folder : folders) fs::copy(fs::path(data) / folder, work / folder, fs::copy_options::recursive);
    for (const char* file : {"itemstyle_4", "borderstyle_gold"}) fs::copy(fs::path(data) / "levels" / file, work / "levels" / file);
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/itemstyle_4\"\r\n#\r\n";
    parts.borderStyle = "[BorderStyle]\r\nBorderFileName=\"levels/borderstyle_gold\"\r\n#\r\n";
    std::FILE* f = std::fopen((work / "levels" / "1-new").c_str(), "wb");
    if (!f) return fs::path();
    const std::string text = parts.text(rows);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return work;
}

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
