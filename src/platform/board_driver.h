// The seam to the boards' driver: enumeration, exclusive open, requests, and the notice of removal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "platform/replaceable.h"

namespace strevan {

// Every device path ends with it.
constexpr char kBoardInterfaceClass[] = "{86F65CE6-8A34-440E-92B2-6260BB788B7A}";

// Words are little-endian. A read sends the offset (16 bits for the bridge, 32 for the FPGA) and gets
// the value; a write sends offset and value as two words. The DMA requests send their pipe.
enum class BoardRequest : uint32_t {
    DriverVersion = 0x222040,
    BridgeConfigRead = 0x222044,
    BridgeConfigWrite = 0x222048,
    BridgeBar0Read = 0x22204C,
    BridgeBar0Write = 0x222050,
    FpgaConfigRead = 0x222080,
    FpgaConfigWrite = 0x222084,
    FpgaBar0Read = 0x222088,
    FpgaBar0Write = 0x22208C,
    JtagInit = 0x2220C0,
    JtagRun = 0x2220C4,
    CancelDma = 0x2220C8,
    DmaOut = 0x222401,
    DmaIn = 0x222406,
};

constexpr uint8_t kDmaOutPipe = 0x01;
constexpr uint8_t kDmaInPipe = 0x84;

using BoardHandle = int32_t;

// Any thread may call it.
class STREVAN_PROCESS_WIDE BoardDriver {
public:
    virtual ~BoardDriver() = default;

    // The device paths of the boards that are present; nothing when they cannot be read.
    virtual std::optional<std::vector<std::string>> Enumerate() = 0;
    // After Enumerate: why it offers no board that can be used, in words for the user; empty when it
    // has nothing to say.
    virtual std::string Fault() { return {}; }
    // Fails while somebody else holds the board open.
    virtual std::optional<BoardHandle> Open(const std::string& path) = 0;
    virtual bool Close(BoardHandle handle) = 0;
    // Returns how many bytes of `output` it filled; DmaOut sends `output` and leaves it unchanged.
    virtual std::optional<uint32_t> Request(BoardHandle handle, BoardRequest request, ByteSpan input,
                                            std::span<uint8_t> output) = 0;
};

// Hears of every board that is removed while it lives, on the driver's thread. Its destructor waits for
// a notice that is under way, so the listener must neither create nor destroy a watch.
class STREVAN_PROCESS_WIDE BoardRemovalWatch {
public:
    using Listener = std::function<void(const std::string& devicePath)>;

    explicit BoardRemovalWatch(Listener listener);
    ~BoardRemovalWatch();
    BoardRemovalWatch(const BoardRemovalWatch&) = delete;
    BoardRemovalWatch& operator=(const BoardRemovalWatch&) = delete;

    // For drivers.
    static void Announce(const std::string& devicePath);

private:
    Listener listener_;
};

}  // namespace strevan
