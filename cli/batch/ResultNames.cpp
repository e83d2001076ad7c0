#include "cli/batch/ResultNames.h"

namespace quorvane::batch {

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The sequence's length, and the range of its second byte that rules out overlong
        // forms, surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

std::optional<std::string> UnfitResultName(const CaseSource& cases, bool json) {
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const StudyCase study = cases.at(k);
        const std::string& name = study.texts[static_cast<std::size_t>(Field::SaveFileName)];
        const std::string whose = cases.size() == 1
                                      ? std::string("the result file name")
                                      : "row " + std::to_string(study.row) + "'s result file name";
        if (name.find_first_of("\r\n") != std::string::npos)
            return whose + " holds a line break, which would split its line of output";
        if (json && !IsUtf8(name))
            return whose + " " + name + " is not UTF-8, which the JSON cannot hold";
    }
    return std::nullopt;
}

} // namespace quorvane::batch
