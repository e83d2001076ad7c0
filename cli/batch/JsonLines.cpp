#include "cli/batch/JsonLines.h"

#include "core/base/Errors.h"

#include <ostream>

namespace quorvane::batch {

std::string JsonLine(const Json& object) {
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

void JsonLines::Write(const Json& object) {
    const std::string line = JsonLine(object);
    if (file_) {
        file_->Write(line);
        return;
    }
    stream_->write(line.data(), static_cast<std::streamsize>(line.size()));
    stream_->flush();
    if (!*stream_)
        throw OutputError("the standard output could not be written");
}

void JsonLines::Close() {
    if (file_)
        file_->Close();
}

} // namespace quorvane::batch
