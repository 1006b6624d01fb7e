// The consoles of the synthesizers.
#include "kvt2api/consoles/driver_commands.h"
#include "kvt2api/include/dds_chips.h"
#include "kvt2api/include/pll_chips.h"

using namespace strevan;

namespace {

constexpr std::string_view kUnknownToSecondGeneration = "Invalid Command!!\r\n";

// With a value, stores it and synchronises the chip.
template <class Chip>
ConsoleCommand ClockCommand(std::string_view word, std::string_view label, double& khz, Chip& chip) {
    return {word, [word, label, &khz, &chip](Arguments& arguments) {
                if (const auto value = arguments.Real()) {
                    khz = *value;
                    return Report(chip.Sync(true));
                }
                Print("%f kHz = %s\r\n", khz, label);
                return Usage(word, "[Frequency in kHz]");
            }};
}

template <class Chip>
ConsoleCommands RegisterAndInitCommands(Chip& chip) {
    const auto access = [&chip](Arguments& arguments) {
        if (const auto address = arguments.Hex()) {
            if (const auto data = arguments.Hex()) KVT_TRY(Report(chip.Write(*address, *data)));
            uint32_t value = 0;
            KVT_TRY(Report(chip.Read(*address, &value)));
            Print("%02X : %08X\r\n", *address, value);
        }
        Print("Usage: rw <Address to read or write in hex> [Data to write in hex]\r\n");
        return KVT_OK;
    };
    const auto init = [&chip] {
        const uint32_t result = chip.Init();
        Print(result == KVT_OK ? "Init Success" : "Init Error");
        return result;
    };
    return {{"rw", access}, Action("init", init)};
}

ConsoleCommands HmcCommands(CHmcPll& chip) {
    ConsoleCommands commands = RegisterAndInitCommands(chip);
    commands.push_back(Action("dump", [&chip] {
        for (uint8_t reg = 0; reg <= 0x1E; ++reg) {
            uint32_t value = 0;
            KVT_TRY(Report(chip.Read(reg, &value)));
            Print("%02X : %08X\r\n", reg, value);
        }
        return KVT_OK;
    }));
    return commands;
}

uint32_t ControlRegister0(CAD9857& chip, Arguments& arguments) {
    const std::vector<int32_t> values = Decimals(arguments);
    AD9857_CtrlReg00_u word{};
    if (values.size() == 4) {
        word.bf5_RefClkMul = values[0];
        word.bf1_IgnorePllLock = values[1];
        word.bf1_LsbFirst = values[2];
        word.bf1_SdioInputOnly = values[3];
        return Report(chip.SetCtrlReg00(word));
    }
    if (values.empty()) {
        KVT_TRY(Report(chip.GetCtrlReg00(&word)));
        Print("%2d = REFCLK Multiplier(1,4~20)\r\n", +word.bf5_RefClkMul);
        Print("%2d = PLL Lock Control(0/1=Use/Ignore)\r\n", +word.bf1_IgnorePllLock);
        Print("%2d = LSB First(0/1=MSB/LSB)\r\n", +word.bf1_LsbFirst);
        Print("%2d = SDIO Input Only(0/1=Bidirection/Input)\r\n", +word.bf1_SdioInputOnly);
    }
    return Usage("c0", "[<REFCLK Multiplier> <PLL Lock Control> <LSB First> <SDIO Input Only>]");
}

// `word` keeps the bit that has no argument from the last read.
uint32_t ControlRegister1(CAD9857& chip, AD9857_CtrlReg01_u& word, Arguments& arguments) {
    const std::vector<int32_t> values = Decimals(arguments);
    if (values.size() == 5) {
        word.bf2_Mode = values[0];
        word.bf1_AutoPowerDown = values[1];
        word.bf1_FullSleep = values[2];
        word.bf1_InvSincBypass = values[3];
        word.bf1_CicClear = values[4];
        return Report(chip.SetCtrlReg01(word));
    }
    if (values.empty()) {
        KVT_TRY(Report(chip.GetCtrlReg01(&word)));
        Print("%2d = Operating mode(00h:Quad, 01h:Single, 02h:Intrp. DAC\r\n", +word.bf2_Mode);
        Print("%2d = Auto Power Down\r\n", +word.bf1_AutoPowerDown);
        Print("%2d = Full Sleep\r\n", +word.bf1_FullSleep);
        Print("%2d = Inverse Sinc Bypass\r\n", +word.bf1_InvSincBypass);
        Print("%2d = CIC Clear\r\n", +word.bf1_CicClear);
    }
    return Usage("c1", "[<Op. Mode> <Auto Power Down> <Full Sleep> <Inverse Sinc Bypass> <CIC Clear>]");
}

uint32_t CicRegister(CAD9857& chip, Arguments& arguments) {
    const std::vector<int32_t> values = Decimals(arguments);
    AD9857_CICReg_u word{};
    if (values.size() == 4) {
        word.bf1_InvCicBypass = values[1];
        word.bf1_SpectralInvert = values[2];
        word.bf6_Rate = values[3];
        return Report(chip.SetCICReg(values[0], word));
    }
    if (values.size() == 1) {
        KVT_TRY(Report(chip.GetCICReg(values[0], &word)));
        Print("%2d = Profile Number\r\n", values[0]);
        Print("%2d = Inverse CIC Bypass DAC\r\n", +word.bf1_InvCicBypass);
        Print("%2d = Spectral Invert\r\n", +word.bf1_SpectralInvert);
        Print("%2d = 1: Bypass Filter, 2~63: Interpolation Factor\r\n", +word.bf6_Rate);
    }
    return Usage("cic", "<Profile> [<Inv. CIC Bypass> <Spectral Invert> <Interpolation Rate>]");
}

template <class Value>
ConsoleCommand ProfileCommand(std::string_view word, std::string_view label, CAD9857& chip,
                              uint32_t (CAD9857::*set)(uint8_t, Value),
                              uint32_t (CAD9857::*get)(uint8_t, Value*)) {
    return {word, [=, &chip](Arguments& arguments) {
                if (const auto profile = arguments.Decimal()) {
                    if (const auto given = arguments.Hex()) return Report((chip.*set)(*profile, *given));
                    Value value = 0;
                    KVT_TRY(Report((chip.*get)(*profile, &value)));
                    Print("%2d = Profile Number\r\n0x%0*X = %s\r\n", *profile, int{2 * sizeof value}, value,
                          label);
                }
                return Usage(word, fmt::sprintf("<Profile> [%s(HEX)]", label));
            }};
}

uint32_t Dump(CAD9857& chip) {
    constexpr int kLastRegister = 25;
    Print("AD9857 Register Dump!\r\nAddress:\r\n");
    for (int address = kLastRegister; address >= 0; --address) {
        Print("%02X ", address);
    }
    Print("\r\nData: \r\n");
    for (int address = kLastRegister; address >= 0; --address) {
        uint8_t value = 0;
        KVT_TRY(Report(chip.Read(address, &value)));
        Print("%02X ", value);
    }
    Print("\r\n");
    return KVT_OK;
}

uint32_t Cfr3(CAD9957& chip, Arguments& arguments) {
    if (const auto given = arguments.Hex()) KVT_TRY(Report(chip.SetCFR3({*given})));
    AD9957_CFR3_u word{};
    KVT_TRY(Report(chip.GetCFR3(&word)));
    Print("\r\nCFR3       [31:0]: %08X\r\n", word.u4_Value);
    Print("DRV0      [29:28]: %d       0/1/2/3=Off/Low/Med/High\r\n", +word.bf2_Drv0);
    Print("VCO_SEL   [26:24]:  %d      0~5=VCO0~5, 6/7=bypass\r\n", +word.bf3_VcoSel);
    Print("Icp       [21:19]:   %02X    0~7=212~387uA\r\n", +word.bf3_Icp);
    Print("RefClkDivByp [15]:     %d   \r\n", +word.bf1_RefClkDivByp);
    Print("RefClkDivRst [14]:     %d   \r\n", +word.bf1_RefClkDivRst);
    Print("PLL Enable    [8]:      %d  \r\n", +word.bf1_PllEnable);
    Print("RefClkMul(N)[7:1]:       %02X\r\n", +word.bf7_RefClkMul);
    Print("Usage: c3 <CFR3 to write in hex>\r\n");
    return KVT_OK;
}

uint32_t Profile0(CAD9957& chip, Arguments& arguments) {
    const auto givenFtw = arguments.Hex();
    if (const auto givenHigh = arguments.Hex()) KVT_TRY(Report(chip.SetProf(*givenFtw, {*givenHigh})));
    uint32_t ftw = 0;
    AD9957_ProfH_u high{};
    KVT_TRY(Report(chip.GetProf(&ftw, &high)));
    Print("\r\nProfile  [63:32]: %08X\r\n", high.u4_Value);
    Print("R        [63:58]: %02X\r\n", +high.bf6_R);
    Print("SpectInv    [57]:  %d\r\n", +high.bf1_SpectInv);
    Print("InvCCIBypass[56]:  %d\r\n", +high.bf1_InvCCIBypass);
    Print("OSF      [55:48]:   %02X\r\n", +high.bf8_OSF);
    Print("POW      [47:32]:     %04X\r\n", +high.bf16_POW);
    Print("FTW       [31:0]: %08X\r\n", ftw);
    Print("Usage: pf0 <FTW to write in hex> <Profile High word to write in hex>\r\n");
    return KVT_OK;
}

}  // namespace

