#include "core/ResultReader.h"

#include "core/InputFields.h"
#include "core/base/ParseNumber.h"
#include "core/base/TextEdges.h"
#include "core/material/Models.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace quorvane {

ResultReadError::ResultReadError(ResultReadErrorKind kind, int line, const std::string& message)
    : std::runtime_error(message), kind_(kind), line_(line) {}

namespace {

// The largest finished file (1001 stations, 101 nodes) is about 90 kB; anything far larger is
// not worth reading into memory to find out that it is something else.
constexpr std::uintmax_t kLargestPlausibleFile = 8u * 1024u * 1024u;

using layout::kEchoLines;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Numbers are right-justified in fixed columns, but one longer than its width pushes the rest
// of its row to the right; every number is preceded by at least one blank, so blanks are the
// only reliable separators.
std::vector<std::string_view> SplitOnBlanks(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && !IsBlank(s[i]))
            ++i;
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number as the result file writes it: an optional minus, digits, optionally the separator
// and digits, optionally "E" and exponent digits ("285.0", "-0.1", "1E05", "1.2E2").
// With `shortest`, also the shortest round-trip form of coefficients ("1e-07", "2.5e+20").
std::optional<double> ParseNumber(std::string_view text, char separator, bool shortest = false) {
    std::string normal;
    normal.reserve(text.size());
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i]))
            normal += text[i++];
        return i > start;
    };
    if (i < text.size() && text[i] == '-')
        normal += text[i++];
    if (!digits())
        return std::nullopt;
    if (i < text.size() && text[i] == separator) {
        normal += '.';
        ++i;
        if (!digits())
            return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'E' || (shortest && text[i] == 'e'))) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || (shortest && text[i] == '+')))
            normal += text[i++];
        if (!digits())
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    return ParseDouble(normal);
}

std::string Quote(std::string_view s) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    for (char c : s.substr(0, kShown))
        out += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) ? '?'
                                                                                               : c;
    if (s.size() > kShown)
        out += "...";
    return out + "\"";
}

// The file's complete lines, each without its line end. A last line that has no line end was
// cut off while it was being written and is left out, so that it reads as missing rather
// than as a shorter number.
struct Lines {
    std::vector<std::string_view> lines;
    bool lastLineCut = false;
    std::string_view cutLine; // the bytes after the last line end
};

Lines SplitLines(std::string_view bytes) {
    Lines out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            out.lastLineCut = true;
            out.cutLine = bytes.substr(start);
            break;
        }
        std::string_view line = bytes.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.lines.push_back(line);
        start = lf + 1;
    }
    return out;
}

class Parser {
public:
    explicit Parser(const Lines& lines) : lines_(lines) {}

    ResultContents Parse() {
        ParseHead();
        ParseStationRows();
        ParseExitSection();
        ParseAverage();
        CrossCheck();
        return std::move(result_);
    }

private:
    // The 1-based number of the line read last.
    int LineNumber() const { return static_cast<int>(next_); }
    bool AtEnd() const { return next_ >= lines_.lines.size(); }

    [[noreturn]] void Fail(ResultReadErrorKind kind, const std::string& what) const {
        throw ResultReadError(kind, LineNumber(), what);
    }
    [[noreturn]] void Malformed(const std::string& what) const {
        Fail(ResultReadErrorKind::Malformed,
             "The file is damaged at line " + std::to_string(LineNumber()) + ": " + what + ".");
    }
    [[noreturn]] void CutShort(const std::string& where) const {
        std::string text = "The file is cut short " + where + ": it ends after line " +
                           std::to_string(lines_.lines.size());
        if (lines_.lastLineCut)
            text += " and a part of line " + std::to_string(lines_.lines.size() + 1);
        Fail(ResultReadErrorKind::Truncated, text + ".");
    }

    // The next complete line; `where` names the part of the file for a cut-short message.
    std::string_view Take(const std::string& where) {
        if (AtEnd())
            CutShort(where);
        return lines_.lines[next_++];
    }

