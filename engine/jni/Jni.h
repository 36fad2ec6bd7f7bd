#pragma once
// The engine's helper for calling static Java methods over JNI. JNI stays inside this helper:
// callers pass and receive plain C++ values.

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/jni/JniSignature.h"

namespace engine {

/// Holds the process's JavaVM and calls static Java methods through it. Thread-safe; a
/// thread that is not yet attached to the VM is attached on first use and detached when it
/// ends. Every call looks its class and method up afresh, clears any Java exception it
/// raised (logging it) and releases every local reference it made.
class Jni {
public:
    /// Installs the VM (from JNI_OnLoad, or a host that created one); null forgets it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();

    /// The calling thread's environment, attaching the thread when needed. Null without a VM
    /// or when attaching fails.
    static JNIEnv* env();

    /// Calls the static method `method` with `signature` of the class ("com/example/Name").
    /// Answers the method's value (std::monostate for a void method), or nothing when there
    /// is no VM, the class or method is missing, the arguments do not fit the signature, or
    /// the call threw.
    static std::optional<JniValue> callStatic(const std::string& className, const std::string& method,
                                              const std::string& signature,
                                              const std::vector<JniValue>& arguments = {});

    /// A Java String's text as UTF-8 (supplementary characters as proper 4-byte sequences,
    /// not JNI's modified UTF-8). A null string gives "".
    static std::string toUtf8(JNIEnv* env, jstring text);

    /// A new local Java String from UTF-8 bytes (malformed bytes become U+FFFD), or null.
    static jstring newJavaString(JNIEnv* env, std::string_view utf8);

    /// Clears a pending Java exception, logging it with the context. True when there was one.
    static bool clearException(JNIEnv* env, std::string_view context);
};

}  // namespace engine
