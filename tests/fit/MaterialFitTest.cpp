// Fits to measurements made up from known materials: exact data give the material back,
// scattered data give the viscosity within the scatter and intervals that hold the true
// coefficients, and the fit says in words what the data leave open.

#include "core/fit/MaterialFit.h"
#include "core/base/DisplayNumbers.h"
#include "core/fit/FitErrors.h"
#include "core/fit/FitStart.h"
#include "core/material/MaterialFile.h"
#include "support/SyntheticMeasurements.h"
#include "tests/fit/PolystyreneZeroShear.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>

namespace quorvane {
namespace {

using testing::CarreauYasudaArrheniusMelt;
using ::testing::Contains;
using testing::CrossWlfMelt;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::Synthesize;
using testing::SyntheticPlan;
using testing::TrueViscosity;

double TrueValue(const MaterialData& truth, const FittedParameter& p) {
    return p.inShift ? ValueOf(FindShift(truth.shift)->parameters, truth.shiftValues, p.param->key)
                     : ValueOf(FindLaw(truth.law)->parameters, truth.lawValues, p.param->key);
}

SyntheticPlan CrossWlfPlan(double scatter, unsigned seed = 1) {
    SyntheticPlan plan;
    plan.material = CrossWlfMelt();
    plan.temperatures = {180, 200, 220, 240};
    plan.lowestRate = 10; // a capillary rheometer
    plan.highestRate = 1e4;
    plan.scatter = scatter;
    plan.seed = seed;
    return plan;
}

SyntheticPlan CarreauYasudaPlan(double scatter, unsigned seed = 1) {
    SyntheticPlan plan;
    plan.material = CarreauYasudaArrheniusMelt();
    plan.temperatures = {170, 190, 210, 230};
    plan.lowestRate = 0.1; // a frequency sweep on a rotational rheometer
    plan.highestRate = 1000;
    plan.scatter = scatter;
    plan.seed = seed;
    plan.kind = MeasurementKind::Oscillatory;
    return plan;
}

FitOptions Options(const MaterialData& truth) {
    FitOptions options;
    options.law = truth.law;
    options.shift = truth.shift;
    return options;
}

MaterialData SutterbyArrheniusMelt() {
    MaterialData m;
    m.law = "sutterby";
    m.lawValues = {13.8, 0.42, 0.3}; // gf.s/cm2, -, s
    m.shift = "arrhenius";
    m.shiftValues = {60000, 200};
    return m;
}

// An LDPE-like melt, Carreau with an Arrhenius shift referred to 190 degC: eta0 = 5000 Pa.s,
// lambda = 1.5 s, n = 0.4, e_a = 45 kJ/mol.
MaterialData CarreauArrheniusMelt() {
    MaterialData m;
    m.law = "carreau";
    m.lawValues = {0, 5000 * UnitsOf(Quantity::Viscosity).siToProgram, 1.5, 0.4};
    m.shift = "arrhenius";
    m.shiftValues = {45000, 190};
    return m;
}

MaterialData PowerLawWlfMelt() {
    MaterialData m = CrossWlfMelt();
    m.law = "power-law";
    m.lawValues = {300, 0.3, std::nan(""), std::nan("")}; // gf.s^n/cm2, -
    return m;
}

TEST(MaterialFit, ExactDataOfEveryLawAndShiftGiveTheMaterialBack) {
    const struct {
        const char* name;
        MaterialData truth;
        std::vector<double> temperatures;
        double lowestRate, highestRate;
    } cases[] = {
        {"cross, wlf", CrossWlfMelt(), {180, 200, 220, 240}, 10, 1e4},
        {"carreau-yasuda, arrhenius", CarreauYasudaArrheniusMelt(), {170, 190, 210, 230}, 0.1, 1e3},
        {"carreau, arrhenius", CarreauArrheniusMelt(), {170, 190, 210, 230}, 0.01, 1e3},
        {"sutterby, arrhenius", SutterbyArrheniusMelt(), {180, 200, 220, 240}, 0.1, 1e3},
        {"power-law, wlf", PowerLawWlfMelt(), {180, 200, 220}, 100, 1e4},
        {"cross alone",
         [] {
             MaterialData m = CrossWlfMelt();
             m.shift = "none";
             m.shiftValues = {};
             return m;
         }(),
         {200},
         1,
         1e4},
    };
    for (const auto& c : cases) {
        SyntheticPlan plan;
        plan.material = c.truth;
        plan.temperatures = c.temperatures;
        plan.lowestRate = c.lowestRate;
        plan.highestRate = c.highestRate;
        const FitResult result = FitMaterial(Synthesize(plan), Options(c.truth));
        EXPECT_LT(result.rmsRelativeError, 1e-10) << c.name;
        for (const FittedParameter& p : result.parameters) {
            if (p.fitted)
                EXPECT_NEAR(p.value / TrueValue(c.truth, p), 1.0, 1e-6)
                    << c.name << ": " << p.param->key << " = " << p.value;
            else
                EXPECT_EQ(p.value, TrueValue(c.truth, p)) << c.name << ": " << p.param->key;
        }
    }
}

TEST(MaterialFit, ScatteredDataGiveTheViscosityWithinTheScatterAndIntervalsHoldingTheTruth) {
    // Three per cent scatter. The seeds are fixed; IntervalsHoldTheTruthAtTheirStatedRate
    // shows that one in twenty intervals may miss for other seeds.
    const struct {
        const char* name;
        SyntheticPlan plan;
    } cases[] = {
        {"cross, wlf, viscosity against shear rate", CrossWlfPlan(0.03, 1)},
        {"carreau-yasuda, arrhenius, Cox-Merz", CarreauYasudaPlan(0.03, 3)},
        {"carreau, arrhenius, Cox-Merz",
         [] {
             SyntheticPlan plan = CarreauYasudaPlan(0.03, 4);
             plan.material = CarreauArrheniusMelt();
             plan.lowestRate = 0.01;
             return plan;
         }()},
    };
    for (const auto& c : cases) {
        const MeasurementSet data = Synthesize(c.plan);
        const FitResult result = FitMaterial(data, Options(c.plan.material));
        EXPECT_NEAR(result.rmsRelativeError, 0.03, 0.01) << c.name;

        const ViscosityModel truth = BuildViscosityModel(c.plan.material);
        const ViscosityModel fitted = BuildViscosityModel(result.material);
        double worst = 0;
        for (const double t : c.plan.temperatures)
            for (int k = 0; k <= 60; ++k) {
                const double rate =
                    c.plan.lowestRate * std::pow(c.plan.highestRate / c.plan.lowestRate, k / 60.0);
                worst = std::max(
                    worst,
                    std::abs(TrueViscosity(fitted, t, rate) / TrueViscosity(truth, t, rate) - 1));
            }
        EXPECT_LT(worst, c.plan.scatter) << c.name;

        for (const FittedParameter& p : result.parameters) {
            if (!p.fitted)
                continue;
            const double value = TrueValue(c.plan.material, p);
            EXPECT_LE(p.low, value) << c.name << ": " << p.param->key;
            EXPECT_GE(p.high, value) << c.name << ": " << p.param->key;
            EXPECT_LE(p.low, p.value) << c.name << ": " << p.param->key;
            EXPECT_GE(p.high, p.value) << c.name << ": " << p.param->key;
        }
    }
}

TEST(MaterialFit, IntervalsShrinkAsPointsAreAdded) {
    SyntheticPlan few = CrossWlfPlan(0.03, 5);
    few.perTemperature = 5;
    SyntheticPlan many = few;
    many.perTemperature = 20;
    const FitResult coarse = FitMaterial(Synthesize(few), Options(few.material));
    const FitResult fine = FitMaterial(Synthesize(many), Options(many.material));
    ASSERT_EQ(coarse.parameters.size(), fine.parameters.size());
    for (std::size_t i = 0; i < fine.parameters.size(); ++i) {
        const FittedParameter& a = coarse.parameters[i];
        const FittedParameter& b = fine.parameters[i];
        if (!a.fitted)
            continue;
        // Four times the points: about half the width on the fitted scale.
        const auto width = [](const FittedParameter& p) {
            return p.scale == FitScale::Logarithmic ? std::log(p.high / p.low) : p.high - p.low;
        };
        EXPECT_LT(width(b), 0.75 * width(a)) << a.param->key << ": " << a.low << ".." << a.high
                                             << " then " << b.low << ".." << b.high;
    }
}

// A fit told to stop ends with JobCancelled after the iteration under way (the window's
// worker sets the token from its own thread when the dialog closes); a token left unset
// changes nothing. Each starting point fitted from is told, one after another.
TEST(MaterialFit, StopsWhenToldToAndTellsEachStart) {
    const SyntheticPlan plan = CrossWlfPlan(0.03, 5);
    const MeasurementSet data = Synthesize(plan);
    FitOptions options = Options(plan.material);
    CancelToken cancelled;
    cancelled.cancel();
    options.cancel = &cancelled;
    EXPECT_THROW(FitMaterial(data, options), JobCancelled);

    // Cancelled once the first start is fitted: no second one is told.
    CancelToken duringFit;
    std::vector<JobProgress> told;
    options.cancel = &duringFit;
    options.progress = [&](const JobProgress& step) {
        told.push_back(step);
        duringFit.cancel();
    };
    EXPECT_THROW(FitMaterial(data, options), JobCancelled);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].done, 1);

