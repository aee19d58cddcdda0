/*
 * Builds the Help menu's two windows from what they are given. MakeShortcutsWindow walks the menu
 * bar's actions twice: first each menu's items that have a shortcut, then each menu's own Alt
 * letter, filling a two-column grid; the dialog is returned unshown and deletes itself when
 * closed. ShowAboutBox fills a stack-held message box with the version, the description and an
 * HTML table of `facts`, and runs it modally before returning.
 */
#include "windows/help_windows.h"

#include "session/application.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>

namespace sarvelo::windows {

namespace {

// Drops every '&' so that "F&ind..." reads "Find..." in the list.
QString Plain(const QString& caption)
{
    QString text = caption;
    text.remove(QLatin1Char('&'));
    return text;
}

} // namespace

QDialog* MakeShortcutsWindow(const QMenuBar& menus, QWidget* parent)
{
    auto* window = new QDialog(parent);
    window->setObjectName(QStringLiteral("keyboardShortcuts"));
    window->setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    window->setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    // Only the second column stretches, so the first keeps its labels' width.
    grid->setColumnStretch(1, 1); // the keys' column as narrow as they are
    int row = 0;
    // Each call fills the next grid row and advances `row`, which the spacer below and the Alt
    // rows continue from.
    const auto addRow = [&](const QString& keys, const QString& what) {
        // The keys are escaped because a native key text can hold characters such as '<' that rich
        // text would read as markup.
        auto* key = new QLabel(QStringLiteral("<b>%1</b>").arg(keys.toHtmlEscaped()));
        grid->addWidget(key, row, 0, Qt::AlignLeft);
        grid->addWidget(new QLabel(what), row, 1, Qt::AlignLeft);
        ++row;
    };
    const QList<QAction*> bar = menus.actions();
    // Only the items directly in each bar menu are read; items of submenus are not walked, and
    // separators drop out because they have no shortcut.
    for (const QAction* menuAction : bar) {
        const QMenu* menu = menuAction->menu();
        if (!menu)
            continue;
        for (const QAction* item : menu->actions())
            if (!item->shortcut().isEmpty())
                addRow(item->shortcut().toString(QKeySequence::NativeText),
                       Plain(menuAction->text()) + QStringLiteral(" > ") + Plain(item->text()));
    }
    // An empty row at least 8 pixels high; `row++` uses up its index so the Alt rows start below
    // it.
    grid->setRowMinimumHeight(row++, 8); // the menus' letters apart
    for (const QAction* menuAction : bar) {
        // Reads the '&' letter of the menu's caption as an Alt key sequence; a caption with no '&'
        // gives an empty sequence and no row.
        const QKeySequence letter = QKeySequence::mnemonic(menuAction->text());
        if (!letter.isEmpty())
            addRow(letter.toString(QKeySequence::NativeText),
                   QStringLiteral("Opens the %1 menu").arg(Plain(menuAction->text())));
    }

    auto* note = new QLabel(QStringLiteral("In an open menu, the underlined letter of an item chooses it."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);

    auto* layout = new QVBoxLayout(window);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // Fixes the dialog at its layout's size hint, so it fits the rows it got and cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return window;
}

void ShowAboutBox(const AboutFacts& facts, QWidget* parent)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setWindowTitle(QStringLiteral("About Sarvelo"));
    const QIcon icon = QApplication::windowIcon();
    // With no application icon set, the box keeps its own default icon.
    if (!icon.isNull())
        box.setIconPixmap(icon.pixmap(64, 64));
    box.setTextFormat(Qt::RichText);
    // SARVELO_VERSION is a string macro given to the build; the description is escaped because it
    // goes into rich text.
    box.setText(QStringLiteral("<h3>Sarvelo</h3><p>Version %1</p><p>%2</p>")
                    .arg(QStringLiteral(SARVELO_VERSION),
                         QString::fromUtf8(session::kApplicationDescription).toHtmlEscaped()));
    // Only the value is escaped; the labels are literals written here.
    const auto line = [](const char* label, const QString& value) {
        return QStringLiteral("<tr><td>%1:&nbsp;&nbsp;</td><td>%2</td></tr>")
            .arg(QLatin1String(label), value.toHtmlEscaped());
    };
    box.setInformativeText(QStringLiteral("<table>") + line("Ephemeris data", facts.ephemDirectory) +
                           line("Years covered", facts.years.isEmpty() ? QStringLiteral("none found") : facts.years) +
                           line("Settings file", facts.settingsFile) +
                           line("Window placement", facts.placementFile) + QStringLiteral("</table>"));
    // Lets the paths in the table be selected with the mouse for copying.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace sarvelo::windows
