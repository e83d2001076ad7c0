// The original program's melt: the Sutterby law with its own Arrhenius shift
// aT = exp(aa / (T + 273) + bb). Paired so, the law keeps the program's exact order of
// operations and its floor on the reduced rate: aT g not above 1e-4 is taken as 0.001
// (SutMod.cpp). With any other shift the law keeps its own limit at zero rate instead,
// because with a shift referred to a distant temperature the reduced rates of a whole run can
// lie below any fixed floor.

#include "core/material/Combined.h"

#include "core/material/Laws.h"
#include "core/material/Shifts.h"
#include "core/material/SutMod.h"

namespace quorvane {

namespace {

class FlooredSutterby final : public ViscosityLaw {
public:
    FlooredSutterby(double eta0, double a, double b) : eta0_(eta0), a_(a), b_(b) {}
    double Viscosity(double shift, double shearRate) const override {
        return ShiftedViscosity(shift, shearRate, eta0_, a_, b_);
    }

private:
    double eta0_, a_, b_;
};

ViscosityModel Build(const ParameterValues& lawValues, const ParameterValues& shiftValues) {
    const std::span<const ParameterInfo> law = SutterbyLawDefinition().parameters;
    return ViscosityModel(std::make_unique<FlooredSutterby>(ValueOf(law, lawValues, "eta0"),
                                                            ValueOf(law, lawValues, "a"),
                                                            ValueOf(law, lawValues, "b")),
                          ArrheniusAABBShiftDefinition().build(shiftValues));
}

} // namespace

const CombinedDefinition& BuiltInPairingDefinition() {
    static const CombinedDefinition definition{
        .name = "built-in",
        .formula = "eta0 aT [asinh(b aT g) / (b aT g)]^a, aT = exp(aa / (T + 273) + bb), "
                   "aT g not above 1e-4 taken as 0.001",
        .pairedLaw = &SutterbyLawDefinition(),
        .pairedShift = &ArrheniusAABBShiftDefinition(),
        .build = &Build};
    return definition;
}

} // namespace quorvane