    CancelToken unsetToken;
    told.clear();
    options.cancel = &unsetToken;
    options.progress = [&](const JobProgress& step) { told.push_back(step); };
    const FitResult unset = FitMaterial(data, options);
    ASSERT_FALSE(told.empty());
    for (std::size_t k = 0; k < told.size(); ++k) {
        EXPECT_EQ(told[k].done, static_cast<int>(k + 1));
        EXPECT_EQ(told[k].total, unset.startingPoints);
    }
    options.cancel = nullptr;
    options.progress = {};
    EXPECT_EQ(unset.material, FitMaterial(data, options).material);
}

TEST(MaterialFit, IntervalsHoldTheTruthAtTheirStatedRate) {
    // Forty experiments of 40 points each. A 95 % interval misses twice in 40 on average;
    // six misses or more would happen by chance less than once in a hundred.
    constexpr int kExperiments = 40;
    std::map<std::string, int> held;
    std::vector<double> indices, standardErrors;
    for (int seed = 101; seed < 101 + kExperiments; ++seed) {
        const SyntheticPlan plan = CrossWlfPlan(0.03, seed);
        const FitResult result = FitMaterial(Synthesize(plan), Options(plan.material));
        for (const FittedParameter& p : result.parameters) {
            if (!p.fitted)
                continue;
            const double value = TrueValue(plan.material, p);
            held[std::string(p.param->key)] += p.low <= value && value <= p.high;
            if (p.param->key == "n") {
                indices.push_back(p.value);
                // Linear in n: the half-width over Student's t for 35 degrees of freedom.
                standardErrors.push_back((p.high - p.low) / 2 / 2.0301);
            }
        }
    }
    ASSERT_EQ(held.size(), 5u);
    for (const auto& [key, count] : held)
        EXPECT_GE(count, kExperiments - 5) << key;
    // The stated standard error of n matches the scatter of n between experiments.
    const double count = static_cast<double>(indices.size());
    const double mean = std::accumulate(indices.begin(), indices.end(), 0.0) / count;
    double spread = 0;
    for (const double n : indices)
        spread += (n - mean) * (n - mean);
    spread = std::sqrt(spread / (count - 1));
    const double stated = std::accumulate(standardErrors.begin(), standardErrors.end(), 0.0) /
                          static_cast<double>(standardErrors.size());
    EXPECT_NEAR(stated / spread, 1.0, 0.3) << "stated " << stated << ", observed " << spread;
}

