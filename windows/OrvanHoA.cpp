/*
 * Shows one day's aspect list in a window that does not block the rest of the program. ShowListing
 * stores the DayListing, fills the heading, the lines and the file stem, then widens the window to
 * fit. The Save As button, the pop-up and Ctrl+S all run SaveAspects, which asks for a path and
 * format and passes ListFileBytes to WriteListFile. Form_Load restores the window's place and sets
 * ShowAspectList to -1. The finished signal runs Form_Unload, which clears the flag and stores the
 * place.
 */
#include "windows/OrvanHoA.h"

#include "windows/save_as.h"

#include "aspects/calendar/calendar_export.h"
#include "aspects/event_export.h"
#include "session/clock_context.h"
#include "platform/qt/placement.h"
#include "core/datetime.h"
#include "settings/chart_request.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace sarvelo::windows {

OrvanHoA::OrvanHoA(session::ClockContext& context, QWidget* parent)
    : QDialog(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("OrvanHoA"));
    // Non-modal, so the main window stays usable while the list is open.
    setModal(false);
    Label1 = new QLabel(QStringLiteral("Aspects for"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setContextMenuPolicy(Qt::CustomContextMenu);
    Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Alt plus a mnemonic in the label would focus the list; the current caption has none.
    Label1->setBuddy(Lista);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    CommandSave = new QPushButton(QStringLiteral("Save As..."), this);
    CommandSave->setObjectName(QStringLiteral("CommandSave"));
    // With auto-default off, Enter keeps going to OK even while Save As has the focus.
    CommandSave->setAutoDefault(false);

    Menupop = new QMenu(this);
    Menupop->setObjectName(QStringLiteral("Menupop"));
    MenuSaveListAs = Menupop->addAction(QStringLiteral("Save As"));
    MenuSaveListAs->setObjectName(QStringLiteral("MenuSaveListAs"));
    MenuSaveListAs->setShortcut(QKeySequence::Save);
    // Ctrl+S works while the pop-up is closed too.
    addAction(MenuSaveListAs);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandSave);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Lista, 1);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(CommandSave, &QPushButton::clicked, this, &OrvanHoA::SaveAspects);
    connect(Lista, &QWidget::customContextMenuRequested, this, &OrvanHoA::Lista_ContextMenu);
    connect(MenuSaveListAs, &QAction::triggered, this, &OrvanHoA::MenuSaveListAs_Click);
    // finished fires on accept, on reject (Escape or the close box) and on done, so each close
    // runs Form_Unload.
    connect(this, &QDialog::finished, this, &OrvanHoA::Form_Unload);

    Form_Load();
}

void OrvanHoA::Form_Load()
{
    setWindowTitle(QStringLiteral("Aspects"));
    // Takes the size hint, or at least 40 average characters by 22 lines.
    resize(sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 40,
                                       fontMetrics().height() * 22)));
    platform::CenterOnTop(*this);
    // Where the user last left it, and its size, from the placement file.
    platform::WidgetPlacement placement(*this);
    // Runs after the centering, so a stored place and size replace it.
    platform::RestoreWindowPlacement(PlacementFile(), placement, kPlacementSection);
    m_ctx.ShowAspectList = -1;
}

void OrvanHoA::Form_Unload()
{
    m_ctx.ShowAspectList = 0;
    platform::WidgetPlacement placement(*this);
    platform::SaveWindowPlacement(PlacementFile(), placement, kPlacementSection);
}

std::string OrvanHoA::PlacementFile() const
{
    // The placement file's path is derived from the ephemeris directory and the settings path.
    return platform::PlacementFilePath(m_ctx.settings.EphemDirectory, m_ctx.settingsPath);
}

void OrvanHoA::ShowListing(const aspects::DayListing& listing)
{
    // The copy is kept for the CSV and calendar exports and for the text file's zone line.
    m_listing = listing;
    Lista->clear();
    Label1->setText(QString::fromStdString(aspects::AspectListHeading(listing.year, listing.month, listing.day)));
    ListFileStem = QString::fromStdString(aspects::AspectListFileStem(listing.year, listing.month, listing.day));
    for (const aspects::ListItem& item : listing.items)
        Lista->addItem(QString::fromStdString(item.text));
    // Runs after the items are added, since it measures them.
    FitLongestLine();
}

void OrvanHoA::FitLongestLine()
{
    int longest = 0;
    for (int i = 0; i < Lista->count(); ++i)
        longest = std::max(longest, Lista->fontMetrics().horizontalAdvance(Lista->item(i)->text()));
    // The items' margins around the text, and room for the scroll bar when
    // the lines are more than the list shows.
    const int needed = longest + 4 * Lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Lista) + 8 +
                       (Lista->verticalScrollBar()->isVisible() ? 0 : Lista->verticalScrollBar()->sizeHint().width());
    // Activates the layout so the viewport's width is current before it is compared.
    layout()->activate();
    const int grow = needed - Lista->viewport()->width();
    // The window only grows here; it is never narrowed.
    if (grow <= 0)
        return;
    int width = this->width() + grow;
    if (const QScreen* screen = this->screen())
        width = std::min(width, screen->availableGeometry().width() - 40);
    if (width > this->width())
        resize(width, height());
}

void OrvanHoA::Lista_ContextMenu(const QPoint& pos)
{
    // The signal's position is in viewport coordinates, so it is mapped from the viewport.
    Menupop->exec(Lista->viewport()->mapToGlobal(pos));
}

void OrvanHoA::MenuSaveListAs_Click() { SaveAspects(); }

bool OrvanHoA::SaveAspects()
{
    const std::optional<SaveAsChoice> choice = AskSaveAs(*this, m_ctx, ListFileStem);
    if (!choice)
        return false;
    // Brings the window back in front after the file dialog.
    show();
    raise();
    return SaveListAs(choice->path, choice->format);
}

std::string OrvanHoA::ListFileBytes(ListFileFormat format) const
{
    std::string bytes;
    switch (format) {
    case ListFileFormat::Text:
        // The zone as it stands at the listed day's noon.
        bytes = Label1->text().toStdString() + "\n"
              + aspects::PlaceAndZoneText(m_ctx.settings,
                                 settings::UtcOfLocal(m_ctx.settings, core::DateTimeValue(m_listing.year, m_listing.month,
                                                                                          m_listing.day, 12, 0, 0)))
              + "\n";
        // The text file holds the lines as the list shows them.
        for (int row = 0; row < Lista->count(); ++row)
            bytes += Lista->item(row)->text().toStdString() + "\n";
        break;
    case ListFileFormat::Csv:
        // CSV and calendar output come from the stored listing, not from the list widget, and get
        // the current UTC time too.
        bytes = aspects::FormatListing(aspects::ExportFormat::Csv, {m_listing}, m_ctx.settings, aspects::UtcNow());
        break;
    case ListFileFormat::Calendar:
        bytes = aspects::FormatListing(aspects::ExportFormat::Ics, {m_listing}, m_ctx.settings, aspects::UtcNow());
        break;
    }
    return bytes;
}

bool OrvanHoA::SaveListAs(const QString& path, ListFileFormat format)
{
    // The lambda makes the bytes only when WriteListFile calls it.
    return WriteListFile(*this, m_ctx, path, [&] { return ListFileBytes(format); });
}

} // namespace sarvelo::windows
