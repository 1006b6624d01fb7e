/*
 * Runs through one service block code by code, applying commands to the windows of the service and
 * gathering two texts: the names of the codes for the log and the characters for the current
 * window. Characters wait in `text_` and are merged when another window becomes current or the
 * block ends. Commands that edit, clear or move the pen therefore have to consider both the
 * waiting text and the text already in the window. Windows and the current window outlast the
 * block, while the interpreter itself does not.
 */
#include "queldo/captions/cea708_interpreter.h"

#include <fmt/printf.h>

#include "common/value_names.h"
#include "queldo/captions/caption_text.h"
#include "queldo/captions/cea708_command_text.h"
#include "queldo/captions/character_sets.h"

namespace strevan {
namespace {

// CEA-708, 7.1.4 and 7.1.5.
enum Code : uint8_t {
    kNul = 0x00,
    // Only closes a segment of text: it adds no line break.
    kEtx = 0x03,
    kBs = 0x08,
    kFf = 0x0C,
    kCr = 0x0D,
    kHcr = 0x0E,
    kExt1 = 0x10,
    kP16 = 0x18,
    kFirstG0 = 0x20,
    kCw0 = 0x80,
    kClw = 0x88,
    kDlw = 0x8C,
    kRst = 0x8F,
    kSpa = 0x90,
    kSpc = 0x91,
    kSpl = 0x92,
    kSwa = 0x97,
    kDf0 = 0x98,
    kFirstG1 = 0xA0,
};

struct CodeRange {
    uint8_t first;
    uint8_t last;
    uint8_t parameterCount;
};

// Codes outside these ranges take no parameters. A wrong count here would make the parameters of a
// command be read as characters or commands.
constexpr CodeRange kParameterCounts[] = {{0x10, 0x17, 1}, {0x18, 0x1F, 2}, {0x88, 0x8D, 1}, {kSpa, kSpa, 2},
                                          {kSpc, kSpc, 3}, {kSpl, kSpl, 2}, {kSwa, kSwa, 4}, {kDf0, 0x9F, 6}};
// C2 and C3, behind EXT1. None of them has a meaning yet.
constexpr CodeRange kExtendedParameterCounts[] = {
    {0x08, 0x0F, 1}, {0x10, 0x17, 2}, {0x18, 0x1F, 3}, {0x80, 0x87, 4}, {0x88, 0x8F, 5}};
constexpr uint8_t kFirstVariableLengthCode = 0x90;

// A command with one parameter shows it.
constexpr ValueName kCommandLabels[] = {
    {kNul, "<NULL> "},       {kEtx, "<ETX> "},        {kBs, "<BS> "},          {kFf, "<FF> "},
    {kCr, "<CR> "},          {kHcr, "<HCR> "},        {kExt1, "<EXT1> "},      {kClw, "<CLW 0x%02X> "},
    {0x89, "<DSW 0x%2X> "},  {0x8A, "<HDW 0x%02X> "}, {0x8B, "<TGW 0x%02X> "}, {kDlw, "<DLW 0x%02X> "},
    {0x8D, "<DLY 0x%02X> "}, {0x8E, "<DLC> "},        {kRst, "<RST> "}};
constexpr ValueName kG2Labels[] = {{0x20, "(TSP)"}, {0x21, "(NBTSP)"}, {0x30, "(BLK)"}};

size_t ParameterCount(std::span<const CodeRange> ranges, uint8_t code) {
    for (const CodeRange& range : ranges) {
        if (range.first <= code && code <= range.last) return range.parameterCount;
    }
    return 0;
}

// True for 0x00 to 0x1F and 0x80 to 0x9F: 0x97 & 0x7F is 0x17, a command, while 0xA0 & 0x7F is
// 0x20, a character.
bool IsCommand(uint8_t code) {
    return (code & 0x7F) < kFirstG0;
}

class Interpreter {
public:
    Interpreter(ByteSpan block, Cea708Service& service, bool koreanCode)
        : in_(block), service_(service), koreanCode_(koreanCode) {}

