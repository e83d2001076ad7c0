#pragma once
// Starting points of a fit, from simple estimates on the measured curves:
//   - the shift factor of each temperature from the horizontal offset between neighbouring
//     curves on log-log axes (time-temperature superposition moves a curve along a line of
//     slope -1: eta(T, g) = aT eta_ref(aT g));
//   - the shift's coefficients fitted to those factors;
//   - on the master curve so obtained, the Newtonian plateau, the slope of the
//     shear-thinning branch and the rate where the two meet, which give each law's values.
// How each law and shift turns the estimates into its values is its own (LawFitting and
// ShiftFitting of its definition); the estimates are made here.
// Several points are returned around these estimates, since a least-squares fit of a law
// can settle in a local minimum.

#include "core/fit/FitParameters.h"
#include "core/fit/Measurements.h"

#include <vector>

namespace quorvane {

// ln aT of each group relative to group `reference`, from the offsets between neighbouring
// curves; 0 for a group whose curve cannot be laid over its neighbour's.
std::vector<double> EstimateLogShifts(const MeasurementSet& set,
                                      const std::vector<TemperatureGroup>& groups,
                                      std::size_t reference);

struct StartingPoint {
    ParameterValues law; // program units, as FitParameters lists them
    ParameterValues shift;
};

// The starting points for a fit of `parameters` to the groups' measurements.
std::vector<StartingPoint> StartingPoints(const FitParameters& parameters,
                                          const MeasurementSet& set,
                                          const std::vector<TemperatureGroup>& groups);

} // namespace quorvane
