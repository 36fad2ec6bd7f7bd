/*
 * Receives the Java SDK's reports and passes them to the std::function slots of TeskSDK, turning
 * jboolean into bool and jstring into UTF-8 on the way. JNI_OnLoad runs first, when the library is
 * loaded, and gives engine::Jni the JavaVM and the SDK class. A forwarding entry tests its slot
 * before use, since calling an empty std::function throws, and the handler runs on the thread that
 * made the Java call, before the entry returns.
 */
#include "app/sdk/LumenNatives.h"

#include <string>

#include "app/sdk/TeskSDK.h"
#include "engine/jni/Jni.h"

namespace {

// UTF-8 copy of a Java string that lives for the handler call; a null string reads as "".
std::string utf8(JNIEnv* env, jstring text) {
    return engine::Jni::toUtf8(env, text);
}

// A jboolean is an unsigned byte, so every nonzero value counts as true, not just JNI_TRUE.
bool isTrue(jboolean value) {
    return value != JNI_FALSE;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::Jni::setJavaVM(vm);
    // Only here does FindClass see the app's class loader; SDK calls come from threads
    // (the SDL main thread among them) that would see the system loader alone.
    JNIEnv* env = nullptr;
    // Without an environment for this thread the class is not kept, but the library still loads.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        engine::Jni::keepClass(env, TeskSDK::kJavaClass);
    return JNI_VERSION_1_6;
}

// The VM finds this function by its exported name, which spells package, class and method, so it
// must change together with the Java declaration.
JNIEXPORT void JNICALL Java_com_android_client_Lumen_rr(JNIEnv*, jclass, jboolean success, jint rewardId) {
    if (TeskSDK::rewardAdCallback_) TeskSDK::rewardAdCallback_(isTrue(success), rewardId);
}

JNIEXPORT void JNICALL Java_com_android_client_Lumen_sns(JNIEnv*, jclass, jint a, jboolean b, jint c) {
    if (TeskSDK::snsCallback_) TeskSDK::snsCallback_(a, isTrue(b), c);
}

JNIEXPORT void JNICALL Java_com_android_client_Lumen_lb(JNIEnv* env, jclass, jboolean a, jboolean b,
                                                        jstring c, jstring d) {
    if (!TeskSDK::leaderBoardCallback_) return;
    // Named strings keep both buffers alive until the handler has returned.
    const std::string first = utf8(env, c);
    const std::string second = utf8(env, d);
    TeskSDK::leaderBoardCallback_(isTrue(a), isTrue(b), first.c_str(), second.c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Lumen_sr(JNIEnv* env, jclass, jint a, jboolean b, jstring c) {
    // The temporary string lives to the end of this statement, so a handler that needs the text
    // later must copy it.
    if (TeskSDK::serverCallback_) TeskSDK::serverCallback_(a, isTrue(b), utf8(env, c).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Lumen_url(JNIEnv* env, jclass, jint a, jboolean b, jstring c) {
    if (TeskSDK::cacheCallback_) TeskSDK::cacheCallback_(a, isTrue(b), utf8(env, c).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Lumen_aws(JNIEnv* env, jclass, jint a, jstring b) {
    if (TeskSDK::adshowdCallback_) TeskSDK::adshowdCallback_(a, utf8(env, b).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Lumen_awc(JNIEnv* env, jclass, jint a, jstring b) {
    if (TeskSDK::adclickedCallback_) TeskSDK::adclickedCallback_(a, utf8(env, b).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Lumen_awd(JNIEnv* env, jclass, jint a, jstring b) {
    if (TeskSDK::adclosedCallback_) TeskSDK::adclosedCallback_(a, utf8(env, b).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Lumen_lar(JNIEnv* env, jclass, jstring a, jboolean b) {
    if (TeskSDK::adloadCallback_) TeskSDK::adloadCallback_(utf8(env, a).c_str(), isTrue(b));
}

// Reports the game does not act on.
JNIEXPORT void JNICALL Java_com_android_client_Lumen_pv(JNIEnv*, jclass) {}
// The empty entries must stay exported, because calling a Java native method without a matching
// symbol throws UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_com_android_client_Lumen_hal(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_android_client_Lumen_gr(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_android_client_Lumen_nd(JNIEnv*, jclass) {}
}
