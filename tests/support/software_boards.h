// Software boards of a test's own, in force in the libraries too for as long as the object lives.
#pragma once

#include "software_board/software_board.h"
#include "software_board/software_driver.h"

namespace strevan::test {

class SoftwareBoards {
public:
    // Takes the text of a board description; its paths start at the working directory.
    explicit SoftwareBoards(const std::string& description = "board type=7")
        : driver_(ParseBoards(description, std::filesystem::current_path())) {}

    SoftwareBoard& operator[](size_t index) { return driver_.Board(index); }
    void Unplug(size_t index = 0) { driver_.Unplug(index); }

    // These are about the first board.
    void Silence(uint8_t i2cAddress, bool silent = true) {
        (*this)[0].With([&](BoardHardware& board) { board.i2c.Silence(i2cAddress, silent); });
    }

    // Makes a kind of request fail: for one register, or for all.
    void Break(BoardRequest broken, std::optional<uint32_t> brokenOffset = {}) {
        (*this)[0].With([&](BoardHardware& board) {
            board.fails = [=](BoardRequest request, uint32_t offset) {
                return request == broken && offset == brokenOffset.value_or(offset);
            };
        });
    }

    void Repair() {
        (*this)[0].With([](BoardHardware& board) { board.fails = nullptr; });
    }

    // Makes an FPGA register read as `value` from now on.
    void Force(uint32_t offset, uint32_t value) {
        (*this)[0].With([&](BoardHardware& board) { board.fpga.OnRead(offset, [value] { return value; }); });
    }

private:
    SoftwareDriver driver_;
    Replacement<BoardDriver> inForce_{driver_};
};

}  // namespace strevan::test
