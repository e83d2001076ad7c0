#pragma once
// The words of the batch tool's help: what each field's option means, and the footer that
// tells the exit statuses, the outputs and the names of the results.

#include "core/InputFields.h"

#include <string>

namespace quorvane::batch {

// The meaning of a field's option, its unit in brackets.
std::string OptionHelp(const InputField& option);

// The text after the options.
std::string BatchHelpFooter();

} // namespace quorvane::batch