TEST(MaterialFit, WrittenMaterialReadsBackWithTheFittedViscosity) {
    const MeasurementSet data = Synthesize(CrossWlfPlan(0.03));
    const FitResult result = FitMaterial(data, Options(CrossWlfMelt()));
    const std::string text = FormatMaterial(result.material, UnitSystem::SI);
    EXPECT_THAT(text, HasSubstr("units = \"SI\""));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("[thermal]")));
    const MaterialData read = ParseMaterial(text, "fitted.toml");
    EXPECT_EQ(read.name, "cross with wlf, fitted to synthetic.csv");
    EXPECT_EQ(read.source, "fitted to synthetic.csv: 40 points at 4 temperatures, viscosity "
                           "against shear rate, RMS relative error " +
                               SignificantText(100 * result.rmsRelativeError, 3) + " %");
    EXPECT_EQ(read.law, "cross");
    EXPECT_EQ(read.shift, "wlf");
    EXPECT_EQ(ValueOf(WlfShiftDefinition().parameters, read.shiftValues, "t_ref"), 200);
    EXPECT_FALSE(read.density || read.specificHeat || read.conductivity);
    // The range it was fitted on, so that a run beyond it is noted.
    double tLow = data.points.front().temperature, tHigh = tLow;
    double gLow = data.points.front().shearRate, gHigh = gLow;
    for (const Measurement& point : data.points) {
        tLow = std::min(tLow, point.temperature);
        tHigh = std::max(tHigh, point.temperature);
        gLow = std::min(gLow, point.shearRate);
        gHigh = std::max(gHigh, point.shearRate);
    }
    ASSERT_TRUE(read.range);
    EXPECT_EQ((MaterialRange{tLow, tHigh, gLow, gHigh, std::nullopt}), *read.range);
    const ViscosityModel written = BuildViscosityModel(read);
    for (const TemperatureCurves& t : result.curves.temperatures)
        for (const CurvePoint& p : t.fitted)
            EXPECT_NEAR(TrueViscosity(written, t.temperature, p.rate) / p.value, 1.0, 1e-14)
                << t.temperature << " degC, " << p.rate << " 1/s";
}

