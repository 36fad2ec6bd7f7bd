#pragma once
// The one seam between the game and the app's SDK. Behind it sits the JNI side (a JavaVM
// is present), the desktop stand-in, or a test's recording fake; the game cannot tell which.

#include <optional>
#include <string>
#include <vector>

#include "engine/jni/JniSignature.h"

/// A value passed to or answered by the SDK: nothing (void), boolean, int or UTF-8 text.
using SdkValue = engine::JniValue;

/// One SDK operation: the Java method name, its JNI signature and the arguments in order.
struct SdkCall {
    std::string method;
    std::string signature;
    std::vector<SdkValue> arguments;

    bool operator==(const SdkCall&) const = default;
};

/// Performs SDK operations. Called on the main thread only.
class SdkBackend {
public:
    virtual ~SdkBackend() = default;

    /// Runs the operation and answers its value (std::monostate for a void method), or
    /// nothing when this SDK has no such method.
    virtual std::optional<SdkValue> call(const SdkCall& call) = 0;
};
