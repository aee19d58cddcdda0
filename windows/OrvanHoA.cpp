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
#include <QVBoxLayout>


namespace sarvelo::windows {

OrvanHoA::OrvanHoA(session::ClockContext& context, QWidget* parent)
    : QDialog(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("OrvanHoA"));
    setModal(false);
    Label1 = new QLabel(QStringLiteral("Aspects for"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setContextMenuPolicy(Qt::CustomContextMenu);
    Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label1->setBuddy(Lista);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    CommandSave = new QPushButton(QStringLiteral("Save As..."), this);
    CommandSave->setObjectName(QStringLiteral("CommandSave"));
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
    connect(this, &QDialog::finished, this, &OrvanHoA::Form_Unload);

    Form_Load();
}

void OrvanHoA::Form_Load()
{
    setWindowTitle(QStringLiteral("Aspects"));
    resize(sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 40,
                                       fontMetrics().height() * 22)));
    platform::CenterOnTop(*this);
    m_ctx.ShowAspectList = -1;
}

void OrvanHoA::Form_Unload() { m_ctx.ShowAspectList = 0; }

void OrvanHoA::ShowListing(const aspects::DayListing& listing)
{
    m_listing = listing;
    Lista->clear();
    Label1->setText(QString::fromStdString(aspects::AspectListHeading(listing.year, listing.month, listing.day)));
    ListFileStem = QString::fromStdString(aspects::AspectListFileStem(listing.year, listing.month, listing.day));
    for (const aspects::ListItem& item : listing.items)
        Lista->addItem(QString::fromStdString(item.text));
}

void OrvanHoA::Lista_ContextMenu(const QPoint& pos)
{
    Menupop->exec(Lista->viewport()->mapToGlobal(pos));
}

void OrvanHoA::MenuSaveListAs_Click() { SaveAspects(); }

bool OrvanHoA::SaveAspects()
{
    const std::optional<SaveAsChoice> choice = AskSaveAs(*this, m_ctx, ListFileStem);
    if (!choice)
        return false;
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
        for (int row = 0; row < Lista->count(); ++row)
            bytes += Lista->item(row)->text().toStdString() + "\n";
        break;
    case ListFileFormat::Csv:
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
    return WriteListFile(*this, m_ctx, path, [&] { return ListFileBytes(format); });
}

} // namespace sarvelo::windows
