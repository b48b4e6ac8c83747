// The notifier's key-value files ("glenox.ini", the marks file and the others).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "keyvaluefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file =
        QString::fromStdString((tunnex::fuzz::ScratchFolder() / "glenox.ini").string());
    tunnex::fuzz::WriteWholeFile(file.toStdString(), tunnex::fuzz::AsText(data, size));
    for (const char* key : {"Affiliate", "Finished", "", "="}) {
        gleanwise::ReadKeyValue(file, QString::fromLatin1(key));
    }
    return 0;
}
