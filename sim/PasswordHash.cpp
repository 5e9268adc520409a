/*
 * Stores and checks passwords as text of the form "sha256$<iterations>$<salt>$<digest>". A local
 * Sha256 class hashes byte input, and derive chains it over many rounds using a salt. make picks a
 * random salt and writes the whole string. matches parses the count and salt back out of a stored
 * string, re-derives the digest and compares it with the stored one. sha256Hex gives a single
 * unsalted digest.
 */
#include "PasswordHash.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

namespace velmora::sim {

namespace {

// Used only when a new hash is made. matches reads the count from the stored string, so changing
// this leaves old hashes verifiable.
constexpr int kIterations = 2048;

class Sha256
{
public:
    // Input is buffered into the 64-byte block and compressed whenever the block fills. m_bits
    // keeps the total input length across calls.
    void update(const void *data, std::size_t size)
    {
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_block[m_used++] = bytes[i];
            if (m_used == 64) {
                compress();
                m_used = 0;
            }
        }
        m_bits += static_cast<std::uint64_t>(size) * 8;
    }

    std::array<std::uint8_t, 32> finish()
    {
        // The length is captured before padding because the padding bytes also go through update,
        // which raises m_bits. finish changes the state, so each object yields one digest; derive
        // builds a fresh one every round.
        const std::uint64_t bits = m_bits;
        const std::uint8_t pad = 0x80;
        update(&pad, 1);
        const std::uint8_t zero = 0;
        // Zeros are added until 56 bytes are used, leaving room for the 8-byte length. With 60
        // bytes already buffered, the 0x80 byte makes 61, zeros fill and compress that block, then
        // 56 more zeros follow.
        while (m_used != 56)
            update(&zero, 1);
        std::uint8_t length[8];
        // The bit length is written most significant byte first.
        for (int i = 0; i < 8; ++i)
            length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
        update(length, 8);
        // Each of the eight state words becomes four digest bytes, high byte first.
        std::array<std::uint8_t, 32> digest{};
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 4; ++j)
                digest[i * 4 + j] = static_cast<std::uint8_t>(m_state[i] >> (24 - 8 * j));
        }
        return digest;
    }

private:
    static std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    // The 64 block bytes are read as 16 big-endian words, expanded to 64, and mixed over 64
    // rounds. The results are added into m_state. The 32-bit unsigned additions wrap around by
    // design.
    void compress()
    {
        static constexpr std::uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
            0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
            0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
            0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
            0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
            0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
            0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
            0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
            0xc67178f2};
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            w[i] = (static_cast<std::uint32_t>(m_block[i * 4]) << 24) |
                   (static_cast<std::uint32_t>(m_block[i * 4 + 1]) << 16) |
                   (static_cast<std::uint32_t>(m_block[i * 4 + 2]) << 8) |
                   static_cast<std::uint32_t>(m_block[i * 4 + 3]);
        }
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
        std::uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            const std::uint32_t ch = (e & f) ^ (~e & g);
            const std::uint32_t t1 = h + s1 + ch + k[i] + w[i];
            const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            const std::uint32_t t2 = s0 + maj;
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
        m_state[4] += e;
        m_state[5] += f;
        m_state[6] += g;
        m_state[7] += h;
    }

    // m_used is the next free index in m_block. It is always below 64 between calls.
    std::uint32_t m_state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::uint8_t m_block[64] = {};
    std::size_t m_used = 0;
    std::uint64_t m_bits = 0;
};

// Writes lowercase hex, two characters per byte, high nibble first.
std::string hex(const std::uint8_t *bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// Round one hashes the salt then the password. Each later round hashes the previous digest then
// the salt. A count of 1 or less gives the single first hash.
std::string derive(std::string_view salt, std::string_view password, int iterations)
{
    Sha256 first;
    first.update(salt.data(), salt.size());
    first.update(password.data(), password.size());
    auto digest = first.finish();
    for (int i = 1; i < iterations; ++i) {
        Sha256 next;
        next.update(digest.data(), digest.size());
        next.update(salt.data(), salt.size());
        digest = next.finish();
    }
    return hex(digest.data(), digest.size());
}

// Compares without stopping at the first difference.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

// The 16 random bytes become 32 hex characters. That hex text, not the raw bytes, is the salt
// passed to derive and stored, so matches can reuse it straight from the string.
std::string PasswordHash::make(std::string_view password)
{
    std::random_device device;
    std::uint8_t saltBytes[16];
    for (auto &byte : saltBytes)
        byte = static_cast<std::uint8_t>(device());
    const std::string salt = hex(saltBytes, sizeof saltBytes);
    return "sha256$" + std::to_string(kIterations) + "$" + salt + "$" +
           derive(salt, password, kIterations);
}

// The digest is everything after the third '$', so a stored string with extra '$' signs never
// compares equal.
bool PasswordHash::matches(std::string_view stored, std::string_view password)
{
    // sha256$<iterations>$<salt>$<digest>
    const auto first = stored.find('$');
    if (first == std::string_view::npos || stored.substr(0, first) != "sha256")
        return false;
    const auto second = stored.find('$', first + 1);
    if (second == std::string_view::npos)
        return false;
    const auto third = stored.find('$', second + 1);
    if (third == std::string_view::npos)
        return false;
    int iterations = 0;
    for (const char c : stored.substr(first + 1, second - first - 1)) {
        // Checking before multiplying keeps the value within int: at most 1000000 * 10 + 9.
        if (c < '0' || c > '9' || iterations > 1000000)
            return false;
        iterations = iterations * 10 + (c - '0');
    }
    // Rejects a zero count, as in "sha256$0$...", and an empty count field such as "sha256$$...".
    if (iterations < 1)
        return false;
    const std::string_view salt = stored.substr(second + 1, third - second - 1);
    const std::string_view digest = stored.substr(third + 1);
    return sameText(derive(salt, password, iterations), digest);
}

// Hashes the bytes once, with no salt or rounds, and returns lowercase hex.
std::string PasswordHash::sha256Hex(std::string_view bytes)
{
    Sha256 sha;
    sha.update(bytes.data(), bytes.size());
    const auto digest = sha.finish();
    return hex(digest.data(), digest.size());
}

} // namespace velmora::sim
