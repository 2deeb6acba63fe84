// The quick challenge's bubble: which texts and item pictures it shows in each state, and its sounds.
#include "challenges/qt_labels.h"

#include "gfx/assetmap.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// Builds, fills and places the texts and pictures of one challenge bubble and plays its sounds.
// setupLabels() takes over a task and puts up the announcement; setState() and setMatchNumber()
// then change the texts and end in layout(), which works out the places from the texts as they now
// measure. The state, type, goal counts and amounts are shared: they pick the texts, their places
// and what Draw() shows, so a new task type needs a branch in showTaskTexts(), layout(),
// shownTexts() and shownItems(). setupLabels() comes before the other calls about a task, because
// it drops the earlier texts.
struct textSpec {
    const char* name;
    int width, height, size;
    PG50::TColor colour;
    // Top left corner of the text's box; layout() copies it into at_ and moves the copy.
    PG50::TVec2 at;
    // Handed to the text's Draw(), apart from the box height the object is built with: 150 against
    // 60 for a one-line text.
    uint32_t drawHeight;
};
// The bubble (860 x 120, centred on (512, 98)) holds a column of text from x 110, 610 wide, either one line
// (centred on y 91) or two rows (centred on y 72 and 108); a prize column from x 732; the timer from x 842.
// The counts, item pictures and prize pictures are placed by measuring the texts (layout()); the places
// below are where they stand when nothing can be measured.
constexpr float kTextLeft = 110, kPrizeLeft = 732;
constexpr float kLineCentre = 91, kRowCentre0 = 72, kRowCentre1 = 108;
constexpr int kLineHeight = 60, kRowHeight = 34, kCountWidth = 130, kPrizeWidth = 100;
const PG50::TColor kBlack(0, 0, 0, 1);
const PG50::TColor kRed(1, 0, 0, 1);
// Indexed by the Text values, so the order here has to follow the enum. The box tops come from the
// centres: 91 - 60 / 2 = 61 for a one-line text, 72 - 34 / 2 = 55 and 108 - 34 / 2 = 91 for the
// two rows.
const textSpec kTextSpecs[qt_labels::kTextCount] = {
    {"timer", 90, 50, 40, kBlack, PG50::TVec2(842, 66), 70},
    {"fsr", 610, kLineHeight, 25, kBlack, PG50::TVec2(kTextLeft, kLineCentre - kLineHeight / 2), 150},
    {"fsm", kCountWidth, kLineHeight, 22, kRed, PG50::TVec2(250, kLineCentre - kLineHeight / 2), 150},
    {"row0", 610, kRowHeight, 25, kBlack, PG50::TVec2(kTextLeft, kRowCentre0 - kRowHeight / 2), 150},
    {"row1", 610, kRowHeight, 25, kBlack, PG50::TVec2(kTextLeft, kRowCentre1 - kRowHeight / 2), 150},
    {"matches0", kCountWidth, kRowHeight, 22, kRed, PG50::TVec2(250, kRowCentre0 - kRowHeight / 2), 150},
    {"matches1", kCountWidth, kRowHeight, 22, kRed, PG50::TVec2(250, kRowCentre1 - kRowHeight / 2), 150},
    {"prize0", kPrizeWidth, kRowHeight, 22, kBlack, PG50::TVec2(kPrizeLeft, kRowCentre0 - kRowHeight / 2), 150},
    {"prize1", kPrizeWidth, kRowHeight, 22, kBlack, PG50::TVec2(kPrizeLeft, kRowCentre1 - kRowHeight / 2), 150},
};
constexpr uint32_t kTextFlags = 4;

// Where the item pictures stand when the texts cannot be measured.
constexpr PG50::TVec2 kItemSingle{560, kLineCentre};
constexpr PG50::TVec2 kItemUpper{560, kRowCentre0};
constexpr PG50::TVec2 kItemLower{560, kRowCentre1};
constexpr PG50::TVec2 kPrizeItem1{520, kRowCentre1};
constexpr PG50::TVec2 kPrizeItem2{680, kRowCentre1};
constexpr float kPrizeGap = 3;   // between an amount and its picture
constexpr float kItemGap = 10;   // between a line's last word and its item picture
constexpr float kSoundPauseFade = 0.2f;
constexpr float kCounterFade = 0.5f;

