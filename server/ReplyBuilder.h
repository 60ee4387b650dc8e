#pragma once
#include <string>
#include <vector>

#include "RecordStore.h"

// The body the game reads: "name_points_name_points..." best first.
namespace records::reply {

// Names never hold "_" (refused on the way in); a row that does anyway, say
// from a hand-edited database, has it replaced by a space so the game still
// reads the right pairs.
std::string Build(const std::vector<RankedEntry>& best);

}  // namespace records::reply