uint32_t CAD9850::CLI(const char* prefix) {
    const auto dump = [this] {
        Print("0x%02X 0x%08X\r\n", control_, ftw_);
        return KVT_OK;
    };
    return RunConsole(
        {WriteCommand(
             "wr", [this](uint32_t ftw, uint32_t control) { return Report(Write(ftw, control)); },
             "<Frequency Word(HEX)> <Control/PowerDown/Phase(HEX)>"),
         ClockCommand("clk-in", "Clock In", clockInKhz_, *this),
         ClockCommand("clk-out", "Clock Out", clockOutKhz_, *this),
         Action("pd", [this] { return Report(PowerDown()); }),
         Action("pu", [this] { return Report(PowerUp()); }),
         Action("init", [this] { return Report(Init(true)); }), Action("dump", dump)},
        Prompt(prefix, "AD9850"));
}

uint32_t CAD9857::CLI(const char* prefix) {
    AD9857_CtrlReg01_u control1{};
    ConsoleCommands commands = {
        {"c0", [this](Arguments& arguments) { return ControlRegister0(*this, arguments); }},
        {"c1", [&](Arguments& arguments) { return ControlRegister1(*this, control1, arguments); }},
        {"cic", [this](Arguments& arguments) { return CicRegister(*this, arguments); }},
        ProfileCommand("osf", "Output Scale Factor", *this, &CAD9857::SetOSF, &CAD9857::GetOSF),
        ProfileCommand("ftw", "Frequency Tuning Word", *this, &CAD9857::SetFTW, &CAD9857::GetFTW),
        Action("dump", [this] { return Dump(*this); }),
        Action("init", [this] { return Report(Init()); }),
    };
    for (size_t index = 0; const char* upperCase : {"C0", "C1", "CIC", "OSF", "FTW", "DUMP"}) {
        AddAlias(commands, commands[index++].word, upperCase);
    }
    return RunConsole(commands, Prompt(prefix, "AD9857"));
}

