#pragma once

#include <cstdint>

namespace r208::search {

// How a search dialog opens: browse only, or with the word search offered.
enum pgStyle : std::uint8_t { pgSingle = 0, pgWordSearch = 1 };

} // namespace r208::search
