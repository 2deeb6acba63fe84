// TGame: the level file (time limit, tile pictures, resource levels, style file names, tile table), the
// border style file with the placement of the border pieces, and the item style file.
#include <array>
#include <optional>
#include <string>

#include "base/file.h"
#include "play/game.h"
#include "board/style_lines.h"
#include "progress/userdata.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// The size of the [Table] section in characters. Its cells land on board columns 1 to 20 and rows
// 1 to 10, so column 0 and row 0 never receive a table tile and stay open to placeBorders, which
// scans from 0.
constexpr int kTableCols = 20;
constexpr int kTableRows = 10;
constexpr uint32_t kMsPerSecond = 1000;

// Key lines up to the closing '#', starting with the line after the current one. At the end of the
// file `eofText` is logged and the block ends there.
template <typename OnKey>
void readKeyBlock(styleLines& lines, const char* eofText, OnKey onKey) {
    // Steps off the section header first, so a block whose next line is already '#' yields no
    // keys. The closing '#' stays the current line, and the caller's own next() moves past it.
    // When the file ends early, the keys handed over so far keep their effect.
    if (!lines.next()) {
        writeLog(eofText, LOG_ERROR);
        return;
    }
    while (!lines.startsWith('#')) {
        onKey(lines.key(), lines.value());
        if (!lines.next()) {
            writeLog(eofText, LOG_ERROR);
            return;
        }
    }
}

uint32_t toNumber(const std::string& value) { return str(value).to_uint(); }

// Folds the two ways an open can fail, no file object and an invalid one, into nullptr, so callers
// need a single test.
PG50::TFileRef openForReading(const str& fileName) {
    PG50::TFileRef file = PG50::pf_open(fileName, PG50::kPfRead);
    if (file && file->IsValid()) return file;
    return nullptr;
}

}  // namespace

// Tells a fresh start from a resumed one by the started flag in the user data. A fresh start
// raises the flag, counts one try and stores the full time. It has to run after run.remainingTime
// has been read, or the wrong time would be stored.
void TGame::registerLevelStart() {
    userData* progress = userData::GetInstance();
    if (!progress) return;
    if (!progress->isLevelStarted()) {
        progress->setLevelStarted(true);
        run.stats.levelTries += 1;
        progress->setLevelRemainingTime(run.remainingTime);
        return;
    }
    // A resumed level goes on with the time it was left with.
    const int32_t stored = progress->getLevelRemainingTime();
    // This is the value keepLevelForLater took from the globe. run.remainingTime keeps the level's
    // full time from the file; only the globe gets the shorter one.
    globe.setRemainingTime(stored);
    // A level left with no time on the clock resumes as already lost on time: the globe and the
    // run are both marked, since each keeps its own flag.
    if (stored <= 0) {
        globe.markRunOut();
        run.timeOver = true;
    }
}

void TGame::readCommonSection(styleLines& lines) {
    readKeyBlock(lines, "!E! Game::loadLevel:[Common] File Shouldn't end here!",
                 [&](const std::string& key, const std::string& value) {
                     // The file gives seconds and the run counts milliseconds: 90 becomes 90000.
                     if (key == "remainingTime") run.remainingTime = static_cast<int32_t>(toNumber(value) * kMsPerSecond);
                 });
    // Runs once the block is over, even if the file ended inside it, so the start is registered
    // with whatever time is known by then.
    registerLevelStart();
}

void TGame::readTileImagesSection(styleLines& lines) {
    static constexpr std::array<std::pair<const char*, int>, 5> kKeys = {{
        {"simple", TT_SIMPLE},
        {"double", TT_DOUBLE},
        {"triple", TT_TRIPLE},
        {"lock_closed", TT_LOCK_CLOSED},
        {"lock_opened", TT_LOCK_OPENED},
    }};
    readKeyBlock(lines, "!E! Game::loadLevel:[TileImages] File Shouldn't end here!",
                 [&](const std::string& key, const std::string& value) {
                     for (const auto& [name, type] : kKeys) {
                         if (key != name) continue;
                         // The same tileImageIndex mapping is used by readTable and by the late
                         // texture pass in loadLevel, so a picture has to be stored through it to
                         // be found again.
                         tileImage& image = tileImages[tileImageIndex(type)];
                         image.texture = assets.GetTexture(value);
                         image.type.set(type);
                     }
                 });
}

