// Runs the default case through the installed core and prints its inlet pressure and outlet
// average temperature as the batch tool's summary writes them.
#include "core/CalculationInputs.h"
#include "core/DerivedResults.h"
#include "core/base/NumberText.h"

#include <iostream>

int main() {
    quorvane::CalculationInputs inputs;
    if (quorvane::ReadValidCalculationInputs(quorvane::DefaultFieldTexts('.'), '.', inputs)) {
        std::cerr << "the defaults were refused\n";
        return 1;
    }
    const quorvane::DerivedResults results = quorvane::RunAndDerive(inputs, {});
    std::cout << quorvane::FormatShortest(*results.inletPressureKgfCm2, '.') << ' '
              << quorvane::FormatShortest(*results.outletAverageTemperature, '.') << '\n';
    return 0;
}
