#include "core/StudyRunner.h"

#include "cli/batch/CaseEnding.h"
#include "cli/batch/Resume.h"
#include "core/ResultFile.h"
#include "core/ResultReader.h"
#include "core/StudySummary.h"
#include "core/Sweep.h"
#include "core/base/Errors.h"
#include "support/TempDir.h"
#include "tests/support/StudyCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::CaseWritingTo;
using quorvane::testing::CountLines;
using quorvane::testing::MixedCases;
using quorvane::testing::ReadBytes;
using quorvane::testing::TempDir;

TEST(RunCases, ReportsEachCaseInOrderWhateverTheThreads) {
    TempDir dir;
    const auto cases = MixedCases(dir);
    const auto reports = RunCases(cases, '.', 3);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].status, RunStatus::Finished);
    EXPECT_EQ(reports[0].stations, 51);
    EXPECT_EQ(reports[1].status, RunStatus::Rejected);
    EXPECT_EQ(reports[1].message, "Value of Density is not correct (density: 0; must be > 0)");
    EXPECT_EQ(reports[2].status, RunStatus::ArithmeticFault);
    EXPECT_EQ(reports[3].status, RunStatus::FileNotCreated);
    EXPECT_EQ(reports[3].message,
              "File can not open! (" +
                  cases[3].texts[static_cast<std::size_t>(Field::SaveFileName)] +
                  ": No such file or directory)");
    for (std::size_t k = 0; k < reports.size(); ++k) {
        EXPECT_EQ(reports[k].row, static_cast<int>(k) + 1);
        EXPECT_EQ(reports[k].output, cases[k].texts[static_cast<std::size_t>(Field::SaveFileName)]);
        EXPECT_EQ(reports[k].progress, CaseProgress::Ran);
    }
    EXPECT_EQ(WorstExitStatus(reports), 4);
    EXPECT_EQ(WorstExitStatus({}), 0);
}

// "-j 33000" used to start a thread per case until the system refused one, and the study
// ended in std::system_error with nothing reported.
TEST(WorkerCount, IsCappedByCoresAndCases) {
    struct Row {
        unsigned jobs;
        std::size_t cases;
        unsigned cores;
        unsigned workers;
    };
    const std::vector<Row> table = {
        {0, 100, 2, 2}, {0, 100, 0, 1},        {1, 100, 8, 1},
        {3, 100, 2, 3}, {33000, 100000, 2, 8}, {33000, 5, 64, 5},
        {0, 0, 4, 1},   {500, 1000, 128, 256}, {4294967295u, 1u << 20, 16, 64},
    };
    for (const Row& row : table)
        EXPECT_EQ(WorkerCount(row.jobs, row.cases, row.cores), row.workers)
            << row.jobs << " jobs, " << row.cases << " cases, " << row.cores << " cores";
}

