#pragma once
// Material files: TOML with a name, a source, the unit system, a [viscosity] table naming the
// law and its coefficients, a [shift] table naming the temperature shift and its coefficients
// (absent for a combined model such as cross-wlf), an optional [thermal] table and an optional
// [slip] table (law, beta, m, critical_stress: core/material/WallSlip.h). Values in SI (Pa.s,
// Pa, s, K, degC, J/mol, kg/m3, J/(kg.K), W/(m.K), m/s per Pa^m) are converted once, on reading,
// into the program's units; "gf-cm" files hold the program's units as they are. An
// optional [range] table says where the material holds, in degC, 1/s and MPa in either system.

#include "core/material/MaterialData.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

enum class UnitSystem { SI, GramForceCentimetre };

// A material file that cannot be used. The message names the file, the line (when one
// applies) and the key: "gpps.toml:9: n must lie in (0, 1], not 1.5".
class MaterialFileError : public std::runtime_error {
public:
    MaterialFileError(const std::string& file, int line, const std::string& key,
                      const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; } // 0 when no line applies
    const std::string& key() const { return key_; }

private:
    std::string file_;
    int line_;
    std::string key_;
};

// Reads and checks a material from TOML text; `file` names it in messages. Throws
// MaterialFileError.
MaterialData ParseMaterial(std::string_view text, const std::string& file);

// Reads and checks a material file. Throws MaterialFileError.
MaterialData ReadMaterialFile(const std::filesystem::path& path);

// The TOML text of a material in the given unit system; ParseMaterial reads it back.
std::string FormatMaterial(const MaterialData& material, UnitSystem units);

// Writes FormatMaterial to `path` (created or replaced). Throws MaterialFileError when it
// cannot be written.
void WriteMaterialFile(const std::filesystem::path& path, const MaterialData& material,
                       UnitSystem units);

} // namespace quorvane