bool twoGoals(QT_TYPE type) { return type.get() == QT_TWO_MATCHES || type.get() == QT_MATCH_AVOID; }

// A sound that cannot be had is skipped and leaves *keep as it was. A looping sound needs `keep`,
// since the kept instance is what killInstance() later ends.
void playOnce(const char* name, PG50::TSoundInstanceRef* keep, bool loop = false) {
    if (PG50::TSoundRef sound = PG50::TSound::Get(name, true)) {
        PG50::TSoundInstanceRef instance = sound->Play(loop, 0);
        if (keep) *keep = instance;
    }
}

void pauseInstance(const PG50::TSoundInstanceRef& instance, bool paused) {
    if (instance && !instance->IsDonePlaying()) instance->Pause(paused, kSoundPauseFade);
}

// The handle is emptied even when the sound had already finished, so a second call does nothing. A
// sound that is fading out is no longer held here, and a later pauseSounds() does not reach it.
void killInstance(PG50::TSoundInstanceRef& instance, float fade) {
    if (instance && !instance->IsDonePlaying()) instance->Kill(fade);
    instance.reset();
}

}  // namespace

qt_labels::qt_labels() { writeLog("--- qt labels Constructor ---", LOG_INFO); }

qt_labels::~qt_labels() {
    writeLog("--- qt labels Destructor ---", LOG_INFO);
    // The sound manager keeps playing instances: the counting loop would go on over the next screen.
    stopAllSounds();
}

// Dropping the texts makes ensureText() build them again from the table, which also turns a red
// timer black for the next task. The state, the sounds and the loaded bubble picture are left as
// they are.
void qt_labels::clear() {
    for (auto& text : texts_) text.reset();
    for (auto& item : items_) item.reset();
    for (auto& prize : prizes_) prize.reset();
    goal1_ = taskGoal();
    goal2_ = taskGoal();
    type_ = QT_TYPE();
    amounts_ = {};
}

// Creates the text at its first use. A new object starts with the name from its table entry as its
// text, so the real text has to be set before it is drawn. The reference holds until clear() drops
// the object.
PG50::TTextGraphic& qt_labels::ensureText(Text which) {
    std::unique_ptr<PG50::TTextGraphic>& text = texts_[which];
    if (!text) {
        const textSpec& spec = kTextSpecs[which];
        text = std::make_unique<PG50::TTextGraphic>(spec.name, spec.width, spec.height, 0, kFont, spec.size, spec.colour);
        text->AddFlags(kTextFlags);
    }
    return *text;
}

// Two runs still wanted with a run length of 3 read "2 match3".
void qt_labels::setCount(Text which, const taskGoal& goal, int count) {
    setText(which, str::getFormatted(kCountFormat, count, goalRunLength(goal)));
}

namespace {

void placeSprite(const PG50::TSpriteRef& sprite, PG50::TVec2 at) {
    if (!sprite) return;
    PG50::TDrawSpec& spec = sprite->GetDrawSpec();
    // Pictures are placed first at a fixed spot and again by layout(). Starting from identity
    // makes the 0.75 scale count once instead of building on the last placing.
    spec.matrix = PG50::TMat3::Identity();
    spec.Scale(qt_labels::kItemScale);
    spec.SetPosition(at);
}

// Half the drawn width of a picture, 0 without one.
float halfWidth(const PG50::TSpriteRef& sprite) {
    if (!sprite || !sprite->GetTexture()) return 0;
    // Pictures are placed by their centre, so half the width turns a left edge into a position: a
    // picture 64 wide gives 64 * 0.75 / 2 = 24.
    return static_cast<float>(sprite->GetTexture()->GetWidth()) * qt_labels::kItemScale / 2;
}

// Where the ink of a laid-out text ends, from its box's left edge; 0 for an empty text.
float inkRight(const PG50::TTextGraphic* text) {
    return text && !text->GetText().empty() ? static_cast<float>(text->GetTextBounds().x2) : 0;
}

}  // namespace

void qt_labels::placeItem(int index, PG50::TVec2 at) { placeSprite(items_[index], at); }