TEST(RunStudy, AThreadThatCannotStartLeavesTheStudyToFewerWorkers) {
    TempDir dir;
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
    const Sweep cases("flow-rate=90:110:6", base, '.');
    StudyOptions options;
    options.jobs = 4;
    int started = 0;
    options.startThread = [&](std::function<void()> work) {
        if (++started > 1)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    };
    std::vector<int> rows;
    const StudyTally tally =
        RunStudy(cases, options, [&](const CaseReport& report) { rows.push_back(report.row); });
    EXPECT_EQ(tally.plannedWorkers, WorkerCount(4, 6, AvailableCores()));
    EXPECT_EQ(tally.workers, std::min(2u, tally.plannedWorkers));
    EXPECT_EQ(tally.ran, 6u);
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(RunStudy, HandsReportsOnInCaseOrderWhileItRuns) {
    TempDir dir;
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
    const Sweep cases("flow-rate=60:150:40", base, '.');
    StudyOptions options;
    options.jobs = 4;
    std::vector<int> rows;
    std::size_t filesWhenFirstSeen = 0;
    RunStudy(cases, options, [&](const CaseReport& report) {
        if (rows.empty()) // the first report comes before the study has ended
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                filesWhenFirstSeen += entry.is_regular_file();
        rows.push_back(report.row);
    });
    ASSERT_EQ(rows.size(), 40u);
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(rows[k], static_cast<int>(k) + 1);
    EXPECT_LT(filesWhenFirstSeen, 40u);
}

// Ctrl+C used to end the study at once, losing every line and leaving head-only files.
TEST(RunStudy, StopReportsTheCasesNotStartedAndLeavesNoFileOfThem) {
    for (const unsigned jobs : {1u, 2u}) {
        TempDir dir;
        FieldTexts base = DefaultFieldTexts('.');
        base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
        const Sweep cases("flow-rate=80:120:30", base, '.');
        CancelToken stop;
        StudyOptions options;
        options.jobs = jobs;
        options.stop = &stop;
        std::vector<CaseReport> reports;
        const StudyTally tally = RunStudy(cases, options, [&](const CaseReport& report) {
            reports.push_back(report);
            if (report.row == 3)
                stop.cancel(); // as SIGINT sets it
        });
        EXPECT_TRUE(tally.stopped);
        ASSERT_EQ(reports.size(), 30u);
        EXPECT_EQ(tally.ran + tally.notRun, 30u);
        if (jobs == 1) { // nothing else was under way when the third case ended
            EXPECT_EQ(tally.ran, 3u);
            EXPECT_EQ(tally.notRun, 27u);
        }
        for (std::size_t k = 0; k < reports.size(); ++k) {
            const CaseReport& report = reports[k];
            EXPECT_EQ(report.row, static_cast<int>(k) + 1);
            const std::string file =
                cases.at(k).texts[static_cast<std::size_t>(Field::SaveFileName)];
            if (report.progress == CaseProgress::NotRun) {
                EXPECT_EQ(report.statusName, "interrupted");
                EXPECT_EQ(ExitStatusOf(report), cli::kExitFinished);
                EXPECT_FALSE(std::filesystem::exists(file)) << file;
            } else {
                EXPECT_EQ(report.statusName, "finished");
                EXPECT_EQ(CountLines(ReadBytes(file)), 101) << file;
            }
        }
    }
}

// The window's studies: the summary is written as the cases come, so a study stopped after its
// third case leaves a whole summary (each case once, in order) whose finished lines are those
// cases and whose other lines are marked; a summary that cannot be created stops nothing
// silently.
TEST(RunStudyIntoSummary, AStoppedStudyLeavesAWholeSummaryOfWhatFinished) {
    TempDir dir;
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
    const SweepGrid cases("flow-rate=80:120:4", "layers=10:12:3", base, '.');
    CancelToken stop;
    StudyOptions options;
    options.jobs = 1;
    options.stop = &stop;
    std::vector<CaseReport> seen;
    const StudyTally tally =
        RunStudyIntoSummary(cases, options, dir / "summary.csv", [&](const CaseReport& report) {
            seen.push_back(report);
            if (report.row == 3)
                stop.cancel();
        });
    EXPECT_TRUE(tally.stopped);
    EXPECT_EQ(tally.ran, 3u);
    ASSERT_EQ(seen.size(), 12u);
    const std::string text = ReadBytes(dir / "summary.csv");
    EXPECT_EQ(text, FormatSummary(seen));
    const StudySummary summary = StudySummary::Parse(text);
    ASSERT_EQ(summary.cases().size(), 12u);
    ASSERT_EQ(summary.finished().size(), 3u);
    const std::size_t layers = summary.column("layers").value();
    EXPECT_EQ(summary.text(*summary.finished()[2], layers), "12");
    const std::vector<LeftOutCount> left = summary.leftOut();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].status, "interrupted");
    EXPECT_EQ(left[0].count, 9);

    // A summary in a missing folder: refused before any case runs.
    std::filesystem::remove(dir / "r_001.txt");
    EXPECT_THROW(RunStudyIntoSummary(cases, StudyOptions{}, dir / "no/summary.csv"), OutputError);
    EXPECT_FALSE(std::filesystem::exists(dir / "r_001.txt"));
}

