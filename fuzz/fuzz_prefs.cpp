// The preferences store opening a damaged file: the input is written as the player's store file, which is
// then opened as the game opens it, read for every value the game reads, and written to.
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "prefs/prefsdb.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh user folder for each input: a damaged file is kept aside there, and nothing else.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fuzz::userRoot(), ec)) fs::remove_all(entry.path(), ec);
    {
        std::FILE* out = std::fopen((fuzz::userRoot() + "/prefs.sqlite").c_str(), "wb");
        if (!out) return 0;
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    PG50::TPrefsDB prefs(true);
    const int users = prefs.GetNumUsers();
    (void)prefs.GetCurrentUser();
    for (int user = -2; user < users && user < 8; ++user) {
        (void)prefs.GetInt("MusicVolume", 50, user);
        (void)prefs.GetString("UserName", "", user);
        int length = prefs.GetBinary("UserPointsSaveData", nullptr, 0, user);
        if (length > 0 && length <= 1 << 16) {
            std::string bytes(static_cast<size_t>(length), '\0');
            (void)prefs.GetBinary("UserPointsSaveData", bytes.data(), length, user);
        }
    }
    prefs.SetInt("MusicVolume", 40, PG50::TPrefsDB::kSharedUser, false);
    {
        PG50::TPrefsDB::Transaction save(prefs);
        prefs.SetString("UserName", "Fuzz", users, false);
    }
    if (users > 0) prefs.DeleteUser(0);
    return 0;
}
