// TGame: the two dumps of the play window's state. The game data goes to the trace at every level start
// while logging is on; the debug key writes the same lists, line by line, to the log.
#include <functional>
#include <vector>

#include "play/game.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// The result goes straight into a %s of getFormatted, so it has to stay a plain C string and not
// become a str.
const char* tf(bool on) { return on ? "T" : "F"; }
const char* active(bool on) { return on ? "Active" : "NOT active"; }

using lineSink = std::function<void(const str&)>;

// Writes six lines for one element through the sink, so the same code can fill a string or feed
// the log. The item type and flag are the copy kept in the list element, not the board cell:
// addToFadeOutVector queues an element without filling that copy, and stepFadeOutAnim fills it
// just before the element leaves the list. To see the live item of a fading-out cell, look up its
// place in the table dump.
void fadeElementLines(const std::vector<fadeData>& list, const lineSink& out) {
    for (size_t i = 0; i < list.size(); ++i) {
        const fadeData& e = list[i];
        // The index is cast because %d takes an int and a size_t may be wider; raw() likewise
        // hands over a plain number instead of the wrapper object.
        out(str::getFormatted("  %d: item type:    %d", static_cast<int>(i), e.item.type.raw()));
        out(str::getFormatted("      item flag:    %d", e.item.flag.raw()));
        out(str::getFormatted("      place:   %d,%d", e.place.col, e.place.row));
        out(str::getFormatted("      futureYPos: %d", e.futureYPos));
        out(str::getFormatted("      caller:  %d", e.caller.raw()));
        out(e.fadeStarted ? "      fadeStarted: T" : "      fadeStarted: F");
    }
}

// The lines both dumps share, from the fade-in list on.
void sharedLines(const TGame& g, const lineSink& out) {
    out(str::getFormatted("fadeInActive: %s", active(g.animations().fadeInActive)));
    if (g.animations().fadeInData.empty()) out("fadeInData: no items here.");
    fadeElementLines(g.animations().fadeInData, out);
    const swapState& s = g.animations().swapData;
    // The cells, positions and distance of a swap are written only while one runs, as they
    // describe nothing current otherwise.
    if (s.active) {
        out("swapData.active: Active");
        out(str::getFormatted("      item1:   %d,%d", s.item1.col, s.item1.row));
        out(str::getFormatted("      i1currpos:   %f,%f", s.i1currpos.x, s.i1currpos.y));
        out(str::getFormatted("      item2:   %d,%d", s.item2.col, s.item2.row));
        out(str::getFormatted("      i2currpos:   %f,%f", s.i2currpos.x, s.i2currpos.y));
        out(str::getFormatted("      swapBackHappens: %s", tf(s.swapBackHappens)));
        out(str::getFormatted("      swapDistance:  %f", s.swapDistance));
        out(str::getFormatted("      upDownSwap: %s", tf(s.upDownSwap)));
    } else {
        out("swapData.active: NOT active");
    }
    // No power-up can be running before the power-up manager exists.
    out("weapons.active: NOT Active");
    out(str::getFormatted("simpleFadeInActive: %s", active(g.animations().simpleFadeInActive)));
    out(str::getFormatted("simpleFadeOutActive: %s", active(g.animations().simpleFadeOutActive)));
    out(str::getFormatted("weaponWaitingForPosition: %d", g.bonuses().weaponWaitingForPosition.raw()));
    out(str::getFormatted("gameEnded: %s", tf(g.levelRun().gameEnded)));
    out(str::getFormatted("gameOverWindowSet: %s", tf(g.levelRun().gameOverWindowSet)));
    out(str::getFormatted("fallStartCol: %d", g.animations().fallStartCol));
    out(str::getFormatted("fallEndCol: %d", g.animations().fallEndCol));
    out(str::getFormatted("remainingTiles: %d", g.levelRun().remainingTiles));
    out(str::getFormatted("bgrNum: %d", g.levelRun().bgrNum));
    out(str::getFormatted("extraItems.active: %s", tf(g.testTubes().active)));
}

}  // namespace

// Builds the whole dump in one string and hands it to writeTrace in a single call. The fall and
// fade-out lists appear only while their active flags are set, with a short F line in their place,
// whereas sharedLines writes the fade-in list whatever its flag says.
void TGame::writeGameDataDump() const {
    str text = "[GAMEDATA]\n";
    if (anim.fallActive) {
        text += "<FD>\n";
        // The precision pads with zeros, so 7 elements give 007, and element 0 at column 3, row 5
        // starts its line with 000 p03:05.
        text += str::getFormatted("%.3d\n", static_cast<int>(anim.falldata.size()));
        for (size_t i = 0; i < anim.falldata.size(); ++i) {
            const fallData& f = anim.falldata[i];
            text += str::getFormatted("%.3d p%.2d:%.2d ", static_cast<int>(i), f.place.col, f.place.row);
            text += str::getFormatted("c%4.2f:%4.2f ", f.currPos.x, f.currPos.y);
            text += str::getFormatted("s%4.2f\n", f.speed);
        }
    } else {
        text += "FD F\n";
    }
    // The sink holds a reference to text and must not outlive this call. It adds the line break
    // that the shared line functions leave out.
    const lineSink append = [&text](const str& line) { text += line + "\n"; };
    if (anim.fadeOutActive) {
        text += "<FO>\n";
        text += str::getFormatted("%d\n", static_cast<int>(anim.fadeOutData.size()));
        fadeElementLines(anim.fadeOutData, append);
    } else {
        text += "FO F\n";
    }
    sharedLines(*this, append);
    writeTrace(text);
    dumpTables();
}

// Unlike the trace dump, this one writes the fall and fade-out lists even when their flags are
// off, so entries left behind by a stopped animation still show up.
void TGame::writeDebugDump() const {
    const lineSink log = [](const str& line) { writeLog(line, LOG_INFO); };
    log("\n--- Logging out all arrays and data ---\n");
    log(anim.fallActive ? "falldata: Active" : "falldata: NOT active");
    if (anim.falldata.empty()) log("falldata: no items here.");
    for (size_t i = 0; i < anim.falldata.size(); ++i) {
        const fallData& f = anim.falldata[i];
        log(str::getFormatted("  %d: place:   %d,%d", static_cast<int>(i), f.place.col, f.place.row));
        log(str::getFormatted("      currPos: %f,%f", f.currPos.x, f.currPos.y));
        log(str::getFormatted("      speed:   %f", f.speed));
    }
    log(str::getFormatted("fadeOutActive: %s", active(anim.fadeOutActive)));
    if (anim.fadeOutData.empty()) log("fadeOutData: no items here.");
    fadeElementLines(anim.fadeOutData, log);
    sharedLines(*this, log);
    flushTraceBuffers();
    dumpTables();
    writeLog("!E! Everything logged to disk succesfully!", LOG_ERROR);
}

}  // namespace veltrana