uint32_t CAD9952::CLI(const char* line) {
    const auto multiplier = [this](Arguments& arguments) {
        uint32_t result = KVT_OK;
        if (const auto value = arguments.Decimal()) {
            multiplier_ = *value;
            result = Report(Sync(true));
        }
        Print("%f kHz = System Clock\r\n", multiplier_ * kReferenceKhz);
        return FirstFailure(result, Usage("clkmul", "[clock multiplier]"));
    };
    return RunCommand({{"clkmul", multiplier},
                       ClockCommand("clkout", "Clock Out", clockOutKhz_, *this),
                       Action("init", [this] { return Report(Init(true)); })},
                      line);
}

uint32_t CAD9957::CLI(const char* line) {
    ConsoleCommands commands = RegisterAndInitCommands(*this);
    commands.push_back({"c3", [this](Arguments& arguments) { return Cfr3(*this, arguments); }});
    commands.push_back({"pf0", [this](Arguments& arguments) { return Profile0(*this, arguments); }});
    return RunCommand(commands, line, kUnknownToSecondGeneration);
}

uint32_t CADF4153::PrintMember() {
    const double fraction = 1.0 * nDivider_.bf12_Frac / rDivider_.bf12_Mod;
    const double comparisonKhz = referenceKhz_ / rDivider_.bf4_RCounter;
    Print("Output Frequency = %5.6f kHz(%5.6f)\r\n",
          (nDivider_.bf9_Int + fraction) * (control_.bf1_RefDoubler ? 2 : 1) * comparisonKhz,
          outputKhz_ - stepKhz_ / 2);
    Print("Step Size        = %5.6f kHz\r\n", stepKhz_);
    Print("PFD Frequency    = %5.6f kHz\r\n", comparisonKhz);
    Print("INT + FRAC/MOD   = %d + %f (%d / %d)\r\n", +nDivider_.bf9_Int, fraction, +nDivider_.bf12_Frac,
          +rDivider_.bf12_Mod);
    Print("Prescaler        = %s \r\n", rDivider_.bf1_Prescaler ? "8/9" : "4/5");
    int latch = 0;
    for (const char* format : {"N-Divider        = %06X \r\n", "R-Divider        = %06X \r\n",
                               "Control          =   %04X \r\n", "Noise & Spur     =    %03X \r\n"}) {
        uint32_t value = 0;
        KVT_TRY(Report(Read(&value, latch++)));
        Print(format, value);
    }
    return KVT_OK;
}

