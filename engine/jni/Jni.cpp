#include "engine/jni/Jni.h"

#include <atomic>
#include <climits>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr const char* kLogTag = "main";

std::atomic<JavaVM*> gJavaVM{nullptr};

// Global references to the classes kept for the current VM, by name.
std::mutex gKeptMutex;
std::map<std::string, jclass, std::less<>> gKeptClasses;

jclass keptClass(const std::string& className) {
    std::lock_guard lock(gKeptMutex);
    const auto found = gKeptClasses.find(className);
    return found == gKeptClasses.end() ? nullptr : found->second;
}

// Drops the kept references; they are deleted while the old VM can still be reached from here.
void forgetKeptClasses(JavaVM* oldVm) {
    std::map<std::string, jclass, std::less<>> kept;
    {
        std::lock_guard lock(gKeptMutex);
        kept.swap(gKeptClasses);
    }
    JNIEnv* env = nullptr;
    if (!oldVm || oldVm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) return;
    for (auto& [name, cls] : kept) env->DeleteGlobalRef(cls);
}

// Deletes a local reference when it goes out of scope, for helpers that run outside a frame.
template <typename T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

// Every local reference made during one call lives in this frame and goes with it.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool pushed() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

// Detaches a thread this helper attached, when the thread ends.
struct ThreadDetacher {
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm && vm == gJavaVM.load()) vm->DetachCurrentThread();
    }
};
thread_local ThreadDetacher tAttachedThread;

std::optional<jvalue> toJavaArgument(JNIEnv* env, const JniValue& value) {
    jvalue out{};
    if (const bool* flag = std::get_if<bool>(&value)) {
        out.z = *flag ? JNI_TRUE : JNI_FALSE;
    } else if (const int* number = std::get_if<int>(&value)) {
        out.i = *number;
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
        out.l = Jni::newJavaString(env, *text);
        if (!out.l) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return out;
}

}  // namespace

void Jni::setJavaVM(JavaVM* vm) {
    JavaVM* old = gJavaVM.exchange(vm);
    if (old != vm) forgetKeptClasses(old);
}

bool Jni::keepClass(JNIEnv* env, const std::string& className) {
    if (!env) return false;
    LocalRef<jclass> local(env, env->FindClass(className.c_str()));
    if (!local) {
        env->ExceptionClear();
        logFormat(LogLevel::Warning, kLogTag, "JNI: class not found: %s", className.c_str());
        return false;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local.get()));
    if (!global) {
        clearException(env, "keeping " + className);
        return false;
    }
    std::lock_guard lock(gKeptMutex);
    auto [slot, added] = gKeptClasses.try_emplace(className, global);
    if (!added) {
        env->DeleteGlobalRef(slot->second);
        slot->second = global;
    }
    return true;
}

JavaVM* Jni::javaVM() {
    return gJavaVM.load();
}

JNIEnv* Jni::env() {
    JavaVM* vm = gJavaVM.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK) return env;
    if (status == JNI_EDETACHED &&
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        tAttachedThread.vm = vm;
        return env;
    }
    logFormat(LogLevel::Error, kLogTag, "JNI: cannot get an environment for this thread (%d)", status);
    return nullptr;
}

bool Jni::clearException(JNIEnv* env, std::string_view context) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();  // prints the Java stack trace, then clears
    env->ExceptionClear();
    logFormat(LogLevel::Warning, kLogTag, "JNI: exception in %.*s", static_cast<int>(context.size()),
              context.data());
    return true;
}