// No memory to file a report used to end the program through std::terminate on whichever
// worker met it, losing the summary's end; the study now stops as on a signal and says why.
TEST(RunStudy, MendedAReportThatCannotBeFiledStopsTheStudyWithoutEndingTheProgram) {
    for (const unsigned jobs : {1u, 3u}) {
        TempDir dir;
        FieldTexts base = DefaultFieldTexts('.');
        base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
        const Sweep cases("flow-rate=80:120:30", base, '.');
        StudyOptions options;
        options.jobs = jobs;
        std::vector<int> rows;
        EXPECT_THROW(RunStudy(cases, options,
                              [&](const CaseReport& report) {
                                  if (report.row == 4)
                                      throw std::bad_alloc();
                                  rows.push_back(report.row);
                              }),
                     std::bad_alloc)
            << jobs << " workers";
        EXPECT_EQ(rows, (std::vector<int>{1, 2, 3})) << jobs << " workers";
        // On one worker nothing was under way beside the failed case, and nothing started after.
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            files += entry.is_regular_file();
        if (jobs == 1) {
            EXPECT_EQ(files, 4u);
        }
    }
}

TEST(RunStudy, ResumeSkipsExactlyTheFinishedCasesWithTheSameInputs) {
    TempDir dir;
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
    const Sweep cases("flow-rate=80:120:6", base, '.');
    const auto fileOf = [&](std::size_t k) {
        return cases.at(k).texts[static_cast<std::size_t>(Field::SaveFileName)];
    };
    StudyOptions options;
    std::vector<CaseReport> first;
    RunStudy(cases, options, [&](const CaseReport& report) { first.push_back(report); });

    // Case 2 was killed after its head, case 3 never started, case 4 ran with other inputs,
    // case 5's file was cut short.
    CalculationInputs inputs;
    ASSERT_TRUE(ReadCalculationInputs(cases.at(1).texts, '.', inputs));
    testing::WriteBytes(fileOf(1), FormatInputEcho(inputs, '.'));
    std::filesystem::remove(fileOf(2));
    FieldTexts other = cases.at(3).texts;
    other[static_cast<std::size_t>(Field::Density)] = "0.97";
    ASSERT_EQ(RunFromTexts(other, '.', inputs).status, RunStatus::Finished);
    const std::string whole5 = ReadBytes(fileOf(4));
    testing::WriteBytes(fileOf(4), whole5.substr(0, whole5.size() - 40));
    const auto untouched = std::filesystem::last_write_time(fileOf(0));

    options.finishedEarlier = ResumeFrom(options.decimalSeparator);
    std::vector<CaseReport> second;
    const StudyTally tally =
        RunStudy(cases, options, [&](const CaseReport& report) { second.push_back(report); });
    EXPECT_EQ(tally.finishedEarlier, 2u);
    EXPECT_EQ(tally.ran, 4u);
    ASSERT_EQ(second.size(), 6u);
    const std::vector<CaseProgress> expected = {CaseProgress::FinishedEarlier,
                                                CaseProgress::Ran,
                                                CaseProgress::Ran,
                                                CaseProgress::Ran,
                                                CaseProgress::Ran,
                                                CaseProgress::FinishedEarlier};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(second[k].progress, expected[k]) << "case " << k + 1;
        EXPECT_EQ(second[k].statusName, "finished") << "case " << k + 1;
    }
    EXPECT_EQ(std::filesystem::last_write_time(fileOf(0)), untouched);
    // A skipped case's results are the file's, as rounded there.
    EXPECT_EQ(second[0].stations, 51);
    EXPECT_NEAR(*second[0].results.inletPressureKgfCm2, *first[0].results.inletPressureKgfCm2,
                0.05);
    EXPECT_EQ(*second[0].results.inletPressureKgfCm2,
              ReadResultFile(fileOf(0)).stations.front().pressure);
    EXPECT_NEAR(*second[0].results.residenceTime, *first[0].results.residenceTime, 1e-9);
    EXPECT_FALSE(second[0].results.maximumTemperature.has_value());
    EXPECT_FALSE(second[0].results.wallHeatFlow1.has_value());
    EXPECT_FALSE(second[0].milliseconds.has_value());
    // Every file is now the one a fresh study writes.
    TempDir fresh;
    base[static_cast<std::size_t>(Field::SaveFileName)] = fresh / "r.txt";
    const Sweep again("flow-rate=80:120:6", base, '.');
    RunStudy(again, StudyOptions{}, [](const CaseReport&) {});
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(ReadBytes(fileOf(k)),
                  ReadBytes(again.at(k).texts[static_cast<std::size_t>(Field::SaveFileName)]))
            << "case " << k + 1;
}

