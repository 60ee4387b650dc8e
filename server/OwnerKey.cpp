/*
 * Checks the form of an install's key and hashes it; the two are independent, and Digest takes the
 * characters as they stand, so the same digits in upper and lower case give different digests.
 */
#include "OwnerKey.h"

#include <nettle/sha2.h>

namespace records::owner {

bool WellFormed(std::string_view text) {
    if (text.size() < 32 || text.size() > 128) return false;
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

std::string Digest(std::string_view key) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * sizeof digest);
    for (const std::uint8_t byte : digest) {
        // High half first: 0x3A becomes '3', then 'a'.
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

}  // namespace records::owner
