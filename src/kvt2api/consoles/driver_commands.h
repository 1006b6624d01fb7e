// The commands and messages from which the consoles of the chips, memories and modules are made.
#pragma once

#include <filesystem>
#include <source_location>

#include "kvt2api/consoles/console.h"
#include "kvt2api/driver/result.h"

namespace strevan {

// Both print nothing for 0, and return the code.
inline uint32_t ReportCall(std::string_view call, uint32_t result,
                           std::source_location where = std::source_location::current()) {
    if (result == KVT_OK) return result;
    Print("ERROR:%s, @%d of %s: t_Return = 0x%08X \n", call, where.line(),
          std::filesystem::path(where.file_name()).filename().string(), result);
    return result;
}

inline uint32_t ReportAs(std::string_view operation, uint32_t result) {
    if (result != KVT_OK) Print("%s Fail: ERROR = 0x%08X \r\n", operation, result);
    return result;
}

// The failure line, or "OK!".
inline uint32_t Confirm(uint32_t result) {
    if (result == KVT_OK) Print("OK!\r\n");
    return Report(result);
}

inline uint32_t Usage(std::string_view word, std::string_view arguments) {
    Print("\r\nUsage: %s %s\r\n", word, arguments);
    return KVT_OK;
}

inline ConsoleCommand Action(std::string_view word, std::function<uint32_t()> action) {
    return {word, [action = std::move(action)](Arguments&) { return action(); }};
}

inline ConsoleCommand HexCommand(std::string_view word, std::string_view usage,
                                 std::function<uint32_t(uint32_t)> run) {
    return {word, [=, run = std::move(run)](Arguments& arguments) {
                const auto value = arguments.Hex();
                return value ? run(*value) : Usage(word, usage);
            }};
}

inline ConsoleCommand WriteCommand(std::string_view word, std::function<uint32_t(uint32_t, uint32_t)> write,
                                   std::string_view usage = "<Address(HEX)> <Data(HEX)>") {
    return {word, [=, write = std::move(write)](Arguments& arguments) {
                const auto address = arguments.Hex();
                const auto data = arguments.Hex();
                return data ? write(*address, *data) : Usage(word, usage);
            }};
}

constexpr std::string_view kAddressUsage = "<Address(HEX)>";
constexpr std::string_view kDataUsage = "<Data(HEX)>";

// All the decimal numbers that follow.
inline std::vector<int32_t> Decimals(Arguments& arguments) {
    std::vector<int32_t> values;
    while (const auto value = arguments.Decimal()) {
        values.push_back(*value);
    }
    return values;
}

// Gives the command `word` a second name.
inline void AddAlias(ConsoleCommands& commands, std::string_view word, std::string_view alias) {
    auto run = std::ranges::find(commands, word, &ConsoleCommand::word)->run;
    commands.push_back({alias, std::move(run)});
}

inline std::string Prompt(const char* prefix, std::string_view name) {
    return fmt::sprintf("%s%s/", prefix, name);
}

}  // namespace strevan
