#pragma once
// Reads the members of one JSON object into typed fields, keeping the first error with the
// path where it happened, and rejecting members nobody asked for (typos in content).
// Used by the scene-file and particle-file parsers.

#include <rapidjson/document.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

/// Collects the first problem met while reading a file.
class ParseErrors {
public:
    bool ok() const { return first_.empty(); }
    const std::string& first() const { return first_; }
    /// Records `message` at `path` unless an error is already recorded.
    void add(std::string_view path, std::string_view message);

private:
    std::string first_;
};

/// Typed access to the members of `object`. Each getter leaves `out` unchanged when the
/// member is absent and records an error when it has the wrong type or range.
class JsonFieldReader {
public:
    /// `object` must outlive the reader. A non-object value records an error at once.
    JsonFieldReader(const rapidjson::Value& object, std::string path, ParseErrors& errors);

    bool has(const char* key) const;
    /// Records an error when the member is absent.
    bool require(const char* key);

    void number(const char* key, float& out);
    void number(const char* key, float& out, float min, float max);
    void integer(const char* key, int& out, int min, int max);
    void byte(const char* key, std::uint8_t& out);
    void boolean(const char* key, bool& out);
    void string(const char* key, std::string& out);
    /// A non-empty string.
    void name(const char* key, std::string& out);
    /// A single character such as "0" or ".".
    void character(const char* key, char& out);
    /// [x, y]
    void vec2(const char* key, Vec2& out);
    /// [width, height], both ≥ 0.
    void size(const char* key, Size& out);
    /// [r, g, b] with 0 … 255 each, or "#rrggbb".
    void color(const char* key, Color3B& out);
    void color(const char* key, std::optional<Color3B>& out);
    /// [r, g, b, a] or "#rrggbbaa".
    void color4(const char* key, Color4B& out);
    /// An array of exactly `count` numbers, each within min … max.
    void numbers(const char* key, float* out, std::size_t count, float min, float max);
    /// A number, or [mean, variance] with variance ≥ 0.
    void spread(const char* key, float& mean, float& variance);
    /// One word out of `choices`; returns its index (or -1 when absent or wrong).
    int choice(const char* key, std::initializer_list<const char*> choices);

    /// The member when it is an array (an error when it is something else), or null.
    const rapidjson::Value* array(const char* key);
    /// The member when it is an object (an error when it is something else), or null.
    const rapidjson::Value* object(const char* key);

    /// Records an error for the first member not read through this reader.
    void rejectUnknownMembers();

    std::string pathOf(const char* key) const;
    ParseErrors& errors() { return errors_; }
    const std::string& path() const { return path_; }

private:
    const rapidjson::Value* member(const char* key);
    void fail(const char* key, std::string_view message);

    const rapidjson::Value& object_;
    std::string path_;
    ParseErrors& errors_;
    std::vector<std::string> seen_;
};

/// Parses a whole JSON text (iteratively, so deep nesting cannot exhaust the stack).
/// Records an error with the offset and reason when the text is not JSON.
bool parseJsonText(std::string_view text, rapidjson::Document& document, ParseErrors& errors);

}  // namespace engine
