/*
 * Turns the text of two JSON data files into typed tables, all or nothing. Each public parser
 * reads the document, checks the form of its root, then hands every element to a helper that
 * returns nothing on the first mismatch. The parser turns that into a refusal naming the element,
 * so a caller never receives a partly filled table.
 */
#include "data/DataFileParsers.h"

#include <rapidjson/document.h>

namespace gamedata {
namespace {

// T appears only in the return type, so each caller has to name it. A null error pointer is
// allowed and just drops the detail.
template <class T>
std::optional<T> refuse(ParseError* error, std::string detail) {
    if (error) error->detail = std::move(detail);
    return std::nullopt;
}

// Both bounds are compared directly instead of through an absolute value, which would overflow for
// the smallest int.
bool offsetInRange(int value) {
    return value >= -kMaxCellOffset && value <= kMaxCellOffset;
}

// The length is passed along, so the text needs no terminating zero.
bool parseDocument(std::string_view json, rapidjson::Document& document) {
    // Iterative parsing: a deeply nested hostile file must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    return !document.HasParseError();
}

std::optional<std::vector<RowColData>> parseShape(const rapidjson::Value& element) {
    if (!element.IsArray() || element.Size() < 2 || !element[1].IsInt()) return std::nullopt;
    const int count = element[1].GetInt();
    // Bounding the count here keeps the cast to unsigned and the doubling below from wrapping.
    if (count < 1 || count > kMaxShapeCells) return std::nullopt;
    // A count of 3 needs 2 + 6 = 8 elements, with the cells in elements 2 to 7. Elements beyond
    // those are accepted and ignored.
    if (element.Size() < 2 + 2 * static_cast<rapidjson::SizeType>(count)) return std::nullopt;
    std::vector<RowColData> cells;
    cells.reserve(static_cast<size_t>(count));
    for (rapidjson::SizeType k = 0; k < static_cast<rapidjson::SizeType>(count); ++k) {
        const rapidjson::Value& row = element[2 + 2 * k];
        const rapidjson::Value& col = element[3 + 2 * k];
        if (!row.IsInt() || !col.IsInt()) return std::nullopt;
        // Checked before the cell is stored, so code that uses a shape can rely on offsets of −64
        // to 64.
        if (!offsetInRange(row.GetInt()) || !offsetInRange(col.GetInt())) return std::nullopt;
        cells.push_back({row.GetInt(), col.GetInt()});
    }
    return cells;
}

// Requires exactly N integers. On false, out may already hold the leading values, so the caller
// has to discard it, as parseEquipRecord does with its whole record.
template <size_t N>
bool readIntArray(const rapidjson::Value& value, std::array<int32_t, N>& out) {
    if (!value.IsArray() || value.Size() != N) return false;
    for (rapidjson::SizeType i = 0; i < N; ++i) {
        if (!value[i].IsInt()) return false;
        out[i] = value[i].GetInt();
    }
    return true;
}

// The member's value, or null when the object has no such member. (Comparing the reader's member
// iterators is ambiguous under C++20's reversed operators, so lookups go through HasMember.)
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    return object.HasMember(name) ? &object[name] : nullptr;
}

std::optional<EquipData> parseEquipRecord(const rapidjson::Value& record) {
    if (!record.IsObject()) return std::nullopt;
    const rapidjson::Value* id = member(record, "id");
    const rapidjson::Value* kind = member(record, "kind");
    const rapidjson::Value* clip = member(record, "clip");
    const rapidjson::Value* price = member(record, "price");
    const rapidjson::Value* power = member(record, "power");
    // Presence is settled for all five members before any pointer is followed. Members with other
    // names are ignored.
    if (!id || !kind || !clip || !price || !power) return std::nullopt;
    if (!id->IsInt() || !kind->IsString() || !clip->IsInt()) return std::nullopt;
    EquipData data;
    data.id = id->GetInt();
    data.kind.assign(kind->GetString(), kind->GetStringLength());
    data.clip = clip->GetInt();
    // The comparison is exact and case-sensitive, so "Gun" rejects the record.
    if (data.kind != "gun" && data.kind != "knife") return std::nullopt;
    if (!readIntArray(*price, data.price) || !readIntArray(*power, data.power)) return std::nullopt;
    return data;
}

}  // namespace

std::optional<ShapeCatalogue> parseShapeCatalogue(std::string_view json, ParseError* error) {
    rapidjson::Document document;
    if (!parseDocument(json, document)) return refuse<ShapeCatalogue>(error, "not JSON");
    if (!document.IsArray()) return refuse<ShapeCatalogue>(error, "root is not an array");
    if (document.Empty()) return refuse<ShapeCatalogue>(error, "root array is empty");
    ShapeCatalogue catalogue;
    // The size is unsigned; without the empty check above, 0 − 1 would wrap to a huge reservation.
    catalogue.reserve(document.Size() - 1);
    for (rapidjson::SizeType u = 1; u < document.Size(); ++u) {
        auto shape = parseShape(document[u]);
        if (!shape)
            return refuse<ShapeCatalogue>(error, "element " + std::to_string(u) + " is not a valid shape");
        // Appending in file order is what ties an id to its place: element 1 becomes index 0,
        // element 2 index 1.
        catalogue.emplace_back(std::move(*shape));
    }
    return catalogue;
}

std::optional<std::map<std::string, EquipData>> parseEquipTable(std::string_view json, ParseError* error) {
    using Table = std::map<std::string, EquipData>;
    rapidjson::Document document;
    if (!parseDocument(json, document)) return refuse<Table>(error, "not JSON");
    if (!document.IsObject()) return refuse<Table>(error, "root is not an object");
    Table table;
    for (rapidjson::SizeType i = 0; i < document.MemberCount(); ++i) {
        const auto& entry = *(document.MemberBegin() + i);
        std::string name(entry.name.GetString(), entry.name.GetStringLength());
        auto record = parseEquipRecord(entry.value);
        if (!record) return refuse<Table>(error, "record \"" + name + "\" is malformed");
        // When a name occurs twice the later record wins, but the earlier one must still have been
        // valid to get this far.
        table.insert_or_assign(std::move(name), std::move(*record));
    }
    return table;
}

}  // namespace gamedata
