#include "platform/qt/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sarvelo::platform {

QString DialogStartFolder(const std::string& remembered)
{
    if (!remembered.empty()) {
        const QFileInfo last(QString::fromStdString(remembered));
        if (last.isDir())
            return last.absoluteFilePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace sarvelo::platform
