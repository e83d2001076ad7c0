#include "core/ResultFile.h"

#include "core/Errors.h"
#include "core/NumberText.h"
#include "core/Precision.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace quorvane {

namespace {

// Shift-JIS (code page 932) bytes of the two non-ASCII characters of the fixed texts.
#define QV_DEGREE_CELSIUS "\x81\x8E"
#define QV_ETA "\x83\xC5"

constexpr std::string_view kLineEnd = "\r\n";

// Each echo label is 42 bytes: the name, blanks, the unit ending in column 38 (or blanks up
// to column 39 when there is none), a blank, "=" in column 40 and two blanks.
struct EchoLabel {
    std::string_view name;
    int blanks;
    std::string_view unit;
};

std::string Label(const EchoLabel& label) {
    std::string text(label.name);
    text.append(static_cast<std::size_t>(label.blanks), ' ');
    if (!label.unit.empty()) {
        text += label.unit;
        text += ' ';
    }
    return text + "=  ";
}

constexpr std::string_view kColumnHeader =
    "   Z    T0    T25   T50   T75   T100   V0    V25   V50   V75   V100  PRESS";
constexpr std::string_view kUnitsHeader =
    "  (cm) (" QV_DEGREE_CELSIUS ")                          (cm/s)"
    "                        (kgf/cm2)";
constexpr std::string_view kExitTitle = " [EXIT CONDITION]";
constexpr std::string_view kExitHeader = "         Temperature        Velocity";
constexpr std::string_view kExitUnits = "           (" QV_DEGREE_CELSIUS ")              (cm/s)";
constexpr std::string_view kAverageLabel = "Average Temperature (" QV_DEGREE_CELSIUS ")        = ";

void AppendLine(std::string& out, std::string_view line) {
    out += line;
    out += kLineEnd;
}

// Writes all bytes to the open descriptor and closes it; any failure is an output error.
void WriteAndClose(int fd, const std::string& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw OutputError("Cannot write to " + path + ": " + std::strerror(error));
        }
        done += static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0)
        throw OutputError("Cannot write to " + path + ": " + std::strerror(errno));
}

