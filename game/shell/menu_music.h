// The menu music, shared by the main menu and the world map so it plays on between them.
#pragma once

#include "sound/sound.h"

namespace veltrana {

struct MenuMusic {
    PG50::TSoundRef sound;
    PG50::TSoundInstanceRef instance;
};

MenuMusic& menuMusic();

constexpr const char* kMenuMusicName = "audio/music/mainmenumusic.ogg?group=1";

// The music of the menus and the world map: started when it is not playing, left alone while it plays, so
// it runs on from screen to screen.
void playMenuMusic();
// Fades the menu music out and lets it go; the next menu screen starts it again.
void stopMenuMusic();

}  // namespace veltrana