void TGame::readItemStyleSection(styleLines& lines, std::optional<str>& itemFile) {
    readKeyBlock(lines, "!E! Game::loadLevel:[ItemStyle] File Shouldn't end here!",
                 [&](const std::string& key, const std::string& value) {
                     // Keys are compared exactly, and "woodlevel" has a small l where the other
                     // three have a capital one. A key spelled differently is ignored and its
                     // level stays 0, which loadLevel reports.
                     if (key == "foodLevel") run.foodLevel = static_cast<int8_t>(toNumber(value));
                     else if (key == "moneyLevel") run.moneyLevel = static_cast<int8_t>(toNumber(value));
                     else if (key == "stoneLevel") run.stoneLevel = static_cast<int8_t>(toNumber(value));
                     else if (key == "woodlevel") run.woodlevel = static_cast<int8_t>(toNumber(value));
                     else if (key == "ItemFileName") itemFile = value;
                 });
}

void TGame::readBorderStyleSection(styleLines& lines, std::optional<str>& borderFile) {
    readKeyBlock(lines, "!E! Game::loadLevel:[BorderStyle] File Shouldn't end here!",
                 [&](const std::string& key, const std::string& value) {
                     // Only the name is kept here. The border file is opened after the whole level
                     // file is read, because the pieces go where the table left no tile.
                     if (key == "BorderFileName") borderFile = value;
                 });
}

// Replaces the cell's sprite but leaves its type alone; the caller sets that. The texture may
// still be empty when the table comes before the pictures.
void TGame::newTileSprite(int col, int row, const PG50::TTextureRef& texture, float alpha) {
    tileData& tile = board[col][row].tile;
    tile.sprite = PG50::TSprite::Create(0, texture);
    PG50::TDrawSpec& spec = tile.sprite->GetDrawSpec();
    spec.matrix = PG50::TMat3::Identity();
    spec.SetPosition(cellCentre(col, row, anim.boardOffsetX, anim.boardOffsetY));
    spec.alpha = alpha;
}

// Reads raw characters from where the line reader stopped, so it must be called while the [Table]
// header is the current line. Running out of file leaves the remaining cells untouched.
void TGame::readTable(styleLines& lines) {
    // Rows end in CR LF in most files and in LF alone in others; whatever stands between the twentieth
    // cell and the line break is not part of the board.
    auto skipToLineEnd = [&lines]() {
        for (int c = lines.getc(); c != EOF && c != '\n'; c = lines.getc()) {
        }
    };
    for (int row = 1; row <= kTableRows; ++row) {
        bool rowEndedEarly = false;
        for (int col = 1; col <= kTableCols && !rowEndedEarly; ++col) {
            const int c = lines.getc();
            if (c == EOF) {
                writeLog("!E! Game::loadLevel:[Table] File Shouldn't end here!", LOG_ERROR);
                return;
            }
            tileData& tile = board[col][row].tile;
            // The digit is the tile type itself: '3' gives type 3.
            if (c >= '1' && c <= '5') {
                const int type = c - '0';
                newTileSprite(col, row, tileImages[tileImageIndex(type)].texture, 1.0f);
                tile.type.set(type);
                setTileAlpha(col, row);
            } else if (c == '0') {
                tile.sprite.reset();
                tile.type = TT_NONE;
            } else {
                // The character is logged as its code, so a line feed shows as 10 and a carriage
                // return as 13. Any other stray character uses up its column and leaves that cell
                // as it was.
                writeLog(str::getFormatted("!E! Game::loadLevel This kind of tile is nonexistent: %s",
                                           std::to_string(c).c_str()),
                         LOG_ERROR);
                // A short row: its remaining cells stay without tiles and the next row starts on the next line.
                if (c == '\n') rowEndedEarly = true;
                // With 18 digits and CR LF, the nineteenth read returns the CR; the LF is then
                // consumed here, and the next row starts cleanly.
                if (c == '\r') {
                    skipToLineEnd();
                    rowEndedEarly = true;
                }
            }
            // Adds the hits each cell needs, not one per tile. loadLevel does not reset the sum,
            // so it must be zero beforehand.
            run.remainingTiles += tileHitsNeeded(tile.type.raw());
        }
        // After an early end the line break is already consumed; skipping again would swallow the
        // whole next row.
        if (!rowEndedEarly) skipToLineEnd();
    }
}

