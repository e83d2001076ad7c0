#include "cli/common/MaterialListing.h"

#include "core/material/MaterialLibrary.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace quorvane::cli {

void ListMaterials(const std::vector<std::filesystem::path>& folders, std::string_view tool,
                   std::ostream& out, std::ostream& err) {
    const std::vector<LibraryEntry> entries = ListLibrary(folders);
    std::size_t idWidth = 0;
    std::size_t lawWidth = 0;
    const auto lawOf = [](const MaterialData& m) {
        return m.shift.empty() ? m.law : m.law + "+" + m.shift;
    };
    for (const LibraryEntry& entry : entries) {
        if (!entry.material)
            continue;
        idWidth = std::max(idWidth, entry.id.size());
        lawWidth = std::max(lawWidth, lawOf(*entry.material).size());
    }
    for (const LibraryEntry& entry : entries) {
        if (!entry.material) {
            err << tool << ": skipping " << entry.problem << "\n";
            continue;
        }
        const std::string law = lawOf(*entry.material);
        out << entry.id << std::string(idWidth - entry.id.size() + 2, ' ') << law
            << std::string(lawWidth - law.size() + 2, ' ') << entry.material->name;
        if (!entry.material->source.empty())
            out << " -- " << entry.material->source;
        out << "\n";
    }
}

} // namespace quorvane::cli
