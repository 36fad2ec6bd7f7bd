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
/// ends. Every call looks its method up afresh, clears any Java exception it raised (logging
/// it) and releases every local reference it made. Classes kept with `keepClass` are used
/// from every thread; others are looked up per call, which from a natively attached thread
/// sees only the system class loader (an app's own classes are not found there).
class Jni {
public:
    /// Installs the VM (from JNI_OnLoad, or a host that created one); null forgets it.
    /// Installing or forgetting the VM also forgets the classes kept for the previous one.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();

    /// Looks the class up now, through the class loader of the calling code (in JNI_OnLoad:
    /// the loader of the class that loaded the library), and keeps a global reference that
    /// later calls use on any thread. False (and a log line) when the class is not found.
    static bool keepClass(JNIEnv* env, const std::string& className);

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