    void ParseHead() {
        if (lines_.lines.empty() && !lines_.lastLineCut)
            throw ResultReadError(ResultReadErrorKind::NotResultFile, 0,
                                  "The file is empty: it is not a result file.");
        const std::string_view firstName = layout::EchoLabelName(kEchoLines[0].label);
        // The echoed values of the lines read, with their line numbers.
        struct Echoed {
            Field field;
            std::string_view text;
            int line;
        };
        std::vector<Echoed> values;
        bool ownMaterial = false;
        // A line that must echo the input `name`: its value.
        const auto echoed = [&](std::string_view name, bool exact) {
            const std::string_view line = Take("inside the input echo");
            const std::size_t equals = line.find('=');
            if (!line.starts_with(name) || equals == std::string_view::npos ||
                (exact && layout::EchoLabelName(line) != name))
                NotResultFile("line " + std::to_string(LineNumber()) + " should echo the input " +
                              Quote(name) + " but reads " + Quote(line));
            return TrimBlanks(line.substr(equals + 1));
        };
        std::optional<GapShape> shape;
        if (NextLineStartsWith(layout::kGeometryLabel)) {
            const std::string_view name = echoed(layout::kGeometryLabel, true);
            shape = GapShapeFromOption(name);
            if (!shape)
                NotResultFile("line " + std::to_string(LineNumber()) + " names the geometry " +
                              Quote(name) + ", which is none this program knows");
            result_.inputs.Geometry = GapShapeOption(*shape);
            for (const layout::GeometryEchoLine& line : layout::kGeometryEchoLines)
                if (FieldUsedBy(line.field, *shape))
                    values.push_back({line.field, echoed(line.name, true), LineNumber()});
            if (NextLineStartsWith(layout::kSlipLawLabel))
                ParseSlipBlock(echoed(layout::kSlipLawLabel, true));
        }
        for (std::size_t k = 0; k < kEchoLines.size(); ++k) {
            const Field field = kEchoLines[k].field;
            if (shape && field <= Field::SlitHeight)
                continue;
            if (shape == GapShape::Tube &&
                (field == Field::WallTemperature1 || field == Field::WallTemperature2)) {
                if (field == Field::WallTemperature1)
                    values.push_back({Field::WallTemperature,
                                      echoed(layout::kTubeWallTemperatureName, true),
                                      LineNumber()});
                continue;
            }
            if (field == Field::SutterbyEta0 && NextLineStartsWith(layout::kMaterialNameLabel)) {
                ParseMaterialBlock();
                ownMaterial = true;
            }
            if (ownMaterial && IsBuiltInMaterialField(field))
                continue;
            const std::string_view name = layout::EchoLabelName(kEchoLines[k].label);
            // A first line cut off inside its label still shows what the file was meant to be.
            if (k == 0 && AtEnd() &&
                !lines_.cutLine.starts_with(name.substr(0, lines_.cutLine.size())))
                NotResultFile("it does not begin with " + Quote(firstName));
            const std::string_view line = Take("inside the input echo");
            const std::size_t equals = line.find('=');
            if (!line.starts_with(name) || equals == std::string_view::npos) {
                if (k == 0)
                    NotResultFile("it does not begin with " + Quote(firstName));
                NotResultFile("line " + std::to_string(LineNumber()) + " should echo the input " +
                              Quote(name) + " but reads " + Quote(line));
            }
            values.push_back({field, TrimBlanks(line.substr(equals + 1)), LineNumber()});
        }
        std::vector<std::string_view> texts;
        for (const Echoed& v : values)
            texts.push_back(v.text);
        for (const MaterialLine& m : materialLines_)
            texts.push_back(m.value);
        for (const SlipLine& m : slipLines_)
            texts.push_back(m.value);
        result_.decimalSeparator = DetectSeparator(texts);
        for (const Echoed& v : values) {
            const InputField& field = InputFieldOf(v.field);
            if (field.kind == FieldKind::Real) {
                const auto value = ParseNumber(v.text, result_.decimalSeparator);
                if (!value)
                    throw ResultReadError(ResultReadErrorKind::NotResultFile, v.line,
                                          "Line " + std::to_string(v.line) + " echoes " +
                                              Quote(v.text) + ", which is not a number.");
                result_.inputs.*field.real = *value;
            } else {
                const auto count = ParseInteger<int>(v.text);
                if (!count || *count < 1)
                    throw ResultReadError(ResultReadErrorKind::NotResultFile, v.line,
                                          "Line " + std::to_string(v.line) + " echoes " +
                                              Quote(v.text) + ", which is not a positive count.");
                result_.inputs.*field.count = *count;
            }
        }
        if (ownMaterial)
            BuildMaterial();
        if (slipLaw_ != SlipLaw::None)
            BuildSlip();

        for (int blank = 0; blank < layout::kEmptyLinesAfterEcho; ++blank) {
            const std::string_view line = Take("inside the head");
            if (!TrimBlanks(line).empty())
                NotResultFile("line " + std::to_string(LineNumber()) +
                              " should be empty after the input echo");
        }
        const auto headings = SplitOnBlanks(Take("inside the column header"));
        if (!std::equal(headings.begin(), headings.end(), layout::kColumnHeadings.begin(),
                        layout::kColumnHeadings.end()))
            NotResultFile("line " + std::to_string(LineNumber()) +
                          " is not the column header of the station table");
        // The degree sign between them may have passed through another encoding.
        const auto unitWords = SplitOnBlanks(layout::kUnitsHeader);
        const std::string_view units = Take("inside the column header");
        if (units.find(unitWords.front()) == std::string_view::npos ||
            units.find(unitWords.back()) == std::string_view::npos)
            NotResultFile("line " + std::to_string(LineNumber()) +
                          " is not the units line of the station table");
        headLines_ = LineNumber();

        bool restIsEmpty = !lines_.lastLineCut;
        for (std::size_t i = next_; i < lines_.lines.size() && restIsEmpty; ++i)
            restIsEmpty = TrimBlanks(lines_.lines[i]).empty();
        if (restIsEmpty)
            throw ResultReadError(ResultReadErrorKind::HeadOnly, headLines_,
                                  "The file holds only the input echo: the run did not finish.");
    }