    std::optional<ServiceBlockTexts> Run() {
        while (in_.HasMore()) {
            const auto code = in_.Read<uint8_t>();
            const ByteSpan parameters = in_.ReadBytes(ParameterCount(kParameterCounts, code));
            // Checked before the command is carried out, so that one with missing parameters
            // changes nothing.
            if (in_.Overrun()) break;
            if (IsCommand(code)) {
                HandleCommand(code, parameters);
            } else if (code < kFirstG1) {
                Write(Cea708G0(code));
            } else {
                // Cea708G1 gives 0 for 0xA0, and the label makes Write add a space instead.
                Write(Cea708G1(code), code == kFirstG1 ? "(NBS)" : "");
            }
        }
        // Checked again because HandleExtended reads on in the block, behind the parameters that
        // the loop has checked.
        if (in_.Overrun()) return std::nullopt;
        if (changed_) ++service_.updateCount;
        // The merge has to come before `text_` is moved into the result. Without a current window
        // the text reaches the log but no window.
        if (Cea708Window* window = Current()) window->MergeText(text_);
        return ServiceBlockTexts{std::move(codeText_), std::move(text_)};
    }

private:
    Cea708Window* Current() {
        return service_.currentWindow ? &service_.windows[*service_.currentWindow] : nullptr;
    }

    // The codes that have a label in place of a character are spaces of some kind, and the solid block.
    void Write(char16_t character, std::string_view label = {}) {
        // Set even for a code without a character, which adds nothing to either text.
        changed_ = true;
        if (!label.empty()) {
            text_ += u' ';
            codeText_ += label;
        } else if (character != 0) {
            text_ += character;
            codeText_ += CellText({&character, 1});
        }
    }

    void HandleCommand(uint8_t code, ByteSpan parameters) {
        using namespace Cea708CommandText;
        // A reader of its own over the parameters. Peeking leaves it at the first byte, where the
        // Read of a record has to begin.
        BitReader in(parameters);
        const auto first = static_cast<uint8_t>(in.PeekBits(8));
        codeText_ += fmt::sprintf(NameOf(kCommandLabels, code), first);
        switch (code) {
            case kCr:
            case kBs:
            case kFf: return EditText(code);
            case kExt1: return HandleExtended(first);
            case kP16: return Write(Cea708P16(in.Read<uint16_t>(), koreanCode_));
            case kClw: return ClearWindows(first, false);
            case kDlw: return ClearWindows(first, true);
            // ClearWindows drops the waiting text when it comes to the current window, so without
            // one the text has to be cleared here. The bitmap 0xFF covers all eight windows.
            case kRst: text_.clear(); return ClearWindows(0xFF, true);
            case kSpa: return SetAttributes(&Cea708Window::penAttributes, in, FormatPenAttributes);
            case kSpc: return SetAttributes(&Cea708Window::penColor, in, FormatPenColor);
            case kSpl: return SetPenLocation(in);
            case kSwa: return SetAttributes(&Cea708Window::attributes, in, FormatWindowAttributes);
            default: break;
        }
        // The low codes of a group count windows: 0x9A defines window 2 and 0x82 makes it current.
        // Codes such as 0x89 or 0x8D match neither branch and leave just their label.
        if (code >= kDf0) {
            DefineWindow(code - kDf0, parameters);
        } else if (code >= kCw0 && code < kClw) {
            SetCurrentWindow(code - kCw0);
            codeText_ += fmt::sprintf("<CW%d> ", code - kCw0);
        }
    }

    void EditText(uint8_t code) {
        changed_ = true;
        Cea708Window* window = Current();
        if (code == kBs) {
            // The waiting text is the newer one, so the window's own text is shortened only when
            // nothing waits.
            Backspace(text_.empty() && window != nullptr ? window->text : text_);
        } else if (code == kFf) {
            // Both texts go, or characters written before the form feed would be merged after it.
            text_.clear();
            if (window != nullptr) window->text.clear();
        } else {
            text_ += kLineBreak;
        }
    }

