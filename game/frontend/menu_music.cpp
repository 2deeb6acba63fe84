// One process-wide pair of handles; the shell empties it at start and fades it out at shutdown.
#include "frontend/menu_music.h"

namespace veltrana {

MenuMusic& menuMusic() {
    static MenuMusic music;
    return music;
}

}  // namespace veltrana