    bool NextLineStartsWith(std::string_view label) const {
        return !AtEnd() && lines_.lines[next_].starts_with(label) &&
               lines_.lines[next_].find('=') != std::string_view::npos;
    }

    // The value of an echo line: what follows "=" and its two blanks.
    static std::string_view EchoValue(std::string_view line) {
        return TrimBlanks(line.substr(line.find('=') + 1));
    }

    // The slip law's coefficients; read once the decimal separator is known.
    void ParseSlipBlock(std::string_view law) {
        const std::optional<SlipLaw> known = SlipLawFromName(law);
        if (!known || *known == SlipLaw::None)
            NotResultFile("line " + std::to_string(LineNumber()) + " names the slip law " +
                          Quote(law) + ", which is none this program knows");
        slipLaw_ = *known;
        while (NextLineStartsWith(layout::kSlipParameterName)) {
            const std::string_view line = Take("inside the slip");
            const std::size_t open = line.find('(');
            const std::size_t close = line.find(')', open);
            if (open == std::string_view::npos || close == std::string_view::npos)
                NotResultFile("line " + std::to_string(LineNumber()) +
                              " does not name a coefficient");
            slipLines_.push_back({std::string(line.substr(open + 1, close - open - 1)),
                                  EchoValue(line), LineNumber()});
        }
    }

    void BuildSlip() {
        WallSlip slip;
        slip.law = slipLaw_;
        for (const SlipLine& line : slipLines_) {
            const auto value = ParseNumber(line.value, result_.decimalSeparator, true);
            double* member = line.key == layout::kSlipCoefficientKey      ? &slip.coefficient
                             : line.key == layout::kSlipExponentKey       ? &slip.exponent
                             : line.key == layout::kSlipCriticalStressKey ? &slip.criticalStress
                                                                          : nullptr;
            if (!member || !value)
                throw ResultReadError(ResultReadErrorKind::NotResultFile, line.line,
                                      "This is not a result file: line " +
                                          std::to_string(line.line) + " echoes " + Quote(line.key) +
                                          " as " + Quote(line.value) +
                                          ", which the slip law cannot take.");
            *member = *value;
        }
        if (const auto problem = CheckWallSlip(slip, "the wall's"))
            throw ResultReadError(ResultReadErrorKind::NotResultFile, 0,
                                  "This is not a result file: " + *problem + ".");
        if (!result_.inputs.Material)
            result_.inputs.Material = BuiltInMaterial(
                result_.inputs.SutterbyEta0, result_.inputs.SutterbyA, result_.inputs.SutterbyB,
                result_.inputs.ShiftAA, result_.inputs.ShiftBB);
        result_.inputs.Material->slip = slip;
    }

    // The material's name, law, shift and coefficients; the coefficients are read once the
    // decimal separator is known.
    void ParseMaterialBlock() {
        result_.inputs.Material.emplace();
        MaterialData& m = *result_.inputs.Material;
        m.name = std::string(EchoValue(Take("inside the material")));
        if (!NextLineStartsWith(layout::kLawLabel))
            NotResultFile("line " + std::to_string(LineNumber() + 1) +
                          " should name the viscosity law");
        m.law = std::string(EchoValue(Take("inside the material")));
        if (NextLineStartsWith(layout::kShiftLabel))
            m.shift = std::string(EchoValue(Take("inside the material")));
        for (;;) {
            bool law = NextLineStartsWith(layout::kLawParameterName);
            if (!law && !NextLineStartsWith(layout::kShiftParameterName))
                break;
            const std::string_view line = Take("inside the material");
            const std::size_t open = line.find('(');
            const std::size_t close = line.find(')', open);
            if (open == std::string_view::npos || close == std::string_view::npos)
                NotResultFile("line " + std::to_string(LineNumber()) +
                              " does not name a coefficient");
            materialLines_.push_back({law, std::string(line.substr(open + 1, close - open - 1)),
                                      EchoValue(line), LineNumber()});
        }
    }

