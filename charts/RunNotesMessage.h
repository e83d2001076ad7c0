#pragma once
// The one message that tells the user, after the finish dialog, what a run noted about its
// result (an iteration stopped at its pass limit, a march repeated for a pressure-dependent
// viscosity). A run without notes shows nothing beyond the finish dialog. A run's report gives
// its notes in the same words.

#include "core/RunNote.h"

#include <QString>

#include <string>

namespace quorvane {

// A note, written as a clause ("wall stress iteration stopped ..."), as a sentence of its own.
QString NoteSentence(const std::string& note);

} // namespace quorvane

// The text of the message box: a line saying the result file is complete, then each note as
// a sentence of its own, in the order the run made them. Empty when there are no notes.
QString RunNotesMessage(const quorvane::RunNotes& notes);