TEST(MaterialFit, CurvesChartTheFittedMaterial) {
    const SyntheticPlan plan = CarreauYasudaPlan(0.03, 2);
    const MeasurementSet data = Synthesize(plan);
    const FitResult result = FitMaterial(data, Options(plan.material));
    const ViscosityCurves& curves = result.curves;
    const ViscosityModel model = BuildViscosityModel(result.material);
    EXPECT_EQ(curves.kind, MeasurementKind::Oscillatory);
    EXPECT_EQ(curves.tRef, 190);
    ASSERT_EQ(curves.temperatures.size(), 4u);
    double lowestReduced = HUGE_VAL, highestReduced = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const TemperatureCurves& t = curves.temperatures[k];
        EXPECT_EQ(t.temperature, plan.temperatures[k]);
        ASSERT_EQ(t.measured.size(), 10u);
        ASSERT_EQ(t.residuals.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) {
            const Measurement& m = data.points[k * 10 + i];
            EXPECT_EQ(t.measured[i].rate, m.shearRate);
            EXPECT_EQ(t.measured[i].value, m.viscosity);
            EXPECT_DOUBLE_EQ(
                t.residuals[i].value,
                100 * (m.viscosity / TrueViscosity(model, t.temperature, m.shearRate) - 1));
            const double shift = model.ShiftFactor(t.temperature);
            lowestReduced = std::min(lowestReduced, m.shearRate * shift);
            highestReduced = std::max(highestReduced, m.shearRate * shift);
        }
        EXPECT_EQ(t.fitted.front().rate, plan.lowestRate);
        EXPECT_DOUBLE_EQ(t.fitted.back().rate, plan.highestRate);
        for (const CurvePoint& p : t.fitted)
            EXPECT_EQ(p.value, TrueViscosity(model, t.temperature, p.rate));
    }
    ASSERT_FALSE(curves.master.empty());
    EXPECT_DOUBLE_EQ(curves.master.front().rate, lowestReduced);
    EXPECT_DOUBLE_EQ(curves.master.back().rate, highestReduced);
    for (const CurvePoint& p : curves.master)
        EXPECT_EQ(p.value, TrueViscosity(model, 190, p.rate));
}

TEST(MaterialFit, SaysThatATemperatureRangeTooNarrowCannotSeparateTheWlfConstants) {
    SyntheticPlan plan = CrossWlfPlan(0.02);
    plan.temperatures = {195, 200, 205};
    const FitResult result = FitMaterial(Synthesize(plan), Options(plan.material));
    // eta0, n, tau_star, c1, c2: ten pairs, of which only c1 and c2 move together.
    ASSERT_EQ(result.correlations.size(), 10u);
    for (const ParameterCorrelation& c : result.correlations) {
        if (c.first == "c1" && c.second == "c2")
            EXPECT_GT(c.coefficient, 0.99);
        else
            EXPECT_LT(std::abs(c.coefficient), kStrongCorrelation) << c.first << ", " << c.second;
    }
    EXPECT_THAT(result.remarks[0], HasSubstr("c1 and c2 are strongly correlated (r = 0.99"));
    EXPECT_THAT(result.remarks[0], HasSubstr("measurements over a wider range of temperatures "
                                             "would separate them."));
}

TEST(MaterialFit, SaysWhatDataOnTheNewtonianPlateauCannotDetermine) {
    SyntheticPlan plan = CrossWlfPlan(0.02);
    plan.lowestRate = 1e-4;
    plan.highestRate = 1e-2;
    const FitResult result = FitMaterial(Synthesize(plan), Options(plan.material));
    EXPECT_LT(result.rmsRelativeError, 0.03); // the viscosity is well fitted all the same
    const auto n = std::find_if(result.parameters.begin(), result.parameters.end(),
                                [](const FittedParameter& p) { return p.param->key == "n"; });
    ASSERT_NE(n, result.parameters.end());
    EXPECT_TRUE(n->atBound);
    EXPECT_EQ(n->value, 1);
    std::string remarks;
    for (const std::string& r : result.remarks)
        remarks += r + "\n";
    EXPECT_THAT(remarks, HasSubstr("n ended at the edge of its range (1)"));
    EXPECT_THAT(remarks, HasSubstr("The data do not determine the coefficients independently "
                                   "(tau_star can move together without changing the fit)"));
}

TEST(MaterialFit, SaysWhenTheLawDoesNotSuitTheData) {
    const SyntheticPlan plan = CarreauYasudaPlan(0.01);
    FitOptions options = Options(plan.material);
    options.law = "power-law";
    const FitResult result = FitMaterial(Synthesize(plan), options);
    EXPECT_GT(result.rmsRelativeError, 0.2);
    ASSERT_FALSE(result.remarks.empty());
    EXPECT_THAT(result.remarks.back(), HasSubstr("the law or the shift may not suit these data."));
}

TEST(MaterialFit, TheReferenceTemperatureDefaultsToTheMiddleOneAndDoesNotChangeTheFit) {
    const SyntheticPlan plan = CrossWlfPlan(0.03);
    const MeasurementSet four = Synthesize(plan);
    EXPECT_EQ(FitMaterial(four, Options(plan.material)).tRef, 200); // the lower of 200, 220
    SyntheticPlan odd = plan;
    odd.temperatures = {180, 220, 240};
    EXPECT_EQ(FitMaterial(Synthesize(odd), Options(plan.material)).tRef, 220);

    // A WLF or Arrhenius shift referred elsewhere is the same family: the same fit.
    for (const char* shift : {"wlf", "arrhenius"}) {
        FitOptions options = Options(plan.material);
        options.shift = shift;
        const FitResult middle = FitMaterial(four, options);
        options.tRef = 230;
        const FitResult moved = FitMaterial(four, options);
        EXPECT_EQ(moved.tRef, 230);
        EXPECT_EQ(moved.material.shiftValues.back(), 230) << shift; // t_ref is the last
        const ViscosityModel a = BuildViscosityModel(middle.material);
        const ViscosityModel b = BuildViscosityModel(moved.material);
        for (const Measurement& m : four.points)
            EXPECT_NEAR(a.ViscosityAt(m.temperature, m.shearRate) /
                            b.ViscosityAt(m.temperature, m.shearRate),
                        1.0, 1e-5)
                << shift << " at " << m.temperature << " degC, " << m.shearRate << " 1/s";
    }
}

