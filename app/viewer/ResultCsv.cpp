#include "app/viewer/ResultCsv.h"

#include "core/ResultLayout.h"

#include <charconv>
#include <cstddef>

namespace quorvane {

namespace {

constexpr std::string_view kEnd = "\r\n";

void AppendNumber(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The unit of each station column, in the order of the column header.
constexpr std::string_view StationUnit(std::size_t column) {
    if (column == 0)
        return "cm";
    if (column <= layout::kProfileColumns)
        return "degC";
    if (column <= 2 * layout::kProfileColumns)
        return "cm/s";
    return "kgf/cm2";
}

} // namespace

std::string StationTableCsv(const ResultContents& c) {
    std::string out;
    for (std::size_t k = 0; k < layout::kColumnHeadings.size(); ++k) {
        if (k > 0)
            out += ',';
        out += layout::kColumnHeadings[k];
        out += " (";
        out += StationUnit(k);
        out += ')';
    }
    out += kEnd;
    for (const ResultStationRow& row : c.stations) {
        AppendNumber(out, row.z);
        for (double t : row.temperature) {
            out += ',';
            AppendNumber(out, t);
        }
        for (double v : row.velocity) {
            out += ',';
            AppendNumber(out, v);
        }
        out += ',';
        AppendNumber(out, row.pressure);
        out += kEnd;
    }
    return out;
}

std::string OutletProfileCsv(const ResultContents& c) {
    std::string out = "node,y (cm),T (degC),V (cm/s)";
    out += kEnd;
    const int layers = c.nodeCount() - 1;
    for (const ResultExitRow& row : c.exitRows) {
        out += std::to_string(row.node);
        out += ',';
        AppendNumber(out, layers > 0 ? (row.node - 1) * c.inputs.SlitOpening / layers : 0.0);
        out += ',';
        AppendNumber(out, row.temperature);
        out += ',';
        AppendNumber(out, row.velocity);
        out += kEnd;
    }
    return out;
}

} // namespace quorvane
