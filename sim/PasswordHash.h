// Account passwords are kept as salted, iterated SHA-256 digests, never in clear.
#pragma once

#include <string>
#include <string_view>

namespace velmora::sim {

class PasswordHash
{
public:
    // "sha256$<iterations>$<salt hex>$<digest hex>"
    static std::string make(std::string_view password);
    static bool matches(std::string_view stored, std::string_view password);
    // Plain SHA-256 of bytes, lowercase hex (also used for keys derived from texts).
    static std::string sha256Hex(std::string_view bytes);
};

} // namespace velmora::sim