TEST(MaterialFit, RefusesDataTheModelCannotBeFittedToNamingTheLine) {
    const std::string header = "temperature,shear_rate,viscosity\n";
    const struct {
        const char* name;
        std::string data;
        std::string law, shift;
        std::optional<double> tRef;
        const char* message;
    } cases[] = {
        {"too few points", header + "200,1,900\n200,10,500\n200,100,100\n220,1,400\n220,10,300\n",
         "cross", "wlf", std::nullopt,
         "data.csv:6: 5 points are too few to fit the law cross with the shift wlf: its 5 "
         "coefficients need 6 points at least"},
        {"several temperatures without a shift",
         header + "200,1,900\n200,10,500\n\n210,1,700\n200,100,100\n220,1,400\n", "power-law",
         "none", std::nullopt,
         "data.csv:5: the data hold 3 temperatures (200, 210, 220 degC); without a shift only "
         "data at one temperature can be fitted: choose a shift (arrhenius, wlf, none)"},
        {"a shift at one temperature", header + "200,1,900\n200,10,500\n200,100,100\n200,1000,40\n",
         "power-law", "arrhenius", std::nullopt,
         "data.csv:5: all points are at one temperature (200 degC); a shift needs measurements "
         "at two temperatures or more, or fit without a shift"},
        {"unknown law", header + "200,1,900\n", "cross-wlf", "none", std::nullopt,
         "cannot fit the law \"cross-wlf\" (choose cross, carreau-yasuda, power-law, sutterby, "
         "carreau)"},
        {"unknown shift", header + "200,1,900\n", "cross", "arrhenius-aa-bb", std::nullopt,
         "cannot fit the shift \"arrhenius-aa-bb\" (choose arrhenius, wlf, none)"},
        {"reference below absolute zero", header + "200,1,900\n", "cross", "none", -300.0,
         "the reference temperature must be above -273.15 degC, not -300"},
    };
    for (const auto& c : cases) {
        FitOptions options;
        options.law = c.law;
        options.shift = c.shift;
        options.tRef = c.tRef;
        try {
            FitMaterial(ParseMeasurements(c.data, "data.csv"), options);
            ADD_FAILURE() << c.name << ": fitted";
        } catch (const FitInputError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
    }
}

// Measured zero-shear viscosities of a polystyrene over 92 K (see the fixture) give eta0 at
// t_ref and a WLF shift; the shear thinning comes from the held n and tau_star (those of a
// general-purpose polystyrene's Cross-WLF data sheet). Fitted as flow data at a tiny rate
// instead, the same points were explained by shear thinning and gave eta0 twice the measured.
TEST(MaterialFit, ZeroShearViscositiesOfPolystyreneGiveEta0AndTheTextbookWlfShift) {
    const MeasurementSet data = ParseMeasurements(testing::kPolystyreneZeroShearCsv, "ps.csv");
    ASSERT_EQ(data.kind, MeasurementKind::ZeroShear);
    FitOptions options;
    options.law = "cross";
    options.shift = "wlf";
    options.held = {{"n", 0.252}, {"tau_star", 30800}};
    const FitResult result = FitMaterial(data, options);

    EXPECT_EQ(result.tRef, 138.4); // the middle of the nine temperatures
    EXPECT_EQ(result.degreesOfFreedom, 9 - 3);
    const FittedParameter& eta0 = result.parameters[0];
    ASSERT_EQ(eta0.param->key, "eta0");
    const double toProgram = UnitsOf(Quantity::Viscosity).siToProgram;
    // The point at t_ref lies 10 % above the smooth curve through its neighbours (the data
    // scatter by up to 20 % near the glass transition): the fit is within that scatter of it,
    // and its interval holds it.
    EXPECT_NEAR(eta0.value / toProgram / testing::kPolystyreneEta0At138, 1.0, 0.12);
    EXPECT_LT(eta0.low / toProgram, testing::kPolystyreneEta0At138);
    EXPECT_GT(eta0.high / toProgram, testing::kPolystyreneEta0At138);
    EXPECT_LT(result.rmsRelativeError, 0.15);
    for (const TemperatureCurves& t : result.curves.temperatures)
        EXPECT_NEAR(t.measured[0].value / t.fitted[0].value, 1.0, 0.25) << t.temperature;

    // Referred to the glass transition (100 degC), with decadic logarithms, the fitted shift
    // is the textbook one of polystyrene: C1g = 13.7, C2g = 50.0 K at Tg = 373 K (Ferry,
    // Viscoelastic Properties of Polymers, 3rd ed., 1980, its table of WLF constants).
    const double c1 = ValueOf(WlfShiftDefinition().parameters, result.material.shiftValues, "c1");
    const double c2 = ValueOf(WlfShiftDefinition().parameters, result.material.shiftValues, "c2");
    const double c2g = c2 - (result.tRef - 100);
    const double c1g = c1 / std::log(10.0) * c2 / c2g;
    EXPECT_NEAR(c1g, 13.7, 0.15 * 13.7);
    EXPECT_NEAR(c2g, 50.0, 0.15 * 50.0);

    // The held coefficients as given, said so in the table and in the file's source.
    const FittedParameter& n = result.parameters[1];
    const FittedParameter& tauStar = result.parameters[2];
    EXPECT_FALSE(n.fitted);
    EXPECT_FALSE(tauStar.fitted);
    EXPECT_EQ(n.value, 0.252);
    EXPECT_DOUBLE_EQ(tauStar.value, 30800 * UnitsOf(Quantity::Stress).siToProgram);
    EXPECT_THAT(result.material.source,
                AllOf(StartsWith("fitted to ps.csv: 9 points at 9 temperatures, zero-shear "
                                 "viscosity against temperature, RMS relative error "),
                      ::testing::EndsWith("; held as given, not fitted: n = 0.252, tau_star = "
                                          "30800 Pa")));

    // Written, the range is the temperatures alone: no shear rate was measured.
    const MaterialData read =
        ParseMaterial(FormatMaterial(result.material, UnitSystem::SI), "ps.toml");
    ASSERT_TRUE(read.range);
    EXPECT_EQ((MaterialRange{102, 193.6, std::nullopt, std::nullopt, std::nullopt}), *read.range);
    const ViscosityModel written = BuildViscosityModel(read);
    EXPECT_NEAR(TrueViscosity(written, 138.4, 0) / (eta0.value / toProgram), 1.0, 1e-14);

    // The chart: each measured point at its temperature, the fitted eta0(T) over the range.
    EXPECT_EQ(result.curves.kind, MeasurementKind::ZeroShear);
    ASSERT_EQ(result.curves.temperatures.size(), 9u);
    EXPECT_EQ(result.curves.temperatures[0].measured[0].rate, 102); // degC on the x axis
    ASSERT_FALSE(result.curves.master.empty());
    EXPECT_EQ(result.curves.master.front().rate, 102);
    EXPECT_EQ(result.curves.master.back().rate, 193.6);
    EXPECT_NEAR(result.curves.master.back().value / TrueViscosity(written, 193.6, 0), 1.0, 1e-14);
}

// Exact zero-shear viscosities of the Arrhenius closed form, eta0(T) = eta0(t_ref)
// exp(e_a / R (1/T - 1/T_ref)), give eta0 and e_a back to rounding, whatever the held
// coefficients of the law's shear thinning.
TEST(MaterialFit, ExactArrheniusZeroShearViscositiesGiveEta0AndTheActivationEnergyBack) {
    const double eta0 = 5000, activation = 45000, tRef = 190, gasConstant = 8.314462618;
    std::string csv = "T [K],eta0 [Pa s]\n";
    for (const double t : {150.0, 175.0, 200.0, 225.0, 250.0}) {
        const double eta =
            eta0 * std::exp(activation / gasConstant * (1 / (t + 273.15) - 1 / (tRef + 273.15)));
        csv += SignificantText(t + 273.15, 17) + "," + SignificantText(eta, 17) + "\n";
    }
    FitOptions options;
    options.law = "carreau";
    options.shift = "arrhenius";
    options.tRef = tRef;
    options.held = {{"lambda", 1.5}, {"n", 0.4}};
    const FitResult result = FitMaterial(ParseMeasurements(csv, "ldpe.csv"), options);
    EXPECT_NEAR(ValueOf(CarreauLawDefinition().parameters, result.material.lawValues, "eta0") /
                    UnitsOf(Quantity::Viscosity).siToProgram / eta0,
                1.0, 1e-9);
    EXPECT_NEAR(ValueOf(ArrheniusShiftDefinition().parameters, result.material.shiftValues, "e_a") /
                    activation,
                1.0, 1e-9);
    EXPECT_LT(result.rmsRelativeError, 1e-9);
}

// Zero-shear viscosities say nothing of shear thinning: each coefficient of it left free is
// named with the option that gives it, and a law without a plateau is refused.
TEST(MaterialFit, ZeroShearDataNameTheCoefficientsTheyCannotDetermine) {
    const std::string data = "temperature,zero_shear_viscosity\n180,9000\n200,4000\n"
                             "220,2000\n240,1100\n";
    const struct {
        const char* law;
        const char* shift;
        std::vector<std::pair<std::string, double>> held;
        const char* message; // empty: fitted
    } cases[] = {
        {"cross",
         "wlf",
         {},
         "eta0.csv: zero-shear data determine only eta0 of the law cross and the shift, not n "
         "and tau_star: give them with --hold n=... --hold tau_star=... (SI units)"},
        {"cross",
         "arrhenius",
         {{"n", 0.3}},
         "eta0.csv: zero-shear data determine only eta0 of the law cross and the shift, not "
         "tau_star: give it with --hold tau_star=... (SI units)"},
        {"carreau-yasuda",
         "wlf",
         {{"n", 0.3}},
         "eta0.csv: zero-shear data determine only eta0 of the law carreau-yasuda and the "
         "shift, not lambda and a: give them with --hold lambda=... --hold a=... (SI units)"},
        {"sutterby",
         "arrhenius",
         {},
         "eta0.csv: zero-shear data determine only eta0 of the law sutterby and the shift, not "
         "a and b: give them with --hold a=... --hold b=... (SI units)"},
        {"power-law",
         "wlf",
         {{"n", 0.3}},
         "eta0.csv: the law power-law has no zero-shear viscosity, so zero-shear data cannot be "
         "fitted to it (choose cross, carreau-yasuda, sutterby, carreau)"},
        {"sutterby", "arrhenius", {{"a", 0.4}, {"b", 0.2}}, ""},
        {"carreau-yasuda", "wlf", {{"n", 0.3}, {"lambda", 2}, {"a", 2}}, ""},
    };
    for (const auto& c : cases) {
        FitOptions options;
        options.law = c.law;
        options.shift = c.shift;
        options.held = c.held;
        const std::string name = std::string(c.law) + " with " + c.shift;
        try {
            const FitResult result = FitMaterial(ParseMeasurements(data, "eta0.csv"), options);
            EXPECT_STREQ("", c.message) << name << ": fitted";
            EXPECT_LT(result.rmsRelativeError, 0.1) << name;
        } catch (const FitInputError& error) {
            EXPECT_STREQ(error.what(), c.message) << name;
        }
    }
}

// No start converges within one iteration; the lowest of them, given twenty more, does: the fit
// is kept and says so.
TEST(MaterialFit, AFitNotConvergedWithinItsCapIsContinuedFromTheLowestStartAndSaysSo) {
    FitOptions options = Options(CrossWlfMelt());
    options.maxIterations = 1;
    const FitResult result = FitMaterial(Synthesize(CrossWlfPlan(0.03)), options);
    EXPECT_TRUE(result.beyondCap);
    EXPECT_GT(result.iterations, 1);
    EXPECT_LE(result.iterations, 21);
    EXPECT_THAT(result.remarks, Contains(StartsWith("No starting point converged within 1 "
                                                    "iterations; the one that came lowest did, "
                                                    "after ")));
    EXPECT_TRUE(result.outliers.empty());
    options.maxIterations = 200;
    EXPECT_FALSE(FitMaterial(Synthesize(CrossWlfPlan(0.03)), options).beyondCap);
}

// A held coefficient keeps its value (given in SI units) and its row says so; the others fit
// around it with one degree of freedom more.
TEST(MaterialFit, HoldsAnyCoefficientAsAsked) {
    const SyntheticPlan plan = CrossWlfPlan(0.02);
    FitOptions options = Options(plan.material);
    const FitResult free = FitMaterial(Synthesize(plan), options);
    options.held = {{"n", 0.25}, {"c2", 150}};
    const FitResult held = FitMaterial(Synthesize(plan), options);
    EXPECT_EQ(held.material.lawValues[1], 0.25);
    EXPECT_EQ(held.material.shiftValues[1], 150);
    EXPECT_EQ(held.degreesOfFreedom, free.degreesOfFreedom + 2);
    for (const FittedParameter& p : held.parameters)
        if (p.param->key == "n" || p.param->key == "c2") {
            EXPECT_FALSE(p.fitted) << p.param->key;
            EXPECT_EQ(p.note, "held as asked") << p.param->key;
        }
    EXPECT_LT(held.rmsRelativeError, 0.03);
    // eta0 is a viscosity: held in Pa.s, kept in the material in program units.
    options.held = {{"eta0", 1500}};
    const FitResult eta0 = FitMaterial(Synthesize(plan), options);
    EXPECT_DOUBLE_EQ(eta0.material.lawValues[0], plan.material.lawValues[0]);
}

// The options are checked before the data: each field that cannot be fitted is named.
TEST(FitOptions, CheckNamesTheFieldThatCannotBeFitted) {
    const auto options = [](std::string law, std::string shift, int maxIterations,
                            std::optional<double> tRef) {
        FitOptions o;
        o.law = std::move(law);
        o.shift = std::move(shift);
        o.maxIterations = maxIterations;
        o.tRef = tRef;
        return o;
    };
    EXPECT_NO_THROW(CheckFitOptions(options("carreau", "wlf", 1, 150.0)));
    EXPECT_NO_THROW(CheckFitOptions(options("sutterby", "none", 200, std::nullopt)));
    const struct {
        FitOptions options;
        const char* message;
    } cases[] = {
        {options("bingham", "wlf", 200, std::nullopt), "cannot fit the law \"bingham\""},
        {options("cross", "exponential", 200, std::nullopt),
         "cannot fit the shift \"exponential\" (choose arrhenius, wlf, none)"},
        {options("cross", "wlf", 0, std::nullopt), "the cap on iterations must be 1 or more"},
        {options("cross", "wlf", 200, -273.15),
         "the reference temperature must be above -273.15 degC, not -273.15"},
    };
    const auto holding = [&options](std::vector<std::pair<std::string, double>> held) {
        FitOptions o = options("cross", "wlf", 200, std::nullopt);
        o.held = std::move(held);
        return o;
    };
    EXPECT_NO_THROW(CheckFitOptions(holding({{"n", 0.3}, {"c2", 120}})));
    const struct {
        FitOptions options;
        const char* message;
    } holds[] = {
        {holding({{"a", 1}}),
         "cannot hold a: the law cross with the shift wlf has no coefficient a (its "
         "coefficients: eta0, n, tau_star, c1, c2, t_ref)"},
        {holding({{"t_ref", 200}}),
         "cannot hold t_ref: it is the reference temperature, which --t-ref sets"},
        {holding({{"n", 0.3}, {"n", 0.4}}), "n is held twice"},
        {holding({{"n", 1.5}}), "the held n must lie in (0, 1], not 1.5"},

        {holding({{"eta0", 1}, {"n", 0.3}, {"tau_star", 1}, {"c1", 1}, {"c2", 100}}),
         "holding 5 coefficients leaves nothing of the law cross with the shift wlf to fit"},
    };
    const MeasurementSet none;
    for (const auto& c : holds) {
        try {
            CheckFitOptions(c.options);
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const FitInputError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    for (const auto& c : cases) {
        try {
            CheckFitOptions(c.options);
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const FitInputError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_EQ(error.line(), 0);
        }
        // FitMaterial checks the options first: the same message, not "no measurements".
        try {
            FitMaterial(none, c.options);
            ADD_FAILURE() << c.message << ": fitted";
        } catch (const FitInputError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

// A law or shift fitted by its definition alone: every coefficient a fit frees gets a finite
// start within its range from the definition's recipe, and every coefficient the recipe holds
// is one of the law's own (a key misspelt there would be fitted instead, silently).
TEST(FitStart, EveryFittableLawAndShiftStartsEachFreeCoefficientWithinItsRange) {
    const MeasurementSet several = Synthesize(CrossWlfPlan(0.01));
    SyntheticPlan onePlan = CrossWlfPlan(0.01);
    onePlan.temperatures = {200};
    const MeasurementSet one = Synthesize(onePlan);
    for (const LawDefinition* law : FittableLaws()) {
        for (const HeldCoefficient& held : law->fitting->held)
            EXPECT_TRUE(std::any_of(law->parameters.begin(), law->parameters.end(),
                                    [&](const ParameterInfo& p) { return p.key == held.key; }))
                << law->name << " holds " << held.key;
        for (const ShiftDefinition* shift : FittableShifts()) {
            const MeasurementSet& data = shift->parameters.empty() ? one : several;
            const std::vector<TemperatureGroup> groups = GroupByTemperature(data);
            const FitParameters parameters(*law, *shift, 200, groups.front().temperature);
            const std::vector<StartingPoint> starts = StartingPoints(parameters, data, groups);
            ASSERT_FALSE(starts.empty()) << law->name << ", " << shift->name;
            for (const StartingPoint& start : starts)
                for (const FreeParameter& p : parameters.free()) {
                    const double value = (p.inShift ? start.shift : start.law)[p.index];
                    EXPECT_TRUE(InRange(p.param->range, value))
                        << law->name << ", " << shift->name << ": " << p.param->key << " = "
                        << value;
                }
        }
    }
}

// Carreau and Carreau-Yasuda hold eta_inf at 0 and say why.
TEST(MaterialFit, HoldsWhatItsLawSaysWithTheReason) {
    for (const MaterialData& truth : {CarreauArrheniusMelt(), CarreauYasudaArrheniusMelt()}) {
        SyntheticPlan plan = CarreauYasudaPlan(0.01, 6);
        plan.material = truth;
        const FitResult result = FitMaterial(Synthesize(plan), Options(truth));
        const auto etaInf =
            std::find_if(result.parameters.begin(), result.parameters.end(),
                         [](const FittedParameter& p) { return p.param->key == "eta_inf"; });
        ASSERT_NE(etaInf, result.parameters.end()) << truth.law;
        EXPECT_FALSE(etaInf->fitted) << truth.law;
        EXPECT_EQ(etaInf->value, 0) << truth.law;
        EXPECT_EQ(etaInf->note,
                  "held at 0: a melt shows no second plateau within a rheometer's range")
            << truth.law;
    }
}

TEST(FitStart, ShiftFactorsComeFromTheHorizontalOffsetOfTheCurves) {
    const SyntheticPlan plan = CrossWlfPlan(0);
    const MeasurementSet data = Synthesize(plan);
    const std::vector<TemperatureGroup> groups = GroupByTemperature(data);
    const std::vector<double> estimated = EstimateLogShifts(data, groups, 1); // 200 degC
    const ViscosityModel model = BuildViscosityModel(plan.material);
    ASSERT_EQ(estimated.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(estimated[k], std::log(model.ShiftFactor(plan.temperatures[k])), 0.02)
            << plan.temperatures[k] << " degC";
}

} // namespace
} // namespace quorvane
