// The consoles of the chips, memories, modules and modulators, driven by scripts.
#include "kvt2api/include/eeprom.h"
#include "kvt2api/include/modulator.h"
#include "kvt2api/include/modulator2.h"
#include "kvt2api/include/rf_attenuators.h"
#include "kvt2api/include/serial_flash.h"
#include "modulator_test.h"
#include "support/terminal.h"

namespace strevan::test {
namespace {

using testing::HasSubstr;
using testing::Not;
using Console = std::function<uint32_t(const char*)>;

struct Script {
    Console console;
    std::vector<std::string> lines;
    std::vector<std::string> expected;
};

Console Of(auto& driver) {
    return [&driver](const char* argument) { return driver.CLI(argument); };
}

class DriverConsoles : public ModulatorTest {
protected:
    void ExpectLooping(const Script& script) {
        std::string typed;
        for (const std::string& line : script.lines) {
            typed += line + "\n";
        }
        const Terminal terminal(typed + "Bogus\n..\nunread\n");
        EXPECT_EQ(script.console("B/"), KVT_OK);
        std::string rest;
        EXPECT_TRUE(std::cin >> rest && rest == "unread");
        ExpectPrinted(script, terminal.Printed());
        // The end of the input ends it too.
        EXPECT_EQ(script.console(""), KVT_OK);
        std::cin.clear();
    }

    void ExpectSingle(const Script& script) {
        const Terminal terminal;
        for (const std::string& line : script.lines) {
            EXPECT_EQ(script.console(line.c_str()), KVT_OK) << line;
        }
        script.console("Bogus");
        ExpectPrinted(script, terminal.Printed());
    }

