// The quick challenge's bubble: which texts and item pictures it shows in each state, and its sounds.
#include "challenges/qt_labels.h"

#include "gfx/assetmap.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

struct textSpec {
    const char* name;
    int width, height, size;
    PG50::TColor colour;
    PG50::TVec2 at;
    uint32_t drawHeight;
};
const textSpec kTextSpecs[qt_labels::kTextCount] = {
    {"timer", 90, 43, 40, PG50::TColor(0, 0, 0, 1), PG50::TVec2(700, 70), 70},
    {"fsr", 450, 43, 25, PG50::TColor(0, 0, 0, 1), PG50::TVec2(280, 70), 150},
    {"fsm", 95, 43, 30, PG50::TColor(1, 0, 0, 1), PG50::TVec2(365, 70), 150},
    {"row0", 450, 21, 25, PG50::TColor(0, 0, 0, 1), PG50::TVec2(280, 70), 150},
    {"row1", 450, 21, 25, PG50::TColor(0, 0, 0, 1), PG50::TVec2(280, 95), 150},
    {"matches0", 90, 21, 27, PG50::TColor(1, 0, 0, 1), PG50::TVec2(370, 70), 150},
    {"matches1", 90, 21, 27, PG50::TColor(1, 0, 0, 1), PG50::TVec2(370, 95), 150},
};
constexpr uint32_t kTextFlags = 4;

// Where the item pictures stand, by task type. The two of a two-goal task stand a little further apart
// than their rows, so the pictures (30 pixels high as drawn) never touch.
constexpr PG50::TVec2 kItemSingle{578, 92};
constexpr PG50::TVec2 kItemAvoid{607, 92};
constexpr PG50::TVec2 kItemUpper{578, 77};
constexpr PG50::TVec2 kItemLowerMatch{578, 110};
constexpr PG50::TVec2 kItemLowerAvoid{607, 110};
constexpr PG50::TVec2 kPrizeItem1{588, 102};
constexpr PG50::TVec2 kPrizeItem2{688, 102};
constexpr float kPrizeGap = 3;   // between an amount and its picture
constexpr float kSoundPauseFade = 0.2f;
constexpr float kCounterFade = 0.5f;

bool twoGoals(QT_TYPE type) { return type.get() == QT_TWO_MATCHES || type.get() == QT_MATCH_AVOID; }

void playOnce(const char* name, PG50::TSoundInstanceRef* keep, bool loop = false) {
    if (PG50::TSoundRef sound = PG50::TSound::Get(name, true)) {
        PG50::TSoundInstanceRef instance = sound->Play(loop, 0);
        if (keep) *keep = instance;
    }
}

void pauseInstance(const PG50::TSoundInstanceRef& instance, bool paused) {
    if (instance && !instance->IsDonePlaying()) instance->Pause(paused, kSoundPauseFade);
}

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

void qt_labels::clear() {
    for (auto& text : texts_) text.reset();
    for (auto& item : items_) item.reset();
    goal1_ = taskGoal();
    goal2_ = taskGoal();
    type_ = QT_TYPE();
    amounts_ = {};
}

PG50::TTextGraphic& qt_labels::ensureText(Text which) {
    std::unique_ptr<PG50::TTextGraphic>& text = texts_[which];
    if (!text) {
        const textSpec& spec = kTextSpecs[which];
        text = std::make_unique<PG50::TTextGraphic>(spec.name, spec.width, spec.height, 0, kFont, spec.size, spec.colour);
        text->AddFlags(kTextFlags);
    }
    return *text;
}

void qt_labels::setCount(Text which, const taskGoal& goal, int count) {
    setText(which, str::getFormatted(kCountFormat, count, goalRunLength(goal)));
}

