// Never part of the build: the power-ups' include path has no play window, so this file must fail to
// compile. A test builds it and expects the failure.
#include "board/game.h"
