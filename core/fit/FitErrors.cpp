#include "core/fit/FitErrors.h"

namespace quorvane {

FitInputError::FitInputError(const std::string& file, int line, const std::string& message)
    : std::runtime_error((file.empty() ? std::string() : file) +
                         (line > 0 ? ":" + std::to_string(line) : std::string()) +
                         (file.empty() && line <= 0 ? std::string() : ": ") + message),
      file_(file), line_(line) {}

} // namespace quorvane