// The order matters: clear() first, since it would wipe the new goals, then the amounts, which
// decide on the prize pictures, and the state before layout(), which reads it. A missing item
// picture is logged and the bubble goes on without it.
void qt_labels::setupLabels(const taskInfo& info, PG50::TSpriteRef item1, PG50::TSpriteRef item2) {
    clear();
    type_ = info.type;
    goal1_ = info.goal1;
    goal2_ = info.goal2;

    const int item1Type = goal1_.item.raw();
    const bool basic1 = isBasicItem(item1Type);
    amounts_[0] = basic1 ? resourceOfItem(info.prize, item1Type) : info.prize.points;
    if (goal2_.item.get() != IT_NONE) {
        const int item2Type = goal2_.item.raw();
        // The points belong to a single row. When neither item is basic, both prizes were added up
        // in the points, 140 + 280 = 420 for example; the first row then shows 420 and the second
        // stays 0.
        amounts_[1] = isBasicItem(item2Type) ? resourceOfItem(info.prize, item2Type) : basic1 ? info.prize.points : 0;
    }

    ensureText(TX_TIMER);
    ensureText(TX_FSR);
    if (type_.get() != QT_RESHUFFLE) {
        if (!item1) writeLog("!E! qt_labels::setupLabels: item pic 0 error!", LOG_ERROR);
        items_[0] = std::move(item1);
        if (twoGoals(type_)) {
            if (!item2) writeLog("!E! qt_labels::setupLabels: item pic 1 error!", LOG_ERROR);
            items_[1] = std::move(item2);
        }
        // These are the fixed places; layout() moves the pictures behind the texts once the task
        // is active and the texts can be measured.
        switch (type_.get()) {
            case QT_MATCH:
            case QT_AVOID: placeItem(0, kItemSingle); break;
            case QT_TWO_MATCHES:
            case QT_MATCH_AVOID:
                placeItem(0, kItemUpper);
                placeItem(1, kItemLower);
                break;
            default: break;
        }
    }
    // What the task pays, shown while it runs: a basic item's resource by that item's picture, points by the
    // points picture.
    for (int i = 0; i < 2; ++i) {
        if (amounts_[i] == 0) continue;
        const taskGoal& goal = i == 0 ? goal1_ : goal2_;
        PG50::TTextureRef picture = isBasicItem(goal.item.raw()) && items_[i] ? items_[i]->GetTexture()
                                                                             : PG50::TTexture::Get(kPointsPicture);
        // The prize gets a sprite of its own on the item's texture, because the item and its prize
        // stand in two places at the same time.
        if (picture) prizes_[i] = PG50::TSprite::Create(0, picture);
    }
    // Set directly, since setState() treats TS_WAITING as an error.
    state_ = TS_WAITING;
    setText(TX_FSR, kAnnouncement);
    layout();
}

// Fills the texts that shownTexts() switches on for an active task of this type, so the two have
// to name the same texts. A two-goal task starts on its two rows; the one-line texts come in later
// through setMatchNumber().
void qt_labels::showTaskTexts() {
    switch (type_.get()) {
        case QT_MATCH:
            // The count is a text of its own, drawn in red over the run of blanks in kCreate.
            setCount(TX_FSM, goal1_, goal1_.count);
            setText(TX_FSR, kCreate);
            break;
        case QT_AVOID:
            setText(TX_FSR, kAvoid);
            setText(TX_ROW1, kAvoidNote);
            setText(TX_MATCHES1, str::getFormatted(kAvoidCountFormat, static_cast<int>(goal1_.count)));
            break;
        case QT_RESHUFFLE: setText(TX_FSR, kReshuffle); break;
        case QT_TWO_MATCHES:
            setCount(TX_MATCHES0, goal1_, goal1_.count);
            setCount(TX_MATCHES1, goal2_, goal2_.count);
            setText(TX_ROW0, kCreate);
            setText(TX_ROW1, kCreate);
            break;
        case QT_MATCH_AVOID:
            setCount(TX_MATCHES0, goal1_, goal1_.count);
            setText(TX_ROW0, kCreate);
            setText(TX_ROW1, kAvoid);
            break;
        default:
            writeLog(str::getFormatted("!E! qt_labels::setLabelTexts: wrong task type: %d", type_.raw()), LOG_ERROR);
            break;
    }
    for (int i = 0; i < 2; ++i)
        if (amounts_[i] != 0) setText(i == 0 ? TX_PRIZE0 : TX_PRIZE1, str::getFormatted(kPrizeFormat, amounts_[i]));
}

