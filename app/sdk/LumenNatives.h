#pragma once
// Native entries the Java SDK class calls with its asynchronous reports, exported by the
// game library under their JNI names. Each converts its arguments and forwards them to one
// TeskSDK slot; an empty slot does nothing. Entries without text arguments do not use the
// environment, so native code may call them with a null one (the desktop stand-in does).

#include <jni.h>

extern "C" {

/// Keeps the JavaVM for engine::Jni and a global reference to the SDK class when the Java
/// side loads the library.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

JNIEXPORT void JNICALL Java_com_android_client_Lumen_rr(JNIEnv* env, jclass cls, jboolean success,
                                                        jint rewardId);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_sns(JNIEnv* env, jclass cls, jint a, jboolean b, jint c);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_lb(JNIEnv* env, jclass cls, jboolean a, jboolean b,
                                                        jstring c, jstring d);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_sr(JNIEnv* env, jclass cls, jint a, jboolean b,
                                                        jstring c);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_url(JNIEnv* env, jclass cls, jint a, jboolean b,
                                                         jstring c);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_aws(JNIEnv* env, jclass cls, jint a, jstring b);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_awc(JNIEnv* env, jclass cls, jint a, jstring b);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_awd(JNIEnv* env, jclass cls, jint a, jstring b);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_lar(JNIEnv* env, jclass cls, jstring a, jboolean b);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_pv(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_hal(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_gr(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_android_client_Lumen_nd(JNIEnv* env, jclass cls);
}
