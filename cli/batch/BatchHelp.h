#pragma once
// The words of the batch tool's help: what each field's option means, the notes after the
// options that tell the exit statuses, the outputs and the names of the results, and the
// examples.

#include "cli/common/OptionTable.h"
#include "core/InputFields.h"

#include <string>
#include <vector>

namespace quorvane::batch {

// The meaning of a field's option, its unit in brackets.
std::string OptionHelp(const InputField& option);

// The paragraphs after the options.
std::vector<std::string> BatchHelpNotes();

std::vector<cli::Example> BatchHelpExamples();

// The names of the derived results (summary columns, JSON keys, --target names).
std::vector<std::string> ResultNames();

} // namespace quorvane::batch
