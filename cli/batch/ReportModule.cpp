#include "cli/batch/ReportModule.h"

#include "cli/batch/StudyReport.h"

#include <dlfcn.h>

namespace quorvane::batch {

namespace {

using ReportEntry = void (*)(const std::string*, const std::string*, const CaseReport*,
                             std::string*);

constexpr const char* kEntryName = "quorvane_batch_write_pdf_report";

} // namespace

std::vector<std::filesystem::path> ReportModulePlaces(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    return {folder / kReportModuleName,
            (folder / QUORVANE_REPORT_MODULE_FROM_PROGRAMS / kReportModuleName).lexically_normal()};
}

std::string WriteReportWithModule(const std::vector<std::filesystem::path>& places,
                                  const std::string& reportFile, const std::string& unitsKey,
                                  const CaseReport& run) {
    // Loaded for good: a process writes one report, and Qt is not made to unload.
    void* module = nullptr;
    std::string tried;
    for (const std::filesystem::path& place : places) {
        std::error_code ec;
        if (!std::filesystem::exists(place, ec))
            continue;
        module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr)
            break;
        const char* why = dlerror();
        tried = place.string() + " cannot be loaded: " + (why != nullptr ? why : "unknown");
    }
    if (module == nullptr) {
        if (!tried.empty())
            return "the report module " + tried;
        std::string list;
        for (const std::filesystem::path& place : places)
            list += (list.empty() ? "" : ", ") + place.string();
        return std::string("the report module ") + kReportModuleName +
               " is not installed (looked in " + list + ")";
    }
    const auto entry = reinterpret_cast<ReportEntry>(dlsym(module, kEntryName));
    if (entry == nullptr)
        return std::string("the report module has no entry ") + kEntryName;
    std::string failure;
    entry(&reportFile, &unitsKey, &run, &failure);
    return failure;
}

} // namespace quorvane::batch
