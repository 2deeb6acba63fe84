// String tables: a table file parsed on top of English, then every key it holds looked up with
// parameters that themselves look like placeholders.
#include <string>

#include "base/stringtable.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PG50::TStringTable table;
    table.Parse("title = Veltrana\ngreeting = Hello %1, %2%%\n", "strings/en.txt");
    table.Parse(text, "strings/xx.txt");
    // Lines that parse as keys are looked up the way the game does, with parameters holding markers.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (const size_t eq = line.find('='); eq != std::string::npos && eq > 0) {
            std::string key = line.substr(0, eq);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
            const size_t first = key.find_first_not_of(" \t");
            (void)table.GetString(first == std::string::npos ? std::string() : key.substr(first), "%1", "%2%", "%",
                                  "%%5", line);
        }
        start = end + 1;
    }
    (void)table.GetString("greeting", text, text);
    return 0;
}
