// The consoles of the RF modules.
#include "kvt2api/consoles/driver_commands.h"
#include "kvt2api/include/rf_attenuators.h"
#include "kvt2api/include/rf_converters.h"
#include "kvt2api/rf_modules/module_commands.h"

using namespace strevan;

namespace {

constexpr uint32_t kNoSuchStageToSet = 0x70311000;
constexpr uint32_t kNoSuchStageToRead = 0x70411000;

constexpr char kTemperatureHelp[] = "tempe         : Get Temperature(unit:Celsius)\r\n";
constexpr char kLevelHelp[] =
    "output(o)     : Get/Set Output Level, -1100~100(unit:0.1dBm)\r\n"
    "freq(f)       : Get/Set Frequency(unit: 10MHz)\r\n"
    "cal(c)        : Get/Set Calibration for Current Gain/Frequency(unit:0.1dB)\r\n";
constexpr char kSwitchHelp[] = "switch(s)     : Get/Set output switch (0/1=off/on)\r\n";
constexpr char kAttenuationHelp[] =
    "go(g)         : Apply Current parameters to ATT1~5 & ATT_DAC\r\n"
    "attn [0-4][Val] : Get/Set ATT1~ATT5 attenuation(unit:0.5dB)\r\n"
    "dac(d)        : Get/Set ATT_DAC\r\n";
constexpr char kGainHelp[] = "gain [1-4][Val] : Get/Set Gain1~Gain4\r\n";
constexpr char kSkyBandHelp[] =
    "freq(f)       : Get/Set Frequency(unit: 1Hz)\r\n"
    "band(b)       : Get/Set band(1:S-Band, 0:L-Band)\r\n"
    "levelsel(l)   : Get/Set LevelSelect(0:Low, 1:High)\r\n"
    "attn1 \t      : Get/Set ATT1 (unit:0.5dB)\r\n"
    "sbandcal  \t  : Get/Set SBandCal (unit:0.5dB)\r\n"
    "lbandcal  \t  : Get/Set LBandCal (unit:0.5dB)\r\n"
    "defalut(d)    : Default\r\n";
constexpr char kUpConverterHelp[] =
    "id             : Get Temperature(unit:Celsius)\r\n"
    "ol             : Get/Set Output Level, -1100~100(unit:0.1dBm)\r\n"
    "hz             : Get/Set Frequency(unit: 10MHz)\r\n"
    "cal(c)         : Get/Set Calibration for Current Gain/Frequency(unit:0.1dB)\r\n"
    "go(g)          : Apply Current parameters to ATT1~5 & ATT_DAC\r\n"
    "attn [0-4][Val]: Get/Set ATT1~ATT5 attenuation(unit:0.5dB)\r\n"
    "dac(d)         : Get/Set ATT_DAC\r\n"
    "switch(s)      : Get/Set output switch (0/1=off/on)\r\n";

constexpr char kLevelFormat[] = "\r\n%d * 0.1dBm\r\n";
constexpr char kFrequencyFormat[] = "\r\n%dHz\r\n";

// How a register appears on the console.
struct RegisterText {
    std::string_view word;
    std::string_view shortWord;
    // The failure lines name the accessor, Set or Get and this, and its argument.
    std::string_view accessor;
    std::string_view argument;
    std::string_view format;
    // Where the setter's argument has another name.
    std::string_view setArgument = argument;
    bool hex = false;
};

template <class Module>
class ModuleConsole {
public:
    ModuleConsole(Module& module, std::string help) : module_(module) {
        commands = {Action("init", &CRfModule::Init), TextCommand("help", std::move(help))};
    }

    // With a value the command sets the register, and without one shows it.
    template <class Setter, class Value>
    void Register(const RegisterText& text, uint8_t command, Setter set,
                  uint32_t (Module::*get)(Value*, uint8_t)) {
        Add(text.word, text.shortWord, [=, this](Arguments& arguments) {
            const auto given = text.hex ? std::optional<double>(arguments.Hex()) : arguments.Real();
            if (!given) return Show(text, command, get);
            const auto value = static_cast<Value>(static_cast<int64_t>(std::clamp(*given, -0x1p32, 0x1p32)));
            return ReportCall(fmt::sprintf("Set%s(%s)", text.accessor, text.setArgument),
                              std::invoke(set, module_, value, command));
        });
    }