// The second row holds the earned line, with one amount or two. The item pictures are reused as
// prize pictures, first at fixed places; layout(), which setState() calls next, moves them behind
// the amounts.
void qt_labels::showSuccess() {
    setText(TX_ROW0, kCongratulation);
    ensureText(TX_ROW1);
    // A prize in points shows the points picture in place of the item (the reshuffle card's prize among
    // them, which has no item picture at all); a picture that could not be loaded is simply not drawn.
    for (int i = 0; i < 2; ++i) {
        const taskGoal& goal = i == 0 ? goal1_ : goal2_;
        if (i == 1 && amounts_[1] == 0) break;
        // A basic item's picture already stands for the resource it pays.
        if (isBasicItem(goal.item.raw())) continue;
        PG50::TTextureRef points = PG50::TTexture::Get(kPointsPicture);
        items_[i] = points ? PG50::TSprite::Create(0, points) : PG50::TSpriteRef();
    }
    placeItem(0, kPrizeItem1);
    if (amounts_[1] == 0) {
        setText(TX_ROW1, str::getFormatted(kEarnedOne, amounts_[0]));
    } else {
        placeItem(1, kPrizeItem2);
        setText(TX_ROW1, str::getFormatted(kEarnedTwo, amounts_[0], amounts_[1]));
    }
    playOnce(kSuccessSound, &resultSound_);
    // This one loops until stopCountingSound() or stopAllSounds() ends it, so whoever counts out
    // the prize has to call one of them.
    playOnce(kCounterSound, &countingSound_, true);
}

// Finds the amounts by their bold type: they are the only bold pieces of the earned line. Other
// bold words in kEarnedOne or kEarnedTwo would be taken for amounts.
void qt_labels::placePrizesAfterAmounts() {
    // Each prize picture follows its own amount on the earned line. Without a usable face (or with one so
    // wide the line wraps) the amounts are not all on the line; the fixed places are kept then.
    std::array<float, 2> ends{};
    int amount = 0;
    const auto& lines = ensureText(TX_ROW1).GetLines();
    if (lines.size() != 1) return;
    for (const auto& piece : lines.front().pieces)
        if (piece.style.bold && piece.width > 0 && amount < 2) ends[amount++] = static_cast<float>(piece.x + piece.width);
    // Nothing has been moved yet, so with fewer bold pieces than amounts both pictures keep their
    // fixed places.
    if (amount < (amounts_[1] != 0 ? 2 : 1)) return;
    for (int i = 0; i < amount; ++i) {
        if (!items_[i] || !items_[i]->GetTexture()) continue;
        // With the line at x 110, an amount ending at 300 and a half width of 24, the centre is at
        // 110 + 300 + 3 + 24 = 437.
        placeItem(i, PG50::TVec2(at_[TX_ROW1].x + ends[i] + kPrizeGap + halfWidth(items_[i]), kRowCentre1));
    }
}

// Measures the line up to the start and up to the end of the gap, in the line's own face, size and
// weight, and centres the count between the two. On an early return the count keeps its place from
// the table.
void qt_labels::placeCount(Text count, Text line) {
    // The count stands in the middle of the line's run of blanks after its first word ("create").
    const PG50::TTextGraphic* text = texts_[line].get();
    const PG50::TTextGraphic* shown = texts_[count].get();
    if (!text || !shown || text->GetLines().empty() || text->GetLines().front().pieces.empty()) return;
    const auto& piece = text->GetLines().front().pieces.front();
    const std::string words = piece.text;
    const size_t word = words.find_first_not_of(' ');
    // Two blanks in a row mark the gap. Starting at the first word skips the leading blanks, and
    // the single blanks between later words do not match.
    const size_t gap = word == std::string::npos ? std::string::npos : words.find("  ", word);
    if (gap == std::string::npos) return;
    const size_t next = words.find_first_not_of(' ', gap);
    if (next == std::string::npos) return;
    int from = 0, to = 0, h = 0;
    if (!text->GetFont()->Measure(words.substr(0, gap), piece.style.size, piece.style.bold, from, h) ||
        !text->GetFont()->Measure(words.substr(0, next), piece.style.size, piece.style.bold, to, h))
        return;
    const PG50::TRect ink = shown->GetTextBounds();
    const float middle = static_cast<float>(piece.x) + static_cast<float>(from + to) / 2;
    // Centres the ink, not the box: a gap from 60 to 160 has its middle at 110, and ink from 0 to
    // 80 then puts the count's box 70 to the right of the line's.
    at_[count].x = at_[line].x + middle - static_cast<float>(ink.x1 + ink.x2) / 2;
    at_[count].y = at_[line].y + static_cast<float>(kTextSpecs[line].height - kTextSpecs[count].height) / 2;
}

