/*
 * Supplies the city and zone helpers of the setup and chart dialogs. CityAtlas builds one atlas on
 * its first call and hands back the same one afterwards. CityCompleter searches that atlas on each
 * user edit of its field, fills a string-list model that an unfiltered completer pops up, and on a
 * mouse choice or Enter writes the match's display text into the field, remembers it and calls the
 * caller's function. SetUpZoneBox fills an editable box with lead items and the zone ids Qt
 * reports; IsDatabaseZone and ZoneNameIn read a name back from such a box, and UtcOffsetText
 * labels a numeric offset.
 */
#include "windows/city_atlas.h"

#include "atlas/geonames_places.h"
#include "core/clock_zone.h"
#include "platform/zone_rules.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace sarvelo::windows {

namespace {

// Caps the matches asked of the atlas per edit, so the popup and m_matches never hold more than 30
// rows.
constexpr std::size_t kMostCities = 30;

} // namespace

const atlas::Atlas& CityAtlas()
{
    // Built on first use (the places take a few tens of milliseconds to
    // read), in English whatever the desktop's language.
    static const atlas::Atlas cities = atlas::GeonamesAtlas();
    return cities;
}

CityCompleter::CityCompleter(QLineEdit* field, std::function<void(const atlas::AtlasMatch&)> chosen)
    : QObject(field), m_field(field), m_chosenCall(std::move(chosen))
{
    // The model and completer are children of this object, which is itself a child of the field,
    // so all of them are destroyed with the field.
    m_list = new QStringListModel(this);
    m_completer = new QCompleter(m_list, this);
    m_completer->setObjectName(QStringLiteral("CityList"));
    // The atlas has matched the text already (accents, word order, the
    // region after a comma): the list shows its matches as they are.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(12);
    m_completer->setWidget(field);
    connect(field, &QLineEdit::textEdited, this, &CityCompleter::Edited);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                // The popup may show the completer's proxy model rather than m_list; mapping back
                // to the source row gives the index into m_matches, whose order is m_list's. A row
                // past m_matches is ignored.
                const auto* rows = qobject_cast<const QAbstractProxyModel*>(index.model());
                const int row = rows ? rows->mapToSource(index).row() : index.row();
                if (row >= 0 && static_cast<std::size_t>(row) < m_matches.size())
                    Choose(m_matches[static_cast<std::size_t>(row)]);
            });
    // Both are filtered because Enter reaches the popup while it is open and the field while it is
    // closed.
    field->installEventFilter(this);
    m_completer->popup()->installEventFilter(this);
}

bool CityCompleter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    QAbstractItemView* popup = m_completer->popup();
    // Enter in the open popup with no row highlighted (Edited leaves none current) takes the
    // first, best match; with a row highlighted the completer's activated handler does the
    // choosing.
    if (watched == popup && popup->isVisible() && !popup->currentIndex().isValid() && !m_matches.empty()) {
        popup->hide();
        Choose(m_matches.front());
        return true;
    }
    // With the popup closed, Enter takes the best match only when the field differs from the last
    // chosen name. Right after a choice the two are equal, so the key passes on to the dialog.
    if (watched == m_field && !popup->isVisible() && !m_matches.empty()
        && m_field->text().toStdString() != m_chosenText.value_or(std::string())) {
        Choose(m_matches.front());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CityCompleter::Edited(const QString& text)
{
    // Each edit replaces m_matches, and m_list is rebuilt below in the same order, so one row
    // index serves both.
    m_matches = CityAtlas().Search(text.toStdString(), kMostCities);
    QStringList texts;
    for (const atlas::AtlasMatch& place : m_matches)
        texts.push_back(QString::fromStdString(atlas::DisplayText(place)));
    m_list->setStringList(texts);
    QAbstractItemView* popup = m_completer->popup();
    if (texts.isEmpty()) {
        popup->hide();
        return;
    }
    // As wide as the longest match, so that the states and countries show.
    int widest = 0;
    for (const QString& line : texts)
        widest = std::max(widest, popup->fontMetrics().horizontalAdvance(line));
    QRect below = m_field->rect();
    below.setWidth(std::max(below.width(), widest + popup->verticalScrollBar()->sizeHint().width() + 16));
    m_completer->complete(below);
    popup->setCurrentIndex({});
}

void CityCompleter::Choose(const atlas::AtlasMatch& place)
{
    const std::string name = atlas::DisplayText(place);
    // setText does not emit textEdited, so choosing starts no new search.
    m_field->setText(QString::fromStdString(name));
    m_field->setCursorPosition(0); // the city's name in view, not the country's end
    m_chosenText = name;
    m_chosen = place;
    if (m_chosenCall)
        m_chosenCall(place);
}

void SetUpZoneBox(QComboBox& box, const std::vector<QString>& firstItems)
{
    box.setEditable(true);
    // NoInsert keeps typed names out of the list, which therefore holds only firstItems followed
    // by the ids Qt reports.
    box.setInsertPolicy(QComboBox::NoInsert);
    box.setMaxVisibleItems(16);
    box.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box.setMinimumContentsLength(22);
    box.completer()->setFilterMode(Qt::MatchContains);
    box.completer()->setCompletionMode(QCompleter::PopupCompletion);
    box.completer()->setCaseSensitivity(Qt::CaseInsensitive);
    for (const QString& item : firstItems)
        box.addItem(item);
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
        box.addItem(QString::fromLatin1(id));
}

bool IsDatabaseZone(const QComboBox& zones, const std::string& name, std::string* why)
{
    // Exact and case-sensitive, so "europe/lisbon" is not found here; having a slash, it still
    // goes on to LoadZoneRules.
    const int row = zones.findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const bool listed = row >= 0;
    // A name neither listed nor holding '/' is refused without loading rules; any other name is
    // taken only if LoadZoneRules returns rules, with `why` passed on to it.
    if (!listed && name.find('/') == std::string::npos) {
        if (why)
            *why = "is not in the time zone database";
        return false;
    }
    return platform::LoadZoneRules(name, why) != nullptr;
}

QString ZoneNameIn(const QComboBox& box, const std::vector<QString>& otherItems)
{
    const QString text = box.currentText().trimmed();
    if (text.isEmpty())
        return {};
    for (const QString& other : otherItems)
        if (text.compare(other, Qt::CaseInsensitive) == 0)
            return {};
    // Example: " europe/lisbon " trims to "europe/lisbon", is found ignoring case, and comes back
    // as the list spells it; an unlisted text comes back as typed.
    const int listed = box.findText(text, Qt::MatchFixedString); // case-insensitive
    return listed >= 0 ? box.itemText(listed) : text;
}

QString UtcOffsetText(double hoursEast)
{
    // NaN or infinity yields an empty text instead of an offset.
    if (!std::isfinite(hoursEast))
        return {};
    // The clock's own text of the offset, with a true minus sign.
    QString text = QStringLiteral("UTC") + QString::fromStdString(core::OffsetText(hoursEast));
    // Every hyphen in the text becomes U+2212, so a negative offset shows a true minus sign.
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

} // namespace sarvelo::windows
