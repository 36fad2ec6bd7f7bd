#pragma once
// A read-only C file over bytes in memory, so the record readers can be fed many variants fast.

#include <cstdio>
#include <string>
#include <string_view>

namespace datatest {

class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {
        // fmemopen refuses an empty buffer: an empty input is one byte opened at its end.
        const size_t size = bytes_.size();
        bytes_.push_back('\0');
        file_ = fmemopen(bytes_.data(), size == 0 ? 1 : size, "rb");
        if (file_ && size == 0) std::fseek(file_, 0, SEEK_END);
    }
    ~MemoryFile() {
        if (file_) std::fclose(file_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    FILE* get() const { return file_; }

private:
    std::string bytes_;
    FILE* file_ = nullptr;
};

}  // namespace datatest