int OpenResultFile(const std::string& path, int flags) {
    // A name with an embedded NUL would silently address a different file.
    if (path.empty() || path.find('\0') != std::string::npos)
        return -1;
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

std::string FormatInputEcho(const CalculationInputs& in, char sep) {
    struct Row {
        EchoLabel label;
        std::string value;
    };
    const Row rows[] = {
        {{"Slit Width", 24, "(cm)"}, FormatFixed(in.SlitWidth, 8, 2, sep)},
        {{"Slit Opening", 22, "(cm)"}, FormatFixed(in.SlitOpening, 5, 2, sep)},
        {{"Slit Height", 23, "(cm)"}, FormatFixed(in.SlitHeight, 6, 1, sep)},
        {{"Flow Rate", 22, "(cm3/s)"}, FormatFixed(in.FlowRate, 8, 2, sep)},
        {{"Number of Layers", 23, ""}, FormatInteger(in.LayerCount)},
        {{"Number of Height Division", 14, ""}, FormatInteger(in.HeightDivisionCount)},
        {{"Sutterby Model Para. (" QV_ETA "o)", 13, ""}, FormatFixed(in.SutterbyEta0, 8, 3, sep)},
        {{"Sutterby Model Para. (A)", 15, ""}, FormatFixed(in.SutterbyA, 8, 3, sep)},
        {{"Sutterby Model Para. (B)", 15, ""}, FormatFixed(in.SutterbyB, 8, 3, sep)},
        {{"Shift Factor Para. (AA)", 16, ""}, FormatFixed(in.ShiftAA, 8, 1, sep)},
        {{"Shift Factor Para. (BB)", 16, ""}, FormatFixed(in.ShiftBB, 8, 3, sep)},
        {{"Density", 24, "(g/cm3)"}, FormatFixed(in.Density, 5, 3, sep)},
        {{"Specific Heat", 15, "(cal/g." QV_DEGREE_CELSIUS ")"},
         FormatFixed(in.SpecificHeat, 5, 3, sep)},
        {{"Thermal Conductivity", 5, "(cal/s.cm." QV_DEGREE_CELSIUS ")"},
         FormatFixed(in.ThermalConductivity, 8, 6, sep)},
        {{"Wall Temperature -1", 15, "(" QV_DEGREE_CELSIUS ")"},
         FormatFixed(in.WallTemperature1, 5, 1, sep)},
        {{"Wall Temperature -2", 15, "(" QV_DEGREE_CELSIUS ")"},
         FormatFixed(in.WallTemperature2, 5, 1, sep)},
        {{"Initial Temperature", 15, "(" QV_DEGREE_CELSIUS ")"},
         FormatFixed(in.InitialTemperature, 5, 1, sep)},
    };
    std::string out;
    for (const Row& row : rows)
        AppendLine(out, Label(row.label) + row.value);
    AppendLine(out, "");
    AppendLine(out, "");
    AppendLine(out, kColumnHeader);
    AppendLine(out, kUnitsHeader);
    return out;
}

bool WriteInputEcho(const CalculationInputs& in, char sep) {
    const std::string head = FormatInputEcho(in, sep);
    const int fd = OpenResultFile(in.SaveFileName, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return false;
    WriteAndClose(fd, head, in.SaveFileName);
    return true;
}

double FlowAveragedTemperature(const StationTable& table) {
    const int last = table.stationCount();
    const int n = table.nodeCount();
    // Trapezoidal integrals of v*t and v across the equally spaced nodes; the common factor
    // of half the spacing cancels.
    double sw = 0;
    double swt = 0;
    for (int node = 2; node <= n - 1; ++node) {
        const double v = table.velocity(node, last);
        sw = static_cast<double>(Ext(sw) + 2.0L * v);
        swt = static_cast<double>(Ext(swt) + 2.0L * v * table.temperature(node, last));
    }
    const Ext v1 = table.velocity(1, last), vn = table.velocity(n, last);
    const Ext t1 = table.temperature(1, last), tn = table.temperature(n, last);
    return static_cast<double>((v1 * t1 + vn * tn + swt) / (v1 + vn + sw));
}

std::string FormatResultTables(const StationTable& table, double average, char sep) {
    const int nodes = table.nodeCount();
    const int stations = table.stationCount();
    const int layers = nodes - 1;
    const int profileNodes[5] = {1, layers / 4 + 1, layers / 2 + 1, (3 * layers) / 4 + 1, nodes};

    std::string out;
    out.reserve(static_cast<std::size_t>(stations) * 80 + static_cast<std::size_t>(nodes) * 40 +
                200);
    for (int s = 1; s <= stations; ++s) {
        out += FormatFixedPadded(table.z(s), 5, 1, sep);
        out += "  ";
        for (int k = 0; k < 5; ++k) {
            if (k > 0)
                out += ' ';
            out += FormatFixedPadded(table.temperature(profileNodes[k], s), 5, 1, sep);
        }
        out += "  ";
        for (int k = 0; k < 5; ++k) {
            if (k > 0)
                out += ' ';
            out += FormatFixedPadded(table.velocity(profileNodes[k], s), 5, 2, sep);
        }
        out += "  ";
        out += FormatFixedPadded(table.pressure(s), 5, 1, sep);
        out += kLineEnd;
    }
    AppendLine(out, "");
    AppendLine(out, "");
    AppendLine(out, kExitTitle);
    AppendLine(out, kExitHeader);
    AppendLine(out, kExitUnits);
    for (int node = 1; node <= nodes; ++node) {
        std::string number = FormatInteger(node);
        if (number.size() < 3)
            number.insert(0, 3 - number.size(), ' ');
        AppendLine(out, number + std::string(8, ' ') +
                            FormatFixedPadded(table.temperature(node, stations), 5, 1, sep) +
                            std::string(13, ' ') +
                            FormatFixedPadded(table.velocity(node, stations), 5, 2, sep));
    }
    AppendLine(out, "");
    AppendLine(out, "");
    AppendLine(out, std::string(kAverageLabel) + FormatFixedPadded(average, 5, 1, sep));
    return out;
}

bool WriteResultTables(const StationTable& table, double average, const std::string& path,
                       char sep) {
    const std::string body = FormatResultTables(table, average, sep);
    // The file must exist already: the body is never written without this run's head.
    const int fd = OpenResultFile(path, O_WRONLY | O_APPEND);
    if (fd < 0)
        return false;
    WriteAndClose(fd, body, path);
    return true;
}

} // namespace quorvane