uint32_t CADF4153::CLI(const char* prefix) {
    const auto apply = [this] {
        const uint32_t result = ReportCall("SyncHigh(TRUE)", SyncHigh(true));
        return FirstFailure(result, PrintMember());
    };
    // A value out of range ends the console.
    bool refused = false;
    const auto setting = [&](std::string_view word, std::string_view usage, std::string_view call,
                             uint32_t (CADF4153::*set)(double)) {
        return ConsoleCommand{word, [=, this, &refused](Arguments& arguments) {
                                  const auto khz = arguments.Real();
                                  const uint32_t refusal =
                                      khz ? ReportCall(call, (this->*set)(*khz)) : KVT_OK;
                                  refused = refusal != KVT_OK;
                                  if (refused) return refusal;
                                  const uint32_t result = khz ? apply() : PrintMember();
                                  return FirstFailure(result, Usage(word, usage));
                              }};
    };
    const auto move = [&](int steps) {
        outputKhz_ += steps * stepKhz_;
        return apply();
    };
    const auto prescale = [&](bool high) {
        rDivider_.bf1_Prescaler = high;
        return apply();
    };
    const auto init = [this] {
        const uint32_t result = ReportCall("Init(mb_UseUpConv, TRUE)", Init(mb_UseUpConv, true));
        return FirstFailure(result, PrintMember());
    };
    return RunConsole(
        {HexCommand("w", kDataUsage, [this](uint32_t latch) { return Report(Write(latch)); }),
         setting("step", "<Step Size in kHz(float)>", "SetStepResKHz(f8_Temp1)", &CADF4153::SetStepResKHz),
         setting("of", "<Output Frequency in KHz(float)>", "SetOutFreqKHz(f8_Temp1)",
                 &CADF4153::SetOutFreqKHz),
         Action("u", [&] { return move(+1); }), Action("d", [&] { return move(-1); }),
         Action("p1", [&] { return prescale(true); }), Action("p0", [&] { return prescale(false); }),
         Action("init", init)},
        Prompt(prefix, "ADF4153"), &refused);
}

uint32_t CADF4360::CLI(const char* prefix) {
    ConsoleCommands commands = {
        HexCommand("w", kDataUsage, [this](uint32_t latch) { return Report(Write(latch)); }),
        HexCommand("cs1", kDataUsage,
                   [this](uint32_t current) {
                       control_.bf3_CurrentSetting1 = current;
                       return Report(Write(control_.u4_Value));
                   }),
        HexCommand("opl", kDataUsage,
                   [this](uint32_t power) {
                       control_.bf2_OutputPower = power;
                       return Report(Write(control_.u4_Value));
                   }),
        Action("init", [this] { return Report(Init(useUpConv_, outputKhz_, true)); }),
    };
    AddAlias(commands, "w", "W");
    return RunConsole(commands, Prompt(prefix, "ADF4360"));
}

uint32_t CHMC829::CLI(const char* line) {
    return RunCommand(HmcCommands(*this), line, kUnknownToSecondGeneration);
}

uint32_t CHMC830::CLI(const char* line) {
    const auto outcome = [](std::string_view call, uint32_t result) {
        Print("%s %s\r\n", call, result == KVT_OK ? "Success" : "Error");
        return result;
    };
    ConsoleCommands commands = HmcCommands(*this);
    commands.push_back({"fo", [&](Arguments& arguments) {
                            const auto given = arguments.Real();
                            const uint32_t set = given ? outcome("SetFreq", SetFreq(*given)) : KVT_OK;
                            double khz = 0;
                            const uint32_t got = outcome("GetFreq", GetFreq(&khz));
                            Print("%f\r\nUsage: fo [Output Frequency in KHz]\r\n", khz);
                            return FirstFailure(set, got);
                        }});
    return RunCommand(commands, line, kUnknownToSecondGeneration);
}
