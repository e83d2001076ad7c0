#pragma once
// Result files on disk, named in the file system's own bytes: a name need not be valid in the
// locale's encoding, and such a file must still be listed, shown and opened. Also the one key
// that tells whether two names reach the same file, and the tests of a file's first bytes that
// tell a result file and a study's summary from any other text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorvane {

// A name or path for people to read: decoded from the locale's encoding, a byte that is not
// valid there shown as the replacement character.
QString DisplayName(const QByteArray& nativeName);

// As DisplayName, but every byte that is not valid written as \xNN, so that two names that
// differ only there can be told apart (for tooltips and messages).
QString EscapedName(const QByteArray& nativeName);

// Names by which several files are told apart, for legends: each file's name, with as many of
// the folders above it as it takes to differ from the others' ("a/run.txt", "b/run.txt").
QStringList DistinctNames(const QList<QByteArray>& nativePaths);

// True when `nativeName` survives decoding and encoding again unchanged.
bool IsDecodable(const QByteArray& nativeName);

// `path` made absolute against the working directory, without "." and ".." parts.
QByteArray AbsoluteNativePath(const QByteArray& path);

// One key per file: the path with symbolic links resolved when the file exists, the absolute
// path otherwise.
QByteArray FileKey(const QByteArray& nativePath);

// True when `head`, the first bytes of a file, begins like a result file: the first echo
// label, "Slit Width" and its unit up to the "=". Also the rule of the desktop's file type.
bool LooksLikeResultHead(const QByteArray& head);

// Reads the first bytes of the file at `nativePath` and tests them; false when it cannot be
// read or is not a regular file.
bool LooksLikeResultFile(const QByteArray& nativePath);

// The same for a study's summary (its header's leading column names), whatever its name.
bool LooksLikeStudyFile(const QByteArray& nativePath);

} // namespace quorvane
