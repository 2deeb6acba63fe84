// Item style files: read for a level whose resource levels the input's length picks, then the board dealt
// with the styles they gave.
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    fuzz::copySourceData({"levels/borderstyle_gold"});
    // Eighty-one levels, one for each mix of resource levels 1..3 of food, money, stone and wood.
    std::string table;
    for (int row = 0; row < 10; ++row)
        table += row == 0 || row == 9 ? "00000000000000000000\r\n" : "01111122222333331110\r\n";
    for (int i = 0; i < 81; ++i) {
        const int food = i % 3 + 1, money = i / 3 % 3 + 1, stone = i / 9 % 3 + 1, wood = i / 27 % 3 + 1;
        fuzz::writeDataFile("fuzz/level" + std::to_string(i),
                            "[Common]\nremainingTime=\"100\"\n#\n[ItemStyle]\nfoodLevel=\"" + std::to_string(food) +
                                "\"\nmoneyLevel=\"" + std::to_string(money) + "\"\nstoneLevel=\"" +
                                std::to_string(stone) + "\"\nwoodlevel=\"" + std::to_string(wood) +
                                "\"\nItemFileName=\"fuzz/items\"\n#\n[BorderStyle]\n"
                                "BorderFileName=\"levels/borderstyle_gold\"\n#\n[Table]\n" + table);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeDataFile("fuzz/items", data, size);
    fuzz::loadAndDeal("fuzz/level" + std::to_string(size % 81));
    return 0;
}
