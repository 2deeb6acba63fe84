// What marks a preferences file as ours, shared by the store and the reader of damaged stores.
#pragma once

#include <cstdint>

namespace PG50 {

// A stranger's database in our place is kept aside instead of being written to or read from.
constexpr uint32_t kStoreApplicationId = 0x564c5046;   // "VLPF"
constexpr int kStoreSchemaVersion = 1;

}  // namespace PG50
