// The board table in the simulator's digit form.
#include "board_json.h"

#include "json_writer.h"

namespace veltrana::sim {

// Turns the board into JSON text. Each row function hands tableRows a lambda that picks one code
// from a cell, digit makes it a character, and boardJson quotes the rows and gathers the three
// lists in one object.
std::vector<std::string> tileRows() {
    return tableRows([](const boardCell& cell, int, int) { return digit(cell.tile.type.raw()); });
}

std::vector<std::string> itemRows() {
    return tableRows([](const boardCell& cell, int, int) { return digit(cell.item.type.raw()); });
}

std::vector<std::string> flagRows() {
    return tableRows([](const boardCell& cell, int, int) { return digit(cell.item.flag.raw()); });
}

std::string boardJson() {
    auto list = [](const std::vector<std::string>& rows) {
        std::string out = "[";
        // The comma goes before every row but the first; no rows give "[]".
        for (size_t i = 0; i < rows.size(); ++i) out += (i ? ", " : "") + jsonWriter::quote(rows[i]);
        return out + "]";
    };
    return "{\"tiles\": " + list(tileRows()) + ", \"items\": " + list(itemRows()) + ", \"flags\": " +
           list(flagRows()) + "}";
}

}  // namespace veltrana::sim
