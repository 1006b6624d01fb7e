// Sends a transport stream file as DVB-T on 474 MHz, with the first modulator board.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "kvt2api/include/kvt_api.h"

int main(int argc, char** argv) {
    std::ifstream file(argc > 1 ? argv[1] : "", std::ios::binary);
    CKvtAPI api;
    uint32_t rate = 0;
    api.CountDevice();
    // Each call returns 0 or the code of its failure.
    if (!file || api.OpenDevice(0) || api.ModulatorInit(KVT_BC_DVB_T) || api.ModulatorSetRF(474'000'000) ||
        api.DVB_TH_SetConstel(KVT_DVB_TH_64QAM) || api.DVB_TH_GetBitRate(&rate) ||
        api.PumpSetMode(KVT_PUMP_PLAY, false, KVT_TS_188, KVT_TS_188) || api.PumpSetRawRate(rate) ||
        api.PumpSetState(KVT_PUMP_RUN)) {
        return 1;
    }
    constexpr size_t kPacketSize = 188;
    constexpr uint8_t kNullPacketHeader[] = {0x47, 0x1F, 0xFF, 0x10};
    std::vector<uint8_t> block(CKvtAPI::WRITE_SIZE_TS);
    while (file.read(reinterpret_cast<char*>(block.data()), std::ssize(block)) || file.gcount() > 0) {
        // A shorter write would wait in the library for the next one, so the last block is made whole
        // with null packets; a packet cut off by the end of the file goes too.
        for (size_t at = file.gcount() / kPacketSize * kPacketSize; at < block.size(); at += kPacketSize) {
            std::fill_n(block.begin() + at, kPacketSize, 0xFF);
            std::copy(std::begin(kNullPacketHeader), std::end(kNullPacketHeader), block.begin() + at);
        }
        uint32_t taken = 0;
        if (api.PumpWrite(block.data(), block.size(), &taken, false) || taken != block.size()) return 1;
    }
    for (uint32_t used = 1; api.PumpGetHwBuffUsed(&used, nullptr) == KVT_OK && used > 0;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return api.CloseDevice() == KVT_OK ? 0 : 1;
}
