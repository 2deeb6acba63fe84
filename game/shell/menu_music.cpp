// One process-wide pair of handles and the two ways to use them; the app empties it at start.
#include "shell/menu_music.h"

namespace veltrana {

MenuMusic& menuMusic() {
    static MenuMusic music;
    return music;
}

namespace {

constexpr float kMenuMusicFadeSeconds = 0.8f;

}  // namespace

void playMenuMusic() {
    MenuMusic& music = menuMusic();
    if (!music.sound) {
        // A missing file gives no music and no message; the next menu screen tries again.
        music.sound = PG50::TSound::Get(kMenuMusicName, false);
        if (music.sound) music.instance = music.sound->Play(true, 0);
    } else if (!music.instance || music.instance->IsDonePlaying()) {
        music.instance = music.sound->Play(true, 0);
    }
}

void stopMenuMusic() {
    MenuMusic& music = menuMusic();
    if (!music.instance) return;
    music.instance->Kill(kMenuMusicFadeSeconds);
    music.instance.reset();
}

}  // namespace veltrana