// Sets the picture level with the middle of the line's box. With the line at x 110, ink ending at
// 400 and a half width of 24, it stands at 110 + 400 + 10 + 24 = 544. When the text has no
// measured ink, the picture keeps the place it had.
void qt_labels::placeAfter(int item, Text line) {
    const float right = inkRight(texts_[line].get());
    if (right <= 0 || !items_[item]) return;
    placeItem(item, PG50::TVec2(at_[line].x + right + kItemGap + halfWidth(items_[item]),
                                at_[line].y + static_cast<float>(kTextSpecs[line].height) / 2));
}

void qt_labels::placePrizes() {
    // One prize stands level with a one-line task, two beside their rows.
    const bool two = amounts_[1] != 0;
    for (int i = 0; i < 2; ++i) {
        const Text which = i == 0 ? TX_PRIZE0 : TX_PRIZE1;
        if (amounts_[i] == 0) continue;
        const float centre = two ? (i == 0 ? kRowCentre0 : kRowCentre1) : kLineCentre;
        at_[which] = PG50::TVec2(kPrizeLeft, centre - static_cast<float>(kRowHeight) / 2);
        const float right = inkRight(texts_[which].get());
        // An amount whose ink ends at 50 and a half width of 24 put the picture at 732 + 50 + 3 +
        // 1 + 24 = 810, short of the timer at 842.
        placeSprite(prizes_[i], PG50::TVec2(kPrizeLeft + right + kPrizeGap + 1 + halfWidth(prizes_[i]), centre));
    }
}

// Starts again from the table at each call, so shifts made for an earlier text or state do not add
// up. It has to run after a change of state, goal count or measured text, since it reads the new
// ones.
void qt_labels::layout() {
    for (int i = 0; i < kTextCount; ++i) at_[i] = kTextSpecs[i].at;
    const QT_TYPE::Value type = type_.get();
    if (state_.get() == TS_SUCCESSFUL) {
        placePrizesAfterAmounts();
        return;
    }
    if (state_.get() != TS_ACTIVE) return;
    switch (type) {
        case QT_MATCH:
            placeCount(TX_FSM, TX_FSR);
            placeAfter(0, TX_FSR);
            break;
        case QT_AVOID:
            // The task's line over its note, and after the note how many other matches it still needs.
            at_[TX_FSR].y = kRowCentre0 - static_cast<float>(kLineHeight) / 2;
            // placeAfter() reads the y just changed, so the picture comes to 42 + 30 = 72, level
            // with the raised line.
            placeAfter(0, TX_FSR);
            at_[TX_MATCHES1].x = at_[TX_ROW1].x + inkRight(texts_[TX_ROW1].get()) + kItemGap;
            break;
        case QT_TWO_MATCHES:
            // With one goal done the task is laid out like QT_MATCH, with the picture of the goal
            // still open.
            if (goal1_.count == 0 || goal2_.count == 0) {
                placeCount(TX_FSM, TX_FSR);
                placeAfter(goal1_.count == 0 ? 1 : 0, TX_FSR);
            } else {
                placeCount(TX_MATCHES0, TX_ROW0);
                placeCount(TX_MATCHES1, TX_ROW1);
                placeAfter(0, TX_ROW0);
                placeAfter(1, TX_ROW1);
            }
            break;
        case QT_MATCH_AVOID:
            placeCount(TX_MATCHES0, TX_ROW0);
            placeAfter(0, TX_ROW0);
            placeAfter(1, TX_ROW1);
            break;
        default: break;
    }
    placePrizes();
}

