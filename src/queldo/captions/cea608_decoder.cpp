/*
 * Turns line-21 byte pairs into a running text per channel and a log row per picture. Input()
 * strips the parity bits and passes each pair to DecodePair(), which sorts it into null, XDS,
 * control code or characters. A control code selects the channel that later characters of its
 * field go to, so the order of the pairs matters. Apply() makes the edits to a text, with
 * MoveToRow() for row changes, and moves updateCount, by which a reader sees that something
 * changed. Meanwhile codeText_ gathers the log's names for all that was decoded.
 */
#include "queldo/captions/cea608_decoder.h"

#include <fmt/printf.h>

#include <utility>

#include "queldo/captions/caption_text.h"
#include "queldo/captions/character_sets.h"

namespace strevan {
namespace {

constexpr uint8_t kWithoutParity = 0x7F;
constexpr uint8_t kXdsEnd = 0x0F;
constexpr uint8_t kFirstControl = 0x10;
constexpr uint8_t kFirstCharacter = 0x20;
constexpr uint8_t kTransparentSpace = 0x39;
constexpr uint8_t kServiceMark = 0x2C;
constexpr uint8_t kSolidBlock = 0x7F;

// None is for codes that are only logged; they neither change the text nor make a channel active.
enum class Action { None, Append, Replace, Backspace, Erase, NewLine, RollUp, Row };

// What a control code is called in the log, and what it does to its channel.
struct Control {
    // Goes into a quoted log cell as it is, so double quotes in it must already be doubled.
    std::string label;
    Action action = Action::None;
    // The character, the number of rows, or the row.
    char16_t argument = 0;
};

// Indexed by the second byte less 0x20, so codes without an action must keep their place: 0x25 is
// <RU2>, 0x2D is <CR>.
const Control kMiscControls[] = {
    {"<RCL>"},
    {"<BS>", Action::Backspace},
    {"<AOF>"},
    {"<AON>"},
    {"<DER>", Action::Erase},
    {"<RU2>", Action::RollUp, 2},
    {"<RU3>", Action::RollUp, 3},
    {"<RU4>", Action::RollUp, 4},
    {"<FON>"},
    {"<RDC>"},
    {"<TR>", Action::Erase},
    {"<RTD>"},
    {"<EDM>", Action::Erase},
    {"<CR>", Action::NewLine},
    {"<ENM>", Action::Erase},
    {"<EOC>", Action::Erase},
};

constexpr std::string_view kTabsAndCharsets[] = {
    "",        "<TO1>",   "<TO2>",         "<TO3>",           "<STD>",     "<S.D.H>",
    "<D.S.1>", "<D.S.2>", "<CHN GB 2312>", "<KOR KS C 5601>", "<Loadable>"};
constexpr std::string_view kMidRowStyles[] = {"White", "Green",  "Blue",    "Cyan",
                                              "Red",   "Yellow", "Magenta", "Italics"};
constexpr std::string_view kPreambleStyles[] = {
    "White",   "Green",   "Blue",    "Cyan",     "Red",      "Yellow",   "Magenta",  "White Itlaics",
    "Ident 0", "Ident 4", "Ident 8", "Ident 12", "Ident 16", "Ident 20", "Ident 24", "Ident 28"};
// The first row of each group; bit 5 of the second byte selects the row after it.
constexpr int kPreambleRows[] = {11, 1, 3, 12, 14, 5, 7, 9};

std::string_view Underline(uint8_t code) {
    return (code & 1) != 0 ? " Underline" : "";
}

// For the pair 14 70 the group is 4, bit 5 is set and the style index is 8, which gives row 15 and
// "<Row15:Ident 0>".
Control PreambleAddress(int group, uint8_t code) {
    // Row 11 is the only one without a second row in its group.
    const int row = kPreambleRows[group] + (group != 0 ? code >> 5 & 1 : 0);
    return {fmt::sprintf("<Row%02d:%s%s>", row, kPreambleStyles[code >> 1 & 0x0F], Underline(code)),
            Action::Row, static_cast<char16_t>(row)};
}

Control MidRowCode(uint8_t code) {
    return {fmt::sprintf("<%s%s>", kMidRowStyles[code >> 1 & 7], Underline(code))};
}

Control SpecialCharacter(uint8_t code) {
    const char16_t character = Cea608Special(code);
    return {code == kTransparentSpace ? "<TS>" : CellText({&character, 1}), Action::Append, character};
}

// It takes the place of the character before it, which is sent for decoders without these sets.
Control ExtendedCharacter(bool secondSet, uint8_t code) {
    const char16_t character = Cea608Extended(secondSet, code);
    return {!secondSet && code == kServiceMark ? "<SM>" : CellText({&character, 1}), Action::Replace,
            character};
}

// `group` is the low three bits of the first byte.
std::optional<Control> LookUpControl(int group, uint8_t code) {
    // Comes first because preamble codes occur in every group. The next check keeps the index from
    // wrapping below zero.
    if (code >= 0x40) return PreambleAddress(group, code);
    if (code < 0x20) return std::nullopt;
    const size_t index = code - 0x20;
    switch (group) {
        case 1: return code < 0x30 ? MidRowCode(code) : SpecialCharacter(code);
        case 2:
        case 3: return ExtendedCharacter(group == 3, code);
        case 4:
        case 5:
            // Both groups share the table: CEA-608 uses 4 for these codes on field 1 and 5 on
            // field 2.
            if (index < std::size(kMiscControls)) return kMiscControls[index];
            break;
        case 7:
            if (index < std::size(kTabsAndCharsets)) return Control{std::string(kTabsAndCharsets[index])};
            break;
        default: break;
    }
    return std::nullopt;
}

// Another row begins a new line of the text, so that two rows do not run together.
void MoveToRow(Cea608Channel& channel, char16_t row) {
    // The new row is stored even when no line break follows, as when the text is empty.
    if (std::exchange(channel.row, static_cast<uint8_t>(row)) == row) return;
    if (channel.text.empty() || channel.text.ends_with(kLineBreak)) return;
    channel.text += kLineBreak;
    ++channel.updateCount;
}

void Apply(Cea608Channel& channel, Action action, char16_t argument) {
    switch (action) {
        case Action::None: return;
        // Returns past the count below: MoveToRow() counts for itself, and only when it adds a
        // line break.
        case Action::Row: return MoveToRow(channel, argument);
        case Action::Replace:
            // A line break is kept, since the character to be replaced would stand on the same
            // line.
            if (!channel.text.ends_with(kLineBreak)) Backspace(channel.text);
            [[fallthrough]];
        case Action::Append: channel.text += argument; break;
        case Action::Backspace: Backspace(channel.text); break;
        case Action::Erase: channel.text.clear(); break;
        case Action::NewLine: channel.text += kLineBreak; break;
        case Action::RollUp: channel.rollUpRows = static_cast<uint8_t>(argument); break;
    }
    ++channel.updateCount;
}

void TrimRollUp(Cea608Channel& channel) {
    const auto lineBreaks = std::ranges::count(channel.text, u'\n');
    // Keeps the newest rollUpRows finished lines and the one in progress: with 3 rows and 5 line
    // breaks, the first two lines go.
    if (lineBreaks > channel.rollUpRows) DropLines(channel.text, lineBreaks - channel.rollUpRows);
    LimitLength(channel.text);
}

std::string ChannelMark(int channel) {
    return fmt::sprintf("<CC#%d>", channel + 1);
}

}  // namespace

std::string Cea608Decoder::Input(ByteSpan triplets, uint64_t pts) {
    codeText_.clear();
    Bytes accepted;
    for (BitReader in(triplets); in.BytesLeft() >= CcTriplet::kSize;) {
        // Taken before the triplet is parsed, which moves the reader past these bytes.
        const ByteSpan bytes = in.Rest().first(CcTriplet::kSize);
        const CcTriplet triplet(in);
        if (!triplet.hasMarkers || !triplet.valid || !triplet.IsCea608()) continue;
        accepted.insert(accepted.end(), bytes.begin(), bytes.end());
        // The type serves as the index, which is in range only because other types were skipped
        // above.
        DecodePair(fields_[static_cast<size_t>(triplet.type)],
                   {static_cast<uint8_t>(triplet.data[0] & kWithoutParity),
                    static_cast<uint8_t>(triplet.data[1] & kWithoutParity)});
    }
    std::ranges::for_each(channels_, TrimRollUp);
    // Null pairs alone, or characters before a channel is chosen, make no row.
    if (codeText_.empty()) return {};
    return LogRowHead(pts, "CEA-608", "", accepted) + "\"\t" + codeText_ + "\"\t\t\r\n";
}

void Cea608Decoder::EndCaptions() {
    for (Cea608Channel& channel : channels_) {
        if (channel.text.empty() || channel.text.ends_with(kLineBreak)) continue;
        channel.text += kLineBreak;
        ++channel.updateCount;
    }
    // The channel stays chosen: its characters are those of the same service.
    for (Field& field : fields_) {
        // Resets the wait for a repeat and the XDS state, but not the two channel members.
        field = Field{.firstChannel = field.firstChannel, .channel = field.channel};
    }
}

void Cea608Decoder::DecodePair(Field& field, Pair pair) {
    if (pair.first == 0) {
        // One null pair is tolerated between a code and its copy; a second in a row ends the wait,
        // and the same code then counts as new.
        if (std::exchange(field.nullSinceControl, true)) field.awaitedRepeat = {};
        return;
    }
    field.nullSinceControl = false;
    // Any pair that is not null uses up the wait, so a copy counts only as the next such pair. The
    // empty value cannot match, as the first byte is not 0 here.
    const bool repeated = std::exchange(field.awaitedRepeat, {}) == pair;
    if (pair.first < kFirstControl) {
        // Every code but the end mark opens or continues a packet, whose characters must not reach
        // the captions.
        field.inXdsPacket = pair.first != kXdsEnd;
        codeText_ += fmt::sprintf("<XDS C:0x%X, T:0x%X>", pair.first, pair.second & 0x0F);
    } else if (pair.first < kFirstCharacter) {
        field.inXdsPacket = false;
        // A copy is not awaited again, so of three equal codes in a row the first and the third
        // take effect.
        if (!repeated) field.awaitedRepeat = pair;
        HandleControl(field, pair, repeated);
    } else if (field.channel && !field.inXdsPacket) {
        // Characters are dropped until a control code has named a channel.
        HandleBasicChars(*field.channel, pair);
    }
}

void Cea608Decoder::HandleControl(Field& field, Pair pair, bool repeated) {
    const int group = pair.first & 7;
    // Bit 3 of the first byte selects the second channel of the field: 1C on the second field
    // gives 2 + 1 = 3, which is CC4.
    const int channel = field.firstChannel + (pair.first >> 3 & 1);
    const std::optional<Control> control = LookUpControl(group, pair.second);
    // The attribute codes behind the character sets have no name here, but they do select their channel.
    if (control || (group == 7 && pair.second >> 4 == 2)) field.channel = channel;
    if (!control) return;
    // The copy is logged like the first but must not act, or one <CR> sent twice would make two
    // line breaks.
    if (!repeated) Apply(channels_[channel], control->action, control->argument);
    codeText_ += ChannelMark(channel) + control->label;
}

void Cea608Decoder::HandleBasicChars(int channel, Pair pair) {
    codeText_ += ChannelMark(channel);
    for (const uint8_t code : {pair.first, pair.second}) {
        // Skips the filler after a single character, such as a second byte of 0.
        if (code < kFirstCharacter) continue;
        const char16_t character = Cea608Basic(code);
        Apply(channels_[channel], Action::Append, character);
        // The space and the solid block get names only in the log; the text receives the
        // characters themselves.
        codeText_ += code == ' ' ? "(SP)" : code == kSolidBlock ? "(SB)" : CellText({&character, 1});
    }
}

}  // namespace strevan
