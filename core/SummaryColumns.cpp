#include "core/SummaryColumns.h"

#include "core/DerivedResults.h"

namespace quorvane {

std::vector<std::string> SummaryColumnNames() {
    std::vector<std::string> names(kSummaryLeadingColumns.begin(), kSummaryLeadingColumns.end());
    for (const InputField& field : kInputFields)
        if (IsSummaryInputColumn(field))
            names.emplace_back(field.option);
    names.emplace_back(kSummaryMaterialColumn);
    for (const DerivedQuantity& quantity : kDerivedQuantities)
        names.emplace_back(quantity.name);
    names.emplace_back(kSummaryNotesColumn);
    names.emplace_back(kRunTimeColumn);
    return names;
}

} // namespace quorvane
