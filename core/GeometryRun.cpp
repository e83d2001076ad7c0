#include "core/GeometryRun.h"

#include "core/ResultFile.h"
#include "core/material/Models.h"

namespace quorvane {

bool TakesSlitMarch(const CalculationInputs& in) {
    return ShapeOf(in) == GapShape::Slit &&
           (!in.Material || in.Material->slip.law == SlipLaw::None);
}

GapFlowInputs GapFlowInputsOf(const CalculationInputs& in) {
    GapFlowInputs g;
    g.geometry = GeometryOf(in);
    g.material = in.Material ? *in.Material
                             : BuiltInMaterial(in.SutterbyEta0, in.SutterbyA, in.SutterbyB,
                                               in.ShiftAA, in.ShiftBB);
    g.flowRate = in.FlowRate;
    g.density = in.Density;
    g.specificHeat = in.SpecificHeat;
    g.conductivity = in.ThermalConductivity;
    g.inletTemperature = in.InitialTemperature;
    const WallSlip slip = in.Material ? in.Material->slip : WallSlip{};
    if (g.geometry.shape == GapShape::Tube) {
        g.walls[0] = GapWall{in.WallTemperature, WallSlip{}}; // the axis: no wall
        g.walls[1] = GapWall{in.WallTemperature, slip};
    } else {
        g.walls[0] = GapWall{in.WallTemperature1, slip};
        g.walls[1] = GapWall{in.WallTemperature2, slip};
    }
    g.layerCount = in.LayerCount;
    g.divisionCount = in.HeightDivisionCount;
    return g;
}

MarchResult MarchOfGapResult(const GapFlowResult& result) {
    const GapTable& gap = result.table;
    const int nodes = gap.nodeCount();
    const int stations = gap.stationCount();
    MarchResult march;
    march.table = std::make_unique<StationTable>(nodes, stations, StationTable::Unset{});
    StationTable& t = *march.table;
    march.flow.resize(static_cast<std::size_t>(stations));
    for (int s = 1; s <= stations; ++s) {
        const GapStationResult& station = gap.station(s);
        t.z(s) = station.z;
        t.pressure(s) = station.pressure;
        for (int node = 1; node <= nodes; ++node) {
            t.temperature(node, s) = gap.temperature(node, s);
            t.velocity(node, s) = gap.velocity(node, s);
        }
        StationFlow& f = march.flow[static_cast<std::size_t>(s - 1)];
        f.pressureGradient = station.pressureGradient;
        f.wallShearStress1 = station.wall[0].shearStress;
        f.wallShearStress2 = station.wall[1].shearStress;
        f.wallShearRate1 = station.wall[0].shearRate;
        f.wallShearRate2 = station.wall[1].shearRate;
        f.slipVelocity1 = station.wall[0].slipVelocity;
        f.slipVelocity2 = station.wall[1].slipVelocity;
    }
    march.viscosityEvaluations = result.viscosityEvaluations;
    march.notes = result.notes;
    march.mixingCupTemperature = gap.station(stations).mixingCupTemperature;
    return march;
}

MarchResult SolveRunFlow(const CalculationInputs& inputs, const SolverSettings& settings,
                         const MarchWatch& watch) {
    if (TakesSlitMarch(inputs))
        return SolveSlitFlow(inputs, settings, watch);
    return MarchOfGapResult(SolveGapFlow(GapFlowInputsOf(inputs), {}, watch));
}

double OutletAverageTemperature(const MarchResult& march) {
    return march.mixingCupTemperature ? *march.mixingCupTemperature
                                      : FlowAveragedTemperature(*march.table);
}

} // namespace quorvane
