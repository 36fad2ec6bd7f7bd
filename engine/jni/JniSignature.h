#pragma once
// Java values the JNI helper passes and answers, and the method signatures it understands.
// Free of jni.h so code on the far side of the SDK seam can use the same value type.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// A Java value: nothing (a void answer), boolean, int, or String (held as UTF-8).
using JniValue = std::variant<std::monostate, bool, int, std::string>;

/// The Java types a static call may take or answer. Order matches JniValue's alternatives.
enum class JniType { Void, Boolean, Int, String };

/// A parsed method signature such as "(Ljava/lang/String;I)Z".
struct JniSignature {
    std::vector<JniType> parameters;
    JniType answer = JniType::Void;
};

/// Parses a signature made only of the supported types (V return, Z, I, Ljava/lang/String;).
/// Anything else, or a malformed text, gives nothing.
std::optional<JniSignature> parseJniSignature(std::string_view signature);

/// The type a value carries (std::monostate counts as Void).
JniType typeOf(const JniValue& value);

/// True when the arguments match the parameter types one for one.
bool argumentsMatch(const JniSignature& signature, const std::vector<JniValue>& arguments);

/// The neutral answer of a type: nothing, false, 0 or "".
JniValue defaultValueOf(JniType type);

}  // namespace engine
