/*
 * Parses JSON text and reads one object's members into typed variables, checking type and range
 * before storing. Failures do not throw or stop the reading: they go to a shared ParseErrors that
 * keeps the first, so a caller can run through its getters and test ok() once. The typed getters
 * fetch their value through member(), which also notes the key as asked for.
 * rejectUnknownMembers() compares the object with those notes, so it belongs after the last
 * getter. Nested objects need a reader of their own, given the same ParseErrors and a longer path.
 */
#include "engine/ui/JsonFieldReader.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa" into channels; false when malformed.
bool parseHexColor(std::string_view text, std::size_t channels, std::uint8_t* out) {
    // One '#' and two digits per channel: 7 characters for three channels, 9 for four. "#ff8000"
    // gives 255, 128, 0.
    if (text.size() != 1 + 2 * channels || text[0] != '#') return false;
    for (std::size_t i = 0; i < channels; ++i) {
        const int high = hexDigit(text[1 + 2 * i]);
        const int low = hexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        out[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// May leave out partly filled when it returns false, so callers pass a scratch array and copy it
// only on success. Numbers must be JSON integers: 255 is taken, 255.0 is not.
bool readChannels(const rapidjson::Value& value, std::size_t channels, std::uint8_t* out) {
    if (value.IsString()) return parseHexColor({value.GetString(), value.GetStringLength()}, channels, out);
    if (!value.IsArray() || value.Size() != channels) return false;
    for (rapidjson::SizeType i = 0; i < channels; ++i) {
        if (!value[i].IsInt() || value[i].GetInt() < 0 || value[i].GetInt() > 255) return false;
        out[i] = static_cast<std::uint8_t>(value[i].GetInt());
    }
    return true;
}

// Numbers that fit a float: larger ones (and NaN, which JSON cannot spell anyway) are refused.
bool finite(const rapidjson::Value& value) {
    // The type test comes first because GetDouble needs a number. The limit keeps the later cast
    // to float in range: 3e38 passes, 1e39 does not.
    return value.IsNumber() && std::fabs(value.GetDouble()) <= std::numeric_limits<float>::max();
}

}  // namespace

void ParseErrors::add(std::string_view path, std::string_view message) {
    // Later problems are dropped, as they may merely follow from the first.
    if (!first_.empty()) return;
    first_ = path.empty() ? std::string(message) : std::string(path) + ": " + std::string(message);
}

JsonFieldReader::JsonFieldReader(const rapidjson::Value& object, std::string path, ParseErrors& errors)
    : object_(object), path_(std::move(path)), errors_(errors) {
    // The reader stays usable after this error: lookups test for an object again and treat each
    // member as absent.
    if (!object_.IsObject()) errors_.add(path_, "expected an object");
}

// Does not count as reading: a key tested only here or by require() is still reported by
// rejectUnknownMembers().
bool JsonFieldReader::has(const char* key) const {
    return object_.IsObject() && object_.HasMember(key);
}

bool JsonFieldReader::require(const char* key) {
    if (has(key)) return true;
    fail(key, "is required");
    return false;
}

// Path "a" and key "b" give "a.b"; at the root, where the path is empty, just "b".
std::string JsonFieldReader::pathOf(const char* key) const {
    return path_.empty() ? std::string(key) : path_ + "." + key;
}

void JsonFieldReader::fail(const char* key, std::string_view message) {
    errors_.add(pathOf(key), message);
}

const rapidjson::Value* JsonFieldReader::member(const char* key) {
    if (!object_.IsObject()) return nullptr;
    const auto found = object_.FindMember(key);
    if (found == object_.MemberEnd()) return nullptr;
    // Noted before the value is checked, so a member of the wrong type is not reported as unknown
    // too.
    seen_.emplace_back(key);
    return &found->value;
}

void JsonFieldReader::number(const char* key, float& out) {
    // These limits add nothing to what finite() already demands; they only reuse the ranged
    // overload.
    number(key, out, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

void JsonFieldReader::number(const char* key, float& out, float min, float max) {
    const rapidjson::Value* value = member(key);
    if (!value) return;
    if (!finite(*value)) return fail(key, "expected a number");
    // The range is tested on the double, before narrowing could round the value.
    const double number = value->GetDouble();
    if (number < min || number > max) return fail(key, "number out of range");
    out = static_cast<float>(number);
}

void JsonFieldReader::integer(const char* key, int& out, int min, int max) {
    const rapidjson::Value* value = member(key);
    if (!value) return;
    if (!value->IsInt()) return fail(key, "expected an integer");
    if (value->GetInt() < min || value->GetInt() > max) return fail(key, "integer out of range");
    out = value->GetInt();
}

void JsonFieldReader::byte(const char* key, std::uint8_t& out) {
    // Starts from the current value, so an absent or refused member writes the same byte back.
    int wide = out;
    integer(key, wide, 0, 255);
    out = static_cast<std::uint8_t>(wide);
}

void JsonFieldReader::boolean(const char* key, bool& out) {
    const rapidjson::Value* value = member(key);
    if (!value) return;
    if (!value->IsBool()) return fail(key, "expected true or false");
    out = value->GetBool();
}

void JsonFieldReader::string(const char* key, std::string& out) {
    const rapidjson::Value* value = member(key);
    if (!value) return;
    if (!value->IsString()) return fail(key, "expected a string");
    out.assign(value->GetString(), value->GetStringLength());
}

void JsonFieldReader::name(const char* key, std::string& out) {
    std::string text = out;
    string(key, text);
    // Only a present member is judged, so an empty default survives when the key is absent. After
    // a wrong type this second error is dropped and "expected a string" stays.
    if (has(key) && text.empty()) return fail(key, "must not be empty");
    out = std::move(text);
}

void JsonFieldReader::character(const char* key, char& out) {
    // Seeded with the current character, so an absent member passes the length test and changes
    // nothing. The length counts bytes: a letter such as "é", two bytes in UTF-8, is refused.
    std::string text(1, out);
    string(key, text);
    if (text.size() != 1) return fail(key, "expected one character");
    out = text[0];
}

void JsonFieldReader::vec2(const char* key, Vec2& out) {
    const rapidjson::Value* value = member(key);
    if (!value) return;
    if (!value->IsArray() || value->Size() != 2 || !finite((*value)[0]) || !finite((*value)[1]))
        return fail(key, "expected [x, y]");
    out = {static_cast<float>((*value)[0].GetDouble()), static_cast<float>((*value)[1].GetDouble())};
}

void JsonFieldReader::size(const char* key, Size& out) {
    Vec2 pair{out.width, out.height};
    // Remembered so that a default is not judged as if it came from the file. For [-1, 5], vec2
    // accepts the pair and the sign test below refuses it, leaving out untouched.
    const bool present = has(key);
    vec2(key, pair);
    if (!present) return;
    if (pair.x < 0 || pair.y < 0) return fail(key, "sizes must not be negative");
    out = {pair.x, pair.y};
}

void JsonFieldReader::color(const char* key, Color3B& out) {
    const rapidjson::Value* value = member(key);
    if (!value) return;
    std::uint8_t channels[3];
    if (!readChannels(*value, 3, channels)) return fail(key, "expected [r, g, b] (0 … 255) or \"#rrggbb\"");
    out = {channels[0], channels[1], channels[2]};
}

void JsonFieldReader::color(const char* key, std::optional<Color3B>& out) {
    // Without this test an absent member would turn an empty optional into a set colour.
    if (!has(key)) return;
    Color3B value;
    color(key, value);
    out = value;
}

void JsonFieldReader::color4(const char* key, Color4B& out) {
    const rapidjson::Value* value = member(key);
    if (!value) return;
    std::uint8_t channels[4];
    if (!readChannels(*value, 4, channels))
        return fail(key, "expected [r, g, b, a] (0 … 255) or \"#rrggbbaa\"");
    out = {channels[0], channels[1], channels[2], channels[3]};
}

void JsonFieldReader::numbers(const char* key, float* out, std::size_t count, float min, float max) {
    const rapidjson::Value* value = member(key);
    if (!value) return;
    if (!value->IsArray() || value->Size() != count)
        return fail(key, "expected an array of " + std::to_string(count) + " numbers");
    // All items are checked before the first is stored, so a bad one leaves the whole of out as it
    // was. The index in the message counts from 0.
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        const rapidjson::Value& item = (*value)[i];
        if (!finite(item) || item.GetDouble() < min || item.GetDouble() > max)
            return fail(key, "number " + std::to_string(i) + " is not a number in range");
    }
    for (rapidjson::SizeType i = 0; i < count; ++i) out[i] = static_cast<float>((*value)[i].GetDouble());
}

void JsonFieldReader::spread(const char* key, float& mean, float& variance) {
    const rapidjson::Value* value = member(key);
    if (!value) return;
    // A plain number also clears the variance: 5 gives mean 5 and variance 0, whatever variance
    // held before, while [5, 2] gives 5 and 2.
    if (finite(*value)) {
        mean = static_cast<float>(value->GetDouble());
        variance = 0;
        return;
    }
    if (!value->IsArray() || value->Size() != 2 || !finite((*value)[0]) || !finite((*value)[1]) ||
        (*value)[1].GetDouble() < 0)
        return fail(key, "expected a number or [mean, variance ≥ 0]");
    mean = static_cast<float>((*value)[0].GetDouble());
    variance = static_cast<float>((*value)[1].GetDouble());
}

int JsonFieldReader::choice(const char* key, std::initializer_list<const char*> choices) {
    const rapidjson::Value* value = member(key);
    if (!value) return -1;
    if (value->IsString()) {
        const std::string_view text(value->GetString(), value->GetStringLength());
        // The result is the position in choices, so reordering a caller's list changes what its
        // indices mean. Matching is exact, including case.
        int index = 0;
        for (const char* option : choices) {
            if (text == option) return index;
            ++index;
        }
    }
    // Reached by unknown words and by values that are not strings; the message lists each allowed
    // word in quotes.
    std::string message = "expected one of";
    for (const char* option : choices) message += std::string(" \"") + option + "\"";
    fail(key, message);
    return -1;
}

// Null means absent or wrong type; only the second records an error. The pointer refers into the
// parsed document and the items are left for the caller to check.
const rapidjson::Value* JsonFieldReader::array(const char* key) {
    const rapidjson::Value* value = member(key);
    if (value && !value->IsArray()) {
        fail(key, "expected an array");
        return nullptr;
    }
    return value;
}

const rapidjson::Value* JsonFieldReader::object(const char* key) {
    const rapidjson::Value* value = member(key);
    if (value && !value->IsObject()) {
        fail(key, "expected an object");
        return nullptr;
    }
    return value;
}

// Call it after the getters: a member not yet read would count as unknown. Keys that are read only
// under some condition are rejected when that condition does not hold.
void JsonFieldReader::rejectUnknownMembers() {
    if (!object_.IsObject()) return;
    for (auto it = object_.MemberBegin(); it != object_.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (std::find(seen_.begin(), seen_.end(), key) == seen_.end()) {
            errors_.add(pathOf(key.c_str()), "unknown member");
            // One report is enough, since ParseErrors keeps only the first.
            return;
        }
    }
}

bool parseJsonText(std::string_view text, rapidjson::Document& document, ParseErrors& errors) {
    // The length is passed because a string_view need not end in a null character. The encoding
    // flag makes malformed UTF-8 inside strings a parse error, and anything but whitespace after
    // the root value is an error as well.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(),
                                                                                           text.size());
    if (document.HasParseError()) {
        errors.add("", std::string("not valid JSON at byte ") + std::to_string(document.GetErrorOffset()) +
                           ": " + rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    // The root may be any JSON type here; a JsonFieldReader built on it reports one that is not an
    // object.
    return true;
}

}  // namespace engine
