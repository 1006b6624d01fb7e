// The entry points of libFuzzer; scripts/fuzz runs it. The last argument is the corpus, a folder that is
// named after the target.
#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_targets.h"

namespace {

void (*runTarget)(strevan::ByteSpan) = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using namespace strevan;
    std::filesystem::path corpus = (*argv)[*argc - 1];
    const bool isOneInput = is_regular_file(corpus);
    if (isOneInput) corpus = corpus.parent_path();

    const auto targets = test::FuzzTargets();
    const auto target = std::ranges::find(targets, corpus.filename().string(), &test::FuzzTarget::name);
    if (target == targets.end()) {
        fmt::fprintf(stderr, "no target is named %s\n", corpus.filename().string());
        std::exit(EXIT_FAILURE);
    }
    runTarget = target->run;
    int number = 0;
    for (const Bytes& seed : target->seeds()) {
        std::ofstream(corpus / fmt::sprintf("seed-%d", ++number), std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.data()), std::ssize(seed));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runTarget({data, size});
    return 0;
}
