#pragma once
// Reads the hand-written hex fixtures of the record files: one field per line, hex byte pairs,
// notes after '#'.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace datatest {

/// One line of a fixture: the field's offset in the file and its bytes.
struct FixtureField {
    size_t offset = 0;
    std::string bytes;
    std::string note;
};

inline std::vector<FixtureField> readHexFixture(const std::string& name) {
    std::ifstream in(std::string(SL_DATA_GOLDEN_DIR) + "/" + name);
    std::vector<FixtureField> fields;
    size_t offset = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t hash = line.find('#');
        FixtureField field{
            .offset = offset, .bytes = {}, .note = hash == std::string::npos ? "" : line.substr(hash + 1)};
        std::istringstream pairs(line.substr(0, hash));
        for (std::string pair; pairs >> pair;)
            field.bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
        if (field.bytes.empty()) continue;
        offset += field.bytes.size();
        fields.push_back(std::move(field));
    }
    return fields;
}

inline std::string joinFields(const std::vector<FixtureField>& fields) {
    std::string bytes;
    for (const auto& field : fields) bytes += field.bytes;
    return bytes;
}

}  // namespace datatest
