#include "core/fit/MeasurementHeader.h"

#include "core/fit/FitErrors.h"

#include <algorithm>
#include <optional>
#include <span>

namespace quorvane {

namespace {

constexpr double kKelvinOffset = -273.15;

struct UnitSpelling {
    std::string_view spelling; // lower case, without blanks or degree signs
    std::string_view unit;     // as notes give it
    double scale;
    double offset;
};

// The spellings of each quantity's units that exports use. An empty spelling: no unit given.
constexpr UnitSpelling kTemperatureUnits[] = {
    {"", "degC", 1, 0},
    {"c", "degC", 1, 0},
    {"degc", "degC", 1, 0},
    {"celsius", "degC", 1, 0},
    {"deg.c", "degC", 1, 0},
    {"k", "K", 1, kKelvinOffset},
    {"kelvin", "K", 1, kKelvinOffset},
};
constexpr UnitSpelling kShearRateUnits[] = {
    {"", "1/s", 1, 0},    {"1/s", "1/s", 1, 0},   {"s^-1", "1/s", 1, 0},
    {"s-1", "1/s", 1, 0}, {"1/sec", "1/s", 1, 0}, {"s\u207b\u00b9", "1/s", 1, 0},
};
constexpr UnitSpelling kFrequencyUnits[] = {
    {"", "rad/s", 1, 0},
    {"rad/s", "rad/s", 1, 0},
    {"rad/sec", "rad/s", 1, 0},
    {"rads^-1", "rad/s", 1, 0},
    {"rad\u00b7s\u207b\u00b9", "rad/s", 1, 0},
};
constexpr UnitSpelling kViscosityUnits[] = {
    {"", "Pa.s", 1, 0},
    {"pa.s", "Pa.s", 1, 0},
    {"pas", "Pa.s", 1, 0},
    {"pa\u00b7s", "Pa.s", 1, 0},
    {"pa\u22c5s", "Pa.s", 1, 0},
    {"pa*s", "Pa.s", 1, 0},
    {"pa-s", "Pa.s", 1, 0},
    {"mpa.s", "mPa.s", 1e-3, 0},
    {"mpas", "mPa.s", 1e-3, 0},
    {"mpa\u00b7s", "mPa.s", 1e-3, 0},
    {"mpa\u22c5s", "mPa.s", 1e-3, 0},
    {"mpa*s", "mPa.s", 1e-3, 0},
    {"kpa.s", "kPa.s", 1e3, 0},
    {"kpas", "kPa.s", 1e3, 0},
    {"kpa\u00b7s", "kPa.s", 1e3, 0},
    {"kpa\u22c5s", "kPa.s", 1e3, 0},
};

// A cell split into its name, in one spelling, and its unit as written.
struct Cell {
    std::string name; // lower case; blanks, underscores, hyphens and dots as one "_"
    std::string unit; // lower case, without blanks or degree signs
    bool hasUnit = false;
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower;
}

Cell Split(std::string_view text) {
    Cell cell;
    std::string_view name = text;
    const auto close = name.empty() ? '\0' : name.back();
    if (close == ')' || close == ']') {
        const std::size_t open = name.rfind(close == ')' ? '(' : '[');
        if (open != std::string_view::npos) {
            cell.unit = Lower(name.substr(open + 1, name.size() - open - 2));
            cell.hasUnit = true;
            name = name.substr(0, open);
        }
    } else if (const std::size_t slash = name.find(" / "); slash != std::string_view::npos) {
        cell.unit = Lower(name.substr(slash + 3));
        cell.hasUnit = true;
        name = name.substr(0, slash);
    }
    // The unit without blanks and degree signs ("°C", "deg C").
    std::string unit;
    for (std::size_t i = 0; i < cell.unit.size(); ++i) {
        if (cell.unit[i] == ' ')
            continue;
        if (cell.unit.compare(i, 2, "\u00b0") == 0) {
            ++i;
            continue;
        }
        unit += cell.unit[i];
    }
    cell.unit = unit;
    bool gap = false;
    for (const char c : Lower(name)) {
        if (c == ' ' || c == '_' || c == '-' || c == '.') {
            gap = !cell.name.empty();
            continue;
        }
        if (gap)
            cell.name += '_';
        gap = false;
        cell.name += c;
    }
    return cell;
}

struct Named {
    MeasuredQuantity quantity;
    std::optional<MeasurementKind> kind; // none: either kind (the temperature)
    std::string_view canonical;
    std::vector<std::string_view> names;
    std::span<const UnitSpelling> units;
    std::string_view unitChoices;
};

const std::vector<Named>& Quantities() {
    static const std::vector<Named> quantities = {
        {MeasuredQuantity::Temperature,
         std::nullopt,
         kTemperatureColumn,
         {"temperature", "temp", "t"},
         kTemperatureUnits,
         "degC or K"},
        {MeasuredQuantity::Rate,
         MeasurementKind::SteadyShear,
         "shear_rate",
         {"shear_rate", "shearrate", "rate", "gamma_dot"},
         kShearRateUnits,
         "1/s"},
        {MeasuredQuantity::Viscosity,
         MeasurementKind::SteadyShear,
         "viscosity",
         {"viscosity", "eta", "shear_viscosity", "apparent_viscosity"},
         kViscosityUnits,
         "Pa.s, mPa.s or kPa.s"},
        {MeasuredQuantity::Rate,
         MeasurementKind::Oscillatory,
         "angular_frequency",
         {"angular_frequency", "omega"},
         kFrequencyUnits,
         "rad/s"},
        {MeasuredQuantity::Viscosity,
         MeasurementKind::Oscillatory,
         "complex_viscosity",
         {"complex_viscosity", "eta*", "|eta*|"},
         kViscosityUnits,
         "Pa.s, mPa.s or kPa.s"},
        {MeasuredQuantity::Viscosity,
         MeasurementKind::ZeroShear,
         "zero_shear_viscosity",
         {"zero_shear_viscosity", "zero_shear_rate_viscosity", "eta0", "eta_0", "eta_zero",
          "\u03b70", "\u03b7_0", "\u03b7\u2080"},
         kViscosityUnits,
         "Pa.s, mPa.s or kPa.s"},
    };
    return quantities;
}

} // namespace

std::string MeasurementColumnChoices() {
    std::string text;
    for (const MeasurementColumns& c : kMeasurementColumns)
        text += (text.empty() ? "" : "; or ") + std::string(kTemperatureColumn) + ", " +
                (c.rateColumn.empty() ? "" : std::string(c.rateColumn) + ", ") +
                std::string(c.viscosityColumn);
    return text;
}

MeasurementHeader ReadMeasurementHeader(const std::vector<std::string_view>& cells,
                                        const std::string& file, int line) {
    const auto fail = [&](const std::string& message) { throw FitInputError(file, line, message); };
    struct Placed {
        const Named* quantity;
        ColumnUse use;
    };
    std::vector<Placed> placed;
    std::vector<std::string> unplaced;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].empty())
            continue;
        Cell cell = Split(cells[i]);
        // A kelvin temperature may say so in its name: temperature_k, T_K.
        for (const std::string_view suffix : {"_k", "_c"}) {
            if (!cell.hasUnit && cell.name.size() > 2 && cell.name.ends_with(suffix)) {
                const std::string base = cell.name.substr(0, cell.name.size() - 2);
                if (base == "temperature" || base == "temp" || base == "t") {
                    cell.name = base;
                    cell.unit = suffix.substr(1);
                    cell.hasUnit = true;
                }
            }
        }
        const Named* found = nullptr;
        for (const Named& q : Quantities())
            if (std::find(q.names.begin(), q.names.end(), cell.name) != q.names.end())
                found = &q;
        if (!found) {
            unplaced.emplace_back(cells[i]);
            continue;
        }
        const auto unit =
            std::find_if(found->units.begin(), found->units.end(),
                         [&](const UnitSpelling& u) { return u.spelling == cell.unit; });
        if (unit == found->units.end())
            fail("the unit of \"" + std::string(cells[i]) + "\" is not one that is read for " +
                 std::string(found->canonical) + " (" + std::string(found->unitChoices) + ")");
        ColumnUse use;
        use.index = static_cast<int>(i);
        use.cell = std::string(cells[i]);
        use.unit = unit->unit;
        use.scale = unit->scale;
        use.offset = unit->offset;
        use.plain = !cell.hasUnit && Lower(cells[i]) == found->canonical;
        for (const Placed& p : placed)
            if (p.quantity == found)
                fail(Lower(p.use.cell) == Lower(use.cell)
                         ? "the column " + Lower(use.cell) + " appears twice in the header"
                         : "the columns \"" + p.use.cell + "\" and \"" + use.cell +
                               "\" both give the " + std::string(found->canonical));
        placed.push_back({found, std::move(use)});
    }
    const auto notPlaced = [&unplaced]() {
        std::string text;
        for (const std::string& cell : unplaced)
            text += (text.empty() ? "" : ", ") + ("\"" + cell + "\"");
        return unplaced.empty() ? std::string() : "; it could not place " + text;
    };

    const MeasurementColumns* kind = nullptr;
    for (const MeasurementColumns& c : kMeasurementColumns) {
        const auto present = [&](const MeasurementColumns& k) -> std::string_view {
            for (const Placed& p : placed)
                if (p.quantity->kind == k.kind && p.quantity->quantity == MeasuredQuantity::Rate)
                    return k.rateColumn;
            for (const Placed& p : placed)
                if (p.quantity->kind == k.kind)
                    return k.viscosityColumn;
            return {};
        };
        if (present(c).empty())
            continue;
        if (kind)
            fail("the header mixes " + std::string(present(*kind)) + " with " +
                 std::string(present(c)) + "; a file holds one kind of measurement (" +
                 MeasurementColumnChoices() + ")");
        kind = &c;
    }
    if (!kind)
        fail("the header must name the columns " + MeasurementColumnChoices() + notPlaced());
    MeasurementHeader header;
    header.kind = kind->kind;
    const std::string_view needed[] = {kTemperatureColumn, kind->rateColumn, kind->viscosityColumn};
    for (std::size_t q = 0; q < 3; ++q) {
        if (needed[q].empty())
            continue; // zero-shear data have no rate: their column stays unplaced
        const auto it = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) {
            return p.quantity->canonical == needed[q];
        });
        if (it == placed.end())
            fail("the header has no " + std::string(needed[q]) + " column (it needs " +
                 std::string(kTemperatureColumn) + ", " +
                 (kind->rateColumn.empty() ? "" : std::string(kind->rateColumn) + ", ") +
                 std::string(kind->viscosityColumn) + ")" + notPlaced());
        header.columns[q] = it->use;
    }
    return header;
}

} // namespace quorvane
