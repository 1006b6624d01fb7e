// The consoles of the two modulators.
#include <span>

#include "kvt2api/consoles/driver_commands.h"
#include "kvt2api/include/modulator.h"
#include "kvt2api/include/modulator2.h"

using namespace strevan;

namespace {

// From broadcast type 1 on.
constexpr std::string_view kTypeNames[] = {
    "Continuous Wave", "DVB-S", "DVB-S2", "DVB-T",   "DVB-H",
    "DVB-C",           "ATSC",  "QAM-B",  "QAM-C",   "ISDB-T",
    "T-DMB",           "DTMB",  "CMMB",   "ATSC-MH", "CMMB without Mux",
    "DVB-T2"};

struct Generation {
    KVT_BroadcastType_e lastListedType;
    std::function<uint32_t(KVT_BroadcastType_e)> init;
    // What follows a change of the RF.
    std::function<uint32_t()> afterRf;
};

uint32_t ListTypes(const Generation& generation) {
    for (int type = KVT_BC_CW; type <= generation.lastListedType; ++type) {
        Print("%3d = %s  \r\n", type, kTypeNames[type - KVT_BC_CW]);
    }
    return KVT_OK;
}

uint32_t DvbThMode(CModulatorBase& modulator, Arguments& arguments) {
    const std::vector<int32_t> values = Decimals(arguments);
    DVB_TH_Mode_u mode{};
    if (values.size() >= 9) {
        mode.bf1_CellIDEn = values[0];
        mode.bf1_DVBHEnable = values[1];
        mode.bf1_Interleaver = values[2];
        mode.bf2_Constellation = values[3];
        mode.bf2_MPE_FEC = values[4];
        mode.bf2_TimeSlicing = values[5];
        mode.bf2_TxMode = values[6];
        mode.bf2_GuardInt = values[7];
        mode.bf3_CodeRate = values[8];
        return Confirm(modulator.DVB_TH_SetMode(mode));
    }
    const uint32_t result = Report(modulator.DVB_TH_GetMode(&mode));
    Print("\r\n 0x%04X = u2_Value\r\n", mode.u2_Value);
    Print(" %2d = bf1_CellIDEn(0/1 = Disable/Enable)\r\n", +mode.bf1_CellIDEn);
    Print(" %2d = bf1_DVBHEnable(0/1 = Disable/Enable) \r\n", +mode.bf1_DVBHEnable);
    Print(" %2d = bf1_Interleaver(0/1 = Native/In-depth)\r\n", +mode.bf1_Interleaver);
    Print(" %2d = bf2_Constellation(0/1/2 = QPSK/16-QAM/64-QAM)\r\n", +mode.bf2_Constellation);
    Print(" %2d = bf2_MPE_FEC(0/1)\r\n", +mode.bf2_MPE_FEC);
    Print(" %2d = bf2_TimeSlicing(0/1)\r\n", +mode.bf2_TimeSlicing);
    Print(" %2d = bf2_TxMode(0/1/2 = 2K/8K/4K)\r\n", +mode.bf2_TxMode);
    Print(" %2d = bf2_GuardInt(0,1,2,3 = 1/32,1/16,1/8,1/4)\r\n", +mode.bf2_GuardInt);
    Print(" %2d = bf3_CodeRate(0,1,2,3,4 = 1/2,2/3,3/4,5/6,7/8)\r\n", +mode.bf3_CodeRate);
    Usage("mode",
          "[<CellIDEn> <DVBHEnable> <Interleaver> <Constellation> <MPE-FEC> <TimeSlicing> <TxMode> "
          "<GuardInt> <CodeRate>]");
    return result;
}

// With a number the command sets the figure, and without one shows it.
ConsoleCommand FigureCommand(std::string_view word, std::string_view format,
                             std::function<uint32_t(double)> set, std::function<uint32_t(double*)> get) {
    return {word, [format, set = std::move(set), get = std::move(get)](Arguments& arguments) {
                if (const auto given = arguments.Real()) return Confirm(set(*given));
                double figure = 0;
                const uint32_t result = Report(get(&figure));
                Print(format, figure);
                return result;
            }};
}

// `Word` is as wide as the modulator's registers.
template <class Word, class Modulator>
ConsoleCommands SharedCommands(Modulator& modulator, const Generation& generation) {
    constexpr int kDigits = 2 * sizeof(Word);
    const auto bound = [&modulator](auto member) { return std::bind_front(member, &modulator); };
    const auto read = [&modulator](uint32_t address) {
        Word value = 0;
        const uint32_t result = Report(modulator.Read(address, &value));
        Print("Read = 0x%0*X\r\n", +kDigits, value);
        return result;
    };
    const auto init = [generation](Arguments& arguments) {
        if (const auto type = arguments.Hex())
            return Confirm(generation.init(static_cast<KVT_BroadcastType_e>(*type)));
        Print("\r\nUsage: init <Broadcast Type 0~%d> <LoadRBF>\r\n", +KVT_BC_HD_RADIO);
        return ListTypes(generation);
    };
    const auto cableMode = [&modulator](Arguments& arguments) {
        if (const auto given = arguments.Decimal()) return Confirm(modulator.Write(Modulator::kMode, *given));
        Word mode = 0;
        KVT_TRY(Report(modulator.Read(Modulator::kMode, &mode)));
        Print("\r\n 0x%0*X = QAM Mode\r\n", +kDigits, mode);
        return Usage("mode-c", "[Constellation(0/1/2/3/4 = 16/32/64/128/256 QAM)]");
    };
    const auto broadcastType = [&modulator, generation](Arguments& arguments) {
        if (const auto given = arguments.Decimal())
            return Confirm(modulator.SetBcType(static_cast<KVT_BroadcastType_e>(*given)));
        KVT_BroadcastType_e type{};
        KVT_TRY(Report(modulator.GetBcType(&type)));
        Print("\r\n %3d = Broadcast Type\r\n\r\nUsage: bctype [Broadcast Type 0~%d]\r\n", +type,
              +KVT_BC_HD_RADIO);
        return ListTypes(generation);
    };
    const auto setRf = [&modulator, generation](double khz) {
        KVT_TRY(modulator.SetRF(khz));
        return generation.afterRf();
    };
    return {
        WriteCommand("wr", [&modulator](uint32_t address,
                                        uint32_t data) { return Confirm(modulator.Write(address, data)); }),
        HexCommand("rd", kAddressUsage, read),
        {"init", init},
        Action("sync", [&modulator] { return Confirm(modulator.Sync(true)); }),
        {"mode", [&modulator](Arguments& arguments) { return DvbThMode(modulator, arguments); }},
        {"mode-c", cableMode},
        {"bctype", broadcastType},
        FigureCommand("rf", "\r\nRadio Frequency = %f kHz\r\n\r\nUsage: rf [<Frequency in kHz>]\r\n", setRf,
                      bound(&Modulator::GetRF)),
        FigureCommand("if", "\r\nIntermediate Frequency = %f kHz\r\n\r\nUsage: if [<Frequency in kHz>]\r\n",
                      bound(&Modulator::SetIF), bound(&Modulator::GetIF)),
        FigureCommand("kbd", "\r\n Symbol Rate = %f kbd\r\n\r\n Usage: kbd [<baud rate in kbd>]\r\n",
                      bound(&Modulator::SetSymRate), bound(&Modulator::GetSymRate)),
        FigureCommand("bw", "\r\nBandwidth = %f MHz\r\n\r\nUsage: bw [Frequency in MHz]\r\n",
                      bound(&Modulator::SetBandWidth), bound(&Modulator::GetBandWidth)),
        FigureCommand("kbps", "\r\n Data Rate = %f kbps\r\n\r\n Usage: kbps [Data Rate in kbps]\r\n",
                      bound(&Modulator::SetBitRate), bound(&Modulator::GetBitRate)),
    };
}

void PrintFields(ModulatorControl_u control) {
    Print("bf1_AD9850_Reset = %d\r\nbf1_AD9857_Reset = %d\r\nbf2_AD9857_PS    = %d\r\n",
          +control.bf1_AD9850_Reset, +control.bf1_AD9857_Reset, +control.bf2_AD9857_PS);
}

void PrintFields(Modulator2Control_u control) {
    Print("DDS Reset = %d\r\nDAC Reset = %d\r\nDAC Profile    = %d\r\n", +control.bf1_DdsReset,
          +control.bf1_DacReset, +control.bf3_DacProfile);
}

template <class Control, class Modulator>
ConsoleCommand ControlCommand(Modulator& modulator) {
    return {"control", [&modulator](Arguments& arguments) {
                if (const auto given = arguments.Hex())
                    return Confirm(modulator.SetControl({static_cast<uint16_t>(*given)}));
                Control control{};
                KVT_TRY(Report(modulator.GetControl(&control)));
                Print("\r\nu2_Value = 0x%04X\r\n", control.u2_Value);
                PrintFields(control);
                return Usage("control", "[<Control(HEX)>]");
            }};
}

}  // namespace

