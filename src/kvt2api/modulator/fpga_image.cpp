/*
 * Loads a broadcast type's FPGA image for the open board, pads it, sends it by DMA and polls a
 * register for the outcome. The caller runs these steps in order.
 */
#include "kvt2api/modulator/fpga_image.h"

#include <fmt/printf.h>

#include <fstream>

#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "platform/clock.h"
#include "platform/program_folder.h"

namespace strevan {

using namespace std::chrono_literals;

uint32_t ReadFpgaImage(CKorvatPCI& pci, KVT_BroadcastType_e type, Bytes* image) {
    constexpr size_t kMaxImageSize = 0x800000;
    if (type < KVT_BC_NONE || type > KVT_BC_HD_RADIO) return KVT_BAD_ARGUMENT;
    uint32_t boardId = 0;
    KVT_TRY(pci.KorvatBar0Read(Register::BoardId, &boardId));
    // Board type 3 runs the images of type 2.
    const uint32_t boardType = boardId >> 16 == 3 ? 2 : boardId >> 16;
    // Type 5 on board ID 0x00030200 gives 050202.rbf.
    const auto path =
        FpgaImageFolder() / fmt::sprintf("%02X%02X%02X.rbf", int{type}, boardType, boardId >> 8 & 0xFF);

    std::error_code error;
    const size_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > kMaxImageSize) return KVT_FAILED;
    // The FPGA needs clock cycles after its last bit to start up.
    image->assign(size + 32 - size % 16, 0xFF);
    // Overwrites the front of the 0xFF buffer, leaving 17 to 32 padding bytes and a length
    // divisible by 16: 100 bytes become 128.
    std::ifstream file(path, std::ios::binary);
    return file.read(reinterpret_cast<char*>(image->data()), static_cast<std::streamsize>(size)) ? KVT_OK
                                                                                                 : KVT_FAILED;
}

uint32_t SendFpgaImage(CKorvatPCI& pci, Bytes& image) {
    pci.Dma_SetSwSizeInit();
    uint32_t written = 0;
    KVT_TRY(pci.DmaOut(image.data(), image.size(), &written));
    return pci.DmaOutFlush();
}

uint32_t AwaitRegister(CKorvatPCI& pci, uint32_t offset, const std::function<bool(uint32_t)>& done) {
    const TimePoint deadline = Now() + 5s;
    for (uint32_t value = 0;; SleepFor(1ms)) {
        KVT_TRY(pci.KorvatBar0Read(offset, &value));
        // Tested before the deadline, so a value read late still counts.
        if (done(value)) return KVT_OK;
        if (Now() > deadline) return KVT_TIMEOUT;
    }
}

}  // namespace strevan