// The head echoes a slit opening of 0.324 as 0.32: a study resumed with 0.324 over files
// written with 0.32 took their results as its own.
TEST(RunStudy, MendedResumeRunsAgainCasesWhoseHeadRoundsTheirInputs) {
    TempDir dir;
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
    base[static_cast<std::size_t>(Field::SlitOpening)] = "0.32";
    RunStudy(Sweep("flow-rate=100:120:3", base, '.'), StudyOptions{}, [](const CaseReport&) {});

    StudyOptions resume;
    resume.finishedEarlier = ResumeFrom('.');
    const auto tallyWith = [&](const char* opening) {
        base[static_cast<std::size_t>(Field::SlitOpening)] = opening;
        return RunStudy(Sweep("flow-rate=100:120:3", base, '.'), resume, [](const CaseReport&) {});
    };
    const StudyTally same = tallyWith("0.32");
    EXPECT_EQ(same.finishedEarlier, 3u);
    EXPECT_EQ(same.ran, 0u);
    const StudyTally rounded = tallyWith("0.324");
    EXPECT_EQ(rounded.finishedEarlier, 0u);
    EXPECT_EQ(rounded.ran, 3u);
    // Those files now hold the 0.324 runs, whose head is the same: they run again each time.
    EXPECT_EQ(tallyWith("0.324").ran, 3u);
}

// With the earlier summary the rounded heads are told apart by its lines, which hold every
// input and result whole.
TEST(RunStudy, ResumeTellsCasesApartByTheEarlierSummary) {
    TempDir dir;
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
    const Sweep cases("slit-opening=0.3:0.31:4", base, '.'); // 0.30333... echoes 0.30
    std::vector<CaseReport> first;
    RunStudy(cases, StudyOptions{}, [&](const CaseReport& report) { first.push_back(report); });
    testing::WriteBytes(dir / "s.csv", FormatSummary(first));

    StudyOptions options;
    const auto resumed = [&](const EarlierSummary* earlier) {
        options.finishedEarlier = ResumeFrom('.', earlier);
        std::vector<CaseReport> reports;
        RunStudy(cases, options, [&](const CaseReport& report) { reports.push_back(report); });
        return reports;
    };
    // Without the summary only the cases whose head reads back exactly are skipped.
    std::vector<CaseProgress> progress;
    for (const CaseReport& report : resumed(nullptr))
        progress.push_back(report.progress);
    EXPECT_EQ(progress,
              (std::vector<CaseProgress>{CaseProgress::FinishedEarlier, CaseProgress::Ran,
                                         CaseProgress::Ran, CaseProgress::FinishedEarlier}));

    const EarlierSummary earlier = EarlierSummary::Read(dir / "s.csv");
    EXPECT_EQ(earlier.size(), 4u);
    const std::vector<CaseReport> again = resumed(&earlier);
    ASSERT_EQ(again.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(again[k].progress, CaseProgress::FinishedEarlier) << "case " << k + 1;
        EXPECT_EQ(again[k].message, "finished earlier; results read back from the summary");
        for (const DerivedQuantity& quantity : kDerivedQuantities)
            EXPECT_EQ(again[k].results.*quantity.member, first[k].results.*quantity.member)
                << quantity.name << ", case " << k + 1;
    }

    // A line of other inputs does not vouch for the file: the cases whose head rounds run.
    std::vector<CaseReport> other = first;
    for (CaseReport& report : other)
        report.texts[static_cast<std::size_t>(Field::Density)] = "0.97";
    testing::WriteBytes(dir / "other.csv", FormatSummary(other));
    const EarlierSummary mismatched = EarlierSummary::Read(dir / "other.csv");
    progress.clear();
    for (const CaseReport& report : resumed(&mismatched))
        progress.push_back(report.progress);
    EXPECT_EQ(progress,
              (std::vector<CaseProgress>{CaseProgress::FinishedEarlier, CaseProgress::Ran,
                                         CaseProgress::Ran, CaseProgress::FinishedEarlier}));
}

