#include "core/fit/Measurements.h"

#include "core/base/Csv.h"
#include "core/base/ParseNumber.h"
#include "core/base/RegularFile.h"
#include "core/base/TextEdges.h"
#include "core/fit/FitErrors.h"
#include "core/material/Parameter.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace quorvane {

namespace {

constexpr std::uintmax_t kLargestMeasurementFile = 16u << 20;
// A rheometer export holds tens to a few hundred points. Ten thousand fit in seconds and chart
// legibly; far more take minutes and make charts of hundreds of megabytes.
constexpr std::size_t kMostMeasurements = 10000;
// Points whose temperatures differ by less than this belong to one measured temperature, K.
constexpr double kSameTemperature = 0.5;

std::string ColumnName(std::string_view field) {
    std::string name(TrimBlanks(field));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return name;
}

// A line of blanks alone is a blank line, as an editor shows it.
bool IsBlankLine(const CsvRecord& record) {
    return record.fields.size() == 1 && TrimBlanks(record.fields.front()).empty();
}

// Bounds of what can be measured on a melt, beyond which a value is a typo (1e-308 for 1e-3,
// degC given as 1e308) that would fit to a material with exit 0 and run to nonsense.
struct Bound {
    double value;
    std::string_view text; // as messages give it
};

struct Column {
    std::string_view name;
    Range range;
    double Measurement::*member;
    Bound lowest, highest; // the measurable range; `range` is checked first
    std::string_view unit;
};

// Water flows at 1e-3 Pa.s and a polymer near its glass transition at 1e12; a rheometer's
// rates run from creep (1e-6 1/s) to capillary flow (1e7 1/s); a melt is not measured hotter
// than 1000 degC.
constexpr Bound kLowestViscosity{1e-6, "1e-6"}, kHighestViscosity{1e15, "1e15"};
constexpr Bound kLowestRate{1e-9, "1e-9"}, kHighestRate{1e9, "1e9"};
constexpr Bound kNoLowerBound{-HUGE_VAL, ""}, kHighestTemperature{1000, "1000"};

class Reader {
public:
    Reader(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

    MeasurementSet Read() {
        MeasurementSet set;
        set.file = file_;
        std::vector<int> indices; // of temperature, rate and viscosity among the fields
        std::size_t fieldCount = 0;
        std::array<Column, 3> columns{};
        bool header = false;
        int headerLine = 0;
        // Fields in quotes may hold commas ("Shear rate, 1/s"); the reader counts lines as an
        // editor does, a record being on the line where it starts.
        CsvReader records(text_);
        while (true) {
            std::optional<CsvRecord> record;
            try {
                record = records.Next();
            } catch (const CsvError& error) {
                Fail(error.line(), error.reason());
            }
            if (!record)
                break;
            if (IsBlankLine(*record))
                continue;
            const int line = record->line;
            std::vector<std::string_view> fields;
            for (const std::string& field : record->fields)
                fields.push_back(TrimBlanks(field));
            if (!header) {
                header = true;
                headerLine = line;
                fieldCount = fields.size();
                set.kind = ReadHeader(fields, line, indices);
                const MeasurementColumns& names = ColumnsOf(set.kind);
                columns = {{{kTemperatureColumn, Range::Celsius, &Measurement::temperature,
                             kNoLowerBound, kHighestTemperature, "degC"},
                            {names.rateColumn, Range::Positive, &Measurement::shearRate,
                             kLowestRate, kHighestRate, names.rateUnit},
                            {names.viscosityColumn, Range::Positive, &Measurement::viscosity,
                             kLowestViscosity, kHighestViscosity, "Pa.s"}}};
                continue;
            }
            if (fields.size() != fieldCount)
                Fail(line, "the header has " + std::to_string(fieldCount) +
                               " columns but this line has " + std::to_string(fields.size()) +
                               " values");
            if (set.points.size() == kMostMeasurements)
                Fail(line, "more than " + std::to_string(kMostMeasurements) +
                               " measurements; a fit needs far fewer: thin the data (every "
                               "tenth point, say)");
            Measurement point;
            point.line = line;
            for (std::size_t c = 0; c < columns.size(); ++c)
                point.*columns[c].member = Value(fields[indices[c]], columns[c], line);
            set.points.push_back(point);
        }
        if (!header)
            Fail(0, "the file is empty; it needs a header line (" + ColumnChoices() +
                        ") and measurements below it");
        if (set.points.empty())
            Fail(headerLine, "no measurements below the header");
        return set;
    }

private:
    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw FitInputError(file_, line, message);
    }

    static std::string ColumnChoices() {
        std::string text;
        for (const MeasurementColumns& c : kMeasurementColumns)
            text += (text.empty() ? "" : "; or ") + std::string(kTemperatureColumn) + ", " +
                    std::string(c.rateColumn) + ", " + std::string(c.viscosityColumn);
        return text;
    }

