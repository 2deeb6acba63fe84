// oneTimeDialogs: which of the once-per-player dialogs a profile has seen, and whether tutorials are on.
// The record is kept inside the player's progress and stored as its 25 raw bytes.
#pragma once

#include <cstdint>

#include "shell/venum.h"

namespace veltrana {

struct OneTimeNamesTag {
    enum Value : int8_t {
        OT_NONE = 0,
        OT_INTRO = 1,                  // marked by the intro window; never shown from here
        OT_ITEMS_IN_STYLE_01 = 2,      // the first explanation of the items
        OT_NEW_ITEM_TYPE_FIRST = 3,    // 3..10: the play window's own new-item-type announcements
        OT_NEW_ITEM_TYPE_LAST = 10,
        OT_TUTOR_QUICKTASK = 11,       // from here on: tutorials, shown only while tutorials are on
        OT_TUTOR_WORLDMAP_0 = 12,
        OT_TUTOR_GAMEPLAY_0 = 13,
        OT_TUTOR_GAMEPLAY_8 = 14,
        OT_TUTOR_GAMEPLAY_9 = 15,
        OT_TUTOR_PREVNEXT_BUTTON = 16,
        OT_TUTOR_SIXTH_ITEM = 17,
        OT_TUTOR_WEAPON_USAGE = 18,
        OT_TUTOR_TEST_TUBE = 19,
        OT_LAST = 23,                  // 20..23 are unused
    };
    static constexpr int kMin = 0, kMax = 23;
    static constexpr Value kDefault = OT_NONE;
    static constexpr const char* kName = "ONETIME_NAMES";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using ONETIME_NAMES = ValidatedEnum<OneTimeNamesTag>;

class oneTimeDialogs {
public:
    static constexpr int kFlagCount = 24;
    static constexpr int kRecordSize = 1 + kFlagCount;
    // The tutorial sound that goes with every dialog this object handles.
    static constexpr const char* kTutorialSound = "audio/sfx/tutorial_sound.ogg";

    oneTimeDialogs();
    ~oneTimeDialogs();

    // A new or reset profile: tutorials on, nothing shown.
    void resetDialogs();
    // Runs the dialog's script over the top modal window (ids 2 and 11..19) and plays the tutorial sound.
    // Tutorials (11 and above) are skipped entirely while tutorials are off. Ids this object does not show
    // are reported. Reached through userData::showOneTimeDialogOnce, which marks the flag first.
    void showDialog(ONETIME_NAMES id);

    // The Lua text that opens dialog `id`, or null for ids that have no dialog here.
    static const char* dialogScript(ONETIME_NAMES id);

    bool areTutorialsEnabled() const { return tutorialsEnabled != 0; }
    void setTutorialsEnabled(bool on) { tutorialsEnabled = on ? 1 : 0; }
    bool isShown(ONETIME_NAMES id) const { return shownFlags[id.raw()] != 0; }
    void setShown(ONETIME_NAMES id) { shownFlags[id.raw()] = 1; }

    // The stored form: byte 0 the tutorials switch, byte 1 + n the shown flag of dialog n.
    const void* data() const { return this; }
    void* data() { return this; }

private:
    uint8_t tutorialsEnabled = 1;
    uint8_t shownFlags[kFlagCount] = {};
};

static_assert(sizeof(oneTimeDialogs) == oneTimeDialogs::kRecordSize);

}  // namespace veltrana