// An edited summary whose results read "nan" or "inf" vouched for its cases as finished, and a
// resumed study passed those on as their results: such a case runs again.
TEST(RunStudy, ResumeRunsAgainALineWhoseResultsAreNotFiniteNumbers) {
    TempDir dir;
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
    const Sweep cases("flow-rate=100:120:2", base, '.');
    std::vector<CaseReport> first;
    RunStudy(cases, StudyOptions{}, [&](const CaseReport& report) { first.push_back(report); });
    StudyOptions options;
    for (const double edit : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        std::vector<CaseReport> edited = first;
        edited[0].results.wallHeatFlow2 = edit;
        testing::WriteBytes(dir / "s.csv", FormatSummary(edited));
        const EarlierSummary earlier = EarlierSummary::Read(dir / "s.csv");
        options.finishedEarlier = ResumeFrom('.', &earlier);
        std::vector<CaseReport> again;
        RunStudy(cases, options, [&](const CaseReport& report) { again.push_back(report); });
        ASSERT_EQ(again.size(), 2u);
        EXPECT_EQ(again[0].progress, CaseProgress::Ran) << edit;
        EXPECT_EQ(again[0].results.wallHeatFlow2, first[0].results.wallHeatFlow2) << edit;
        EXPECT_EQ(again[1].progress, CaseProgress::FinishedEarlier) << edit;
        EXPECT_EQ(again[1].message, "finished earlier; results read back from the summary");
    }
}

// A study killed while it wrote a summary line leaves that line without its line end, perhaps
// cut inside its last cell, where a number still reads as one: that line vouches for nothing,
// and the case is known by its result file instead.
TEST(RunStudy, ResumeTakesNothingFromALineCutByAKill) {
    TempDir dir;
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
    const Sweep cases("flow-rate=100:120:2", base, '.');
    std::vector<CaseReport> first;
    RunStudy(cases, StudyOptions{}, [&](const CaseReport& report) { first.push_back(report); });
    std::string summary = FormatSummary(first);
    const std::size_t lastLine = summary.rfind('\n', summary.size() - 2) + 1;
    for (std::size_t cut : {std::size_t{1}, std::size_t{3}, summary.size() - lastLine - 2}) {
        testing::WriteBytes(dir / "s.csv", summary.substr(0, summary.size() - cut));
        const EarlierSummary earlier = EarlierSummary::Read(dir / "s.csv");
        ASSERT_NE(earlier.Finished(1), nullptr) << cut;
        EXPECT_EQ(earlier.Finished(2), nullptr) << cut;
        StudyOptions options;
        options.finishedEarlier = ResumeFrom('.', &earlier);
        std::vector<CaseReport> again;
        RunStudy(cases, options, [&](const CaseReport& report) { again.push_back(report); });
        ASSERT_EQ(again.size(), 2u);
        EXPECT_EQ(again[0].message, "finished earlier; results read back from the summary");
        EXPECT_EQ(again[1].progress, CaseProgress::FinishedEarlier) << cut;
        EXPECT_EQ(again[1].message, "finished earlier; results read back from the result file");
    }
}

} // namespace
} // namespace quorvane::batch
