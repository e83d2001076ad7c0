#include "core/CaseFile.h"

#include "core/InputFields.h"
#include "core/base/Errors.h"
#include "core/base/OutputFile.h"
#include "core/base/RegularFile.h"
#include "core/base/TomlString.h"
#include "core/material/MaterialFile.h"

#include <toml++/toml.h>

#include <sstream>

namespace quorvane {

namespace {

// A case is a few hundred bytes; a material embedded in it a few more.
constexpr std::uintmax_t kLargestCaseFile = 1u << 20;

[[noreturn]] void Refuse(const std::string& file, const std::string& message) {
    throw CaseFileError(file + ": " + message);
}

// The material file's text with its tables moved under [material].
std::string EmbeddedMaterial(const MaterialData& material) {
    std::istringstream lines(FormatMaterial(material, UnitSystem::GramForceCentimetre));
    std::string out = "[material]\n";
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            line = "[material." + line.substr(1);
        out += line + "\n";
    }
    return out;
}

char ReadSeparator(const toml::table& root, const std::string& file) {
    const toml::node* node = root.get("decimal_separator");
    if (node == nullptr)
        return '.';
    const std::optional<std::string> text = node->value<std::string>();
    if (!text || (*text != "." && *text != ","))
        Refuse(file, "decimal_separator must be \".\" or \",\"");
    return text->front();
}

void ReadFields(const toml::table& root, const std::string& file, CaseData& data) {
    const toml::node* node = root.get("fields");
    if (node == nullptr)
        return;
    const toml::table* fields = node->as_table();
    if (fields == nullptr)
        Refuse(file, "fields must be a table of texts, [fields]");
    for (const auto& [key, value] : *fields) {
        const std::string name(key.str());
        const std::optional<Field> field = FieldFromOptionName(name);
        if (!field)
            Refuse(file, "[fields] has no field called " + TomlString(name));
        const std::optional<std::string> text = value.value_exact<std::string>();
        if (!text)
            Refuse(file, "[fields] " + name + " must be a text in quotes, as the window shows it");
        data.texts[static_cast<std::size_t>(*field)] = *text;
    }
}

void ReadMaterial(const toml::table& root, const std::string& file, CaseData& data) {
    const toml::node* node = root.get("material");
    if (node == nullptr)
        return;
    const toml::table* material = node->as_table();
    if (material == nullptr)
        Refuse(file, "material must be a table, [material]");
    std::ostringstream text;
    text << toml::toml_formatter(*material);
    try {
        data.material = ParseMaterial(text.str(), file + " [material]");
    } catch (const MaterialFileError& error) {
        throw CaseFileError(error.what());
    }
}

} // namespace

CaseData DefaultCase(char decimalSeparator) {
    return {DefaultFieldTexts(decimalSeparator), decimalSeparator, std::nullopt};
}

std::string FormatCase(const CaseData& data) {
    std::string out = "# A case of Quorvane: the window's fields as typed, with the decimal "
                      "separator they use,\n# and the material of the runs unless it is the "
                      "built-in one.\n";
    out += "decimal_separator = " + TomlString(std::string(1, data.decimalSeparator)) + "\n\n";
    out += "[fields]\n";
    for (const InputField& field : kInputFields) {
        out += std::string(field.option) + " = " +
               TomlString(data.texts[static_cast<std::size_t>(field.field)]);
        if (!field.unit.empty())
            out += "  # " + std::string(field.unit);
        out += "\n";
    }
    if (data.material)
        out += "\n" + EmbeddedMaterial(*data.material);
    return out;
}

CaseData ParseCase(std::string_view text, const std::string& file) {
    toml::table root;
    try {
        root = toml::parse(text, file);
    } catch (const toml::parse_error& error) {
        Refuse(file,
               std::to_string(error.source().begin.line) + ": " + std::string(error.description()));
    }
    for (const auto& [key, value] : root) {
        const std::string_view name = key.str();
        if (name != "decimal_separator" && name != "fields" && name != "material")
            Refuse(file, "a case holds decimal_separator, [fields] and [material], not " +
                             TomlString(name));
    }
    CaseData data;
    data.decimalSeparator = ReadSeparator(root, file);
    data.texts = DefaultFieldTexts(data.decimalSeparator);
    ReadFields(root, file, data);
    ReadMaterial(root, file, data);
    return data;
}

CaseData ReadCaseFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    const auto read = ReadRegularFile(path, kLargestCaseFile);
    if (const FileProblem* problem = std::get_if<FileProblem>(&read)) {
        switch (*problem) {
        case FileProblem::Missing:
            Refuse(name, "no such case file");
        case FileProblem::NotRegular:
            Refuse(name, "not a regular file");
        case FileProblem::TooLarge:
            Refuse(name, "far too large for a case file");
        case FileProblem::Unreadable:
            Refuse(name, "cannot be read");
        }
    }
    return ParseCase(std::get<std::string>(read), name);
}

void WriteCaseFile(const std::filesystem::path& path, const CaseData& data) {
    std::string reason;
    std::optional<OutputFile> file = OutputFile::Create(path.string(), reason);
    if (!file)
        Refuse(path.string(), "cannot be written: " + reason);
    try {
        file->Write(FormatCase(data));
        file->Close();
    } catch (const OutputError& error) {
        Refuse(path.string(), error.what());
    }
}

FieldTexts CaseTextsWithSeparator(const CaseData& data, char separator) {
    FieldTexts texts = data.texts;
    if (separator == data.decimalSeparator)
        return texts;
    for (const InputField& field : kInputFields) {
        if (field.kind != FieldKind::Real)
            continue;
        for (char& c : texts[static_cast<std::size_t>(field.field)])
            if (c == data.decimalSeparator)
                c = separator;
    }
    return texts;
}

} // namespace quorvane
