// libFuzzer entry for the record readers and data-file parsers (built with clang only).
#include "RecordReaderHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!datatest::exerciseReaders(data, size)) __builtin_trap();
    return 0;
}
