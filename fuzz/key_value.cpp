// The notifier's key-value files ("glenox.ini", the marks file and the others),
// and the escaping of identifiers in keys: any text reads back as itself, and
// an escaped one holds no character that could end its key or its line.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "keyvaluefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file =
        QString::fromStdString((tunnex::fuzz::ScratchFolder() / "glenox.ini").string());
    tunnex::fuzz::WriteWholeFile(file.toStdString(), tunnex::fuzz::AsText(data, size));
    for (const char* key : {"Affiliate", "Finished", "", "="}) {
        gleanwise::ReadKeyValue(file, QString::fromLatin1(key));
        gleanwise::ReadEscapedKeyValue(file, QString::fromLatin1(key));
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString escaped = gleanwise::EscapeKey(text);
    if (gleanwise::UnescapeKey(escaped) != text) std::abort();
    if (escaped.contains(u'=') || escaped.contains(u'\r') || escaped.contains(u'\n')) std::abort();
    return 0;
}