    // `code` is the byte behind EXT1, which the parameter table has already read. Anything more is
    // taken from `in_`, the block itself.
    void HandleExtended(uint8_t code) {
        if (code >= kFirstG1) {
            changed_ = true;
            text_ += u"[CC]";
            codeText_ += "(ICON)";
        } else if (!IsCommand(code)) {
            Write(Cea708G2(code), NameOf(kG2Labels, code));
        } else if (code >= kFirstVariableLengthCode) {
            // The low five bits of the next byte give the length: 0x43 skips three bytes.
            in_.SkipBits(3);
            in_.SkipBytes(in_.ReadBits(5));
        } else {
            in_.SkipBytes(ParameterCount(kExtendedParameterCounts, code));
        }
    }

    template <class Record>
    void SetAttributes(Record Cea708Window::*member, BitReader& in, std::string (*format)(const Record&)) {
        // Without a current window the attributes have nowhere to go and are left out of the log.
        // Storing them does not set `changed_`, so they do not move the update count on their own.
        if (Cea708Window* window = Current()) codeText_ += format(window->*member = Record::Read(in));
    }

    // A pen moved to another row begins a new line of the text, so that two rows do not run together.
    void SetPenLocation(BitReader& in) {
        Cea708Window* window = Current();
        if (window == nullptr) return;
        const PenLocation location = PenLocation::Read(in);
        // The end of what the viewer has so far: the waiting text, or the window's if nothing
        // waits. If the window ends in "AB" and the pen goes from row 2 to row 3, the break is put
        // into `text_` and merged behind "AB". A text that already ends in a break gets no second
        // one.
        const std::u16string_view before = text_.empty() ? std::u16string_view(window->text) : text_;
        if (location.penRow != window->penLocation.penRow && !before.empty() &&
            !before.ends_with(kLineBreak)) {
            text_ += kLineBreak;
            changed_ = true;
        }
        window->penLocation = location;
        codeText_ += Cea708CommandText::FormatPenLocation(location);
    }

    void SetCurrentWindow(size_t number) {
        if (service_.currentWindow && service_.currentWindow != number) {
            // Has to run while `currentWindow` still names the old window, which the waiting text
            // belongs to. Choosing the same window again leaves the text waiting, and text written
            // without a current window goes to the one chosen next.
            Current()->MergeText(text_);
            text_.clear();
            changed_ = true;
        }
        service_.currentWindow = number;
        service_.windows[number].defined = true;
    }

    void DefineWindow(size_t number, ByteSpan parameters) {
        Cea708Window& window = service_.windows[number];
        // A repeat with the same parameters keeps the text on screen. Deleting a window empties
        // `defineParams`, so the next definition, with its six bytes, counts as new.
        if (!std::ranges::equal(parameters, window.defineParams)) {
            BitReader in(parameters);
            window.definition = WindowDefinition::Read(in);
            window.defineParams.assign(parameters.begin(), parameters.end());
            window.text.clear();
            changed_ = true;
        }
        SetCurrentWindow(number);
        codeText_ += Cea708CommandText::FormatDefineWindow(number, window.definition);
    }

    void ClearWindows(uint8_t bitmap, bool remove) {
        for (size_t number = 0; number < service_.windows.size(); ++number) {
            // Bit n stands for window n: 0x05 selects windows 0 and 2.
            if ((bitmap >> number & 1) == 0) continue;
            changed_ = true;
            service_.windows[number].text.clear();
            if (remove) service_.windows[number] = {};
            // An empty `currentWindow` is unequal to each number, so the waiting text stays when
            // no window is current.
            if (service_.currentWindow != number) continue;
            text_.clear();
            if (remove) service_.currentWindow.reset();
        }
    }

    BitReader in_;
    Cea708Service& service_;
    const bool koreanCode_;
    bool changed_ = false;
    std::string codeText_;
    // Not yet merged into the current window.
    std::u16string text_;
};

}  // namespace

// Each call starts with an empty waiting text; what lasts from block to block is held in
// `service`.
std::optional<ServiceBlockTexts> DecodeServiceBlock(ByteSpan block, Cea708Service& service, bool koreanCode) {
    return Interpreter(block, service, koreanCode).Run();
}

}  // namespace strevan
