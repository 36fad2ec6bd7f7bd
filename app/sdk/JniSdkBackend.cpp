/*
 * Forwards each SDK call unchanged to a static Java method and returns its answer.
 */
#include "app/sdk/JniSdkBackend.h"

#include "app/sdk/TeskSDK.h"
#include "engine/jni/Jni.h"

std::optional<SdkValue> JniSdkBackend::call(const SdkCall& call) {
    return engine::Jni::callStatic(TeskSDK::kJavaClass, call.method, call.signature, call.arguments);
}