// state_ is stored before layout() runs, as layout() branches on it. Other states are logged and
// change nothing: waiting is set by setupLabels() and disabled by disable().
void qt_labels::setState(taskStates state) {
    switch (state.get()) {
        case TS_ACTIVE:
            state_ = state;
            showTaskTexts();
            break;
        case TS_SUCCESSFUL:
            state_ = state;
            showSuccess();
            break;
        case TS_FAILED:
            state_ = state;
            setText(TX_FSR, kFailed);
            playOnce(kFailedSound, &resultSound_);
            break;
        default:
            writeLog(str::getFormatted("!E! qt_labels::setState: wrong state: %d", state.raw()), LOG_ERROR);
            break;
    }
    layout();
}

// `count` is what is still wanted of the goal in `row`. It is kept in the goal as well as written,
// because layout(), shownTexts() and shownItems() choose between the one-line and the two-row form
// by it.
void qt_labels::setMatchNumber(int count, int row) {
    if (row != 0 && row != 1) {
        writeLog(str::getFormatted("!E! qt_labels::setMatchNumber: wrong row: %d", row), LOG_ERROR);
        return;
    }
    taskGoal& goal = row == 0 ? goal1_ : goal2_;
    taskGoal& other = row == 0 ? goal2_ : goal1_;
    switch (type_.get()) {
        case QT_MATCH:
            goal.count = static_cast<int8_t>(count);
            setCount(TX_FSM, goal1_, count);
            break;
        case QT_TWO_MATCHES:
            if (count == 0 && goal1_.count > 0 && goal2_.count > 0) {
                // One goal done: the bubble goes on as a one-line task of the other goal.
                goal.count = 0;
                const Text otherRow = row == 0 ? TX_ROW1 : TX_ROW0;
                const Text otherCount = row == 0 ? TX_MATCHES1 : TX_MATCHES0;
                // Copies the open row's texts as they stand. With counts 1 and 2, the call (0, 0)
                // moves the second goal's line and its count of 2 onto the one line.
                setText(TX_FSR, ensureText(otherRow).GetText());
                setText(TX_FSM, ensureText(otherCount).GetText());
            } else if (other.count == 0) {
                // The other goal was finished earlier, so the one line already belongs to this
                // goal and just its number changes.
                goal.count = static_cast<int8_t>(count);
                setCount(TX_FSM, goal, count);
            } else {
                goal.count = static_cast<int8_t>(count);
                setCount(row == 0 ? TX_MATCHES0 : TX_MATCHES1, goal, count);
            }
            break;
        case QT_MATCH_AVOID:
            goal.count = static_cast<int8_t>(count);
            setCount(row == 0 ? TX_MATCHES0 : TX_MATCHES1, goal, count);
            break;
        case QT_AVOID:
            goal1_.count = static_cast<int8_t>(count);
            setText(TX_MATCHES1, str::getFormatted(kAvoidCountFormat, count));
            break;
        default:
            writeLog(str::getFormatted("!E! qt_labels::setMatchNumber: wrong taskType: %d", type_.raw()), LOG_ERROR);
            break;
    }
    layout();
}

// Whole seconds, rounded down: 4999 ms reads "4s".
void qt_labels::showSeconds(uint32_t ms) { setText(TX_TIMER, str::getFormatted(kSecondsFormat, static_cast<int>(ms / 1000))); }

// The colour lasts until clear() drops the timer text, so it has to be set after setupLabels().
void qt_labels::setTimerColour(const PG50::TColor& colour) { ensureText(TX_TIMER).SetColor(colour); }

void qt_labels::stopCountingSound() { killInstance(countingSound_, kCounterFade); }

void qt_labels::pauseSounds(bool paused) {
    pauseInstance(resultSound_, paused);
    pauseInstance(countingSound_, paused);
}

void qt_labels::stopAllSounds() {
    killInstance(countingSound_, 0);
    killInstance(resultSound_, 0);
}

// A waiting bubble comes up below 5000 ms; at exactly 5000 it is still hidden.
bool qt_labels::isShown(uint32_t activationTime) const {
    if (state_.get() == TS_DISABLED) return false;
    return state_.get() != TS_WAITING || activationTime < kShowBeforeStartMs;
}