std::optional<JniValue> Jni::callStatic(const std::string& className, const std::string& method,
                                        const std::string& signature,
                                        const std::vector<JniValue>& arguments) {
    auto parsed = parseJniSignature(signature);
    if (!parsed || !argumentsMatch(*parsed, arguments)) {
        logFormat(LogLevel::Error, kLogTag, "JNI: arguments do not fit %s%s", method.c_str(),
                  signature.c_str());
        return std::nullopt;
    }
    JNIEnv* env = Jni::env();
    if (!env) return std::nullopt;
    const std::string context = className + "." + method + signature;
    LocalFrame frame(env, static_cast<jint>(arguments.size() + 8));
    if (!frame.pushed()) {
        clearException(env, context);
        return std::nullopt;
    }
    // A failed lookup raises NoClassDefFoundError / NoSuchMethodError; the log line says enough.
    jclass cls = keptClass(className);
    if (!cls) cls = env->FindClass(className.c_str());
    if (!cls) {
        env->ExceptionClear();
        logFormat(LogLevel::Warning, kLogTag, "JNI: class not found: %s", className.c_str());
        return std::nullopt;
    }
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        env->ExceptionClear();
        logFormat(LogLevel::Warning, kLogTag, "JNI: method not found: %s", context.c_str());
        return std::nullopt;
    }
    std::vector<jvalue> javaArguments;
    javaArguments.reserve(arguments.size());
    for (const JniValue& argument : arguments) {
        auto converted = toJavaArgument(env, argument);
        if (!converted) {
            clearException(env, context);
            return std::nullopt;
        }
        javaArguments.push_back(*converted);
    }
    const jvalue* args = javaArguments.data();
    JniValue answer;
    switch (parsed->answer) {
        case JniType::Void:
            env->CallStaticVoidMethodA(cls, id, args);
            break;
        case JniType::Boolean:
            answer = env->CallStaticBooleanMethodA(cls, id, args) != JNI_FALSE;
            break;
        case JniType::Int:
            answer = static_cast<int>(env->CallStaticIntMethodA(cls, id, args));
            break;
        case JniType::String: {
            auto text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, args));
            if (clearException(env, context)) return std::nullopt;
            if (!text) {
                logFormat(LogLevel::Warning, kLogTag, "JNI: %s answered null", context.c_str());
                return std::nullopt;
            }
            answer = toUtf8(env, text);
            break;
        }
    }
    if (clearException(env, context)) return std::nullopt;
    return answer;
}

std::string Jni::toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    LocalRef<jclass> stringClass(env, env->GetObjectClass(text));
    jmethodID getBytes = env->GetMethodID(stringClass.get(), "getBytes", "(Ljava/lang/String;)[B");
    LocalRef<jstring> charset(env, env->NewStringUTF("UTF-8"));
    if (!getBytes || !charset) {
        clearException(env, "String.getBytes lookup");
        return {};
    }
    LocalRef<jbyteArray> bytes(env,
                               static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset.get())));
    if (clearException(env, "String.getBytes") || !bytes) return {};
    const jsize length = env->GetArrayLength(bytes.get());
    std::string out(static_cast<size_t>(length), '\0');
    env->GetByteArrayRegion(bytes.get(), 0, length, reinterpret_cast<jbyte*>(out.data()));
    return out;
}

jstring Jni::newJavaString(JNIEnv* env, std::string_view utf8) {
    if (utf8.size() > static_cast<size_t>(INT_MAX)) {
        logLine(LogLevel::Error, kLogTag, "JNI: text too long for a Java String");
        return nullptr;
    }
    const auto length = static_cast<jsize>(utf8.size());
    LocalRef<jbyteArray> bytes(env, env->NewByteArray(length));
    LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    LocalRef<jstring> charset(env, env->NewStringUTF("UTF-8"));
    if (!bytes || !stringClass || !charset) {
        clearException(env, "new String");
        return nullptr;
    }
    env->SetByteArrayRegion(bytes.get(), 0, length, reinterpret_cast<const jbyte*>(utf8.data()));
    jmethodID constructor = env->GetMethodID(stringClass.get(), "<init>", "([BLjava/lang/String;)V");
    if (!constructor) {
        clearException(env, "String(byte[], String) lookup");
        return nullptr;
    }
    auto text =
        static_cast<jstring>(env->NewObject(stringClass.get(), constructor, bytes.get(), charset.get()));
    if (clearException(env, "new String")) return nullptr;
    return text;
}

}  // namespace engine
