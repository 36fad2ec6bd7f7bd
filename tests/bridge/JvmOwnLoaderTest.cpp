// The SDK class as a device has it: defined by the app's own class loader, not the system one,
// and called from a thread that native code attached to the VM (as the game's main thread is).
// Such a thread's FindClass sees only the system loader, so the bridge must use the class it
// kept when the library was loaded.
#include <gtest/gtest.h>
#include <jni.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/sdk/TeskSDK.h"
#include "engine/jni/Jni.h"

namespace {

constexpr const char* kLumen = "com/android/client/Lumen";

JavaVM* gVm = nullptr;

// Loads the SDK class through a URLClassLoader of its own over the test jar and initialises it,
// which loads the game library and so runs its JNI_OnLoad in that loader's context.
bool loadThroughOwnLoader(JNIEnv* env) {
    // Every step may throw, and no JNI call may follow with an exception pending.
    const auto thrown = [env] {
        if (!env->ExceptionCheck()) return false;
        env->ExceptionDescribe();
        return true;
    };
    jclass fileClass = env->FindClass("java/io/File");
    jclass uriClass = env->FindClass("java/net/URI");
    jclass urlClass = env->FindClass("java/net/URL");
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    jclass classClass = env->FindClass("java/lang/Class");
    if (thrown() || !fileClass || !uriClass || !urlClass || !loaderClass || !classClass) return false;
    jobject file = env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                                  env->NewStringUTF(SL_LUMEN_JAR));
    if (thrown()) return false;
    jobject uri = env->CallObjectMethod(file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"));
    if (thrown()) return false;
    jobject url = env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"));
    if (thrown()) return false;
    jobjectArray urls = env->NewObjectArray(1, urlClass, url);
    if (thrown()) return false;
    jobject loader = env->NewObject(loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
    if (thrown()) return false;
    jmethodID forName = env->GetStaticMethodID(classClass, "forName",
                                               "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    jobject lumen = env->CallStaticObjectMethod(classClass, forName, env->NewStringUTF("com.android.client.Lumen"),
                                                JNI_TRUE, loader);
    return !thrown() && lumen != nullptr;
}

class OwnLoaderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The jar is deliberately not on the class path.
        std::string library = std::string("-Dshardline.game.library=") + SL_GAME_LIBRARY;
        JavaVMOption options[] = {{library.data(), nullptr}, {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
        ASSERT_TRUE(loadThroughOwnLoader(env));
    }
    void TearDown() override {
        engine::Jni::setJavaVM(nullptr);
        if (gVm) gVm->DestroyJavaVM();
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(JvmOwnLoader, SdkOperationsFromANativelyAttachedThreadReachTheAppLoadersClass) {
    bool systemLoaderSeesIt = true;
    bool full = false;
    int step = 0;
    std::string version;
    std::optional<engine::JniValue> calls;
    std::thread gameThread([&] {
        JNIEnv* env = engine::Jni::env();
        ASSERT_NE(env, nullptr);
        // The premise: this thread's own lookup cannot find the class.
        jclass direct = env->FindClass(kLumen);
        systemLoaderSeesIt = direct != nullptr;
        env->ExceptionClear();
        if (direct) env->DeleteLocalRef(direct);

        ASSERT_TRUE(engine::Jni::callStatic(kLumen, "setAnswers", "(ZI)V", {true, 37}));
        engine::Jni::callStatic(kLumen, "takeCalls", "()Ljava/lang/String;");
        full = TeskSDK::hasFull();
        step = TeskSDK::getRemoteConfigInt("step");
        version = TeskSDK::getConfig(8);
        TeskSDK::trackEvent("homeads");
        calls = engine::Jni::callStatic(kLumen, "takeCalls", "()Ljava/lang/String;");
    });
    gameThread.join();

    EXPECT_FALSE(systemLoaderSeesIt) << "the class must come from the test's own loader";
    EXPECT_TRUE(full);
    EXPECT_EQ(step, 37);
    EXPECT_EQ(version, "1.4.2");
    ASSERT_TRUE(calls.has_value());
    const std::vector<std::string> expected = {
        "hasFull(Ljava/lang/String;)Z \"passlevel\"",
        "getRemoteConfigInt(Ljava/lang/String;)I \"step\"",
        "getConfig(I)Ljava/lang/String; 8",
        "trackEvent(Ljava/lang/String;Ljava/lang/String;)V \"homeads\" \"default,default\"",
    };
    EXPECT_EQ(lines(std::get<std::string>(*calls)), expected);
}

TEST(JvmOwnLoader, AClassThatWasNotKeptIsStillLookedUpAndMissedCleanly) {
    std::optional<engine::JniValue> answer = engine::JniValue{};
    std::thread worker([&] {
        answer = engine::Jni::callStatic("com/android/client/NoSuchClass", "hasRewardAd", "()Z");
        EXPECT_FALSE(engine::Jni::env()->ExceptionCheck());
    });
    worker.join();
    EXPECT_FALSE(answer.has_value());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new OwnLoaderEnvironment);  // gtest owns and deletes it
    return RUN_ALL_TESTS();
}
