/*
 * Reads the text that describes the simulated boards, their carriers and PLPs, and turns it into
 * BoardDescription values or a list of faults. ConfiguredBoards finds the text through an
 * environment variable or takes a built-in one, and ParseAllBoards splits it into lines. Line cuts
 * a line into settings, and ParseLine adds the result to the last board or carrier, so the order
 * of lines matters. Faults are thrown as DescriptionError and gathered, so that one run can report
 * several. What needs more than one line, such as outputs that clash with inputs, is checked after
 * the last one.
 */
#include "software_board/board_description.h"

#include <fmt/printf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>

#include "common/transport_stream.h"
#include "common/value_names.h"
#include "platform/program_folder.h"

namespace strevan {
namespace {

constexpr char kVariable[] = "STREVAN_BOARD";
constexpr char kTestSignal[] = "test-signal";
constexpr char kDefaultBoard[] =
    "board type=7 input=test-signal\n"
    "carrier khz=521000 standard=8vsb stream=test-signal\n";

constexpr uint16_t kFirstReceiverType = 6;
constexpr size_t kSerialLength = 9;
// The serial number of a modulator has this many free characters, then digits up to kSerialLength.
constexpr size_t kSerialPrefixLength = 4;

// In the order of RfStandard.
constexpr ValueName kStandards[] = {{0, "8vsb"},   {1, "64qam"}, {2, "256qam"}, {3, "dvb-t"},
                                    {4, "dvb-t2"}, {5, "dvb-c"}, {6, "dvb-c2"}};
constexpr ValueName kTypes[] = {{0, "none"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"},
                                {5, "5"},    {6, "6"}, {7, "7"}, {8, "8"}};
constexpr ValueName kPresence[] = {{0, "none"}, {1, "fitted"}};
// ParseModules takes the second entry of this table, and of both attenuator tables, as its
// default, so "fitted" has to stay there.
constexpr ValueName kUpConverters[] = {{0, "none"}, {5, "fitted"}, {7, "with-level"}};
constexpr ValueName kAttenuators[] = {{0, "none"}, {1, "fitted"}, {3, "short-range"}, {4, "high-power"}};
constexpr ValueName kSecondAttenuators[] = {{0, "none"}, {9, "fitted"}};
constexpr ValueName kSpectra[] = {{0, "normal"}, {1, "inverted"}};
constexpr ValueName kProfiles[] = {{0, "base"}, {1, "lite"}};
// The numbers are in hertz, the names in megahertz.
constexpr ValueName kBandwidths[] = {
    {1'700'000, "1.7"}, {5'000'000, "5"}, {6'000'000, "6"}, {7'000'000, "7"}, {8'000'000, "8"}};
constexpr ValueName kConstellations[] = {{3, "qpsk"},    {7, "16qam"},   {8, "32qam"},    {9, "64qam"},
                                         {10, "128qam"}, {11, "256qam"}, {13, "1024qam"}, {15, "4096qam"}};
constexpr ValueName kFftModes[] = {{10, "1k"}, {11, "2k"}, {12, "4k"}, {13, "8k"}, {14, "16k"}, {15, "32k"}};
constexpr ValueName kCodeRates[] = {{1, "1/2"}, {2, "2/3"},  {3, "3/4"},  {4, "4/5"},  {5, "5/6"}, {7, "7/8"},
                                    {8, "8/9"}, {9, "9/10"}, {10, "1/3"}, {12, "2/5"}, {13, "3/5"}};
constexpr ValueName kTerrestrialGuards[] = {{1, "1/32"},  {2, "1/16"},   {3, "1/8"},   {4, "1/4"},
                                            {5, "1/128"}, {6, "19/128"}, {7, "19/256"}};
constexpr ValueName kCableGuards[] = {{0, "1/128"}, {1, "1/64"}};

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

template <class... Values>
[[noreturn]] void FailAt(int line, std::string_view format, const Values&... values) {
    // The message is formatted first and then inserted as a value, so a percent sign in a setting
    // is printed as it stands. ParseAllBoards reads the line number back from this prefix to sort
    // the faults, so its form must not change alone.
    throw DescriptionError(fmt::sprintf("line %d: %s", line, fmt::sprintf(format, values...)));
}

// A file that a board reads, and the line that names it.
struct FileRead {
    std::filesystem::path path;
    int line = 0;
};

bool IsBlank(char c) {
    // The cast is needed: isspace is undefined for negative values, which the bytes of UTF-8 text
    // can be where char is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One line: a keyword, then name=value settings. A value in quotes may hold blanks, and \" and \\ for a
// quote and a backslash. Each getter takes its setting away.
class Line {
public:
    // The files that the line names for reading join `reads`.
    Line(int number, std::string_view text, std::filesystem::path folder, std::vector<FileRead>& reads)
        : number_(number), folder_(std::move(folder)), text_(text), reads_(reads) {
        // Otherwise the mark would become part of the first keyword, and the fault would name a
        // word that looks right in an editor.
        if (number == 1 && text_.starts_with(kByteOrderMark)) {
            Fail("the file begins with a byte-order mark; save it as plain UTF-8 text without one");
        }
        if (!AtEnd()) keyword_ = Word();
        while (!keyword_.empty() && !AtEnd()) {
            std::string name;
            while (at_ < text_.size() && text_[at_] != '=' && !IsBlank(text_[at_]))
                name += text_[at_++];
            // The test also steps over the equals sign, so what follows looks at the first
            // character of the value. "khz= 5" and "khz =5" both fail here, while a value of two
            // quotes passes as an empty one.
            if (at_ == text_.size() || text_[at_] != '=' || ++at_ == text_.size() || IsBlank(text_[at_])) {
                Fail("\"%s\" has no value", name);
            }
            const std::string value = text_[at_] == '"' ? Quoted(name) : Word();
            if (!settings_.emplace(name, value).second) Fail("\"%s\" is given twice", name);
        }
    }

    template <class... Values>
    [[noreturn]] void Fail(std::string_view format, const Values&... values) const {
        FailAt(number_, format, values...);
    }

    int Number() const { return number_; }

    const std::string& Keyword() const { return keyword_; }

    // Has to be asked before the getter of that setting, which takes it away.
    void Require(const std::string& name) const {
        if (!settings_.contains(name)) Fail("\"%s\" is missing", name);
    }

    // Comes after all getters: what is still there is a setting that none of them knew or that
    // does not apply. With several, the alphabetically first is named.
    void RefuseTheRest() const {
        if (!settings_.empty()) Fail("a %s has no setting \"%s\"", keyword_, settings_.begin()->first);
    }

    std::optional<std::string> Text(const std::string& name) {
        auto setting = settings_.extract(name);
        return setting ? std::optional(setting.mapped()) : std::nullopt;
    }

    // Without the setting the target keeps its default. The limits apply to the number as written,
    // before `unit`: khz=521000 is checked as 521000 and stored as 521000000.
    template <class T>
    void Number(const std::string& name, double min, double max, T& target, double unit = 1) {
        const auto text = Text(name);
        if (!text) return;
        double value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        // The string ends in a null, so anything else at `end` is text after the number, as in
        // "12abc". The range is tested in this negated form because from_chars also accepts "nan",
        // which fails every comparison.
        if (error != std::errc() || *end != '\0' || !(value >= min && value <= max)) {
            Fail("\"%s\" must be a number from %.0f to %.0f", name, min, max);
        }
        // A product such as 474166.667 * 1000 may come out just below the whole number, and a
        // plain cast would then lose one.
        target = static_cast<T>(std::is_integral_v<T> ? std::round(value * unit) : value * unit);
    }

    template <class T>
    void Choice(const std::string& name, ValueNames choices, T& target) {
        const auto text = Text(name);
        if (!text) return;
        std::string known;
        for (const ValueName& choice : choices) {
            if (choice.name == *text) {
                target = static_cast<T>(choice.first);
                return;
            }
            // Gathers the names passed so far; once none has matched, that is the full list for
            // the message.
            known += fmt::sprintf("%s%s", known.empty() ? "" : ", ", choice.name);
        }
        Fail("\"%s\" must be one of %s", name, known);
    }

    std::filesystem::path Output(const std::string& name) {
        const auto text = Text(name);
        if (!text) return {};
        // A relative name starts from the folder of the description; an absolute one replaces it.
        std::filesystem::path path = folder_ / *text;
        std::error_code error;
        if (!is_directory(path.parent_path(), error)) Fail("the folder of %s does not exist", path.string());
        if (is_directory(path, error)) Fail("%s is a folder, not a file", path.string());
        return path;
    }

    StreamFile Stream(const std::string& name) {
        StreamFile stream;
        const auto text = Text(name);
        if (!text) return stream;
        // Read only when there is a stream, so a rate without one is left over and RefuseTheRest
        // reports it.
        Number("rate", 1'000, 216'000'000, stream.bitRate);
        // A board without its test signal is still of use: that input is silent.
        stream.path = *text == kTestSignal ? TestSignalPath() : folder_ / *text;
        // Whether it can be read is known once no output can be the reason why not.
        if (*text != kTestSignal) reads_.push_back({stream.path, number_});
        return stream;
    }

private:
    // Past the blanks; a comment ends the line.
    bool AtEnd() {
        // A carriage return counts as a blank, so lines that end in CR LF read the same.
        while (at_ < text_.size() && IsBlank(text_[at_]))
            ++at_;
        return at_ == text_.size() || text_[at_] == '#';
    }

    // Ends only at a blank: a # inside a word belongs to it, and starts a comment only where a
    // word could start.
    std::string Word() {
        const size_t start = at_;
        while (at_ < text_.size() && !IsBlank(text_[at_]))
            ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    std::string Quoted(const std::string& name) {
        std::string value;
        for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
            if (text_[at_] == '\\' && at_ + 1 < text_.size() &&
                (text_[at_ + 1] == '"' || text_[at_ + 1] == '\\')) {
                ++at_;
            }
            value += text_[at_];
        }
        if (at_ == text_.size()) Fail("the quote that opens the value of \"%s\" is not closed", name);
        if (++at_ < text_.size() && !IsBlank(text_[at_]) && text_[at_] != '#') {
            Fail("the value of \"%s\" goes on after its closing quote", name);
        }
        return value;
    }

    int number_;
    std::filesystem::path folder_;
    // Refers to the caller's text, which must not change or go away while the line is parsed.
    std::string_view text_;
    size_t at_ = 0;
    std::string keyword_;
    std::map<std::string, std::string> settings_;
    std::vector<FileRead>& reads_;
};

void ParseModules(Line& line, BoardDescription& board) {
    const bool first = board.type == 1;
    const ValueNames attenuators = first ? ValueNames(kAttenuators) : kSecondAttenuators;
    // The defaults go in first, and Choice overwrites them only if the line has the setting.
    board.upConverterKind = kUpConverters[1].first;
    board.attenuatorKind = attenuators[1].first;
    line.Choice("upconverter", kUpConverters, board.upConverterKind);
    line.Choice("attenuator", attenuators, board.attenuatorKind);
    // On other types the setting is not taken, and so RefuseTheRest rejects it.
    if (first) line.Choice("skyband", kPresence, board.hasSkyBand);
}

BoardDescription ParseBoard(Line& line, size_t position) {
    BoardDescription board;
    line.Require("type");
    line.Choice("type", kTypes, board.type);
    line.Number("revision", 0, 255, board.revision);
    line.Choice("frontend", kPresence, board.hasFrontEnd);
    // Whatever the line says, a type below kFirstReceiverType ends up without a front end, and
    // ParseLine then refuses carriers for it.
    board.hasFrontEnd &= board.type >= kFirstReceiverType;
    board.input = line.Stream("input");
    board.output = line.Output("output");

    const bool modulator = board.type <= kLastModulatorType;
    if (modulator) ParseModules(line, board);
    // The third board gets SOFT00003 as a modulator and SOFTWARE3 as a receiver. The remainder
    // keeps the latter at nine characters: the tenth board is SOFTWARE0.
    board.serial =
        line.Text("serial").value_or(fmt::sprintf(modulator ? "SOFT%05d" : "SOFTWARE%d", position % 10));
    if (board.serial.size() > kSerialLength) line.Fail("a serial number has at most 9 characters");
    // Checked for default and given serials alike. The length comes first; then all from the fifth
    // character on must be digits.
    if (modulator &&
        (board.serial.size() != kSerialLength ||
         board.serial.find_first_not_of("0123456789", kSerialPrefixLength) != std::string::npos)) {
        line.Fail("a modulator's serial number is four characters and five digits");
    }
    return board;
}

bool HasPlps(RfStandard standard) {
    return standard == RfStandard::DvbT2 || standard == RfStandard::DvbC2;
}

CarrierDescription ParseCarrier(Line& line, const BoardDescription& board) {
    CarrierDescription carrier{.line = line.Number()};
    line.Require("khz");
    line.Require("standard");
    line.Number("khz", 40'000, 1'002'000, carrier.hz, 1000);
    // The standard has to be known before the stream is required and before the guard intervals
    // are chosen.
    line.Choice("standard", kStandards, carrier.standard);
    // Without a stream a receiver would lock and deliver nothing; PLPs may follow to give one.
    if (!HasPlps(carrier.standard)) line.Require("stream");
    // Compared in hertz after scaling, so two spellings of one frequency count as the same
    // carrier.
    const auto same = std::ranges::find(board.carriers, carrier.hz, &CarrierDescription::hz);
    if (same != board.carriers.end()) {
        line.Fail("line %d has a carrier on %d kHz already", same->line, carrier.hz / 1000);
    }
    line.Number("snr", 0, 60, carrier.snrDb);
    line.Number("level", -100, 10, carrier.levelDbm);
    line.Choice("spectrum", kSpectra, carrier.inverted);
    line.Choice("bandwidth", kBandwidths, carrier.bandwidthHz);
    line.Number("ksps", 1'000, 7'420, carrier.symbolRate, 1000);
    line.Choice("profile", kProfiles, carrier.liteProfile);
    line.Choice("constellation", kConstellations, carrier.constellation);
    line.Choice("fft", kFftModes, carrier.fftMode);
    line.Choice("coderate", kCodeRates, carrier.codeRate);
    line.Choice("guard",
                carrier.standard == RfStandard::DvbC2 ? ValueNames(kCableGuards) : kTerrestrialGuards,
                carrier.guardInterval);
    // Added even when no stream was given. An entry with an empty path is a placeholder, which
    // AddPlp removes and CheckLastCarrier reports; thanks to it `plps` is never empty and front()
    // can be used.
    carrier.plps.push_back({.stream = line.Stream("stream")});
    return carrier;
}

void AddPlp(Line& line, CarrierDescription& carrier) {
    if (!HasPlps(carrier.standard)) line.Fail("only dvb-t2 and dvb-c2 carriers have PLPs");
    PlpDescription plp;
    line.Require("id");
    line.Require("stream");
    line.Number("id", 0, 255, plp.id);
    // For DVB-T2 the setting is not taken, so a slice there is refused as unknown.
    if (carrier.standard == RfStandard::DvbC2) line.Number("slice", 0, 255, plp.dataSlice);
    plp.stream = line.Stream("stream");

    // Drops the placeholder. This comes after the getters, which may throw, so a faulty line does
    // not leave the list empty. If the carrier named a stream itself, that one stays as its first
    // PLP, and its id counts in the check for duplicates.
    if (carrier.plps.front().stream.path.empty()) carrier.plps.clear();
    if (std::ranges::count(carrier.plps, plp.id, &PlpDescription::id) != 0)
        line.Fail("PLP %d is given twice", plp.id);
    carrier.plps.push_back(plp);
}

// Once its PLPs have been read.
void CheckLastCarrier(const std::vector<BoardDescription>& boards) {
    if (boards.empty() || boards.back().carriers.empty()) return;
    const CarrierDescription& carrier = boards.back().carriers.back();
    if (carrier.plps.front().stream.path.empty()) {
        // Found only at a later line or at the end of the text, so the fault names the carrier's
        // own line.
        FailAt(carrier.line, "a %s carrier needs a stream, or a plp after it",
               kStandards[static_cast<size_t>(carrier.standard)].name);
    }
}

// By any of its names, also where it does not exist yet.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // Sees through links, but gives false with an error unless the files exist. Then the paths are
    // compared instead, resolved as far as they exist.
    if (equivalent(a, b, error)) return true;
    const std::filesystem::path first = weakly_canonical(a, error);
    return !error && first == weakly_canonical(b, error) && !error;
}

// An output is emptied when the board starts, so it must be none of the files that are read: not by any
// name, nor through a link; and two boards cannot write one file.
void CheckOutputs(const std::vector<BoardDescription>& boards, const std::vector<FileRead>& reads) {
    for (auto board = boards.begin(); board != boards.end(); ++board) {
        if (board->output.empty()) continue;
        // Looks only at earlier boards, so each pair is compared once and the later board gets the
        // fault.
        for (auto other = boards.begin(); other != board; ++other) {
            if (other->output.empty() || !IsSameFile(board->output, other->output)) continue;
            FailAt(board->line, "line %d has the output %s already", other->line, other->output.string());
        }
        for (const FileRead& read : reads) {
            if (!IsSameFile(board->output, read.path)) continue;
            // Shows the other path only when the same file goes by two names.
            const std::string other =
                read.path == board->output ? "" : fmt::sprintf(" (%s)", read.path.string());
            if (read.line == 0) {
                FailAt(board->line, "the output %s is a file that a board reads%s", board->output.string(),
                       other);
            }
            FailAt(board->line, "the output %s is a file that line %d reads%s", board->output.string(),
                   read.line, other);
        }
    }
}

void CheckReads(const std::vector<FileRead>& reads) {
    for (const FileRead& read : reads) {
        std::error_code error;
        // There is no line to blame for these, so whether they can be read is not asked here.
        if (read.line == 0) continue;
        if (!is_regular_file(read.path, error) || !std::ifstream(read.path)) {
            FailAt(read.line, "cannot read %s", read.path.string());
        }
        if (file_size(read.path, error) < kPacketSize)
            FailAt(read.line, "%s holds less than one packet", read.path.string());
    }
}

// What a faulty line leaves out: after a board that could not be read, its carriers and PLPs, which would
// each be a fault of their own; after such a carrier, its PLPs.
enum class Skip : uint8_t { Nothing, Carriers, Plps };

// For a line that could not even be split into settings, where ParseLine has no chance to set the
// skip itself.
Skip SkipAfter(std::string_view keyword) {
    if (keyword == "board") return Skip::Carriers;
    return keyword == "carrier" ? Skip::Plps : Skip::Nothing;
}

std::string_view FirstWord(std::string_view text) {
    // A line of blanks gives npos, which is cut to the size and yields an empty word.
    const size_t start = std::min(text.find_first_not_of(" \t\r"), text.size());
    return text.substr(start, text.find_first_of(" \t\r", start) - start);
}

// Reads one line into `boards`; throws its fault.
void ParseLine(Line& line, std::vector<BoardDescription>& boards, Skip& skip) {
    const std::string& keyword = line.Keyword();
    if (keyword == "board") {
        // Set before parsing, so that it stays in force if the line throws; only a line read to
        // its end gets to the reset at the bottom. After a faulty board its carriers and PLPs are
        // passed over until the next good board.
        skip = Skip::Carriers;
        BoardDescription board = ParseBoard(line, boards.size() + 1);
        board.line = line.Number();
        // Unknown settings are refused before the board is added, so a faulty one never gets into
        // the list.
        line.RefuseTheRest();
        boards.push_back(std::move(board));
    } else if (keyword == "carrier") {
        // Says nothing, as the fault of the board has been noted already.
        if (skip == Skip::Carriers) return;
        skip = Skip::Plps;
        if (boards.empty() || !boards.back().hasFrontEnd) line.Fail("a carrier must follow a receiver board");
        CarrierDescription carrier = ParseCarrier(line, boards.back());
        line.RefuseTheRest();
        boards.back().carriers.push_back(std::move(carrier));
    } else if (keyword == "plp") {
        if (skip != Skip::Nothing) return;
        if (boards.empty() || boards.back().carriers.empty()) line.Fail("a plp must follow a carrier");
        AddPlp(line, boards.back().carriers.back());
        line.RefuseTheRest();
        return;
    } else if (keyword.empty()) {
        // Blank lines and comments leave the skip as it was, so they may stand between a faulty
        // board and its carriers.
        return;
    } else {
        line.Fail("\"%s\" is not board, carrier or plp", keyword);
    }
    skip = Skip::Nothing;
}

// With the boards of type none. `read` are further files that an output must not overwrite. Every fault is
// named, one a line, and thrown together.
std::vector<BoardDescription> ParseAllBoards(const std::string& text, const std::filesystem::path& folder,
                                             const std::vector<std::filesystem::path>& read = {}) {
    std::vector<BoardDescription> boards;
    std::vector<FileRead> reads;
    std::vector<std::string> faults;
    // Runs a step and turns its fault into an entry of the list, so that reading can go on with
    // the next line.
    const auto noting = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const DescriptionError& fault) {
            // A carrier is looked at again where the one after it was faulty.
            if (std::ranges::find(faults, fault.what()) == faults.end()) faults.emplace_back(fault.what());
        }
    };
    std::istringstream in(text);
    int number = 0;
    Skip skip = Skip::Nothing;
    for (std::string content; std::getline(in, content);) {
        std::optional<Line> line;
        // The number goes up before the constructor can throw, so the count stays right after a
        // faulty line.
        noting([&] { line.emplace(++number, content, folder, reads); });
        if (!line) {
            skip = SkipAfter(FirstWord(content));
            continue;
        }
        // A carrier is whole once its PLPs have been read.
        if (line->Keyword() == "board" || (line->Keyword() == "carrier" && skip != Skip::Carriers))
            noting([&] { CheckLastCarrier(boards); });
        noting([&] { ParseLine(*line, boards, skip); });
    }
    // No further line closes the last carrier of the text, so it is checked here.
    noting([&] { CheckLastCarrier(boards); });
    for (const std::filesystem::path& file : read) {
        reads.push_back({file});
    }
    reads.push_back({TestSignalPath()});
    noting([&] { CheckOutputs(boards, reads); });
    for (const FileRead& file : reads) {
        // Checked one by one, because CheckReads throws at the first fault and would hide those of
        // the files after it.
        noting([&] { CheckReads({file}); });
    }
    if (faults.empty()) return boards;
    // In the order of the lines: a carrier's fault is found only after its PLPs.
    const auto lineOf = [](const std::string& fault) {
        int number = 0;
        std::from_chars(fault.data() + std::strlen("line "), fault.data() + fault.size(), number);
        return number;
    };
    std::ranges::stable_sort(faults, {}, lineOf);
    std::string all = faults.front();
    for (size_t index = 1; index < faults.size(); ++index) {
        all += "\n" + faults[index];
    }
    throw DescriptionError(all);
}

bool IsSupported(const BoardDescription& board) {
    // Type 0 stands for no board, and numbers between the last modulator and the first receiver
    // are not simulated.
    return board.type != 0 && (board.type <= kLastModulatorType || board.type >= kFirstReceiverType);
}

std::string WhyNoBoardIsUsable(const std::string& text, const std::vector<BoardDescription>& boards) {
    // The result continues a sentence that begins with the file name. Those that start with a
    // comma join it directly, and for the others ConfiguredBoards adds a blank. An empty result
    // means that at least one board can be used.
    if (std::ranges::any_of(boards, IsSupported)) return {};
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "is empty";
    if (boards.empty()) return "holds only comments";
    const BoardDescription& first = boards.front();
    if (first.type == 0) return fmt::sprintf(", line %d: the board is type=none", first.line);
    return fmt::sprintf(", line %d: board type %d is not supported", first.line, first.type);
}

}  // namespace

std::vector<BoardDescription> ParseBoards(const std::string& text, const std::filesystem::path& folder) {
    std::vector<BoardDescription> boards = ParseAllBoards(text, folder);
    // Boards of type none are dropped only after parsing, so they still count in the position that
    // default serials are made from.
    std::erase_if(boards, [](const BoardDescription& board) { return board.type == 0; });
    return boards;
}

std::vector<BoardDescription> ConfiguredBoards(std::string* note) {
    const char* name = std::getenv(kVariable);
    // An empty variable counts as unset. The built-in text names no files, so it needs no folder.
    if (name == nullptr || *name == '\0') return ParseBoards(kDefaultBoard, {});

    std::ifstream file(name);
    std::ostringstream text;
    file >> text.rdbuf();
    std::error_code error;
    // Opening a folder can succeed on some platforms, so that is asked separately. An empty file
    // gets past this and is reported through `note`.
    if (!file.is_open() || std::filesystem::is_directory(name, error)) {
        throw DescriptionError(fmt::sprintf("%s: cannot read %s", kVariable, name));
    }
    std::vector<BoardDescription> boards;
    try {
        // The description is passed as a file that is read, so that no output can overwrite it.
        // Relative names in it start from its own folder, not from the working directory.
        boards = ParseAllBoards(text.str(), std::filesystem::absolute(name).parent_path(), {name});
    } catch (const DescriptionError& fault) {
        // Each fault names the file.
        std::string named;
        std::istringstream faults(fault.what());
        for (std::string one; std::getline(faults, one);) {
            named += fmt::sprintf("%s%s, %s", named.empty() ? "" : "\n", name, one);
        }
        throw DescriptionError(named);
    }
    // Asked before the boards of type none are removed, as the message may have to name the line
    // of one.
    const std::string why = WhyNoBoardIsUsable(text.str(), boards);
    if (note != nullptr && !why.empty())
        *note = fmt::sprintf("%s%s%s", name, why.starts_with(',') ? "" : " ", why);
    std::erase_if(boards, [](const BoardDescription& board) { return board.type == 0; });
    return boards;
}

}  // namespace strevan
