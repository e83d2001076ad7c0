#include "cli/material/MaterialReport.h"

#include "core/base/DisplayNumbers.h"
#include "core/material/Models.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quorvane::material {

namespace {

// Enough digits to give a file's own text back after the unit conversion, no binary residue.
constexpr int kShownDigits = 15;
// The table's text form: as many digits as a chart can show.
constexpr int kTableDigits = 6;

std::string Shortest(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// `value` to kShownDigits significant digits, in the shorter of fixed and exponent form
// ("0.252", "4.76e+10").
std::string Shown(double value) {
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.*g", kShownDigits, value);
    return Shortest(std::strtod(rounded, nullptr));
}

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// "  n         0.252               power-law index at high shear rates"
std::string CoefficientLines(std::span<const ParameterInfo> params, const ParameterValues& values,
                             ShownUnits units) {
    std::size_t keyWidth = 0;
    for (const ParameterInfo& p : params)
        keyWidth = std::max(keyWidth, p.key.size());
    std::vector<std::string> valueTexts;
    std::size_t valueWidth = 0;
    for (std::size_t i = 0; i < params.size(); ++i) {
        std::string text = "(not given)";
        if (i < values.size() && IsGiven(values[i])) {
            const QuantityUnits& u = UnitsOf(params[i].quantity);
            const bool si = units == ShownUnits::SI;
            text = Shown(si ? values[i] / u.siToProgram : values[i]);
            const std::string_view unit = si ? u.siUnit : u.programUnit;
            if (!unit.empty())
                text += " " + std::string(unit);
        }
        valueWidth = std::max(valueWidth, text.size());
        valueTexts.push_back(std::move(text));
    }
    std::string out;
    for (std::size_t i = 0; i < params.size(); ++i)
        out += "  " + Padded(std::string(params[i].key), keyWidth + 2) +
               Padded(valueTexts[i], valueWidth + 2) + std::string(params[i].meaning) + "\n";
    return out;
}

} // namespace

std::string FormatShow(const MaterialData& m, const std::string& file, ShownUnits units) {
    const bool si = units == ShownUnits::SI;
    std::string out = m.name + "\n";
    out += "  file    " + file + "\n";
    if (!m.source.empty())
        out += "  source  " + m.source + "\n";
    out += std::string("  units   ") +
           (si ? "SI (as data sheets give them)" : "the program's (gf, cm, s, cal, degC)") + "\n";

    const CombinedDefinition* combined = CombinedOf(m);
    out += "law " + m.law + (m.shift.empty() ? "" : " with shift " + m.shift) + "\n";
    if (combined) {
        out += "  eta = " + std::string(combined->formula) + "\n";
    } else {
        const LawDefinition* law = FindLaw(m.law);
        const ShiftDefinition* shift = FindShift(m.shift);
        out += "  eta = aT eta_ref(aT g),  eta_ref(g) = " +
               std::string(law ? law->formula : std::string_view("?")) +
               ",  aT = " + std::string(shift ? shift->formula : std::string_view("?")) + "\n";
    }
    out += CoefficientLines(LawParameters(m), m.lawValues, units);
    if (!m.shift.empty()) {
        out += "shift " + m.shift + "\n";
        out += CoefficientLines(ShiftParameters(m), m.shiftValues, units);
    }

    out += "thermal\n";
    if (!m.density && !m.specificHeat && !m.conductivity) {
        out += "  none given: a run takes the density, specific heat and conductivity of its "
               "options or window\n";
    } else {
        std::size_t keyWidth = 0;
        std::size_t valueWidth = 0;
        std::vector<std::string> texts;
        for (const ThermalProperty& t : kThermalProperties) {
            const QuantityUnits& u = UnitsOf(t.quantity);
            std::string text = "(not given: the run's own value)";
            if (const auto& value = m.*t.member)
                text = Shown(si ? *value / u.siToProgram : *value) + " " +
                       std::string(si ? u.siUnit : u.programUnit);
            keyWidth = std::max(keyWidth, t.key.size());
            valueWidth = std::max(valueWidth, text.size());
            texts.push_back(std::move(text));
        }
        for (std::size_t i = 0; i < kThermalProperties.size(); ++i)
            out += "  " + Padded(std::string(kThermalProperties[i].key), keyWidth + 2) +
                   Padded(texts[i], valueWidth + 2) + std::string(kThermalProperties[i].meaning) +
                   "\n";
    }
    out += "range\n";
    if (!m.range) {
        out += "  none given: runs are not checked against one\n";
    } else {
        for (const RangeKey& r : kRangeKeys) {
            if (const std::optional<double> value = RangeValue(*m.range, r))
                out += "  " + Padded(std::string(r.key), 17) +
                       Padded(Shown(*value) + " " + std::string(r.unit), 14) +
                       std::string(r.meaning) + "\n";
        }
    }
    return out;
}

std::string FormatTable(const MaterialData& m, const MaterialCurves& curves, double pressureMpa,
                        TableFormat format) {
    const double gramForcePerPascal = UnitsOf(Quantity::Viscosity).siToProgram;
    struct Row {
        double t, rate, etaSI, etaProgram, stress;
    };
    std::vector<Row> rows;
    for (const TemperatureCurves& curve : curves.curves.temperatures)
        for (const CurvePoint& p : curve.fitted)
            rows.push_back({curve.temperature, p.rate, p.value, p.value * gramForcePerPascal,
                            p.value * p.rate});

    constexpr std::array<std::string_view, 5> kColumns = {"temperature_c", "shear_rate_1_s",
                                                          "viscosity_pa_s", "viscosity_gf_s_cm2",
                                                          "shear_stress_pa"};
    const auto values = [](const Row& r) {
        return std::array<double, 5>{r.t, r.rate, r.etaSI, r.etaProgram, r.stress};
    };
    std::string out;
    switch (format) {
    case TableFormat::Csv: {
        for (std::size_t c = 0; c < kColumns.size(); ++c)
            out += (c ? "," : "") + std::string(kColumns[c]);
        out += "\n";
        for (const Row& r : rows) {
            const auto v = values(r);
            for (std::size_t c = 0; c < v.size(); ++c)
                out += (c ? "," : "") + Shortest(v[c]);
            out += "\n";
        }
        return out;
    }
    case TableFormat::Json: {
        nlohmann::ordered_json table = {{"name", m.name},
                                        {"law", m.law},
                                        {"shift", m.shift},
                                        {"pressure_mpa", pressureMpa},
                                        {"rows", nlohmann::ordered_json::array()}};
        for (const Row& r : rows) {
            nlohmann::ordered_json row;
            const auto v = values(r);
            for (std::size_t c = 0; c < v.size(); ++c)
                row[std::string(kColumns[c])] = v[c];
            table["rows"].push_back(row);
        }
        return table.dump() + "\n";
    }
    case TableFormat::Text:
        break;
    }
    out += m.name + ", at a gauge pressure of " + SignificantText(pressureMpa, kTableDigits) +
           " MPa\n";
    constexpr std::array<std::string_view, 5> kHeads = {"T (degC)", "shear rate (1/s)",
                                                        "viscosity (Pa.s)", "viscosity (gf.s/cm2)",
                                                        "shear stress (Pa)"};
    std::array<std::size_t, 5> widths{};
    std::vector<std::array<std::string, 5>> texts;
    for (const Row& r : rows) {
        const auto v = values(r);
        std::array<std::string, 5> line;
        for (std::size_t c = 0; c < v.size(); ++c)
            line[c] = SignificantText(v[c], kTableDigits);
        texts.push_back(line);
    }
    for (std::size_t c = 0; c < kHeads.size(); ++c) {
        widths[c] = kHeads[c].size();
        for (const auto& line : texts)
            widths[c] = std::max(widths[c], line[c].size());
    }
    const auto lineOf = [&](const auto& cells) {
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string cell(cells[c]);
            line += (c ? "  " : "") + std::string(widths[c] - cell.size(), ' ') + cell;
        }
        return line + "\n";
    };
    out += lineOf(kHeads);
    for (const auto& line : texts)
        out += lineOf(line);
    return out;
}

} // namespace quorvane::material
