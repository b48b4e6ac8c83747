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

namespace {

template <typename KeyOf>
QString readValue(const QString& path, const QString& key, KeyOf keyOf) {
    QString value;
    for (const QString& line : ReadLines(path)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) break;
        if (keyOf(line.left(equals)).compare(key, Qt::CaseInsensitive) == 0)
            value = line.mid(equals + 1);
    }
    return value;
}

}  // namespace

QString ReadKeyValue(const QString& path, const QString& key) {
    return readValue(path, key, [](const QString& stored) { return stored; });
}

QString ReadEscapedKeyValue(const QString& path, const QString& identifier) {
    return readValue(path, identifier, &UnescapeKey);
}

QString EscapeKey(const QString& identifier) {
    QString key;
    key.reserve(identifier.size());
    for (const QChar c : identifier) {
        if (c == u'%')
            key += QLatin1String("%25");
        else if (c == u'=')
            key += QLatin1String("%3D");
        else if (c == u'\r')
            key += QLatin1String("%0D");
        else if (c == u'\n')
            key += QLatin1String("%0A");
        else
            key += c;
    }
    return key;
}

// Only the four escapes that EscapeKey writes are read back; any other "%"
// stays as it stands, as it did in keys written before escaping.
QString UnescapeKey(const QString& key) {
    static const struct {
        QLatin1String escape;
        QChar plain;
    } escapes[] = {{QLatin1String("%25"), u'%'},
                   {QLatin1String("%3D"), u'='},
                   {QLatin1String("%0D"), u'\r'},
                   {QLatin1String("%0A"), u'\n'}};
    QString plain;
    plain.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        bool replaced = false;
        for (const auto& e : escapes) {
            if (QStringView(key).mid(i, 3) != e.escape) continue;
            plain += e.plain;
            i += 2;
            replaced = true;
            break;
        }
        if (!replaced) plain += key[i];
    }
    return plain;
}

bool AppendLine(const QString& text, const QString& path) {
    makeParentFolder(path);
    QFile file(path);
    const bool existed = file.exists();
    // Unbuffered, so that a failed write leaves nothing behind to be written later.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) return false;
    const qint64 before = file.size();
    QByteArray line = text.toUtf8() + kLineEnd;
    if (before > 0 && file.seek(before - 1)) {
        char last = 0;
        if (file.getChar(&last) && last != '\n' && last != '\r') line.prepend(kLineEnd);
    }
    // All or nothing: a piece of a line left by a full disk would run into the
    // next line appended, or end every later reading if it holds no "=".
    if (file.write(line) == line.size()) return true;
    file.resize(before);
    if (!existed) file.remove();
    return false;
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
