#include "keyvaluefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace gleanwise {
namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

void makeParentFolder(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
}

// Splits at CR LF, a lone CR or a lone LF. A last line without an ending still counts.
QList<QByteArray> splitLines(const QByteArray& data) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(data.mid(start, i - start));
        if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < data.size()) lines.append(data.mid(start));
    return lines;
}

// The files are UTF-8; a line that is not (an answer from an older service in a
// Western code page) is read as Latin-1 rather than with replacement marks.
QString decodeLine(const QByteArray& raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString line = utf8(raw);
    return utf8.hasError() ? QString::fromLatin1(raw) : line;
}

}  // namespace

QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& raw : splitLines(file.readAll())) lines << decodeLine(raw);
    return lines;
}

QString ReadKeyValue(const QString& path, const QString& key) {
    QString value;
    for (const QString& line : ReadLines(path)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) break;
        if (line.left(equals).compare(key, Qt::CaseInsensitive) == 0) value = line.mid(equals + 1);
    }
    return value;
}

void AppendLine(const QString& text, const QString& path) {
    makeParentFolder(path);
    QFile file(path);
    // Unbuffered, so that a failed write leaves nothing behind to be written later.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) return;
    const qint64 before = file.size();
    QByteArray line = text.toUtf8() + kLineEnd;
    if (before > 0 && file.seek(before - 1)) {
        char last = 0;
        if (file.getChar(&last) && last != '\n' && last != '\r') line.prepend(kLineEnd);
    }
    // All or nothing: a piece of a line left by a full disk would run into the
    // next line appended, or end every later reading if it holds no "=".
    if (file.write(line) != line.size()) file.resize(before);
}

void ReplaceFile(const QString& path, const QByteArray& content) {
    makeParentFolder(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(content + kLineEnd);
    file.commit();
}

void ReplaceFile(const QString& path, const QString& text) {
    ReplaceFile(path, text.toUtf8());
}

bool FileExists(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

void DeleteQuietly(const QString& path) {
    QFile::remove(path);
}

}  // namespace gleanwise
