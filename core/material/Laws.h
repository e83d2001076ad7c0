#pragma once
// The viscosity laws a material can name. Adding a law is one file defining its
// LawDefinition and one line in the table of core/material/Models.cpp (the steps are there).

#include "core/material/ViscosityLaw.h"

namespace quorvane {

const LawDefinition& SutterbyLawDefinition();
const LawDefinition& CrossLawDefinition();
const LawDefinition& CarreauYasudaLawDefinition();
const LawDefinition& PowerLawDefinition();
const LawDefinition& CarreauLawDefinition();

} // namespace quorvane