    template <class Value>
    void Reading(const RegisterText& text, uint8_t command, uint32_t (Module::*get)(Value*, uint8_t)) {
        Add(text.word, text.shortWord, [=, this](Arguments&) { return Show(text, command, get); });
    }

    void Trigger(std::string_view word, std::string_view shortWord, std::string_view call, uint8_t command,
                 uint32_t waitMs) {
        Add(word, shortWord,
            [=, this](Arguments&) { return ReportCall(call, module_.Write(command, kModuleGo, waitMs)); });
    }

    // The numbered attenuators or gains, whose registers follow one another.
    void Stages(std::string_view word, std::string_view shortWord, int first, uint8_t firstCommand,
                uint32_t waitMs) {
        Add(word, shortWord, [=, this](Arguments& arguments) {
            const auto stage = arguments.Decimal();
            const auto given = arguments.Decimal();
            if (!stage) return Usage(word, fmt::sprintf("<%d~4> [Value]", first));
            if (*stage < first || *stage > 4) return Report(given ? kNoSuchStageToSet : kNoSuchStageToRead);
            const uint8_t command = firstCommand + *stage - first;
            if (given) return Confirm(module_.Write(command, static_cast<uint8_t>(*given), waitMs));
            uint32_t value = 0;
            KVT_TRY(Report(module_.Read(Query(command), &value, 50)));
            Print("\r\nATTN[%d]=%03d * 0.5dB\r\n", *stage, value & 0xFF);
            return Confirm(KVT_OK);
        });
    }

    ConsoleCommands commands;

private:
    void Add(std::string_view word, std::string_view shortWord, std::function<uint32_t(Arguments&)> run) {
        commands.push_back({word, std::move(run)});
        if (!shortWord.empty()) AddAlias(commands, word, shortWord);
    }

    template <class Value>
    uint32_t Show(const RegisterText& text, uint8_t command, uint32_t (Module::*get)(Value*, uint8_t)) {
        Value value{};
        KVT_TRY(ReportCall(fmt::sprintf("Get%s(&%s)", text.accessor, text.argument),
                           (module_.*get)(&value, Query(command))));
        Print(text.format, int64_t{value});
        return KVT_OK;
    }

    Module& module_;
};

constexpr RegisterText kTemperature{"tempe", "", "Tempe", "s1_Tempe", "\r\n%dCelsius\r\n"};
constexpr RegisterText kSwitch{"switch", "s", "Switch", "u1_Switch", "\r\n%d (0:Off, others:On)\r\n"};
constexpr RegisterText kOutput{"output", "o", "Output", "s2_Output", kLevelFormat};
constexpr RegisterText kFrequency{"freq", "f", "Freq", "u4_Freq", kFrequencyFormat};

constexpr RegisterText kHertz{"hz", "", "Freq", "u4_Temp1",
                              "Frequency = %d Hz\r\nUsage: hz  <Frequency in Hz>\r\n"};
constexpr RegisterText kLevelOffset{
    "ol",
    "",
    "OffSetOutLevel",
    "s2_01dBm",
    "Out Level Offset = %d * 0.1dBm\r\nUsage: ol <Output Level Offset in 0.1dBm>\r\n",
    "(short)s4_Temp1"};
constexpr RegisterText kLevelCalibration{
    "cal",
    "",
    "Cal",
    "s2_01dBm",
    "Out Level Calibration = %d * 0.1dBm\r\nUsage: cal <Output Level Calibration in 0.1dBm>\r\n",
    "(short)s4_Temp1"};
constexpr RegisterText kPe4302{"reg-4302",
                               "",
                               "Pe4302Reg",
                               "u1_Reg",
                               "PE4302 Register Value = %d * 0.1dBm\r\nUsage: reg-4302 <Value 0~63>\r\n",
                               "(unsigned char)s4_Temp1"};
constexpr RegisterText kAd5323{"reg-5323",
                               "",
                               "Ad5323Reg",
                               "u2_Reg",
                               "AD5323 Register Value = %d * 0.1dBm\r\nUsage: reg-5323 <Value(HEX)>\r\n",
                               "(unsigned short)s4_Temp1",
                               true};

uint32_t WriteRaw(CRfModule& module, uint32_t address, uint32_t data, uint32_t waitMs) {
    return ReportCall("Write(u4_Addr, u4_Data)", module.Write(address, data, waitMs));
}

uint32_t ReadRaw(CRfModule& module, uint32_t address, std::string_view format) {
    uint32_t value = 0;
    KVT_TRY(ReportCall("Read(u4_Addr, &u4_Data)", module.Read(Query(address), &value, 50)));
    Print(format, value);
    return KVT_OK;
}

template <class Module>
void AddUpConverterAccess(ConsoleCommands& commands, Module& module, uint32_t writeWaitMs) {
    const auto identify = [&module] {
        KVT_UpConverterID_u id{};
        KVT_TRY(ReportCall("GetID(&t_ID)", module.GetID(&id, Query(UpConvCommand::Id))));
        Print("ID = %02X.%02X.%02X.%02X \r\n", id.u1_Kind, id.u1_Byte2, id.u1_Byte1, id.u1_Byte0);
        return KVT_OK;
    };
    commands.insert(commands.end(), {Action("id", identify),
                                     WriteCommand("wr",
                                                  [=, &module](uint32_t address, uint32_t data) {
                                                      return WriteRaw(module, address, data, writeWaitMs);
                                                  }),
                                     HexCommand("rd", kAddressUsage, [&module](uint32_t address) {
                                         return ReadRaw(module, address, "Read = 0x%08X\r\n");
                                     })});
}

}  // namespace

