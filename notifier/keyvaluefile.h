#pragma once

#include <QByteArray>
#include <QString>

// Small routines for the notifier's text files: lines of a key, "=" and a value.
namespace gleanwise {

// The value of the last line whose key matches (without regard to case), or empty.
// A line without "=" ends the reading; a missing file reads as empty.
QString ReadKeyValue(const QString& path, const QString& key);

// Appends the text and CR LF, creating the file (and its folder) when missing.
// A line that cannot be written whole is not written at all; failures are ignored.
void AppendLine(const QString& text, const QString& path);

// Replaces the file's content with the bytes followed by CR LF. The new content is
// written beside the file and renamed over it, so a reader never sees half of it.
// Failures are ignored.
void ReplaceFile(const QString& path, const QByteArray& content);
void ReplaceFile(const QString& path, const QString& text);

bool FileExists(const QString& path);

// Deletes the file; a missing file or a failure is ignored.
void DeleteQuietly(const QString& path);

}  // namespace gleanwise
