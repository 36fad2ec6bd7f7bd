#pragma once
// The SDK side used on a device: static methods of the Java SDK class, over JNI.

#include "app/sdk/SdkBackend.h"

/// Calls each operation as a static method of TeskSDK::kJavaClass through engine::Jni.
class JniSdkBackend final : public SdkBackend {
public:
    std::optional<SdkValue> call(const SdkCall& call) override;
};
