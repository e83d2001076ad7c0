#pragma once
// "Open study...": asks for a study's summary CSV and shows its window, or raises the one
// already open. A file that cannot be shown is reported through the registry's `failed`, as
// for the windows' own Open; the file is told apart by its header, so a result file chosen
// here opens as results.

class QWidget;

namespace quorvane {

class ResultsWindowRegistry;

void AskAndOpenStudy(QWidget* parent, ResultsWindowRegistry& windows);

} // namespace quorvane
