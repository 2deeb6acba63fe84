// pfWriteDbg: one line to standard error, or to the sink a test installed.
#include "debug.h"

#include <cstdio>

namespace PG50 {

namespace {
DebugSink gSink = nullptr;
}

void pfWriteDbg(const str& text) {
    if (gSink) {
        gSink(text);
        return;
    }
    std::fwrite(text.c_str(), 1, text.size(), stderr);
    if (text.empty() || text[text.size() - 1] != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
}

void pfSetDebugSink(DebugSink sink) { gSink = sink; }

}  // namespace PG50