uint32_t CModulator::CLI(const char* prefix) {
    ConsoleCommands commands = SharedCommands<uint16_t>(
        *this, {KVT_BC_T_DMB, [this](KVT_BroadcastType_e type) { return Init(type, true); },
                [this] { return Sync(true); }});
    commands.push_back(ControlCommand<ModulatorControl_u>(*this));
    return RunConsole(commands, Prompt(prefix, "Modulator"));
}

uint32_t CModulator2::CLI(const char* line) {
    const auto showPhase = [this](uint32_t result) {
        Report(result);
        Print("\r\nClock Phase Step(1 step is 2.81 degree): %d\r\n", clockPhase_);
        return result;
    };
    const auto flag = [](std::string_view word, bool& target, bool value) {
        return Action(word, [&target, value] { return Set(target, value); });
    };
    ConsoleCommands commands = SharedCommands<uint32_t>(
        *this,
        {KVT_BC_DVB_T2, [this](KVT_BroadcastType_e type) { return Init(type); }, [] { return KVT_OK; }});
    commands.insert(commands.end(),
                    {ControlCommand<Modulator2Control_u>(*this),
                     Action("pu", [&] { return showPhase(UpClkPhase()); }),
                     Action("pd", [&] { return showPhase(DownClkPhase()); }),
                     {"cp",
                      [&](Arguments& arguments) {
                          return showPhase(SetClkPhase(arguments.Decimal().value_or(clockPhase_)));
                      }},
                     flag("pctrl_on", controlPhase_, true),
                     flag("pctrl_off", controlPhase_, false),
                     flag("jtag_on", skipImageLoad_, false),
                     flag("jtag_off", skipImageLoad_, true),
                     flag("upc_on", useUpConv_, true),
                     flag("upc_off", useUpConv_, false)});
    return RunCommand(commands, line);
}