    void BuildMaterial() {
        MaterialData& m = *result_.inputs.Material;
        const auto fill = [&](bool law, std::span<const ParameterInfo> params) {
            ParameterValues values(params.size(), std::numeric_limits<double>::quiet_NaN());
            for (const MaterialLine& line : materialLines_) {
                if (line.law != law)
                    continue;
                std::size_t at = params.size();
                for (std::size_t i = 0; i < params.size(); ++i)
                    if (params[i].key == line.key)
                        at = i;
                const auto value = ParseNumber(line.value, result_.decimalSeparator, true);
                if (at == params.size() || !value)
                    throw ResultReadError(ResultReadErrorKind::NotResultFile, line.line,
                                          "This is not a result file: line " +
                                              std::to_string(line.line) + " echoes " +
                                              Quote(line.key) + " as " + Quote(line.value) +
                                              ", which the material cannot take.");
                values[at] = *value;
            }
            return values;
        };
        m.lawValues = fill(true, LawParameters(m));
        m.shiftValues = fill(false, ShiftParameters(m));
        const std::string problem = CheckMaterial(m);
        if (!problem.empty())
            throw ResultReadError(ResultReadErrorKind::NotResultFile, 0,
                                  "This is not a result file: its material cannot be used (" +
                                      problem + ").");
    }

    [[noreturn]] void NotResultFile(const std::string& why) const {
        Fail(ResultReadErrorKind::NotResultFile, "This is not a result file: " + why + ".");
    }

    // Every echoed real is written with at least one decimal, so unless all of them took the
    // exponent layout with a single digit, the separator shows in the echo.
    char DetectSeparator(const std::vector<std::string_view>& values) const {
        bool point = false;
        bool comma = false;
        for (std::string_view v : values) {
            point = point || v.find('.') != std::string_view::npos;
            comma = comma || v.find(',') != std::string_view::npos;
        }
        if (point && comma)
            throw ResultReadError(ResultReadErrorKind::NotResultFile, 1,
                                  "This is not a result file: its input echo mixes \".\" and "
                                  "\",\" as decimal separators.");
        return comma ? ',' : '.';
    }

    double Number(std::string_view text, const char* what) const {
        const auto value = ParseNumber(text, result_.decimalSeparator);
        if (!value)
            Malformed(std::string(what) + " " + Quote(text) + " is not a number");
        return *value;
    }

    // A table ends at its first empty line; a complete file always has one after each table.
    bool TakeTableLine(const std::string& where, std::string_view& line) {
        line = Take(where);
        return !TrimBlanks(line).empty();
    }

    void ParseStationRows() {
        const long long expected = static_cast<long long>(result_.inputs.HeightDivisionCount) + 1;
        std::string_view line;
        while (TakeTableLine("inside the station table", line)) {
            const auto words = SplitOnBlanks(line);
            if (words.size() != layout::kStationColumnCount)
                Malformed("a station row holds " + std::to_string(layout::kStationColumnCount) +
                          " numbers, this one " + std::to_string(words.size()));
            ResultStationRow row;
            row.z = Number(words[0], "the height");
            for (int c = 0; c < layout::kProfileColumns; ++c) {
                row.temperature[c] = Number(words[1 + c], "the temperature");
                row.velocity[c] = Number(words[1 + layout::kProfileColumns + c], "the velocity");
            }
            row.pressure = Number(words[11], "the pressure");
            result_.stations.push_back(row);
        }
        if (result_.stationCount() != expected) {
            Malformed("the station table has " + std::to_string(result_.stationCount()) +
                      " rows, but the echoed height divisions make " + std::to_string(expected) +
                      " stations");
        }
    }