void TGame::placeBorders() {
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            // Cells with a table tile are never overwritten, which is why the table has to be
            // complete before this runs.
            if (!isNoTile(board[col][row].tile.type.raw())) continue;
            const BorderPiece piece = borderPieceAt(col, row);
            if (piece == BP_NONE) continue;
            newTileSprite(col, row, borderImages[piece].texture, 1.0f);
            board[col][row].tile.type = TT_BORDER;
        }
    }
}

// Returns false only when the level file itself cannot be opened. A missing style file or key is
// logged and the level still loads.
bool TGame::loadLevel(const str& fileName) {
    PG50::TFileRef file = openForReading(fileName);
    if (!file) {
        writeLog(str::getFormatted("!E! Game::loadLevel: can't open the level file: %s", fileName.c_str()), LOG_ERROR);
        return false;
    }
    // Zero serves as "not read" in the check further down, so values from an earlier level must
    // not linger.
    run.foodLevel = run.moneyLevel = run.stoneLevel = run.woodlevel = 0;
    std::optional<str> itemFile, borderFile;   // set once the key has been read, even with an empty name
    styleLines lines(file);
    // A section is read right after its header; lines between a section's closing '#' and the next header
    // belong to no section.
    while (lines.next()) {
        if (!lines.hasBracket()) continue;
        const std::string section = lines.bracketTag();
        if (section == "[Common]")
            readCommonSection(lines);
        else if (section == "[TileImages]")
            readTileImagesSection(lines);
        else if (section == "[ItemStyle]")
            readItemStyleSection(lines, itemFile);
        else if (section == "[BorderStyle]")
            readBorderStyleSection(lines, borderFile);
        else if (section == "[Table]")
            readTable(lines);
    }
    PG50::pf_close(file);

    // A table read before its pictures still shows them.
    for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col) {
        for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) {
            tileData& tile = board[col][row].tile;
            // A sprite without a texture was made by readTable before [TileImages] had been read.
            // Borders are not placed yet, so they cannot be mistaken for such tiles.
            if (isNoTile(tile.type.raw()) || !tile.sprite || tile.sprite->GetTexture()) continue;
            tile.sprite->SetTexture(tileImages[tileImageIndex(tile.type.raw())].texture);
        }
    }

    if (borderFile) {
        if (!loadBorderStyle(*borderFile))
            writeLog(str::getFormatted("!E! Game::loadLevel: can't open the BorderStyle file: %s", borderFile->c_str()),
                     LOG_ERROR);
    } else {
        writeLog("!E! Game::loadLevel: BorderStyle file not found!", LOG_ERROR);
    }
    if (run.foodLevel == 0 || run.moneyLevel == 0 || run.stoneLevel == 0 || run.woodlevel == 0)
        writeLog("!E! Game:loadLevel: Some basic items are not initialized! Sg missing from the level File!", LOG_ERROR);
    if (itemFile) {
        // Has to wait until the levels are known, since they decide which pictures loadItemStyle
        // picks for the basic items.
        if (!loadItemStyle(*itemFile))
            writeLog(str::getFormatted("!E! Game::loadLevel: can't open the ItemStyle file: %s", itemFile->c_str()),
                     LOG_ERROR);
    } else {
        writeLog("!E! Game::loadLevel: ItemStyle file not found!", LOG_ERROR);
    }
    return true;
}

bool TGame::loadBorderStyle(const str& fileName) {
    PG50::TFileRef file = openForReading(fileName);
    if (!file) return false;
    styleLines lines(file);
    // A border file has no section header: the block begins on its first line.
    readKeyBlock(lines, "!E! Game::loadBorderStyle File Shouldn't end here!",
                 [&](const std::string& key, const std::string& value) {
                     for (int i = 0; i < kBorderPieceCount; ++i) {
                         // The position in kBorderPieceNames doubles as the index into
                         // borderImages, which placeBorders looks up by BorderPiece, so the two
                         // orders must match.
                         if (key != kBorderPieceNames[i]) continue;
                         borderImages[i].texture = assets.GetTexture(value);
                         borderImages[i].type = TT_BORDER;
                     }
                 });
    PG50::pf_close(file);
    placeBorders();
    return true;
}

