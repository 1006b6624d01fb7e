// Sends a transport stream file as DVB-T on 474 MHz, with the first modulator board.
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
    std::vector<uint8_t> block(CKvtAPI::WRITE_SIZE_TS);
    for (uint32_t taken = 0; file.read(reinterpret_cast<char*>(block.data()), std::ssize(block));) {
        if (api.PumpWrite(block.data(), block.size(), &taken, false)) return 1;
    }
    for (uint32_t used = 1; api.PumpGetHwBuffUsed(&used, nullptr) == KVT_OK && used > 0;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return api.CloseDevice() == KVT_OK ? 0 : 1;
}
