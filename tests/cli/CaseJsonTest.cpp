// A case as a JSON object: the values it ran with, its material, every derived result of its
// run and the run's notes, and the one line each object is written on.

#include "cli/batch/CaseJson.h"

#include "cli/batch/JsonLines.h"
#include "core/RunSequence.h"
#include "core/StudyRunner.h"
#include "core/base/Errors.h"
#include "core/material/MaterialFile.h"
#include "support/TempDir.h"
#include "tests/support/StudyCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::CaseWritingTo;
using quorvane::testing::MixedCases;
using quorvane::testing::TempDir;

// The run of `texts` made directly, and its derived results.
DerivedResults DirectResults(FieldTexts texts, const std::string& output) {
    texts[static_cast<std::size_t>(Field::SaveFileName)] = output;
    CalculationInputs inputs;
    const RunOutcome run = RunFromTexts(texts, '.', inputs);
    EXPECT_EQ(run.status, RunStatus::Finished) << run.message;
    return ComputeDerivedResults(inputs, *run.table, run.flow, run.averageTemperature);
}

TEST(CaseJson, FinishedCaseHoldsItsInputsAndEveryDerivedResultOfItsRun) {
    TempDir dir;
    StudyCase study = CaseWritingTo(3, dir / "ok.txt");
    study.texts[static_cast<std::size_t>(Field::FlowRate)] = " 1.1e2 ";
    study.texts[static_cast<std::size_t>(Field::LayerCount)] = "$10";
    const CaseReport report = RunCase(study, '.');
    const Json object = CaseJson(report);

    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"row", "output", "status", "message", "stations",
                                              "solver_settings", "inputs", "material", "results",
                                              "notes"}));
    EXPECT_EQ(object["row"], 3);
    EXPECT_EQ(object["output"], dir / "ok.txt");
    EXPECT_EQ(object["status"], "finished");
    EXPECT_EQ(object["message"], "");
    EXPECT_EQ(object["stations"], 51);
    EXPECT_EQ(object["solver_settings"], "default");
    EXPECT_TRUE(object["material"].is_null());
    EXPECT_EQ(object["notes"], Json::array());

    // Inputs as the values the case ran with, numbers as numbers, keyed like a cases file's
    // columns; the output has its own member.
    const Json& inputs = object["inputs"];
    EXPECT_EQ(inputs.size(), 24u);
    EXPECT_EQ(inputs["geometry"], "slit");
    EXPECT_FALSE(inputs.contains("output"));
    EXPECT_TRUE(inputs["flow-rate"].is_number_float());
    EXPECT_EQ(inputs["flow-rate"].get<double>(), 110.0);
    EXPECT_TRUE(inputs["layers"].is_number_integer());
    EXPECT_EQ(inputs["layers"].get<int>(), 16);
    EXPECT_EQ(inputs["shift-bb"].get<double>(), -18.58);
    EXPECT_EQ(inputs["specific-heat"].get<double>(), 0.68);

    // Every derived result, equal to the last bit to that of the same run made directly.
    const DerivedResults expected = DirectResults(study.texts, dir / "direct.txt");
    const Json& results = object["results"];
    EXPECT_EQ(results.size(), kDerivedQuantities.size());
    for (const DerivedQuantity& quantity : kDerivedQuantities) {
        const Json& value = results[std::string(quantity.name)];
        ASSERT_TRUE(value.is_number()) << quantity.name;
        EXPECT_EQ(value.get<double>(), *(expected.*quantity.member)) << quantity.name;
    }
}

TEST(CaseJson, FailedCasesKeepTheirTextsAndHaveNoResults) {
    TempDir dir;
    std::vector<StudyCase> cases = MixedCases(dir);
    cases[1].texts[static_cast<std::size_t>(Field::SlitHeight)] = "5O"; // no number
    const std::vector<CaseReport> reports = RunCases(cases, '.', 2);
    ASSERT_EQ(reports.size(), 4u);

    const Json rejected = CaseJson(reports[1]);
    EXPECT_EQ(rejected["status"], "rejected");
    EXPECT_EQ(rejected["message"],
              "Input value is not correct! (slit-height: \"5O\" is not taken as a number)");
    EXPECT_EQ(rejected["inputs"]["slit-height"], "5O");
    EXPECT_EQ(rejected["inputs"]["density"], 0.0); // converted, though it would fail its test
    EXPECT_TRUE(rejected["stations"].is_null());
    for (const DerivedQuantity& quantity : kDerivedQuantities)
        EXPECT_TRUE(rejected["results"][std::string(quantity.name)].is_null()) << quantity.name;

    const Json fault = CaseJson(reports[2]);
    EXPECT_EQ(fault["status"], "arithmetic-fault");
    EXPECT_NE(fault["message"].get<std::string>().find("Invalid floating point operation"),
              std::string::npos);
    EXPECT_TRUE(fault["results"]["inlet_pressure_kgf_cm2"].is_null());
    EXPECT_EQ(CaseJson(reports[3])["status"], "file-not-created");
}

