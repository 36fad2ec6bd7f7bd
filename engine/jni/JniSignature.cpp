#include "engine/jni/JniSignature.h"

namespace engine {
namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";

// Reads one type at the front of the text and drops it; nothing for an unsupported type.
std::optional<JniType> takeType(std::string_view& text, bool allowVoid) {
    if (text.empty()) return std::nullopt;
    switch (text.front()) {
        case 'Z':
            text.remove_prefix(1);
            return JniType::Boolean;
        case 'I':
            text.remove_prefix(1);
            return JniType::Int;
        case 'V':
            if (!allowVoid) return std::nullopt;
            text.remove_prefix(1);
            return JniType::Void;
        case 'L':
            if (!text.starts_with(kStringType)) return std::nullopt;
            text.remove_prefix(kStringType.size());
            return JniType::String;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<JniSignature> parseJniSignature(std::string_view signature) {
    if (!signature.starts_with('(')) return std::nullopt;
    signature.remove_prefix(1);
    JniSignature parsed;
    while (!signature.empty() && signature.front() != ')') {
        auto type = takeType(signature, false);
        if (!type) return std::nullopt;
        parsed.parameters.push_back(*type);
    }
    if (signature.empty()) return std::nullopt;
    signature.remove_prefix(1);
    auto answer = takeType(signature, true);
    if (!answer || !signature.empty()) return std::nullopt;
    parsed.answer = *answer;
    return parsed;
}

JniType typeOf(const JniValue& value) {
    return static_cast<JniType>(value.index());
}

bool argumentsMatch(const JniSignature& signature, const std::vector<JniValue>& arguments) {
    if (signature.parameters.size() != arguments.size()) return false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (typeOf(arguments[i]) != signature.parameters[i]) return false;
    }
    return true;
}

JniValue defaultValueOf(JniType type) {
    switch (type) {
        case JniType::Boolean:
            return false;
        case JniType::Int:
            return 0;
        case JniType::String:
            return std::string();
        case JniType::Void:
            break;
    }
    return std::monostate{};
}

}  // namespace engine
