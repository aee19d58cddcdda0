/*
 * Builds the Save As dialog with one name filter per list format and takes the format from the
 * chosen name's extension, else from the selected filter, else text. A filterSelected handler
 * changes the default suffix and renames the file only while the name is still the offered stem
 * plus a known extension. WriteListFile runs the caller's byte producer, replaces the file
 * atomically and remembers its folder only on success. Any failure, thrown or reported through
 * errno, ends in one message box.
 */
#include "windows/save_as.h"

#include "platform/ini_file.h"
#include "platform/qt/file_dialogs.h"
#include "platform/qt/qt_prompts.h"
#include "session/application.h"
#include "session/clock_context.h"

#include <QFileDialog>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <exception>

namespace sarvelo::windows {

namespace {

// What the save dialog offers, one filter per format.
struct FormatChoice {
    ListFileFormat format;
    const char* filter;
    const char* suffix;
};
// The first entry is the default: its suffix names the file at first. Both lookups return the
// first match in this order.
constexpr FormatChoice kFormatChoices[] = {
    {ListFileFormat::Text, "Text files (*.txt)", ".txt"},
    {ListFileFormat::Csv, "CSV files (*.csv)", ".csv"},
    {ListFileFormat::Calendar, "iCalendar files (*.ics)", ".ics"},
};

// Needs an exact match with the filter text as offered, so any other filter text gives nullptr.
const FormatChoice* ChoiceOfFilter(const QString& filter)
{
    for (const FormatChoice& choice : kFormatChoices)
        if (filter == QString::fromUtf8(choice.filter))
            return &choice;
    return nullptr;
}

// Compares case-insensitively, so "list.CSV" gives Csv. A name with none of the three suffixes
// gives nullptr.
const FormatChoice* ChoiceOfFileName(const QString& path)
{
    for (const FormatChoice& choice : kFormatChoices)
        if (path.endsWith(QString::fromUtf8(choice.suffix), Qt::CaseInsensitive))
            return &choice;
    return nullptr;
}

} // namespace

std::optional<SaveAsChoice> AskSaveAs(QWidget& parent, const session::ClockContext& context, const QString& stem)
{
    QFileDialog dialog(&parent, QStringLiteral("Save As"), platform::DialogStartFolder(context.settings.LastFolder));
    dialog.setObjectName(QStringLiteral("SaveAsDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog widget rather than the platform's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const FormatChoice& choice : kFormatChoices)
        filters << QString::fromUtf8(choice.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(stem + QString::fromUtf8(kFormatChoices[0].suffix));
    // Another filter gives a name without extension that filter's, and the
    // default name the filter's extension.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, stem](const QString& filter) {
        const FormatChoice* choice = ChoiceOfFilter(filter);
        if (choice == nullptr)
            return;
        // Skips the leading dot, because setDefaultSuffix takes "csv" rather than ".csv".
        dialog.setDefaultSuffix(QString::fromUtf8(choice->suffix + 1));
        const QStringList typed = dialog.selectedFiles();
        const QString name = typed.isEmpty() ? QString() : QFileInfo(typed.constFirst()).fileName();
        const FormatChoice* named = ChoiceOfFileName(name);
        // Only the untouched default name follows the filter: with stem "aspects", "aspects.txt"
        // becomes "aspects.csv" when CSV is chosen, but a typed "mine.txt" stays as it is.
        if (named != nullptr && name.compare(stem + QString::fromUtf8(named->suffix), Qt::CaseInsensitive) == 0)
            dialog.selectFile(stem + QString::fromUtf8(choice->suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;

    const QString path = dialog.selectedFiles().constFirst();
    // The extension outranks the filter: "a.csv" saved under the text filter is written as CSV.
    const FormatChoice* choice = ChoiceOfFileName(path);
    if (choice == nullptr)
        choice = ChoiceOfFilter(dialog.selectedNameFilter());
    return SaveAsChoice{path, choice != nullptr ? choice->format : ListFileFormat::Text};
}

bool WriteListFile(QWidget& parent, session::ClockContext& context, const QString& path,
                   const std::function<std::string()>& bytes)
{
    std::string reason;
    try {
        const std::string text = bytes();
        // Cleared so that a failure which leaves errno at 0 can be told apart and reported as EIO.
        errno = 0;
        if (platform::ReplaceFileAtomically(QFile::encodeName(path).toStdString(), text)) {
            context.RememberSaveFolder(QFileInfo(path).absolutePath().toStdString());
            return true;
        }
        reason = std::strerror(errno != 0 ? errno : EIO);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    const std::string message = "The list could not be saved to " + path.toStdString() + ": " + reason + ".";
    platform::QtPrompts(QString::fromUtf8(session::kApplicationTitle), &parent).Message(message);
    return false;
}

} // namespace sarvelo::windows
