#pragma once
// Measurements made up from a known material: its viscosity at rates evenly spaced on a log
// scale at each temperature, times a seeded log-normal scatter, as a rheometer would report.

#include "core/fit/Measurements.h"
#include "core/material/Models.h"

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace quorvane::testing {

struct SyntheticPlan {
    MaterialData material;                     // program units
    std::vector<double> temperatures;          // degC
    double lowestRate = 1, highestRate = 1000; // 1/s
    int perTemperature = 10;
    double scatter = 0; // standard deviation of ln(viscosity)
    unsigned seed = 1;
    MeasurementKind kind = MeasurementKind::SteadyShear;
};

// The viscosity of `material` in Pa.s.
inline double TrueViscosity(const ViscosityModel& model, double t, double rate) {
    return model.ViscosityAt(t, rate) / UnitsOf(Quantity::Viscosity).siToProgram;
}

inline MeasurementSet Synthesize(const SyntheticPlan& plan) {
    const ViscosityModel model = BuildViscosityModel(plan.material);
    std::mt19937 random(plan.seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    MeasurementSet set;
    set.file = "synthetic.csv";
    set.kind = plan.kind;
    int line = 1;
    for (const double t : plan.temperatures)
        for (int k = 0; k < plan.perTemperature; ++k) {
            const double rate =
                plan.perTemperature == 1
                    ? plan.lowestRate
                    : plan.lowestRate * std::pow(plan.highestRate / plan.lowestRate,
                                                 double(k) / (plan.perTemperature - 1));
            const double eta =
                TrueViscosity(model, t, rate) * std::exp(plan.scatter * normal(random));
            set.points.push_back({t, rate, eta, ++line});
        }
    return set;
}

inline std::string Number(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The measurements as a rheometer export: a header, one line per point.
inline std::string ToCsv(const MeasurementSet& set) {
    const MeasurementColumns& c = ColumnsOf(set.kind);
    std::string text = std::string(kTemperatureColumn) + "," + std::string(c.rateColumn) + "," +
                       std::string(c.viscosityColumn) + "\n";
    for (const Measurement& m : set.points)
        text +=
            Number(m.temperature) + "," + Number(m.shearRate) + "," + Number(m.viscosity) + "\n";
    return text;
}

// Cross-WLF of a polystyrene-like melt referred to 200 degC: eta0 = 1500 Pa.s, n = 0.25,
// tau_star = 30 kPa, c1 = 8.5, c2 = 150 K.
inline MaterialData CrossWlfMelt() {
    MaterialData m;
    m.name = "Cross-WLF melt";
    m.law = "cross";
    const double pa = UnitsOf(Quantity::Stress).siToProgram;
    m.lawValues = {1500 * pa, 0.25, 30000 * pa};
    m.shift = "wlf";
    m.shiftValues = {8.5, 150, 200};
    return m;
}

// Carreau-Yasuda with an Arrhenius shift referred to 190 degC, an LDPE-like melt:
// eta0 = 8000 Pa.s, lambda = 0.8 s, a = 0.6, n = 0.35, e_a = 50 kJ/mol.
inline MaterialData CarreauYasudaArrheniusMelt() {
    MaterialData m;
    m.name = "Carreau-Yasuda melt";
    m.law = "carreau-yasuda";
    const double pa = UnitsOf(Quantity::Viscosity).siToProgram;
    m.lawValues = {8000 * pa, 0, 0.8, 0.6, 0.35};
    m.shift = "arrhenius";
    m.shiftValues = {50000, 190};
    return m;
}

} // namespace quorvane::testing
