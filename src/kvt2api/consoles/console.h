// What all bench consoles share: reading lines, scanning arguments, and running a table of commands.
#pragma once

#include <fmt/printf.h>

#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

namespace strevan {

template <class... Values>
void Print(std::string_view format, const Values&... values) {
    std::cout << fmt::sprintf(format, values...) << std::flush;
}

// Prints the failure line for a code other than 0, and returns the code.
uint32_t Report(uint32_t result);

// The next line of standard input, cut to `maxLength`; nothing at the end of the input.
std::optional<std::string> ReadLine(size_t maxLength);

// The words of a command line, taken in turn. After one that does not scan there are no more.
class Arguments {
public:
    explicit Arguments(const std::string& line) : in_(line) {}

    std::optional<std::string> Word() { return Next<std::string>(std::dec); }
    std::optional<uint32_t> Hex() { return Next<uint32_t>(std::hex); }
    std::optional<int32_t> Decimal() { return Next<int32_t>(std::dec); }
    std::optional<double> Real() { return Next<double>(std::dec); }

private:
    template <class T>
    std::optional<T> Next(std::ios_base& (&base)(std::ios_base&)) {
        T value{};
        return in_ >> base >> value ? std::optional(value) : std::nullopt;
    }

    std::istringstream in_;
};

struct ConsoleCommand {
    std::string_view word;
    // Returns the result of its last driver call.
    std::function<uint32_t(Arguments&)> run;
};

using ConsoleCommands = std::vector<ConsoleCommand>;

// A command that only prints.
ConsoleCommand TextCommand(std::string_view word, std::string text);

uint32_t RunCommand(const ConsoleCommands& commands, const std::string& line,
                    std::string_view unknownText = "Invalid Command!\r\n");

// Prompts and runs commands until ".." or the end of the input; returns the result of the last one.
// A command can also end it, by setting `*leave`.
uint32_t RunConsole(const ConsoleCommands& commands, std::string_view prompt, const bool* leave = nullptr);

}  // namespace strevan
