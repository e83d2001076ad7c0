#include "core/MaterialNotes.h"

#include "core/base/DisplayNumbers.h"
#include "core/base/Units.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quorvane {

namespace {

constexpr double kMegapascalPerKilogramForcePerCm2 = 0.0980665;

std::string Shown(double value) {
    return SignificantText(value, 6);
}

// The extreme a run reached beyond one end of the range, and the first station it did.
struct Excursion {
    bool found = false;
    double extreme = 0;
    int firstStation = 0;
    void add(double value, int station, bool beyond) {
        if (!beyond)
            return;
        if (!found)
            firstStation = station;
        extreme = found ? (value > extreme ? value : extreme) : value;
        found = true;
    }
    void addLow(double value, int station, bool beyond) {
        if (!beyond)
            return;
        if (!found)
            firstStation = station;
        extreme = found ? std::min(extreme, value) : value;
        found = true;
    }
};

void TemperatureNote(const MaterialRange& range, const StationTable& table, RunNotes& notes) {
    Excursion low;
    Excursion high;
    for (int s = 1; s <= table.stationCount(); ++s)
        for (int i = 1; i <= table.nodeCount(); ++i) {
            const double t = table.temperature(i, s);
            low.addLow(t, s, t < range.temperatureMin);
            high.add(t, s, t > range.temperatureMax);
        }
    const std::string span = "the material's range (" + Shown(range.temperatureMin) + " to " +
                             Shown(range.temperatureMax) + " degC)";
    std::string text;
    int station = 0;
    if (low.found) {
        text = "the melt reaches " + Shown(low.extreme) + " degC, " +
               Shown(range.temperatureMin - low.extreme) + " K below " + span +
               ", first at station " + std::to_string(low.firstStation);
        station = low.firstStation;
    }
    if (high.found) {
        text += std::string(text.empty() ? "the melt reaches " : "; it reaches ") +
                Shown(high.extreme) + " degC, " + Shown(high.extreme - range.temperatureMax) +
                " K above " + (text.empty() ? span : "it") + ", first at station " +
                std::to_string(high.firstStation);
        station = station == 0 ? high.firstStation : std::min(station, high.firstStation);
    }
    if (!text.empty())
        notes.push_back({NoteSeverity::Warning, station, text});
}

// A range without shear rates (fitted to zero-shear viscosities) checks none.
void ShearRateNote(const MaterialRange& range, const std::vector<StationFlow>& flow,
                   RunNotes& notes) {
    if (!range.shearRateMin || !range.shearRateMax)
        return;
    const double lowest = *range.shearRateMin, highest = *range.shearRateMax;
    Excursion low;
    Excursion high;
    for (std::size_t k = 0; k < flow.size(); ++k) {
        const int station = static_cast<int>(k) + 1;
        const double wall =
            std::max(std::fabs(flow[k].wallShearRate1), std::fabs(flow[k].wallShearRate2));
        low.addLow(wall, station, wall < lowest);
        high.add(wall, station, wall > highest);
    }
    const std::string span =
        "the material's range (" + Shown(lowest) + " to " + Shown(highest) + " 1/s)";
    std::string text;
    int station = 0;
    if (high.found) {
        text = "the wall shear rate reaches " + Shown(high.extreme) + " 1/s, " +
               Shown(high.extreme / highest) + " times the top of " + span + ", first at station " +
               std::to_string(high.firstStation);
        station = high.firstStation;
    }
    if (low.found) {
        text += std::string(text.empty() ? "the wall shear rate falls to " : "; it falls to ") +
                Shown(low.extreme) + " 1/s, below " + (text.empty() ? span : "it") +
                ", first at station " + std::to_string(low.firstStation);
        station = station == 0 ? low.firstStation : std::min(station, low.firstStation);
    }
    if (!text.empty())
        notes.push_back({NoteSeverity::Warning, station, text});
}

void PressureNote(const MaterialRange& range, const StationTable& table, RunNotes& notes) {
    if (!range.pressureMax)
        return;
    // The pressure falls down the slit: the inlet holds the highest.
    for (int s = 1; s <= table.stationCount(); ++s) {
        const double mpa = table.pressure(s) * kMegapascalPerKilogramForcePerCm2;
        if (mpa > *range.pressureMax) {
            notes.push_back(
                {NoteSeverity::Warning, s,
                 "the pressure reaches " + Shown(mpa) + " MPa, above the material's highest (" +
                     Shown(*range.pressureMax) + " MPa), first at station " + std::to_string(s)});
            return;
        }
    }
}

} // namespace

RunNotes MaterialNotes(const CalculationInputs& inputs, const StationTable& table,
                       const std::vector<StationFlow>& flow) {
    RunNotes notes;
    if (!inputs.Material)
        return notes;
    const MaterialData& m = *inputs.Material;
    if (m.range) {
        TemperatureNote(*m.range, table, notes);
        ShearRateNote(*m.range, flow, notes);
        PressureNote(*m.range, table, notes);
    }
    if (!m.density && !m.specificHeat && !m.conductivity)
        notes.push_back({NoteSeverity::Info, 0,
                         "the material gives no thermal properties: the run used density " +
                             Shown(inputs.Density) + " g/cm3, specific heat " +
                             Shown(inputs.SpecificHeat) + " cal/g.degC and conductivity " +
                             Shown(inputs.ThermalConductivity) + " cal/cm.s.degC"});
    return notes;
}

} // namespace quorvane
