// What the log shares with its dialog half (log_dialog.cpp); nothing else includes this.
#pragma once

#include <cstdint>

#include "base/str.h"

namespace veltrana::detail {

// Takes the pending error text (clearing the pending flag) and the number of error dialogs shown so far.
bool takePendingError(PG50::str& text, int8_t& shownCount);
void countErrorDialog();
// Takes the pending warning text, clearing its flag.
bool takePendingWarning(PG50::str& text);

}  // namespace veltrana::detail
