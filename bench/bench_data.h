// The data tree a benchmark plays on: VELTRANA_DATA, else the one the build made beside the programs
// (bin/../data).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline std::string dataRoot() {
    if (const char* data = std::getenv("VELTRANA_DATA")) return data;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (exe.parent_path().parent_path() / "data").string();
}

}  // namespace bench