    void ParseExitSection() {
        const std::string where = "before the exit condition";
        // The station table's loop took the first of the empty lines.
        for (int blank = 1; blank < layout::kEmptyLinesAfterTable; ++blank)
            if (!TrimBlanks(Take(where)).empty())
                Malformed("two empty lines should follow the station table");
        if (TrimBlanks(Take(where)) != TrimBlanks(layout::kExitTitle))
            Malformed("the exit-condition title should stand here");
        if (SplitOnBlanks(Take(where)) != SplitOnBlanks(layout::kExitHeader))
            Malformed("the exit-condition column header should stand here");
        if (Take(where).find(SplitOnBlanks(layout::kExitUnits).back()) == std::string_view::npos)
            Malformed("the exit-condition units line should stand here");

        const long long expected = static_cast<long long>(result_.inputs.LayerCount) + 1;
        std::string_view line;
        while (TakeTableLine("inside the exit condition", line)) {
            const auto words = SplitOnBlanks(line);
            if (words.size() != 3)
                Malformed("an exit row holds a node number and 2 numbers, this one " +
                          std::to_string(words.size()) + " items");
            ResultExitRow row;
            const auto node = ParseInteger<int>(words[0]);
            if (!node || *node != result_.nodeCount() + 1)
                Malformed("node " + std::to_string(result_.nodeCount() + 1) +
                          " should come next, not " + Quote(words[0]));
            row.node = *node;
            row.temperature = Number(words[1], "the temperature");
            row.velocity = Number(words[2], "the velocity");
            result_.exitRows.push_back(row);
        }
        if (result_.nodeCount() != expected) {
            Malformed("the exit condition has " + std::to_string(result_.nodeCount()) +
                      " nodes, but the echoed layer count makes " + std::to_string(expected));
        }
    }

    void ParseAverage() {
        const std::string where = "before the average temperature";
        // The exit rows' loop took the first of the empty lines.
        for (int blank = 1; blank < layout::kEmptyLinesAfterTable; ++blank)
            if (!TrimBlanks(Take(where)).empty())
                Malformed("two empty lines should follow the exit condition");
        const std::string_view line = Take(where);
        const std::size_t equals = line.find('=');
        if (!line.starts_with(layout::EchoLabelName(layout::kAverageLabel)) ||
            equals == std::string_view::npos)
            Malformed("the average-temperature line should stand here");
        result_.averageTemperature =
            Number(TrimBlanks(line.substr(equals + 1)), "the average temperature");
        while (!AtEnd())
            if (!TrimBlanks(Take(where)).empty())
                Malformed("nothing should follow the average-temperature line");
        if (lines_.lastLineCut) {
            ++next_;
            Malformed("nothing should follow the average-temperature line");
        }
    }

    // The exit rows repeat the last station's profile, printed the same way, so the five
    // columns of the last station row must equal the exit rows at their nodes.
    void CrossCheck() {
        const auto nodes = ProfileColumnNodes(result_.nodeCount());
        const ResultStationRow& last = result_.stations.back();
        for (int c = 0; c < layout::kProfileColumns; ++c) {
            const ResultExitRow& exit = result_.exitRows[static_cast<std::size_t>(nodes[c] - 1)];
            if (exit.temperature != last.temperature[c] || exit.velocity != last.velocity[c])
                throw ResultReadError(
                    ResultReadErrorKind::Malformed, headLines_ + result_.stationCount(),
                    "The last station row does not match the exit condition at node " +
                        std::to_string(nodes[c]) + ": the file mixes two runs.");
        }
    }

    struct MaterialLine {
        bool law; // a coefficient of the law, else of the shift
        std::string key;
        std::string_view value;
        int line;
    };

    struct SlipLine {
        std::string key;
        std::string_view value;
        int line;
    };

    const Lines& lines_;
    SlipLaw slipLaw_ = SlipLaw::None;
    std::vector<SlipLine> slipLines_;
    std::size_t next_ = 0;
    int headLines_ = layout::kHeadLineCount;
    std::vector<MaterialLine> materialLines_;
    ResultContents result_;
};

} // namespace

ResultContents ParseResultFile(std::string_view bytes) {
    const Lines lines = SplitLines(bytes);
    return Parser(lines).Parse();
}

std::string ReadResultBytes(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        throw ResultReadError(ResultReadErrorKind::CannotOpen, 0,
                              "The file cannot be opened: it does not exist.");
    if (!fs::is_regular_file(status))
        throw ResultReadError(ResultReadErrorKind::CannotOpen, 0,
                              "The file cannot be opened: it is not a regular file.");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kLargestPlausibleFile)
        throw ResultReadError(ResultReadErrorKind::NotResultFile, 0,
                              "This is not a result file: it is far too large for one.");

    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ResultReadError(ResultReadErrorKind::CannotOpen, 0,
                              std::string("The file cannot be opened: ") + std::strerror(errno) +
                                  ".");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        throw ResultReadError(ResultReadErrorKind::CannotOpen, 0,
                              "The file cannot be read to its end.");
    return std::move(bytes).str();
}

ResultContents ReadResultFile(const std::string& path) {
    return ParseResultFile(ReadResultBytes(path));
}

} // namespace quorvane
