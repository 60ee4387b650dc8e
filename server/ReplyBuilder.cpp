/*
 * Entries keep the order given: A_b with 50 and Cy with 40 give "A b_50_Cy_40", and no entries
 * give an empty body.
 */
#include "ReplyBuilder.h"

#include <algorithm>

namespace records::reply {

std::string Build(const std::vector<RankedEntry>& best) {
    std::string body;
    for (const auto& entry : best) {
        if (!body.empty()) body += '_';
        std::string name = entry.name;
        std::replace(name.begin(), name.end(), '_', ' ');
        body += name;
        body += '_';
        body += std::to_string(entry.points);
    }
    return body;
}

}  // namespace records::reply
