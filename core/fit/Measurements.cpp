#include "core/fit/Measurements.h"

#include "core/base/Csv.h"
#include "core/base/DisplayNumbers.h"
#include "core/base/ParseNumber.h"
#include "core/base/RegularFile.h"
#include "core/base/TextEdges.h"
#include "core/fit/FitErrors.h"
#include "core/fit/MeasurementHeader.h"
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
    ColumnUse use; // where the file gives it, in which unit
};

// The separator of a file's fields, from its header line: the one of comma, semicolon and tab
// that occurs most often outside quotes (a comma on a tie, as in the files written here).
char SeparatorOf(std::string_view text) {
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : WithoutByteOrderMark(text)) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\n' && commas + semicolons + tabs > 0)
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == '\t')
            ++tabs;
    }
    if (semicolons > commas && semicolons >= tabs)
        return ';';
    if (tabs > commas && tabs > semicolons)
        return '\t';
    return ',';
}

std::string_view SeparatorName(char separator) {
    return separator == ';'    ? "semicolons (a decimal comma allowed)"
           : separator == '\t' ? "tabs"
                               : "commas";
}

// Water flows at 1e-3 Pa.s and a polymer near its glass transition at 1e12; a rheometer's
// rates run from creep (1e-6 1/s) to capillary flow (1e7 1/s); a melt is not measured hotter
// than 1000 degC.
constexpr Bound kLowestViscosity{1e-6, "1e-6"}, kHighestViscosity{1e15, "1e15"};
constexpr Bound kLowestRate{1e-9, "1e-9"}, kHighestRate{1e9, "1e9"};
constexpr Bound kNoLowerBound{-HUGE_VAL, ""}, kHighestTemperature{1000, "1000"};
// Temperatures in degC all above this look like kelvin: no melt is measured only above it.
constexpr double kKelvinLikeCelsius = 420;

class Reader {
public:
    Reader(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

    MeasurementSet Read() {
        MeasurementSet set;
        set.file = file_;
        std::vector<int> indices; // of temperature, rate and viscosity among the fields
        std::size_t fieldCount = 0;
        std::vector<Column> columns; // those the file gives: no rate for zero-shear data
        bool header = false;
        int headerLine = 0;
        // Fields in quotes may hold commas ("Shear rate, 1/s"); the reader counts lines as an
        // editor does, a record being on the line where it starts.
        const char separator = SeparatorOf(text_);
        decimalComma_ = separator == ';';
        CsvReader records(text_, 1, separator);
        // Copies: a record's fields end with the record.
        std::vector<std::string> temperatureTexts;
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
                const MeasurementHeader map = ReadMeasurementHeader(fields, file_, line);
                set.kind = map.kind;
                const MeasurementColumns& names = ColumnsOf(set.kind);
                columns = {{kTemperatureColumn, Range::Celsius, &Measurement::temperature,
                            kNoLowerBound, kHighestTemperature, "degC", map.columns[0]},
                           {names.rateColumn, Range::Positive, &Measurement::shearRate, kLowestRate,
                            kHighestRate, names.rateUnit, map.columns[1]},
                           {names.viscosityColumn, Range::Positive, &Measurement::viscosity,
                            kLowestViscosity, kHighestViscosity, "Pa.s", map.columns[2]}};
                // Zero-shear viscosities stand at rate 0.
                std::erase_if(columns, [](const Column& c) { return c.use.index < 0; });
                for (const Column& c : columns)
                    indices.push_back(c.use.index);
                if (separator != ',' || std::any_of(columns.begin(), columns.end(),
                                                    [](const Column& c) { return !c.use.plain; }))
                    set.notes.push_back(HeaderNote(separator, columns));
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
            temperatureTexts.emplace_back(fields[indices[0]]);
            set.points.push_back(point);
        }
        if (!header)
            Fail(0, "the file is empty; it needs a header line (" + MeasurementColumnChoices() +
                        ") and measurements below it");
        if (set.points.empty())
            Fail(headerLine, "no measurements below the header");
        if (columns[0].use.unit == "degC")
            if (const std::optional<std::string> note = KelvinLook(set, temperatureTexts))
                set.notes.push_back(*note);
        return set;
    }

private:
    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw FitInputError(file_, line, message);
    }

    // Which column gave what, when the file is not the plain comma-separated one.
    static std::string HeaderNote(char separator, const std::vector<Column>& columns) {
        std::string text = "fields separated by " + std::string(SeparatorName(separator)) + "; ";
        for (const Column& c : columns) {
            text += std::string(c.name) + " from column " + std::to_string(c.use.index + 1) +
                    " \"" + c.use.cell + "\"";
            if (c.use.unit != c.unit)
                text +=
                    " (" + std::string(c.use.unit) + ", converted to " + std::string(c.unit) + ")";
            text += &c == &columns.back() ? "" : ", ";
        }
        return text;
    }

    // Temperatures given as degC that look like kelvin: fitted as the header says, but said.
    static std::optional<std::string> KelvinLook(const MeasurementSet& set,
                                                 const std::vector<std::string>& texts) {
        double lowest = HUGE_VAL;
        for (const Measurement& m : set.points)
            lowest = std::min(lowest, m.temperature);
        const bool allDotFifteen = std::all_of(texts.begin(), texts.end(), [](std::string_view t) {
            return t.ends_with(".15") || t.ends_with(",15");
        });
        const std::string advice = ". They are fitted as degC, as the header says; if they are "
                                   "kelvin, name the column temperature_k or \"Temperature (K)\"";
        if (lowest > kKelvinLikeCelsius)
            return "every temperature is above " + std::to_string(int(kKelvinLikeCelsius)) +
                   " degC (the lowest is " + SignificantText(lowest, 6) +
                   " degC): these look like kelvin" + advice;
        if (allDotFifteen)
            return "every temperature ends in .15, as kelvin converted from whole degrees do: "
                   "these look like kelvin" +
                   advice;
        return std::nullopt;
    }

    double Value(std::string_view field, const Column& column, int line) const {
        const std::string name(column.name);
        if (field.empty())
            Fail(line, "the " + name + " is missing");
        // A decimal comma where semicolons part the fields.
        std::string text(field);
        if (decimalComma_)
            std::replace(text.begin(), text.end(), ',', '.');
        // A leading "+" as spreadsheets export it; the value must be one that can be measured.
        std::optional<double> value = ParseDouble(text, {.plusSign = true, .finiteOnly = true});
        if (!value)
            Fail(line, name + " \"" + std::string(field) + "\" is not a number");
        const std::string given =
            std::string(field) +
            (column.use.unit != column.unit ? " " + std::string(column.use.unit) : "");
        if (column.use.unit == "K") {
            if (!(*value > 0))
                Fail(line, name + " must be above 0 K, not " + std::string(field));
        }
        *value = *value * column.use.scale + column.use.offset;
        field = given;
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
    bool decimalComma_ = false;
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