// Collects the styles by type first and appends them to itemStyles at the end, so the blocks may
// stand in any order in the file. For a basic item only the pictures under the tag of the level's
// own grade are taken; the other types have no grades.
bool TGame::loadItemStyle(const str& fileName) {
    PG50::TFileRef file = openForReading(fileName);
    if (!file) return false;

    std::array<itemStyle, ItemTypeTag::kMax + 1> styles;   // by type; 0 unused
    std::array<bool, ItemTypeTag::kMax + 1> defined{};
    ITYPE current;              // the type of the block being read; none outside blocks
    ITYPE nextOther(IT_OTHER1);
    std::string wantedTag, currentTag;
    bool normalSet = false, highSet = false;

    styleLines lines(file);
    while (lines.next() && !lines.startsWith('#')) {
        if (lines.startsWith('$')) {
            current = IT_NONE;
            continue;
        }
        const std::string key = lines.key();
        if (key == "itemType") {
            const std::string word = lines.value();
            current = IT_NONE;
            if (word == "FOOD") current = IT_FOOD;
            else if (word == "MONEY") current = IT_MONEY;
            else if (word == "STONE") current = IT_STONE;
            else if (word == "WOOD") current = IT_WOOD;
            else if (word == "OTHER") {
                if (nextOther.raw() > IT_OTHER3)
                    writeLog(str::getFormatted("!E! Game::loadItemStyle: too many OTHER types: %d", nextOther.raw()),
                             LOG_ERROR);
                // OTHER blocks carry no number of their own: the first becomes IT_OTHER1 and the
                // next one the following type, so their order in the file matters.
                current = nextOther;
                nextOther.set(nextOther.raw() + 1);   // refused past the extra item's number
            }
            // An unknown word leaves no current type, and the lines after it are skipped until the
            // next itemType.
            if (current.get() == IT_NONE) continue;
            itemStyle& style = styles[current.raw()];
            // A second block for the same type starts from an empty style and replaces the first
            // one entirely.
            style = itemStyle();
            style.type = current;
            defined[current.raw()] = true;
            normalSet = highSet = false;
            currentTag.clear();
            wantedTag.clear();
            if (isBasicItem(current.raw())) {
                const int8_t levels[] = {run.foodLevel, run.moneyLevel, run.stoneLevel, run.woodlevel};
                // Relies on the basic types being numbered from 1 in the order of the array above.
                // With moneyLevel 2, the wanted tag is "[Level2]".
                const int level = levels[current.raw() - 1];
                // Any other level leaves the wanted tag empty, so only picture lines ahead of the
                // block's first tag match.
                if (level >= 1 && level <= 3) wantedTag = "[Level" + std::to_string(level) + "]";
            }
            continue;
        }
        if (current.get() == IT_NONE) continue;
        itemStyle& style = styles[current.raw()];
        if (isBasicItem(current.raw())) {
            // Looked at after the '$' and itemType tests, so a new block is still noticed while
            // the rest of this one is skipped.
            if (normalSet && highSet) continue;   // the wanted look is complete; the rest of the block is skipped
            if (lines.hasBracket()) {
                currentTag = lines.bracketTag();
                continue;
            }
            if (currentTag != wantedTag) continue;
        }
        if (key == "itemImageNormal") {
            style.itemImageNormal = assets.GetTexture(lines.value());
            normalSet = true;
        } else if (key == "itemImageHigh") {
            style.itemImageHigh = assets.GetTexture(lines.value());
            highSet = true;
        }
    }
    PG50::pf_close(file);

    // Types are used in order: the styles stop at the first type the file leaves out.
    for (int type = IT_FOOD; type <= IT_EXTRA && defined[type]; ++type) itemStyles.push_back(styles[type]);
    return true;
}

}  // namespace veltrana
