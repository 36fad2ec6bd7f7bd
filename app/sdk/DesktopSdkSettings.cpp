/*
 * Builds a DesktopSdkSettings by starting from the struct's default member values and overwriting
 * only what the JSON text supplies with the right type. The loader reads the file and hands its
 * text to the parser, which lays the optional "remoteConfig" object over the two maps and then
 * reads the plain fields one by one. A bad field costs only that field and a log line, while a
 * missing file or a text that is no JSON object yields the plain defaults.
 */
#include "app/sdk/DesktopSdkSettings.h"

#include <rapidjson/document.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {

constexpr const char* kLogTag = "main";
constexpr const char* kSettingsFile = "res/config/sdk_desktop.json";

void ignored(const char* what, const char* key) {
    engine::logFormat(engine::LogLevel::Warning, kLogTag, "sdk_desktop.json: %s \"%s\" ignored", what, key);
}

// Writes over the default maps, so {"start": 300} changes start from 600 to 300 and leaves step at
// 600, and an unknown key is simply added.
void readRemoteConfig(const rapidjson::Value& object, DesktopSdkSettings& settings) {
    for (const auto& member : object.GetObject()) {
        const char* key = member.name.GetString();
        if (member.value.IsBool()) {
            settings.booleans[key] = member.value.GetBool();
        } else if (member.value.IsInt()) {
            // IsInt holds only for whole numbers that fit in 32 bits, so 1.5 or 3000000000 goes to
            // the log line instead.
            settings.integers[key] = member.value.GetInt();
        } else {
            ignored("remote value of another type", key);
        }
    }
}

template <typename T, typename Test, typename Get>
void readField(const rapidjson::Value& object, const char* key, T& field, Test isType, Get get) {
    auto found = object.FindMember(key);
    if (found == object.MemberEnd()) return;
    // The type test has to come first, because rapidjson's getters assert on a value of another
    // type.
    if ((found->value.*isType)()) {
        field = (found->value.*get)();
    } else {
        ignored("field of the wrong type", key);
    }
}

}  // namespace

std::optional<DesktopSdkSettings> parseDesktopSdkSettings(std::string_view json) {
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    // FindMember below requires an object, so an array or a bare number must be turned away here.
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    DesktopSdkSettings settings;
    if (auto remote = document.FindMember("remoteConfig"); remote != document.MemberEnd()) {
        if (remote->value.IsObject()) {
            readRemoteConfig(remote->value, settings);
        } else {
            ignored("field of the wrong type", "remoteConfig");
        }
    }
    using V = rapidjson::Value;
    readField(document, "country", settings.country, &V::IsString, &V::GetString);
    readField(document, "version", settings.version, &V::IsString, &V::GetString);
    readField(document, "hasFull", settings.hasFull, &V::IsBool, &V::GetBool);
    readField(document, "hasRewardAd", settings.hasRewardAd, &V::IsBool, &V::GetBool);
    readField(document, "hasNative", settings.hasNative, &V::IsBool, &V::GetBool);
    readField(document, "rewardSeconds", settings.rewardSeconds, &V::IsInt, &V::GetInt);
    // A negative length becomes 0, so -3 reads as 0.
    if (settings.rewardSeconds < 0) settings.rewardSeconds = 0;
    return settings;
}

DesktopSdkSettings loadDesktopSdkSettings() {
    auto text = engine::FileUtils::shared().readAll(kSettingsFile);
    if (!text) {
        engine::logFormat(engine::LogLevel::Info, kLogTag, "json file is not find [%s], SDK defaults",
                          kSettingsFile);
        return {};
    }
    auto settings = parseDesktopSdkSettings(*text);
    if (!settings) {
        engine::logFormat(engine::LogLevel::Warning, kLogTag, "get json data err! [%s], SDK defaults",
                          kSettingsFile);
        return {};
    }
    return std::move(*settings);
}
