#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small routines for the notifier's text files: lines of a key, "=" and a value.
namespace gleanwise {

// The value of the last line whose key matches (without regard to case), or empty.
// A line without "=" ends the reading; a missing file reads as empty.
QString ReadKeyValue(const QString& path, const QString& key);

// The file's lines as text (split at CR LF, CR or LF); empty when the file is missing.
QStringList ReadLines(const QString& path);

// Appends the text and CR LF, creating the file (and its folder) when missing. A
// last line cut short without its line end is ended first, so that it cannot
// swallow the new line. A line that cannot be written whole is not written at
// all (and a file made for it is removed again). True when the line is stored.
bool AppendLine(const QString& text, const QString& path);

// An identifier of the service made fit to be (part of) a key: "%", "=", CR and
// LF become "%25", "%3D", "%0D" and "%0A", so that any identifier reads back as
// itself and none can end its key early. Files written before keys were escaped
// read as before: an identifier without those four characters is unchanged.
QString EscapeKey(const QString& identifier);
QString UnescapeKey(const QString& key);

// Like ReadKeyValue, with the file's keys unescaped before they are compared.
QString ReadEscapedKeyValue(const QString& path, const QString& identifier);

// Replaces the file's content with the bytes followed by CR LF. The new content is
// written beside the file and renamed over it, so a reader never sees half of it.
// Failures are ignored.
void ReplaceFile(const QString& path, const QByteArray& content);
void ReplaceFile(const QString& path, const QString& text);

bool FileExists(const QString& path);

// Deletes the file; a missing file or a failure is ignored.
void DeleteQuietly(const QString& path);

}  // namespace gleanwise
