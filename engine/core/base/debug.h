// The engine's debug output: standard error, one line per call.
#pragma once

#include "str.h"

namespace PG50 {

void pfWriteDbg(const str& text);
// Tests capture the debug output instead of standard error.
using DebugSink = void (*)(const str& text);
void pfSetDebugSink(DebugSink sink);

}  // namespace PG50
