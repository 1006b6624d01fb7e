// Stands in for the terminal: the typed text is standard input, and standard output is collected.
#pragma once

#include <iostream>
#include <sstream>

namespace strevan::test {

class Terminal {
public:
    explicit Terminal(const std::string& typed = "") : in_(typed) {}
    ~Terminal() {
        std::cin.rdbuf(realIn_);
        std::cout.rdbuf(realOut_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    std::string Printed() const { return out_.str(); }

private:
    std::stringbuf in_;
    std::stringbuf out_;
    std::streambuf* realIn_ = std::cin.rdbuf(&in_);
    std::streambuf* realOut_ = std::cout.rdbuf(&out_);
};

}  // namespace strevan::test