void qt_labels::placeItem(int index, PG50::TVec2 at) {
    if (!items_[index]) return;
    PG50::TDrawSpec& spec = items_[index]->GetDrawSpec();
    spec.matrix = PG50::TMat3::Identity();
    spec.Scale(kItemScale);
    spec.SetPosition(at);
}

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
        switch (type_.get()) {
            case QT_MATCH: placeItem(0, kItemSingle); break;
            case QT_AVOID: placeItem(0, kItemAvoid); break;
            case QT_TWO_MATCHES:
                placeItem(0, kItemUpper);
                placeItem(1, kItemLowerMatch);
                break;
            case QT_MATCH_AVOID:
                placeItem(0, kItemUpper);
                placeItem(1, kItemLowerAvoid);
                break;
            default: break;
        }
    }
    state_ = TS_WAITING;
    setText(TX_FSR, kAnnouncement);
}

void qt_labels::showTaskTexts() {
    switch (type_.get()) {
        case QT_MATCH:
            setCount(TX_FSM, goal1_, goal1_.count);
            setText(TX_FSR, kCreate);
            break;
        case QT_AVOID:
            setText(TX_FSR, kAvoid);
            setText(TX_ROW1, kAvoidNote);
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
}

void qt_labels::showSuccess() {
    setText(TX_ROW0, kCongratulation);
    ensureText(TX_ROW1);
    // A prize in points shows the points picture in place of the item (the reshuffle card's prize among
    // them, which has no item picture at all); a picture that could not be loaded is simply not drawn.
    for (int i = 0; i < 2; ++i) {
        const taskGoal& goal = i == 0 ? goal1_ : goal2_;
        if (i == 1 && amounts_[1] == 0) break;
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
        placePrizesAfterAmounts();
    }
    playOnce(kSuccessSound, &resultSound_);
    playOnce(kCounterSound, &countingSound_, true);
}

void qt_labels::placePrizesAfterAmounts() {
    // The fixed places of two prize pictures leave too little room between the amounts for the line's blanks
    // at a readable size: the first picture would cover " and". Each picture follows its own amount instead.
    // Without a usable face the line has no measured amounts; the fixed places are kept then.
    const textSpec& row = kTextSpecs[TX_ROW1];
    std::array<float, 2> ends{};
    int amount = 0;
    for (const auto& line : ensureText(TX_ROW1).GetLines())
        for (const auto& piece : line.pieces)
            if (piece.style.bold && piece.width > 0 && amount < 2) ends[amount++] = static_cast<float>(piece.x + piece.width);
    if (amount < 2) return;
    for (int i = 0; i < 2; ++i) {
        if (!items_[i] || !items_[i]->GetTexture()) continue;
        const float half = static_cast<float>(items_[i]->GetTexture()->GetWidth()) * kItemScale / 2;
        placeItem(i, PG50::TVec2(row.at.x + ends[i] + kPrizeGap + half, kPrizeItem1.y));
    }
}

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
}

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
                setText(TX_FSR, ensureText(otherRow).GetText());
                setText(TX_FSM, ensureText(otherCount).GetText());
                placeItem(row == 0 ? 1 : 0, kItemSingle);
            } else if (other.count == 0) {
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
        default:
            writeLog(str::getFormatted("!E! qt_labels::setMatchNumber: wrong taskType: %d", type_.raw()), LOG_ERROR);
            break;
    }
}

void qt_labels::showSeconds(uint32_t ms) { setText(TX_TIMER, str::getFormatted(kSecondsFormat, static_cast<int>(ms / 1000))); }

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

bool qt_labels::isShown(uint32_t activationTime) const {
    if (state_.get() == TS_DISABLED) return false;
    return state_.get() != TS_WAITING || activationTime < kShowBeforeStartMs;
}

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
            if (type == QT_MATCH || type == QT_AVOID || type == QT_RESHUFFLE) {
                shown[TX_FSR] = true;
                shown[TX_FSM] = type == QT_MATCH;
                shown[TX_ROW1] = type == QT_AVOID;
            } else if (type == QT_TWO_MATCHES && (goal1_.count == 0 || goal2_.count == 0)) {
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
        texts_[i]->Draw(kTextSpecs[i].at, kTextSpecs[i].drawHeight, 1, 1, PG50::TTextureRef());
    }
    const auto items = shownItems();
    for (int i = 0; i < 2; ++i)
        if (items[i] && items_[i]) items_[i]->Draw(PG50::TDrawSpec());
}

}  // namespace veltrana
