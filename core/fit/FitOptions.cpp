#include "core/fit/FitOptions.h"

#include "core/base/DisplayNumbers.h"
#include "core/fit/FitErrors.h"

#include <algorithm>
#include <vector>

namespace quorvane {

namespace {

template <typename Definition> std::string Names(std::span<const Definition* const> definitions) {
    std::string names;
    for (const Definition* d : definitions)
        names += (names.empty() ? "" : ", ") + std::string(d->name);
    return names;
}

template <typename Definition>
const Definition* Find(std::span<const Definition* const> definitions, std::string_view name) {
    for (const Definition* d : definitions)
        if (d->name == name)
            return d;
    return nullptr;
}

} // namespace

std::span<const LawDefinition* const> FittableLaws() {
    static const std::vector<const LawDefinition*> laws = [] {
        std::vector<const LawDefinition*> fittable;
        for (const LawDefinition* law : AllLaws())
            if (law->fitting)
                fittable.push_back(law);
        std::stable_sort(fittable.begin(), fittable.end(),
                         [](const LawDefinition* a, const LawDefinition* b) {
                             return a->fitting->listed < b->fitting->listed;
                         });
        return fittable;
    }();
    return laws;
}

std::span<const ShiftDefinition* const> FittableShifts() {
    static const std::vector<const ShiftDefinition*> shifts = [] {
        std::vector<const ShiftDefinition*> fittable;
        for (const ShiftDefinition* shift : AllShifts())
            if (shift->fitting)
                fittable.push_back(shift);
        return fittable;
    }();
    return shifts;
}

std::string FittableShiftNames() {
    return Names(FittableShifts());
}

void CheckReferenceTemperature(double tRef) {
    if (!InRange(Range::Celsius, tRef))
        throw FitInputError("", 0,
                            "the reference temperature " + std::string(RangeText(Range::Celsius)) +
                                ", not " + SignificantText(tRef, 6));
}

void CheckFitOptions(const FitOptions& options) {
    if (!Find(FittableLaws(), options.law))
        throw FitInputError("", 0,
                            "cannot fit the law \"" + options.law + "\" (choose " +
                                Names(FittableLaws()) + ")");
    if (!Find(FittableShifts(), options.shift))
        throw FitInputError("", 0,
                            "cannot fit the shift \"" + options.shift + "\" (choose " +
                                FittableShiftNames() + ")");
    if (options.maxIterations < 1)
        throw FitInputError("", 0, "the cap on iterations must be 1 or more");
    if (options.tRef)
        CheckReferenceTemperature(*options.tRef);
}

const LawDefinition& FittedLaw(const FitOptions& options) {
    return *Find(FittableLaws(), options.law);
}

const ShiftDefinition& FittedShift(const FitOptions& options) {
    return *Find(FittableShifts(), options.shift);
}

} // namespace quorvane
