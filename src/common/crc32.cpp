#include "common/crc32.h"

#include <array>

namespace strevan {
namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

// Table n holds the remainder of a byte followed by n zero bytes, so that eight bytes take one step.
constexpr auto kTables = [] {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte << 24;
        for (auto& table : tables) {
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc << 1) ^ (crc >> 31 ? kPolynomial : 0);
            }
            table[byte] = crc;
        }
    }
    return tables;
}();

}  // namespace

uint32_t Crc32Mpeg2(ByteSpan bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (; bytes.size() >= 8; bytes = bytes.subspan(8)) {
        const uint8_t* b = bytes.data();
        crc = kTables[7][(crc >> 24) ^ b[0]] ^ kTables[6][(crc >> 16 & 0xFF) ^ b[1]] ^
              kTables[5][(crc >> 8 & 0xFF) ^ b[2]] ^ kTables[4][(crc & 0xFF) ^ b[3]] ^ kTables[3][b[4]] ^
              kTables[2][b[5]] ^ kTables[1][b[6]] ^ kTables[0][b[7]];
    }
    for (const uint8_t byte : bytes) {
        crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ byte];
    }
    return crc;
}

}  // namespace strevan
