// TGame: what a removed run earns (points, and for a basic item the resource of the same number, growing
// with the square of the run's length and with the resource's level), the five point labels and the
// resource pictures next to them.
#include <algorithm>
#include <cstdlib>

#include "play/game.h"
#include "shell/child_text.h"
#include "shell/log.h"
#include "ui/image.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

// Runs longer than kRun4 share one counter and one sound, whatever their length.
constexpr int kRun3 = 3, kRun4 = 4;
constexpr int kLabelWidth = 130, kLabelHeight = 30, kLabelFontSize = 12;
constexpr const char* kLabelFont = "fonts/main_font.mvec";

// The id decides which earning updatePointLabels writes into the label; x and y are its fixed
// place in the window.
struct labelPlace {
    ID::Value id;
    float x, y;
};
constexpr labelPlace kLabelPlaces[] = {
    {ID_POINTS, 50, 15}, {ID_FOOD, 260, 15}, {ID_MONEY, 471, 15}, {ID_STONE, 680, 15}, {ID_WOOD, 883, 15},
};

}  // namespace

void pointLabel::draw() const {
    if (text) text->Draw(position, drawHeight, drawScale, drawAlpha, PG50::TTextureRef());
}

// The old labels are dropped first, so a repeated call does not double them. Each label owns its
// text graphic through a unique_ptr, which is why it is moved into the list. The text stays "0"
// until updatePointLabels runs.
void TGame::createPointLabels() {
    pointLabels.clear();
    for (const labelPlace& place : kLabelPlaces) {
        pointLabel label;
        label.id = place.id;
        label.position = PG50::TVec2(place.x, place.y);
        label.text = std::make_unique<PG50::TTextGraphic>("0", kLabelWidth, kLabelHeight, 0, kLabelFont, kLabelFontSize,
                                                          pointLabel::kRunningColour);
        pointLabels.push_back(std::move(label));
    }
}

void TGame::drawPointLabels() const {
    for (const pointLabel& label : pointLabels) label.draw();
}

// The two cells are the ends of the run, both included. The item type is read from the board, so
// this must be called while the run's items are still in place. One call updates the statistics,
// the earnings, the labels, the floating text and an active challenge.
void TGame::addPointsLocal(int col1, int row1, int col2, int row2) {
    // Once the time is over runs still clear tiles but earn nothing, not even a sound.
    if (run.timeOver) return;
    if (!isTableCell(col1, row1) || !isTableCell(col2, row2)) return;
    const bool inColumn = col1 == col2;
    // Rows 2 to 5 of one column give |2 - 5| + 1 = 4 items and a centre at row 2 + 4 / 2 = 4. With
    // an even length the centre is thus the later of the two middle cells.
    const int length = inColumn ? std::abs(row1 - row2) + 1 : std::abs(col1 - col2) + 1;
    const boardPos centre = inColumn ? boardPos{col1, std::min(row1, row2) + length / 2}
                                     : boardPos{std::min(col1, col2) + length / 2, row1};

    run.stats.allItems += length;
    if (length == kRun3) {
        run.stats.itemsMatch3 += 1;
        playSoundOncePerTick(SND_MATCH3, STAMP_MATCH3);
    } else if (length == kRun4) {
        run.stats.itemsMatch4 += 1;
        playSoundOncePerTick(SND_MATCH4, STAMP_MATCH4);
    } else if (length > kRun4) {
        run.stats.itemsMatch5p += 1;
        playSoundOncePerTick(SND_MATCH5, STAMP_MATCH5P);
    }

    // The first cell speaks for the whole run.
    const ITYPE type = board[col1][row1].item.type;
    int32_t points = 0;
    WTYPE won;
    if (isBasicItem(type.raw())) {
        int32_t* resource = nullptr;
        int level = 0;
        switch (type.get()) {
            case IT_FOOD: resource = &run.earnings.food; level = run.foodLevel; break;
            case IT_MONEY: resource = &run.earnings.money; level = run.moneyLevel; break;
            case IT_STONE: resource = &run.earnings.stone; level = run.stoneLevel; break;
            case IT_WOOD: resource = &run.earnings.wood; level = run.woodlevel; break;
            // Here resource stays null and level stays 0, so the run earns no points but is still
            // counted and shown.
            default:
                writeLog(str::getFormatted("!E! Game::addPointsLocal: It is not a basic item: %d", type.raw()), LOG_ERROR);
                break;
        }
        // Four items at resource level 2 earn 4 * 2 * 4 = 32, which go to the resource and,
        // further down, to the points as well. At level 0 the run earns nothing.
        points = length * level * length;
        if (resource) *resource += points;
    } else if (type.get() == IT_EXTRA) {   // the test tubes earn no points, but a power-up charge
        // The only branch that sets won; for other runs the floating text gets its default value.
        won = payExtraItemRun(col1, row1, col2, row2);
    } else {
        // Other items have no level, so a run of three earns 3 * 3 = 9 points and no resource.
        points = length * length;
    }
    run.earnings.points += points;
    updatePointLabels();
    matchTexts.add(board[centre.col][centre.row].pos, type, static_cast<uint8_t>(length),
                   static_cast<uint32_t>(points), won);
    if (quickTask.isActive()) quickTask.addPoint(type, length);
}

// Copies the earnings into the labels, so it has to be called after each change to them. An
// unknown id is logged and its label keeps its old text.
void TGame::updatePointLabels() {
    for (pointLabel& label : pointLabels) {
        switch (label.id.get()) {
            case ID_POINTS: label.value = run.earnings.points; break;
            case ID_FOOD: label.value = run.earnings.food; break;
            case ID_MONEY: label.value = run.earnings.money; break;
            case ID_STONE: label.value = run.earnings.stone; break;
            case ID_WOOD: label.value = run.earnings.wood; break;
            default:
                writeLog(str::getFormatted("!E! Game::updatePointLabels: It is not a basic item: %d", label.id.raw()),
                         LOG_ERROR);
                continue;
        }
        if (label.text) label.text->SetText(localNumber(label.value));
    }
}

// Needs the loaded level, because the four pictures come from its first four item styles. Their
// order must match the names below: style 0 is food, style 3 is wood.
void TGame::setResourcePics() {
    if (itemStyles.size() < 4) {
        writeLog(str::getFormatted("!E! Game::setResourcePics: itemref size is too small: %d",
                                   static_cast<int>(itemStyles.size())),
                 LOG_ERROR);
        return;
    }
    static constexpr const char* kResources[] = {"food", "money", "stone", "wood"};
    for (int i = 1; i <= 4; ++i) {
        PG50::TWindow* child = GetChildWindow(str::getFormatted("%sPicPointsMenu", kResources[i - 1]));
        // A missing child, or one that is not an image, is skipped; the kind check is what makes
        // the cast below valid.
        if (!child || !child->IsKindOf(PG50::TImage::ClassId)) continue;
        static_cast<PG50::TImage*>(child)->SetTexture(itemStyles[i - 1].itemImageNormal, 1.0f);
    }
    // Hides the lock, so a caller that wants the resources locked must do that after this method.
    PG50::TWindowManager::GetInstance()->DoLuaString(this, "setLockVisible( false )");
}

}  // namespace veltrana