TEST(CaseJson, OwnMaterialIsAnObjectWithItsCoefficientsInTheProgramsUnits) {
    const MaterialData material =
        ReadMaterialFile(std::string(QUORVANE_MATERIALS_DIR) + "/ldpe-carreau-wlf.toml");
    const Json object = MaterialJson(&material);
    EXPECT_EQ(object["name"], "LDPE (Carreau-WLF)");
    EXPECT_EQ(object["law"], "carreau-yasuda");
    EXPECT_EQ(object["shift"], "wlf");
    const Json& law = object["coefficients"]["law"];
    // 32400 Pa.s in gf.s/cm2 (1 gf/cm2 = 98.0665 Pa).
    EXPECT_DOUBLE_EQ(law["eta0"]["value"].get<double>(), 32400 / 98.0665);
    EXPECT_EQ(law["eta0"]["unit"], "gf.s/cm2");
    EXPECT_EQ(law["lambda"]["value"].get<double>(), 3.1);
    EXPECT_EQ(law["lambda"]["unit"], "s");
    EXPECT_EQ(law["n"]["unit"], "");
    const Json& shift = object["coefficients"]["shift"];
    EXPECT_EQ(shift["c2"]["value"].get<double>(), 424.6);
    EXPECT_EQ(shift["c2"]["unit"], "K");
    EXPECT_EQ(shift["t_ref"]["unit"], "degC");
    EXPECT_TRUE(MaterialJson(nullptr).is_null());

    // A case run with it: the built-in law's fields are no inputs of it.
    CaseReport report;
    report.texts = DefaultFieldTexts('.');
    report.material = std::make_shared<const MaterialData>(material);
    const Json own = CaseJson(report);
    EXPECT_EQ(own["material"], object);
    for (const char* unused : {"eta0", "sutterby-a", "sutterby-b", "shift-aa", "shift-bb"})
        EXPECT_TRUE(own["inputs"][unused].is_null()) << unused;
    EXPECT_EQ(own["inputs"]["density"], 0.96);
}

TEST(CaseJson, NotesNameTheirSeverityAndStation) {
    const RunNotes notes = {
        {NoteSeverity::Warning, 4, "wall stress iteration stopped at its 34-pass limit"},
        {NoteSeverity::Info, 0, "the march was repeated 3 times"},
    };
    EXPECT_EQ(NotesJson(notes), Json::parse(R"([{"severity": "warning", "station": 4,
                               "text": "wall stress iteration stopped at its 34-pass limit"},
                              {"severity": "info", "station": null,
                               "text": "the march was repeated 3 times"}])"));
}

// A case whose run leaves a note: the flow rate at which the middle velocity of the first
// station is exactly zero.
TEST(CaseJson, RunNotesReachTheObject) {
    TempDir dir;
    StudyCase study = CaseWritingTo(1, dir / "note.txt");
    study.texts[static_cast<std::size_t>(Field::FlowRate)] = "82.48248248248248";
    const Json object = CaseJson(RunCase(study, '.'));
    ASSERT_EQ(object["notes"].size(), 1u) << object.dump();
    EXPECT_EQ(object["notes"][0]["severity"], "info");
    EXPECT_EQ(object["notes"][0]["station"], 1);
    EXPECT_EQ(object["notes"][0]["text"], "wall test scaled by the largest velocity where the "
                                          "middle velocity was exactly zero, at station 1");
}

TEST(JsonLine, OneLineThatParsesEvenForBytesThatAreNotUtf8) {
    CaseReport report;
    report.output = "r\xE9sultat\n.txt"; // Latin-1 e acute, and a line end in the name
    report.statusName = "finished";
    report.texts = DefaultFieldTexts('.');
    const std::string line = JsonLine(CaseJson(report));
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const Json back = Json::parse(line);
    EXPECT_EQ(back["output"], "r\xEF\xBF\xBDsultat\n.txt"); // U+FFFD in place of the stray byte

    std::ostringstream stream;
    JsonLines lines(stream);
    lines.Write(Json{{"a", 1}});
    lines.Write(Json{{"b", nullptr}});
    EXPECT_EQ(stream.str(), "{\"a\":1}\n{\"b\":null}\n");
    stream.setstate(std::ios::badbit);
    EXPECT_THROW(lines.Write(Json{{"c", 2}}), OutputError);
}

} // namespace
} // namespace quorvane::batch
