// A per-test user folder for the preferences store, and the engine's debug lines of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/debug.h"
#include "base/file.h"
#include "prefs/prefsdb.h"

namespace prefs_test {

// Gives each test its own temporary folder as the engine's user root and gathers the engine's
// debug lines, so a test can check both the files left behind and what was logged. SetUp makes the
// folder and points the engine at it before installing the sink, so a store must be constructed
// after that. TearDown removes the sink first and then the folder. The lines sit in one static
// list for the whole process, which SetUp empties so that no test sees another's output.
inline std::vector<std::string>& DebugLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline void CaptureDebug(const PG50::str& text) {
    DebugLines().push_back(text.std_str());
}

// A file that cannot be opened reads as an empty string, so callers that must tell missing from
// empty check for existence first.
inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that are no file format at all, the same for the same seed.
inline std::string Garbage(size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    // Unsigned arithmetic wraps, which keeps the sequence fixed for a seed. Seed 0 starts from
    // state 1, and its first byte is 0xC6.
    unsigned state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrana-prefs-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a writable string.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        PG50::pfSetUserRoot(folder_.string());
        DebugLines().clear();
        PG50::pfSetDebugSink(&CaptureDebug);
    }

    void TearDown() override {
        PG50::pfSetDebugSink(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path StorePath() const { return folder_ / "prefs.sqlite"; }

    bool LogHas(const std::string& part) const {
        for (const std::string& line : DebugLines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Profiles named in index order; the first value of index n brings profile n into being.
    static void MakeProfiles(PG50::TPrefsDB& prefs, const std::vector<std::string>& names) {
        // The index is read again for each name, so names are appended after profiles that already
        // exist.
        for (const std::string& name : names) {
            ASSERT_TRUE(prefs.SetString("name", name.c_str(), prefs.GetNumUsers(), true));
        }
    }

    static std::vector<std::string> Names(const PG50::TPrefsDB& prefs) {
        std::vector<std::string> names;
        for (int i = 0; i < prefs.GetNumUsers(); ++i) names.push_back(prefs.GetString("name", "?", i).std_str());
        return names;
    }

    std::filesystem::path folder_;
};

}  // namespace prefs_test
