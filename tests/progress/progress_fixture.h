// A headless engine with its own data and user folders, the settings object (and so the preferences
// store) made fresh for each test, the player's progress back at its first-start values, and the game's
// log routed into the harness's debug lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cursor.h"
#include "app/settings.h"
#include "harness.h"
#include "png_fixture.h"
#include "prefs/prefsdb.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace progress_test {

// A file of the source tree (data/strings/en.txt, data/scripts/...), read for copying into the test data.
inline std::string SourceFile(const std::string& relative) {
    const char* root = std::getenv("VELTRANA_SOURCE");
    std::filesystem::path path = std::filesystem::path(root ? root : VELTRANA_SOURCE_DIR) / relative;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int32_t Le32(const std::vector<uint8_t>& b, size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b.at(offset + i);
    return static_cast<int32_t>(v);
}

inline int64_t Le64(const std::vector<uint8_t>& b, size_t offset) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b.at(offset + i);
    return static_cast<int64_t>(v);
}

class ProgressTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override { return vtest::HarnessOptions::Fixtures(); }

    void SetUp() override {
        HarnessTest::SetUp();
        veltrana::resetLogState();
        veltrana::setLogLevel(veltrana::LOG_WARNING);   // every line of every level reaches the debug output
        veltrana::cursorSet = veltrana::mouseCursorSet();
        veltrana::allTimeSpent = 0;
        WriteData();
        veltrana::TSettings::CreateInstance();
        Progress().initUserData();
        harness->ClearDebug();
    }

    void TearDown() override {
        veltrana::TSettings::DestroyInstance();
        PG50::TWindowManager::Destroy();
        veltrana::cursorSet = veltrana::mouseCursorSet();
        veltrana::resetLogState();
        HarnessTest::TearDown();
    }

    // Data files the test needs before the settings object exists.
    virtual void WriteData() {}

    static veltrana::TSettings& Settings() { return *veltrana::TSettings::GetInstance(); }
    static veltrana::userData& Progress() { return *veltrana::userData::GetInstance(); }
    static PG50::TPrefsDB& Prefs() { return *Settings().GetPrefs(); }

    // The stored bytes of a save key of the current profile; empty when the stored length is not `size`.
    static std::vector<uint8_t> Stored(const char* key, int size) {
        std::vector<uint8_t> bytes(size);
        int n = Prefs().GetBinary(key, bytes.data(), size, PG50::TPrefsDB::kCurrentUser);
        if (n != size) bytes.clear();
        return bytes;
    }
    static std::vector<uint8_t> Stored(const veltrana::SaveKey& key) { return Stored(key.key, key.size); }
    static void Store(const char* key, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(Prefs().SetBinary(key, bytes.data(), static_cast<int>(bytes.size()), PG50::TPrefsDB::kCurrentUser,
                                      true));
    }

    bool Logged(const std::string& text) const { return harness->DebugContains(text); }
    size_t LoggedCount(const std::string& text) const { return harness->DebugCount(text); }

    // The settings object closed and opened again: the store is read back from its file.
    static void ReopenStore() {
        veltrana::TSettings::DestroyInstance();
        veltrana::TSettings::CreateInstance();
    }

    static PG50::TWindowScript& Lua() { return *PG50::TWindowManager::GetInstance()->GetScript(); }
};

}  // namespace progress_test
