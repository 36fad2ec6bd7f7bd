#include "ShippedCatalogue.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

ShapeCatalogue shippedCatalogue() {
    std::ifstream in(SL_CONTENT_RES "/data/ModesRowCol.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ShapeCatalogue catalogue;
    if (doc.HasParseError() || !doc.IsArray()) {
        return catalogue;
    }
    for (rapidjson::SizeType u = 1; u < doc.Size(); ++u) {
        const auto& element = doc[u];
        std::vector<RowColData> shape;
        if (element.IsArray() && element.Size() >= 2 && element[1].IsInt()) {
            const int n = element[1].GetInt();
            for (int k = 0; k < n && 3u + 2u * k < element.Size(); ++k) {
                shape.push_back({element[2 + 2 * k].GetInt(), element[3 + 2 * k].GetInt()});
            }
        }
        catalogue.push_back(shape);
    }
    return catalogue;
}
