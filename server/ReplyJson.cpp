/*
 * Builds the JSON reply bodies with RapidJSON's streaming writer; each call has its own buffer and
 * writer, so calls share no state. Texts go through writeText, which leaves quoting and escaping
 * to the writer. The player info is first turned into a JSON text of its own and then written as a
 * string member, so a reader has to parse that member a second time.
 */
#include "server/ReplyJson.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace lbserver {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeText(JsonWriter& writer, std::string_view text) {
    // A string_view need not end in a zero byte, so the length goes along with the pointer.
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeMember(JsonWriter& writer, const char* key, std::string_view text) {
    writer.Key(key);
    writeText(writer, text);
}

// The literal statuses 0 and 1 land here: int to int64 is a standard conversion and beats the
// string_view overload, which would need a user-defined one.
void writeMember(JsonWriter& writer, const char* key, std::int64_t number) {
    writer.Key(key);
    writer.Int64(number);
}

}  // namespace

std::string successReply() {
    return R"({"status":1})";
}

std::string failureReply(std::string_view reason) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeMember(writer, "status", 0);
    writeMember(writer, "msg", reason);
    writer.EndObject();
    return buffer.GetString();
}

std::string playerInfoText(const PlayerInfo& info) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeMember(writer, "nick", info.nick);
    writeMember(writer, "other", info.other);
    writer.EndObject();
    return buffer.GetString();
}

std::string rankingReply(const RankingPage& page, std::string_view appId, const OpaqueId& ids) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeMember(writer, "status", 1);
    writer.Key("data");
    writer.StartArray();
    writer.StartObject();
    writeMember(writer, "r", page.own.rank);
    writeMember(writer, "s", page.own.best);
    // Without a profile the own record names nobody, so the game keeps its local name.
    writeMember(writer, "i", page.own.profile ? playerInfoText(*page.own.profile) : std::string("{}"));
    writer.EndObject();
    // The own record is already element 0, so the first row becomes element 1 and a page without
    // rows still gives a one-element array.
    for (const RankedRow& row : page.rows) {
        writer.StartObject();
        writeMember(writer, "s", row.score);
        writeMember(writer, "u", ids.of(appId, row.uid));
        writeMember(writer, "i", playerInfoText(row.profile));
        // Only on verified rows: older clients read the three members above and nothing else.
        if (row.verified) writeMember(writer, "v", 1);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace lbserver