    MeasurementKind ReadHeader(const std::vector<std::string_view>& fields, int line,
                               std::vector<int>& indices) const {
        std::vector<std::string> names;
        for (const std::string_view field : fields) {
            std::string name = ColumnName(field);
            if (!name.empty() && std::find(names.begin(), names.end(), name) != names.end())
                Fail(line, "the column " + name + " appears twice in the header");
            names.push_back(std::move(name));
        }
        const auto indexOf = [&names](std::string_view name) {
            const auto it = std::find(names.begin(), names.end(), name);
            return it == names.end() ? -1 : static_cast<int>(it - names.begin());
        };
        const MeasurementColumns* found = nullptr;
        for (const MeasurementColumns& c : kMeasurementColumns) {
            if (indexOf(c.rateColumn) < 0 && indexOf(c.viscosityColumn) < 0)
                continue;
            const auto present = [&indexOf](const MeasurementColumns& kind) {
                return std::string(indexOf(kind.rateColumn) >= 0 ? kind.rateColumn
                                                                 : kind.viscosityColumn);
            };
            if (found)
                Fail(line, "the header mixes " + present(*found) + " with " + present(c) +
                               "; a file holds one kind of measurement (" + ColumnChoices() + ")");
            found = &c;
        }
        if (!found)
            Fail(line, "the header must name the columns " + ColumnChoices());
        for (const std::string_view name :
             {kTemperatureColumn, found->rateColumn, found->viscosityColumn}) {
            const int index = indexOf(name);
            if (index < 0)
                Fail(line, "the header has no " + std::string(name) + " column (it needs " +
                               std::string(kTemperatureColumn) + ", " +
                               std::string(found->rateColumn) + ", " +
                               std::string(found->viscosityColumn) + ")");
            indices.push_back(index);
        }
        return found->kind;
    }

    double Value(std::string_view field, const Column& column, int line) const {
        const std::string name(column.name);
        if (field.empty())
            Fail(line, "the " + name + " is missing");
        // A leading "+" as spreadsheets export it; the value must be one that can be measured.
        const std::optional<double> value =
            ParseDouble(field, {.plusSign = true, .finiteOnly = true});
        if (!value)
            Fail(line, name + " \"" + std::string(field) + "\" is not a number");
        if (!InRange(column.range, *value))
            Fail(line,
                 name + " " + std::string(RangeText(column.range)) + ", not " + std::string(field));
        if (*value < column.lowest.value || *value > column.highest.value) {
            const bool low = *value < column.lowest.value;
            Fail(line, name + " must be " + (low ? "at least " : "at most ") +
                           std::string(low ? column.lowest.text : column.highest.text) + " " +
                           std::string(column.unit) + ", not " + std::string(field) +
                           ": far beyond what can be measured on a melt (a typo?)");
        }
        return *value;
    }

    std::string_view text_;
    std::string file_;
};

} // namespace

MeasurementSet ParseMeasurements(std::string_view text, const std::string& file) {
    return Reader(text, file).Read();
}

MeasurementSet ReadMeasurements(const std::filesystem::path& path) {
    const std::string name = path.string();
    const auto read = ReadRegularFile(path, kLargestMeasurementFile);
    if (const FileProblem* problem = std::get_if<FileProblem>(&read)) {
        switch (*problem) {
        case FileProblem::Missing:
            throw FitInputError(name, 0, "no such file");
        case FileProblem::NotRegular:
            throw FitInputError(name, 0, "not a regular file");
        case FileProblem::TooLarge:
            throw FitInputError(name, 0, "far too large for a file of measurements");
        case FileProblem::Unreadable:
            throw FitInputError(name, 0, "cannot be read");
        }
    }
    return ParseMeasurements(std::get<std::string>(read), name);
}

std::vector<TemperatureGroup> GroupByTemperature(const MeasurementSet& set) {
    std::vector<std::size_t> order(set.points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto& p = set.points;
    std::stable_sort(order.begin(), order.end(), [&p](std::size_t a, std::size_t b) {
        return p[a].temperature < p[b].temperature;
    });
    std::vector<TemperatureGroup> groups;
    double lowest = 0;
    for (const std::size_t i : order) {
        if (groups.empty() || p[i].temperature - lowest >= kSameTemperature) {
            groups.emplace_back();
            lowest = p[i].temperature;
        }
        groups.back().points.push_back(i);
    }
    for (TemperatureGroup& g : groups) {
        long double sum = 0;
        for (const std::size_t i : g.points)
            sum += p[i].temperature;
        g.temperature = static_cast<double>(sum / g.points.size());
        std::stable_sort(g.points.begin(), g.points.end(), [&p](std::size_t a, std::size_t b) {
            return p[a].shearRate < p[b].shearRate;
        });
    }
    return groups;
}

} // namespace quorvane
