#include "cli/batch/MonteCarlo.h"

#include "cli/batch/CasesFile.h"
#include "core/InputFields.h"
#include "core/Sweep.h"
#include "core/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace quorvane::batch {

namespace {

struct DistributionName {
    std::string_view name;
    DistributionKind kind;
    std::string_view parameters;
};

constexpr DistributionName kDistributions[] = {
    {"normal", DistributionKind::Normal, "MEAN:SD"},
    {"uniform", DistributionKind::Uniform, "LO:HI"},
    {"lognormal", DistributionKind::LogNormal, "MEDIAN:GSD"},
};

std::string Expected() {
    std::string text = "expected NAME=";
    for (const DistributionName& d : kDistributions) {
        if (d.kind != DistributionKind::Normal)
            text += ", NAME=";
        text += std::string(d.name) + ":" + std::string(d.parameters);
    }
    return text;
}

} // namespace

Variation ParseVariation(std::string_view text, char decimalSeparator) {
    const std::string what = "--vary " + std::string(text) + ": ";
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw CasesError(what + Expected());
    const std::string name(text.substr(0, equals));
    const std::optional<Field> field = FieldFromOptionName(name);
    if (!field)
        throw CasesError(what + "unknown option \"" + name + "\"");
    if (*field == Field::SaveFileName)
        throw CasesError(what + "the result file cannot be varied; it is numbered instead");
    if (IsCountField(*field))
        throw CasesError(what + name + " is a count; sweep it with --sweep instead");

    const std::string_view rest = text.substr(equals + 1);
    const std::size_t colon1 = rest.find(':');
    const std::size_t colon2 =
        colon1 == std::string_view::npos ? colon1 : rest.find(':', colon1 + 1);
    if (colon2 == std::string_view::npos || rest.find(':', colon2 + 1) != std::string_view::npos)
        throw CasesError(what + Expected());
    const std::string_view kindName = rest.substr(0, colon1);
    const auto known = std::find_if(std::begin(kDistributions), std::end(kDistributions),
                                    [&](const DistributionName& d) { return d.name == kindName; });
    if (known == std::end(kDistributions))
        throw CasesError(what + "unknown distribution \"" + std::string(kindName) +
                         "\"; normal, uniform and lognormal are known");
    const std::optional<double> first =
        ParseReal(rest.substr(colon1 + 1, colon2 - colon1 - 1), decimalSeparator);
    const std::optional<double> second = ParseReal(rest.substr(colon2 + 1), decimalSeparator);
    if (!first || !second)
        throw CasesError(what + std::string(known->parameters) +
                         " must be numbers written with \"" + std::string(1, decimalSeparator) +
                         "\" as the decimal separator");

    Variation variation{*field, Distribution{known->kind, *first, *second}};
    switch (known->kind) {
    case DistributionKind::Normal:
        if (!(*second >= 0))
            throw CasesError(what + "the standard deviation must not be negative");
        break;
    case DistributionKind::Uniform:
        if (*first > *second)
            throw CasesError(what + "LO must not be above HI");
        break;
    case DistributionKind::LogNormal:
        if (!(*first > 0))
            throw CasesError(what + "the median must be above 0");
        if (!(*second >= 1))
            throw CasesError(what + "the geometric standard deviation must be 1 or more");
        break;
    }
    // Every draw must be a number a case can run with, not an infinity.
    if (!(variation.distribution.Reach() <= std::numeric_limits<double>::max()))
        throw CasesError(what + "draws could exceed the largest number");
    return variation;
}

MonteCarloCases::MonteCarloCases(std::vector<Variation> variations, std::size_t samples,
                                 std::uint64_t seed, CaseTemplate base, char decimalSeparator)
    : variations_(std::move(variations)), samples_(samples), seed_(seed), base_(std::move(base)),
      decimalSeparator_(decimalSeparator), width_(NumberWidth(samples)) {
    if (variations_.empty())
        throw CasesError("--samples needs at least one --vary NAME=DISTRIBUTION");
    for (std::size_t i = 0; i < variations_.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (variations_[i].field == variations_[j].field)
                throw CasesError("--vary " + std::string(OptionName(variations_[i].field)) +
                                 " is given twice");
    if (samples_ < 1 || samples_ > kMaxCases)
        throw CasesError("--samples must be from 1 to " + std::to_string(kMaxCases));
    RequireNumberableName(base_.texts);
}

StudyCase MonteCarloCases::at(std::size_t index) const {
    const std::size_t row = index + 1;
    StudyCase study = base_.Make(static_cast<int>(row));
    CaseDraws draws(seed_, row);
    for (const Variation& variation : variations_)
        study.texts[static_cast<std::size_t>(variation.field)] =
            FormatDecimal(variation.distribution.Draw(draws), decimalSeparator_);
    std::string& output = study.texts[static_cast<std::size_t>(Field::SaveFileName)];
    output = NumberedFileName(output, static_cast<int>(row), width_);
    return study;
}

std::vector<Field> MonteCarloCases::fieldsSet() const {
    std::vector<Field> fields;
    for (const Variation& variation : variations_)
        fields.push_back(variation.field);
    return fields;
}

} // namespace quorvane::batch