uint32_t CRfAtten::CLI(const char* prefix) {
    using namespace AttenCommand;
    ModuleConsole console(*this, std::string(kTemperatureHelp) + kLevelHelp + kAttenuationHelp + kSwitchHelp);
    console.Reading(kTemperature, Temperature, &CRfAtten::GetTempe);
    console.Register(kSwitch, Switch, &CRfAtten::SetSwitch, &CRfAtten::GetSwitch);
    console.Register(kOutput, Output, &CRfAtten::SetOutput, &CRfAtten::GetOutput);
    console.Register(kFrequency, Frequency, &CRfAtten::SetFreq, &CRfAtten::GetFreq);
    console.Register({"cal", "c", "Cal", "s1_01dB", kLevelFormat}, Cal, &CRfAtten::SetCal, &CRfAtten::GetCal);
    console.Register({"dac", "d", "Dac", "u2_Dac", "\r\nATTN_DAC=%03d\r\n"}, Dac, &CRfAtten::SetDac,
                     &CRfAtten::GetDac);
    console.Stages("attn", "a", 0, FirstAttn, 150);
    console.Trigger("default", "", "SetDefault()", Default, 13'000);
    console.Trigger("go", "g", "SetGo()", Go, 150);
    console.Trigger("cd", "", "SetCd()", Cd, 500);
    return RunConsole(console.commands, Prompt(prefix, "Attenuator"));
}

uint32_t CRfAtten2::CLI(const char* prefix) {
    using namespace Atten2Command;
    ModuleConsole console(*this, std::string(kTemperatureHelp) + kLevelHelp + kGainHelp + kSwitchHelp);
    console.Reading(kTemperature, Temperature, &CRfAtten2::GetTempe);
    console.Register(kSwitch, Switch, &CRfAtten2::SetSwitch, &CRfAtten2::GetSwitch);
    console.Register(kOutput, Output, &CRfAtten2::SetOutput, &CRfAtten2::GetOutput);
    console.Register(kFrequency, Frequency, &CRfAtten2::SetFreq, &CRfAtten2::GetFreq);
    console.Register({"cal", "c", "Cal", "s4_01dB", kLevelFormat}, Cal, &CRfAtten2::SetCal,
                     &CRfAtten2::GetCal);
    console.Stages("gain", "g", 1, FirstGain, 100);
    console.Trigger("default", "", "SetDefault()", Default, 100);
    return RunConsole(console.commands, Prompt(prefix, "Attenuator"));
}

uint32_t CRfSkyBand::CLI(const char* prefix) {
    using namespace SkyBandCommand;
    ModuleConsole console(*this, kSkyBandHelp);
    console.Register(kFrequency, Frequency, &CRfSkyBand::SetFreq, &CRfSkyBand::GetFreq);
    console.Register({"band", "b", "BandCtrl", "u4_Band", "\r\n%d(1:S-Band, 0:L-Band)\r\n"}, Band,
                     &CRfSkyBand::SetBandCtrl, &CRfSkyBand::GetBandCtrl);
    console.Register({"levelsel", "l", "LevelSelector", "u4_LevelSel", "\r\n%d(0:Low, 1:High)\r\n"},
                     LevelSelector, &CRfSkyBand::SetLevelSelector, &CRfSkyBand::GetLevelSelector);
    console.Register({"attn1", "a1", "1Attn", "u4_attn", "\r\n%d(0:-0dB, 1:-0.5dB ...)\r\n"}, Attn1,
                     &CRfSkyBand::Set1Attn, &CRfSkyBand::Get1Attn);
    console.Register({"cal", "c", "Cal", "s2_SBandCal", kLevelFormat}, Cal, &CRfSkyBand::SetCal,
                     &CRfSkyBand::GetCal);
    console.Trigger("default", "", "SetDefault()", Default, 13'000);
    return RunConsole(console.commands, Prompt(prefix, "SkyBanduator"));
}

uint32_t CRfUpConv::CLI(const char* prefix) {
    using namespace UpConvCommand;
    ModuleConsole console(*this, kUpConverterHelp);
    AddUpConverterAccess(console.commands, *this, 100);
    console.Register(kHertz, Frequency, &CRfUpConv::SetFreq, &CRfUpConv::GetFreq);
    console.Register(kLevelOffset, LevelOffset, &CRfUpConv::SetOffSetOutLevel, &CRfUpConv::GetOffSetOutLevel);
    console.Register(kLevelCalibration, LevelCal, &CRfUpConv::SetCal, &CRfUpConv::GetCal);
    console.Register(kPe4302, Pe4302, &CRfUpConv::SetPe4302Reg, &CRfUpConv::GetPe4302Reg);
    console.Register(kAd5323, Ad5323, &CRfUpConv::SetAd5323Reg, &CRfUpConv::GetAd5323Reg);
    console.Trigger("default", "", "SetCalDefault()", CalDefault, 5'000);
    return RunConsole(console.commands, Prompt(prefix, "UpConverter"));
}

uint32_t CRfUpConv2::CLI(const char* line) {
    using namespace UpConv2Command;
    const auto setOffset = [](CRfUpConv2&, int16_t value, uint8_t command) {
        return SetOffSetOutLevel(value, command);
    };
    const auto writeDecimal = [this](Arguments& arguments) {
        const auto address = arguments.Hex();
        const auto data = arguments.Decimal();
        return data ? WriteRaw(*this, *address, *data, 50) : Usage("wrd", "<Address(HEX)> <Data>");
    };
    const auto readDecimal = [this](Arguments& arguments) {
        const auto address = arguments.Decimal();
        return address ? ReadRaw(*this, *address, "Read = %d\r\n") : Usage("rdd", kAddressUsage);
    };
    ModuleConsole console(*this, kUpConverterHelp);
    AddUpConverterAccess(console.commands, *this, 50);
    console.Register(kHertz, Frequency, &CRfUpConv2::SetFreq, &CRfUpConv2::GetFreq);
    console.Register(kLevelOffset, LevelOffset, setOffset, &CRfUpConv2::GetOffSetOutLevel);
    console.Register(kLevelCalibration, Cal, &CRfUpConv2::SetCal, &CRfUpConv2::GetCal);
    console.Register(kPe4302, Pe4302, &CRfUpConv2::SetPe4302Reg, &CRfUpConv2::GetPe4302Reg);
    console.Register(kAd5323, Ad5323, &CRfUpConv2::SetAd5323Reg, &CRfUpConv2::GetAd5323Reg);
    console.commands.insert(console.commands.end(),
                            {{"wrd", writeDecimal}, {"rdd", readDecimal}, Action("default", [this] {
                                 return ReportCall("SetCalDefault()", SetCalDefault(kModuleGo, CalDefault));
                             })});
    return RunCommand(console.commands, line);
}