    static void ExpectPrinted(const Script& script, const std::string& printed) {
        for (const std::string& text : script.expected) {
            EXPECT_THAT(printed, HasSubstr(text));
        }
        EXPECT_THAT(printed, testing::ContainsRegex("Invalid Command!!?\r\n[^!]*$"));
        EXPECT_THAT(printed, Not(HasSubstr("ERROR")));
    }
};

TEST_F(DriverConsoles, OfTheFirstGenerationRunTheirCommands) {
    Start("board type=1 skyband=fitted", KVT_BC_DVB_T);
    std::filesystem::create_directories("work");
    std::filesystem::create_directories("Sys/Korvat10");
    folder.Write("Sys/Korvat10/Korvat10.bin", Bytes(70, 0x5A));
    std::filesystem::current_path("work");
    const Script scripts[] = {
        {Of(gc_AD9850),
         {"init", "clk-out 25000", "dump", "clk-in", "wr 1"},
         {"B/AD9850/>", "0x00 0x40000000\r\n", "100000.000000 kHz = Clock In\r\n",
          "Usage: wr <Frequency Word(HEX)>"}},
        {Of(gc_AD9857),
         {"c0 12 1 0 1", "C0", "c1 1 0 0 1 0", "c1", "cic 1 0 1 33", "cic 1", "OSF 0 7f", "osf 0",
          "ftw 2 abc", "FTW 2", "dump"},
         {"12 = REFCLK Multiplier", " 1 = Inverse Sinc Bypass", "33 = 1: Bypass Filter",
          "0x7F = Output Scale Factor\r\n", "0x00000ABC = Frequency Tuning Word\r\n", "19 18 17",
          "41 AC \r\n"}},
        {Of(gc_ADF4153),
         {"init", "of 1200000", "u", "step"},
         {"Output Frequency = 1200400.000000 kHz(1200400.000000)\r\n", "= 75 + 0.025000 (1 / 40)",
          "N-Divider        = 12C004 \r\n"}},
        {Of(gc_ADF4360), {"init", "opl 3", "cs1"}, {"B/ADF4360/>", "Usage: cs1 <Data(HEX)>"}},
        {Of(gc_EEPROM),
         {"load-file", "r4 44", "dump 0", "w2 100 beef", "rdsr"},
         {" 0xFFFF5A5A \r\n", "\r\n 0x00000040: 5A 5A 5A 5A 5A 5A FF", "01 = bf1_nRDY"}},
        {Of(gc_SecFlash),
         {"wren", "wr 9 1234", "rd 9", "dump", "wren", "wrbp 3", "rdsr"},
         {" 0x1234 \r\n", "\r\n 0x0008: FFFF 1234 FFFF", "   03 = bf2_BP \r\n"}},
        {Of(gc_RfAtten),
         {"help", "o -125", "output", "a 4 9", "attn 4", "f 500000000", "f", "g"},
         {"dac(d)        : Get/Set ATT_DAC\r\n", "\r\n-125 * 0.1dBm\r\n", "ATTN[4]=009 * 0.5dB\r\nOK!",
          "\r\n500000000Hz\r\n"}},
        {Of(gc_RfSkyBand),
         {"help", "b 1", "band", "f 2650000000", "f"},
         {"B/SkyBanduator/>", "defalut(d)", "\r\n1(1:S-Band, 0:L-Band)\r\n", "2650000000Hz"}},
        {Of(gc_RfUpConv),
         {"help", "id", "hz", "reg-5323 1f", "rd 12"},
         {"ID = 05.02.01.00 \r\n", "Frequency = 474000000 Hz\r\nUsage: hz  <", "Read = 0x0000001F\r\n"}},
        {Of(gc_Modulator),
         {"mode 0 0 0 2 0 0 1 0 4", "mode", "kbps", "rf 500000", "rf", "rd 3", "control", "bctype"},
         {" 0x2480 = u2_Value", "Data Rate = 31668.4", "Radio Frequency = 500000.0", "Read = 0x2480\r\n",
          "\r\n   4 = Broadcast Type\r\n", " 11 = T-DMB  \r\nB/Modulator/>"}},
    };
    for (const Script& script : scripts) {
        ExpectLooping(script);
    }
    EXPECT_EQ(UpConverter(2), 0x01B120u);
}

TEST_F(DriverConsoles, OfTheSecondGenerationRunTheirCommands) {
    Open("board type=2");
    CAD9952 unfitted(&gc_Korvat2SPI);
    const Script scripts[] = {
        {Of(unfitted), {"init", "clkmul 4"}, {"200000.000000 kHz = System Clock\r\n"}},
        {Of(gc_AD9957),
         {"init", "rw 3 7f", "c3", "pf0 1 66800000"},
         {"Init Success", "03 : 0000007F\r\n", "CFR3       [31:0]: 0D28C000", "R        [63:58]: 19\r\n"}},
        {Of(gc_HMC829), {"init", "dump"}, {"03 : 00000042\r\n", "1E : "}},
        {Of(gc_HMC830), {"fo 880000"}, {"SetFreq Success\r\nGetFreq Success\r\n880000.000000\r\n"}},
        {Of(gc_EEPROM_SPI),
         {"wren", "wr 100 1020304", "rd 100", "dump 100 80", "rdsr"},
         {" 0x01020304 \r\n", "0x00000100: 8040C020 FFFFFFFF",
          "0x00000130: FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF\r\n"}},
        {Of(gc_RfUpConv2),
         {"help", "ol 10", "ol", "wrd 5 63", "reg-4302", "rdd 5"},
         {"Out Level Offset = 0 * 0.1dBm", "PE4302 Register Value = 63", "Read = 63\r\n"}},
        {Of(gc_Modulator2),
         {"init 6", "kbd 6900", "kbps", "mode-c", "cp -3", "pu", "init"},
         {"Data Rate = 38152.9", " 0x00000002 = QAM Mode", "degree): -2\r\n", " 16 = DVB-T2  \r\n"}},
    };
    for (const Script& script : scripts) {
        ExpectSingle(script);
    }
    ExpectLooping({Of(gc_RfAtten2),
                   {"help", "g 4 7", "gain 4", "c -5", "c"},
                   {"Gain1~Gain4", "ATTN[4]=007", "\r\n-5 * 0.1dBm"}});
}

TEST_F(DriverConsoles, ReportAFailureAndNoSuccess) {
    Start("board type=1", KVT_BC_ATSC);
    const struct {
        Console console;
        const char* typed;
        uint32_t result;
        const char* printed;
    } cases[] = {
        {Of(gc_Modulator), "mode 0 0 0 0 0 0 0 0 0", 0x11014, "Command Fail: ERROR = 0x00011014 \r\n"},
        {Of(gc_RfAtten), "attn 5 3", 0x70311000, "Command Fail: ERROR = 0x70311000 \r\n"},
        {Of(gc_RfUpConv), "reg-4302 64", 0x20311002, "ERROR:SetPe4302Reg((unsigned char)s4_Temp1), @"},
        // This one ends its console.
        {Of(gc_ADF4153), "step 1\ninit", 0x30A11002, "t_Return = 0x30A11002 \n"},
    };
    for (const auto& test : cases) {
        const Terminal terminal(test.typed);
        EXPECT_EQ(test.console(""), test.result);
        EXPECT_THAT(terminal.Printed(), testing::AllOf(HasSubstr(test.printed), Not(HasSubstr("OK!"))));
    }
}

}  // namespace
}  // namespace strevan::test
