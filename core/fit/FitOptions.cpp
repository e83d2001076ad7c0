#include "core/fit/FitOptions.h"

#include "core/base/DisplayNumbers.h"
#include "core/fit/FitErrors.h"
#include "core/material/Quantity.h"

#include <algorithm>
#include <cmath>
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
    const LawDefinition& law = FittedLaw(options);
    const ShiftDefinition& shift = FittedShift(options);
    std::string keys;
    std::size_t fittable = 0;
    for (const auto* list : {&law.parameters, &shift.parameters})
        for (const ParameterInfo& p : *list) {
            keys += (keys.empty() ? "" : ", ") + std::string(p.key);
            if (!p.optional && p.range != Range::Celsius)
                ++fittable;
        }
    const std::string model =
        "the law " + std::string(law.name) +
        (shift.parameters.empty() ? std::string() : " with the shift " + std::string(shift.name));
    std::size_t held = 0;
    for (std::size_t i = 0; i < options.held.size(); ++i) {
        const auto& [key, value] = options.held[i];
        const ParameterInfo* param = nullptr;
        for (const auto* list : {&law.parameters, &shift.parameters})
            for (const ParameterInfo& p : *list)
                if (p.key == key)
                    param = &p;
        if (!param)
            throw FitInputError("", 0,
                                "cannot hold " + key + ": " + model + " has no coefficient " + key +
                                    " (its coefficients: " + keys + ")");
        if (param->range == Range::Celsius)
            throw FitInputError("", 0,
                                "cannot hold " + key +
                                    ": it is the reference temperature, which --t-ref sets");
        for (std::size_t j = 0; j < i; ++j)
            if (options.held[j].first == key)
                throw FitInputError("", 0, key + " is held twice");
        if (!InRange(param->range, value) ||
            !std::isfinite(value * UnitsOf(param->quantity).siToProgram))
            throw FitInputError("", 0,
                                "the held " + key + " " + std::string(RangeText(param->range)) +
                                    ", not " + SignificantText(value, 6));
        if (!param->optional)
            ++held;
    }
    if (held >= fittable)
        throw FitInputError("", 0,
                            "holding " + std::to_string(held) + " coefficients leaves nothing of " +
                                model + " to fit");
}

const LawDefinition& FittedLaw(const FitOptions& options) {
    return *Find(FittableLaws(), options.law);
}

const ShiftDefinition& FittedShift(const FitOptions& options) {
    return *Find(FittableShifts(), options.shift);
}

} // namespace quorvane
