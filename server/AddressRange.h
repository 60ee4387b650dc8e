#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClientAddress.h"

namespace records {

// A block of client addresses ("10.0.0.0/8", "2001:db8::/32", or one address
// on its own), for who may read the operator's pages.
class AddressRange {
public:
    static std::optional<AddressRange> Parse(std::string_view text, std::string* error);
    // Comma-separated ranges; nothing, with the reason, if one is malformed.
    static std::optional<std::vector<AddressRange>> ParseList(std::string_view text, std::string* error);
    // 127.0.0.0/8 and ::1.
    static std::vector<AddressRange> Loopback();

    bool Contains(const ClientAddress& client) const;

private:
    bool v6_ = false;
    std::array<unsigned char, 16> bytes_{};
    unsigned prefixBits_ = 0;
};

}  // namespace records
