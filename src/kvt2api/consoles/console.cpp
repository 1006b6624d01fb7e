#include "kvt2api/consoles/console.h"

#include <algorithm>

#include "kvt2api/include/kvt_types.h"

namespace strevan {
namespace {

constexpr size_t kMaxLineLength = 100;

}  // namespace

uint32_t Report(uint32_t result) {
    if (result != KVT_OK) Print("Command Fail: ERROR = 0x%08X \r\n", result);
    return result;
}

std::optional<std::string> ReadLine(size_t maxLength) {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (line.ends_with('\r')) line.pop_back();
    return line.substr(0, maxLength);
}

ConsoleCommand TextCommand(std::string_view word, std::string text) {
    return {word, [text = std::move(text)](Arguments&) {
                Print("%s", text);
                return KVT_OK;
            }};
}

uint32_t RunCommand(const ConsoleCommands& commands, const std::string& line, std::string_view unknownText) {
    Arguments arguments(line);
    const auto command = std::ranges::find(commands, arguments.Word().value_or(""), &ConsoleCommand::word);
    if (command != commands.end()) return command->run(arguments);
    Print("%s", unknownText);
    return KVT_OK;
}

uint32_t RunConsole(const ConsoleCommands& commands, std::string_view prompt, const bool* leave) {
    uint32_t result = KVT_OK;
    while (true) {
        Print("%s>", prompt);
        const auto line = ReadLine(kMaxLineLength);
        if (!line || Arguments(*line).Word() == "..") return result;
        result = RunCommand(commands, *line);
        if (leave != nullptr && *leave) return result;
    }
}

}  // namespace strevan
