// The menu music, shared by the main menu and the world map so it plays on between them.
#pragma once

#include "sound/sound.h"

namespace veltrana {

struct MenuMusic {
    PG50::TSoundRef sound;
    PG50::TSoundInstanceRef instance;
};

MenuMusic& menuMusic();

}  // namespace veltrana
