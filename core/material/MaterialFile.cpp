#include "core/material/MaterialFile.h"

#include "core/base/Errors.h"
#include "core/base/RegularFile.h"
#include "core/base/TomlString.h"
#include "core/base/WholeFile.h"
#include "core/material/Models.h"
#include "core/material/TomlNesting.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quorvane {

namespace {

constexpr std::string_view kSI = "SI";
constexpr std::string_view kGramForceCentimetre = "gf-cm";
constexpr std::uintmax_t kLargestMaterialFile = 1u << 20;

int LineOf(const toml::node& node) {
    return static_cast<int>(node.source().begin.line);
}

std::string Number(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Names(std::span<const ParameterInfo> params) {
    std::string names;
    for (const ParameterInfo& param : params)
        names += (names.empty() ? "" : ", ") + std::string(param.key);
    return names.empty() ? "none" : names;
}

class Reader {
public:
    Reader(const toml::table& root, std::string file, std::string_view text)
        : root_(root), file_(std::move(file)), text_(text) {}

    MaterialData Read() {
        for (const auto& [key, node] : root_) {
            const std::string_view k = key.str();
            if (k != "name" && k != "source" && k != "units" && k != "viscosity" && k != "shift" &&
                k != "thermal" && k != "range" && k != "slip")
                Fail(LineOf(node), std::string(k),
                     "\"" + std::string(k) +
                         "\" is not part of a material file (name, source, units, [viscosity], "
                         "[shift], [thermal], [range], [slip])");
        }
        MaterialData m;
        m.name = Text("name", true);
        if (m.name.find_first_not_of(" \t") == std::string::npos)
            Fail(LineOf(*root_.get("name")), "name",
                 "name must not be empty: it tells the material apart in result files and "
                 "summaries");
        m.source = Text("source", false);
        ReadUnits();

        const toml::table* viscosity = Table("viscosity", true);
        m.law = TextIn(*viscosity, "viscosity", "law");
        const toml::table* shift = Table("shift", false);
        if (const CombinedDefinition* combined = FindCombined(m.law)) {
            if (shift)
                Fail(LineOf(*shift), "shift",
                     "the " + m.law + " model holds its own shift; remove the [shift] table");
            m.lawValues =
                Values(*viscosity, "law", combined->parameters, "the " + m.law + " model");
        } else {
            const LawDefinition* law = FindLaw(m.law);
            if (!law)
                Fail(LineOf(*viscosity->get("law")), "law", UnknownLaw(m.law));
            m.lawValues = Values(*viscosity, "law", law->parameters, "the law " + m.law);
            if (law->check) {
                const std::string problem = law->check(m.lawValues);
                if (!problem.empty())
                    Fail(LineOf(*viscosity), "viscosity", problem);
            }
            if (!shift)
                Fail(0, "shift",
                     "the law " + m.law + " needs a [shift] table (kind = " + ShiftNames() + ")");
            m.shift = TextIn(*shift, "shift", "kind");
            const ShiftDefinition* definition = FindShift(m.shift);
            if (!definition)
                Fail(LineOf(*shift->get("kind")), "kind",
                     "unknown shift \"" + m.shift + "\" (known: " + ShiftNames() + ")");
            m.shiftValues = Values(*shift, "kind", definition->parameters, "the shift " + m.shift);
        }
        if (const toml::table* thermal = Table("thermal", false)) {
            for (const auto& [key, node] : *thermal) {
                bool known = false;
                for (const ThermalProperty& t : kThermalProperties)
                    known = known || t.key == key.str();
                if (!known)
                    Fail(LineOf(node), std::string(key.str()),
                         "\"" + std::string(key.str()) +
                             "\" is not a thermal property (density, specific_heat, conductivity)");
            }
            for (const ThermalProperty& t : kThermalProperties) {
                if (const toml::node* node = thermal->get(t.key))
                    m.*t.member = Converted(*node, t.key, t.quantity, Range::Positive);
            }
        }
        if (const toml::table* range = Table("range", false))
            m.range = ReadRange(*range);
        if (const toml::table* slip = Table("slip", false))
            m.slip = ReadSlip(*slip);
        return m;
    }

private:
    // [range], in degC, 1/s and MPa whatever the file's units: each value finite and in its
    // physical range, each minimum below its maximum.
    MaterialRange ReadRange(const toml::table& table) const {
        for (const auto& [key, node] : table) {
            // Named apart: clang 14 cannot capture a structured binding in a lambda.
            const std::string_view name = key.str();
            const bool known = std::any_of(kRangeKeys.begin(), kRangeKeys.end(),
                                           [&](const RangeKey& r) { return r.key == name; });
            if (!known)
                Fail(LineOf(node), std::string(key.str()),
                     "\"" + std::string(key.str()) +
                         "\" does not belong to [range] (temperature_min, temperature_max degC; "
                         "shear_rate_min, shear_rate_max 1/s; pressure_max MPa)");
        }
        MaterialRange range;
        for (const RangeKey& r : kRangeKeys) {
            const toml::node* node = table.get(r.key);
            if (!node) {
                // Shear rates come as a pair or not at all (zero-shear data have none).
                if (r.member || (!r.pairedWith.empty() && table.get(r.pairedWith)))
                    Fail(LineOf(table), std::string(r.key),
                         "the [range] table needs " + std::string(r.key) + " (" +
                             std::string(r.unit) + ")");
                continue;
            }
            const double value = NumberOf(*node, r.key);
            const bool temperature = r.unit == "degC";
            const Range allowed = temperature ? Range::Celsius : Range::Positive;
            if (!InRange(allowed, value))
                Fail(LineOf(*node), std::string(r.key),
                     std::string(r.key) + " " + std::string(RangeText(allowed)) + ", not " +
                         GivenText(*node, value));
            if (r.member)
                range.*r.member = value;
            else
                range.*r.optional = value;
        }
        const auto ordered = [&](std::string_view low, double lowValue, std::string_view high,
                                 double highValue) {
            if (!(lowValue < highValue))
                Fail(LineOf(*table.get(low)), std::string(low),
                     std::string(low) + " must be below " + std::string(high) + ", not " +
                         Number(lowValue) + " against " + Number(highValue));
        };
        ordered("temperature_min", range.temperatureMin, "temperature_max", range.temperatureMax);
        if (range.shearRateMin)
            ordered("shear_rate_min", *range.shearRateMin, "shear_rate_max", *range.shearRateMax);
        return range;
    }

    // The [slip] table: law = "none" | "navier" | "power", beta, m (power only) and an optional
    // critical_stress, in m/s per Pa^m and Pa in SI files.
    WallSlip ReadSlip(const toml::table& table) const {
        for (const auto& [key, node] : table) {
            const std::string_view k = key.str();
            if (k != "law" && k != "beta" && k != "m" && k != "critical_stress")
                Fail(LineOf(node), std::string(k),
                     "\"" + std::string(k) +
                         "\" does not belong to the [slip] table (law, beta, m, critical_stress)");
        }
        const std::string name = TextIn(table, "slip", "law");
        const std::optional<SlipLaw> law = SlipLawFromName(name);
        if (!law)
            Fail(LineOf(*table.get("law")), "law",
                 "unknown slip law \"" + name + "\" (known: none, navier, power)");
        WallSlip slip;
        slip.law = *law;
        if (slip.law == SlipLaw::None) {
            if (table.size() > 1)
                Fail(LineOf(table), "slip", "the slip law none takes no coefficients");
            return slip;
        }
        const toml::node* beta = table.get("beta");
        if (!beta)
            Fail(LineOf(table), "beta", "the slip law " + name + " needs beta");
        slip.coefficient = NumberOf(*beta, "beta");
        if (const toml::node* m = table.get("m")) {
            if (slip.law != SlipLaw::Power)
                Fail(LineOf(*m), "m", "m belongs to the power slip law only");
            slip.exponent = NumberOf(*m, "m");
        } else if (slip.law == SlipLaw::Power) {
            Fail(LineOf(table), "m", "the slip law power needs m");
        }
        if (const toml::node* critical = table.get("critical_stress"))
            slip.criticalStress = NumberOf(*critical, "critical_stress");
        if (auto problem = CheckWallSlip(slip, "the"))
            Fail(LineOf(table), "slip", *problem);
        return units_ == UnitSystem::SI ? SlipFromSI(slip) : slip;
    }

    [[noreturn]] void Fail(int line, const std::string& key, const std::string& message) const {
        throw MaterialFileError(file_, line, key, message);
    }

    static std::string ShiftNames() {
        std::string names;
        for (const ShiftDefinition* s : AllShifts())
            names += (names.empty() ? "" : ", ") + std::string(s->name);
        return names;
    }

    static std::string UnknownLaw(const std::string& name) {
        std::string names;
        for (const LawDefinition* l : AllLaws())
            names += (names.empty() ? "" : ", ") + std::string(l->name);
        for (const CombinedDefinition* c : AllCombined())
            names += ", " + std::string(c->name);
        return "unknown law \"" + name + "\" (known: " + names + ")";
    }

    std::string Text(std::string_view key, bool required) const {
        const toml::node* node = root_.get(key);
        if (!node) {
            if (required)
                Fail(0, std::string(key), "the material needs a " + std::string(key));
            return {};
        }
        const auto* value = node->as_string();
        if (!value)
            Fail(LineOf(*node), std::string(key), std::string(key) + " must be a text in quotes");
        const std::string& text = value->get();
        // One line: the name is echoed into the head of result files.
        for (const char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                Fail(LineOf(*node), std::string(key),
                     std::string(key) + " must be one line without control characters");
        return text;
    }

    std::string TextIn(const toml::table& table, std::string_view tableName,
                       std::string_view key) const {
        const toml::node* node = table.get(key);
        if (!node)
            Fail(LineOf(table), std::string(key),
                 "the [" + std::string(tableName) + "] table needs " + std::string(key));
        const auto* value = node->as_string();
        if (!value)
            Fail(LineOf(*node), std::string(key), std::string(key) + " must be a text in quotes");
        return value->get();
    }

    const toml::table* Table(std::string_view key, bool required) const {
        const toml::node* node = root_.get(key);
        if (!node) {
            if (required)
                Fail(0, std::string(key), "the material needs a [" + std::string(key) + "] table");
            return nullptr;
        }
        const toml::table* table = node->as_table();
        if (!table)
            Fail(LineOf(*node), std::string(key), std::string(key) + " must be a table");
        return table;
    }

    void ReadUnits() {
        const toml::node* node = root_.get("units");
        if (!node)
            Fail(0, "units", "the material needs units = \"SI\" or \"gf-cm\"");
        const auto* value = node->as_string();
        if (value && value->get() == kSI)
            units_ = UnitSystem::SI;
        else if (value && value->get() == kGramForceCentimetre)
            units_ = UnitSystem::GramForceCentimetre;
        else
            Fail(LineOf(*node), "units", "units must be \"SI\" or \"gf-cm\"");
    }

    double Factor(Quantity quantity) const {
        return units_ == UnitSystem::SI ? UnitsOf(quantity).siToProgram : 1.0;
    }

    double NumberOf(const toml::node& node, std::string_view key) const {
        if (const auto* f = node.as_floating_point())
            return f->get();
        if (const auto* i = node.as_integer())
            return static_cast<double>(i->get());
        Fail(LineOf(node), std::string(key), std::string(key) + " must be a number");
    }

    // The number as the file writes it, for messages; the shortest text of its value where the
    // source region does not hold a plain number.
    std::string GivenText(const toml::node& node, double given) const {
        const toml::source_region& region = node.source();
        if (region.begin.line != region.end.line || region.end.column <= region.begin.column)
            return Number(given);
        std::size_t start = 0;
        for (toml::source_index line = 1; line < region.begin.line && start != std::string::npos;
             ++line)
            start = text_.find('\n', start) == std::string_view::npos ? std::string::npos
                                                                      : text_.find('\n', start) + 1;
        if (start == std::string::npos)
            return Number(given);
        const std::size_t from = start + region.begin.column - 1;
        const std::size_t length = region.end.column - region.begin.column;
        if (from + length > text_.size())
            return Number(given);
        const std::string_view text = text_.substr(from, length);
        if (text.find_first_not_of("0123456789+-._eExXoObBabcdefABCDEFinft") != std::string::npos)
            return Number(given);
        return std::string(text);
    }

    // A number checked against its range as the file gives it, then converted into the
    // program's units, where it must stay a usable number: a value of a file in SI that the
    // conversion takes to 0 or to infinity is refused as too small or too large rather than
    // reported as out of a range it was given within.
    double Converted(const toml::node& node, std::string_view key, Quantity quantity,
                     Range range) const {
        const double given = NumberOf(node, key);
        if (!InRange(range, given))
            Fail(LineOf(node), std::string(key),
                 std::string(key) + " " + std::string(RangeText(range)) + ", not " +
                     GivenText(node, given));
        const double value = given * Factor(quantity);
        if (!InRange(range, value)) {
            const QuantityUnits& units = UnitsOf(quantity);
            const bool tooLarge = std::fabs(value) > std::fabs(given);
            Fail(LineOf(node), std::string(key),
                 std::string(key) + " = " + GivenText(node, given) + " " +
                     std::string(units.siUnit) + " is too " + (tooLarge ? "large" : "small") +
                     " to compute with in the program's unit, " + std::string(units.programUnit));
        }
        return value;
    }

    ParameterValues Values(const toml::table& table, std::string_view nameKey,
                           std::span<const ParameterInfo> params, const std::string& what) const {
        for (const auto& [key, node] : table) {
            if (key.str() == nameKey)
                continue;
            bool known = false;
            for (const ParameterInfo& param : params)
                known = known || param.key == key.str();
            if (!known)
                Fail(LineOf(node), std::string(key.str()),
                     "\"" + std::string(key.str()) + "\" does not belong to " + what +
                         " (its parameters: " + Names(params) + ")");
        }
        ParameterValues values;
        for (const ParameterInfo& param : params) {
            const toml::node* node = table.get(param.key);
            if (!node) {
                if (!param.optional)
                    Fail(LineOf(table), std::string(param.key),
                         what + " needs " + std::string(param.key));
                values.push_back(std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            values.push_back(Converted(*node, param.key, param.quantity, param.range));
        }
        return values;
    }

    const toml::table& root_;
    std::string file_;
    std::string_view text_;
    UnitSystem units_ = UnitSystem::SI;
};

std::string ValueLines(std::span<const ParameterInfo> params, const ParameterValues& values,
                       UnitSystem units) {
    std::string out;
    for (std::size_t i = 0; i < params.size() && i < values.size(); ++i) {
        if (!IsGiven(values[i]))
            continue;
        const QuantityUnits& u = UnitsOf(params[i].quantity);
        const double factor = units == UnitSystem::SI ? u.siToProgram : 1.0;
        const std::string_view unit = units == UnitSystem::SI ? u.siUnit : u.programUnit;
        out += std::string(params[i].key) + " = " + Number(values[i] / factor);
        out += "  # " + std::string(params[i].meaning);
        if (!unit.empty())
            out += ", " + std::string(unit);
        out += '\n';
    }
    return out;
}

} // namespace

MaterialFileError::MaterialFileError(const std::string& file, int line, const std::string& key,
                                     const std::string& message)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         message),
      file_(file), line_(line), key_(key) {}

namespace {

// A material needs two levels of keys ([viscosity] law = ...); the parser recurses once per
// dotted part of a key and per nested array or inline table, so deeper texts are refused
// before parsing, whatever their spelling.
constexpr int kDeepestNesting = 16;

void CheckNesting(std::string_view text, const std::string& file) {
    if (const std::optional<NestingProblem> problem = FindTooDeepNesting(text, kDeepestNesting))
        throw MaterialFileError(file, problem->line, "", problem->message);
}

} // namespace

MaterialData ParseMaterial(std::string_view text, const std::string& file) {
    CheckNesting(text, file);
    toml::table root;
    try {
        root = toml::parse(text, file);
    } catch (const toml::parse_error& error) {
        throw MaterialFileError(file, static_cast<int>(error.source().begin.line), "",
                                std::string(error.description()));
    }
    return Reader(root, file, text).Read();
}

MaterialData ReadMaterialFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    const auto read = ReadRegularFile(path, kLargestMaterialFile);
    if (const FileProblem* problem = std::get_if<FileProblem>(&read)) {
        switch (*problem) {
        case FileProblem::Missing:
            throw MaterialFileError(name, 0, "", "no such material file");
        case FileProblem::NotRegular:
            throw MaterialFileError(name, 0, "", "not a regular file");
        case FileProblem::TooLarge:
            throw MaterialFileError(name, 0, "", "far too large for a material file");
        case FileProblem::Unreadable:
            throw MaterialFileError(name, 0, "", "cannot be read");
        }
    }
    return ParseMaterial(std::get<std::string>(read), name);
}

std::string FormatMaterial(const MaterialData& m, UnitSystem units) {
    std::string out;
    out += "name = " + TomlString(m.name) + "\n";
    if (!m.source.empty())
        out += "source = " + TomlString(m.source) + "\n";
    out += "units = " + TomlString(units == UnitSystem::SI ? kSI : kGramForceCentimetre) + "\n\n";
    out += "[viscosity]\nlaw = " + TomlString(m.law) + "\n";
    out += ValueLines(LawParameters(m), m.lawValues, units);
    if (!m.shift.empty()) {
        out += "\n[shift]\nkind = " + TomlString(m.shift) + "\n";
        out += ValueLines(ShiftParameters(m), m.shiftValues, units);
    }
    if (m.density || m.specificHeat || m.conductivity) {
        out += "\n[thermal]\n";
        for (const ThermalProperty& t : kThermalProperties) {
            if (const auto& value = m.*t.member) {
                const QuantityUnits& u = UnitsOf(t.quantity);
                const double factor = units == UnitSystem::SI ? u.siToProgram : 1.0;
                out += std::string(t.key) + " = " + Number(*value / factor) + "  # " +
                       std::string(units == UnitSystem::SI ? u.siUnit : u.programUnit) + "\n";
            }
        }
    }
    if (m.range) {
        out += "\n[range]  # where the material holds, in these units whatever the file's\n";
        for (const RangeKey& r : kRangeKeys) {
            if (const std::optional<double> value = RangeValue(*m.range, r))
                out += std::string(r.key) + " = " + Number(*value) + "  # " +
                       std::string(r.meaning) + ", " + std::string(r.unit) + "\n";
        }
    }
    if (m.slip.law != SlipLaw::None) {
        const bool si = units == UnitSystem::SI;
        const WallSlip slip = si ? SlipToSI(m.slip) : m.slip;
        out += "\n[slip]\nlaw = " + TomlString(SlipLawName(slip.law)) + "\n";
        const std::string power = slip.law == SlipLaw::Power ? "^m" : "";
        out += "beta = " + Number(slip.coefficient) + "  # slip velocity per wall stress" + power +
               ", " + (si ? "m/s per Pa" : "cm/s per gf/cm2") + power + "\n";
        if (slip.law == SlipLaw::Power)
            out += "m = " + Number(slip.exponent) + "  # exponent of the wall stress\n";
        if (slip.criticalStress != 0)
            out += "critical_stress = " + Number(slip.criticalStress) +
                   "  # the wall sticks below it, " + (si ? "Pa" : "gf/cm2") + "\n";
    }
    return out;
}

void WriteMaterialFile(const std::filesystem::path& path, const MaterialData& material,
                       UnitSystem units) {
    try {
        WriteWholeFile(path.string(), FormatMaterial(material, units));
    } catch (const WholeFileError& error) {
        throw MaterialFileError(path.string(), 0, "", "cannot be written: " + error.cause());
    }
}

} // namespace quorvane