// Apart from the prize texts, a flag can be set for a text that was not created; Draw() checks for
// that.
std::array<bool, qt_labels::kTextCount> qt_labels::shownTexts(uint32_t activationTime) const {
    std::array<bool, kTextCount> shown{};
    if (!isShown(activationTime)) return shown;
    const QT_TYPE::Value type = type_.get();
    switch (state_.get()) {
        case TS_WAITING:
            shown[TX_FSR] = shown[TX_TIMER] = true;
            break;
        case TS_SUCCESSFUL: shown[TX_ROW0] = shown[TX_ROW1] = true; break;
        case TS_FAILED: shown[TX_FSR] = true; break;
        case TS_ACTIVE:
            shown[TX_TIMER] = true;
            shown[TX_PRIZE0] = amounts_[0] != 0 && texts_[TX_PRIZE0];
            shown[TX_PRIZE1] = amounts_[1] != 0 && texts_[TX_PRIZE1];
            if (type == QT_MATCH || type == QT_AVOID || type == QT_RESHUFFLE) {
                shown[TX_FSR] = true;
                shown[TX_FSM] = type == QT_MATCH;
                shown[TX_ROW1] = shown[TX_MATCHES1] = type == QT_AVOID;
            } else if (type == QT_TWO_MATCHES && (goal1_.count == 0 || goal2_.count == 0)) {
                // The open goal's line and count were copied into these two by setMatchNumber().
                shown[TX_FSR] = shown[TX_FSM] = true;
            } else {
                shown[TX_ROW0] = shown[TX_ROW1] = shown[TX_MATCHES0] = true;
                shown[TX_MATCHES1] = type == QT_TWO_MATCHES;
            }
            break;
        default: break;
    }
    return shown;
}

// On success the pictures stand for the prize, so the amounts decide. While the task runs they
// stand for the items, and the picture of a finished goal goes.
std::array<bool, 2> qt_labels::shownItems() const {
    std::array<bool, 2> shown{};
    switch (state_.get()) {
        case TS_SUCCESSFUL:
            shown[0] = true;
            shown[1] = amounts_[1] != 0;
            break;
        case TS_ACTIVE:
            switch (type_.get()) {
                case QT_MATCH:
                case QT_AVOID: shown[0] = true; break;
                case QT_MATCH_AVOID: shown[0] = shown[1] = true; break;
                case QT_TWO_MATCHES:
                    shown[0] = goal1_.count > 0;
                    shown[1] = goal2_.count > 0;
                    break;
                default: break;
            }
            break;
        default: break;
    }
    return shown;
}

// Once the task is won, the earned line and the item pictures show the prize instead. The pointers
// are checked here, so Draw() uses prizes_ without asking again.
std::array<bool, 2> qt_labels::shownPrizes() const {
    if (state_.get() != TS_ACTIVE) return {};
    return {amounts_[0] != 0 && prizes_[0] != nullptr, amounts_[1] != 0 && prizes_[1] != nullptr};
}

// The bubble goes first, with the texts and pictures over it. Its picture is loaded at the first
// call that shows something; if that fails, the next call tries again and the texts appear without
// it.
void qt_labels::Draw(uint32_t activationTime) {
    if (!isShown(activationTime)) return;
    if (!bubble_) {
        PG50::TAssetMap pictures(true);
        if (PG50::TTextureRef texture = pictures.GetTexture(kBubblePicture)) bubble_ = PG50::TSprite::Create(0, texture);
        if (bubble_) bubble_->GetDrawSpec().SetPosition(kBubblePosition);
    }
    if (bubble_) bubble_->Draw(PG50::TDrawSpec());
    const auto texts = shownTexts(activationTime);
    for (int i = 0; i < kTextCount; ++i) {
        if (!texts[i] || !texts_[i]) continue;
        texts_[i]->Draw(at_[i], kTextSpecs[i].drawHeight, 1, 1, PG50::TTextureRef());
    }
    const auto items = shownItems();
    const auto prizes = shownPrizes();
    for (int i = 0; i < 2; ++i) {
        // The sprites carry their places in their own draw specs, set by placeSprite(), hence the
        // plain one passed here.
        if (items[i] && items_[i]) items_[i]->Draw(PG50::TDrawSpec());
        if (prizes[i]) prizes_[i]->Draw(PG50::TDrawSpec());
    }
}

}  // namespace veltrana
