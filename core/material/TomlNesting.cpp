#include "core/material/TomlNesting.h"

#include <cstddef>
#include <vector>

namespace quorvane {

namespace {

// The parser nests one table per dotted part of a key, below the parts of the table header
// above it and the arrays and inline tables around it; the scanner keeps that sum.
class NestingScanner {
public:
    NestingScanner(std::string_view text, int deepest) : text_(text), deepest_(deepest) {}

    std::optional<NestingProblem> Scan() {
        while (at_ < text_.size() && !problem_) {
            const char c = text_[at_];
            if (c == '"' || c == '\'') {
                lineStart_ = false;
                SkipString(c);
                continue;
            }
            if (c == '#') {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
                continue;
            }
            const bool atLineStart = lineStart_;
            if (c != ' ' && c != '\t' && c != '\r')
                lineStart_ = false;
            switch (c) {
            case '\n':
                EndKey(false);
                lineStart_ = true;
                ++line_;
                break;
            case '.':
                if (parts_ == 1)
                    keyLine_ = line_;
                ++parts_;
                break;
            case '=':
                EndKey(true);
                break;
            case ',':
                EndKey(false);
                break;
            case '[':
                if (atLineStart && open_.empty()) {
                    // A table header, [name] or [[name]]: its parts lie above every key below.
                    header_ = true;
                    headerParts_ = 0;
                    if (at_ + 1 < text_.size() && text_[at_ + 1] == '[')
                        ++at_;
                    break;
                }
                Open();
                break;
            case '{':
                Open();
                break;
            case ']':
                if (header_) {
                    EndKey(false);
                    header_ = false;
                    headerParts_ = lastHeaderParts_;
                    break;
                }
                [[fallthrough]];
            case '}':
                EndKey(false);
                if (!open_.empty()) {
                    nested_ -= open_.back();
                    open_.pop_back();
                }
                break;
            default:
                break;
            }
            ++at_;
        }
        if (!problem_)
            EndKey(false);
        return problem_;
    }

private:
    std::string Limit() const {
        return "; a material file needs at most " + std::to_string(deepest_);
    }

    // A dotted key ends at "=" (the table it names then holds the value), at a comma, a bracket
    // or brace or the end of its line. Dots of a number in a value count as parts too: a value
    // has one or two, far below any limit.
    void EndKey(bool assignment) {
        if (problem_)
            return;
        const int above = headerParts_ * (header_ ? 0 : 1) + nested_;
        if (parts_ > deepest_)
            Fail(keyLine_, "a key of " + std::to_string(parts_) + " dotted parts" + Limit());
        else if (parts_ > 1 && above + parts_ > deepest_)
            Fail(keyLine_, "a key of " + std::to_string(parts_) + " dotted parts nested " +
                               std::to_string(above) + " deep" + Limit() + " levels");
        if (header_)
            lastHeaderParts_ = parts_;
        lastKeyParts_ = assignment ? parts_ : 0;
        parts_ = 1;
    }

    // An array or inline table, one level below the key it is the value of.
    void Open() {
        if (parts_ > 1)
            EndKey(false);
        const int levels = lastKeyParts_ + 1;
        lastKeyParts_ = 0;
        open_.push_back(levels);
        nested_ += levels;
        if (headerParts_ + nested_ > deepest_)
            Fail(line_, "keys, arrays and inline tables nested more than " +
                            std::to_string(deepest_) + " deep" + Limit());
    }

    void Fail(int line, std::string message) {
        if (!problem_)
            problem_ = NestingProblem{line, std::move(message)};
    }

    bool ClosesString(char quote, bool multiLine) const {
        const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
        return text_[at_] == quote && (!multiLine || text_.substr(at_, 3) == triple);
    }

    // From an opening quote past the closing one (or to the end of the text). Basic strings
    // take backslash escapes; literal strings do not. A line break ends a one-line string,
    // which the parser then refuses.
    void SkipString(char quote) {
        const bool multiLine = text_.substr(at_, 3) == (quote == '"' ? "\"\"\"" : "'''");
        at_ += multiLine ? 3 : 1;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\\' && quote == '"') {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '\n')
                    ++line_;
                at_ += 2;
                continue;
            }
            if (c == '\n') {
                if (!multiLine)
                    return;
                ++line_;
            }
            if (ClosesString(quote, multiLine)) {
                at_ += multiLine ? 3 : 1;
                // A multi-line string may end in up to two quotes of its own.
                while (multiLine && at_ < text_.size() && text_[at_] == quote)
                    ++at_;
                return;
            }
            ++at_;
        }
    }

    std::string_view text_;
    int deepest_;
    std::size_t at_ = 0;
    int line_ = 1;
    bool lineStart_ = true;
    bool header_ = false;     // inside the brackets of a table header
    int headerParts_ = 0;     // dotted parts of the last table header
    int lastHeaderParts_ = 0; // of the header being read
    std::vector<int> open_;   // the levels each open array or inline table adds
    int nested_ = 0;          // their sum
    int parts_ = 1;           // dotted parts of the key being read
    int keyLine_ = 1;         // the line of its first dot
    int lastKeyParts_ = 0;    // parts of the key just assigned, for the value that follows
    std::optional<NestingProblem> problem_;
};

} // namespace

std::optional<NestingProblem> FindTooDeepNesting(std::string_view text, int deepest) {
    return NestingScanner(text, deepest).Scan();
}

} // namespace quorvane
