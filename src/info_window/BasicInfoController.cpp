#include "info_window/BasicInfoController.h"

#include "formatters/FileSizeFormatter.h"
#include "info_window/EditableField.h"
#include "info_window/FieldValue.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "info_window/MiddleElidedLabel.h"
#include "info_window/UpdateDate.h"
#include "log/AppLog.h"
#include "platform/StringTables.h"
#include "utilities/DateExtensions.h"
#include "utilities/FileSystem.h"
#include "utilities/Files.h"

#include "ui_FileInfoWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>

namespace quorvel {

namespace {

// Indexes of the date pop-ups' items; the form gives the titles that the pane leaves alone.
constexpr int currentItem = 0;
constexpr int nowItem = 2;
constexpr int copyItem = 3;
constexpr int setItem = 5;
constexpr int adjustItem = 6;

// An item's represented object: a date as nanoseconds, or one of these texts.
const QString nowObject = QStringLiteral("now");
const QString setObject = QStringLiteral("set");
const QString adjustObject = QStringLiteral("adjust");

// Seconds and nanoseconds, so that a pop-up item stands for any instant a file can carry.
QVariant dateObject(const Date& date)
{
    return QVariantList { qlonglong(date.seconds()), qlonglong(date.nanosecondOfSecond()) };
}

std::optional<Date> objectDate(const QVariant& object)
{
    if (object.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList parts = object.toList();
    if (parts.size() != 2)
        return std::nullopt;
    return Date::fromTimespec(parts[0].toLongLong(), parts[1].toLongLong());
}

void setItemEnabled(QComboBox* popUp, int index, bool enabled)
{
    if (auto* model = qobject_cast<QStandardItemModel*>(popUp->model()))
        if (auto* item = model->item(index))
            item->setEnabled(enabled);
    if (auto* list = qobject_cast<QListView*>(popUp->view()))
        list->setRowHidden(index, !enabled);
}

// Separators cannot be written into a form's pop-up, so the form holds placeholders at 1 and 4.
void prepareDatePopUp(QComboBox* popUp)
{
    for (int index : { 4, 1 }) {
        popUp->removeItem(index);
        popUp->insertSeparator(index);
    }
    for (int index = 0; index < popUp->count(); ++index)
        if (!popUp->itemText(index).isEmpty())
            popUp->setItemText(index, localized(popUp->itemText(index)));
    popUp->setItemData(nowItem, nowObject);
    popUp->setItemData(setItem, setObject);
    popUp->setItemData(adjustItem, adjustObject);
}

// Item 0 shows the date; item 3 offers the related date only when there is one.
// `copyTitle` is the key of the item that copies the related date, "%1" standing for that date.
void fillDatePopUp(QComboBox* popUp, const Date& date, const std::optional<Date>& related, const char* copyTitle)
{
    const QSignalBlocker quiet(popUp);
    popUp->setEnabled(true);
    popUp->setItemText(currentItem, dates::string(date));
    popUp->setItemData(currentItem, dateObject(date));
    if (popUp->count() <= copyItem) {
        popUp->setCurrentIndex(currentItem);
        return; // the date alone
    }
    if (related) {
        popUp->setItemText(copyItem, localized(QString::fromUtf8(copyTitle)).arg(dates::string(*related)));
        popUp->setItemData(copyItem, dateObject(*related));
    } else {
        popUp->setItemText(copyItem, QString());
        popUp->setItemData(copyItem, QVariant());
    }
    setItemEnabled(popUp, copyItem, related.has_value());
    popUp->setCurrentIndex(currentItem);
}

void showAbsentDate(QComboBox* popUp, const QString& text)
{
    const QSignalBlocker quiet(popUp);
    popUp->setItemText(currentItem, text);
    popUp->setItemData(currentItem, QVariant());
    popUp->setCurrentIndex(currentItem);
    popUp->setEnabled(false);
}

// The pending date of a field when there is one, else the item's.
std::optional<Date> effectiveDate(const InfoWindowState& s, EditableField field, std::optional<Date> onDisk)
{
    if (const FieldValue* pending = s.change(field))
        if (const Date* date = fieldAs<Date>(*pending))
            return *date;
    return onDisk;
}

QString tagTokens(const FinderTagSet& tags)
{
    QStringList tokens;
    for (const FinderTag& tag : tags) {
        if (!tag.color) {
            tokens << tag.name;
            continue;
        }
        // The colour is a word of the window; a system tag named after its colour ("Red", as an
        // older Mac's label reads) is shown in the window's language too, as a Mac shows it.
        const QString color = localized(tag.color->name);
        const QString name = tag.name == tag.color->name ? color : tag.name;
        tokens << name + QStringLiteral(" (") + color + QLatin1Char(')');
    }
    // The set has no order of its own; a stable one keeps the field from reshuffling on repaint.
    tokens.sort(Qt::CaseInsensitive);
    return tokens.join(QStringLiteral(", "));
}

bool samePath(const PathPtr& a, const PathPtr& b)
{
    return PathPtrEqual()(a, b);
}

} // namespace

BasicInfoController::BasicInfoController(Ui::FileInfoWindow& ui)
    : m_ui(ui)
{
    // Linux cannot set a creation date: it is shown as text, which says why.
    m_ui.createdField->setToolTip(localized(QStringLiteral("Linux cannot change the date an item was created.")));
    for (QComboBox* popUp : { m_ui.modifiedField, m_ui.accessedField }) {
        prepareDatePopUp(popUp);
        QObject::connect(popUp, &QComboBox::activated, popUp, [this, popUp](int index) { onDateChosen(popUp, index); });
    }
    for (QWidget* marker :
        { static_cast<QWidget*>(m_ui.nameModifiedMarker), static_cast<QWidget*>(m_ui.iconModifiedMarker),
            static_cast<QWidget*>(m_ui.tagsModifiedMarker), static_cast<QWidget*>(m_ui.createdModifiedMarker),
            static_cast<QWidget*>(m_ui.modifiedModifiedMarker), static_cast<QWidget*>(m_ui.accessedModifiedMarker) }) {
        // A marker appearing must not shift the fields beside it.
        QSizePolicy policy = marker->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        marker->setSizePolicy(policy);
        marker->setForegroundRole(QPalette::Highlight);
        marker->hide();
    }
    // The tags are shown, not edited: the field looks like the text beside it.
    QPalette shown = m_ui.tagTokenField->palette();
    shown.setBrush(QPalette::Base, shown.brush(QPalette::Window));
    m_ui.tagTokenField->setPalette(shown);
    QObject::connect(m_ui.nameField, &QLineEdit::editingFinished, m_ui.nameField, [this] { onNameEditingFinished(); });
}

BasicInfoController::~BasicInfoController() = default;

void BasicInfoController::stopSizeCalculation()
{
    m_sizeTicket.reset();
    m_sizePath.reset();
}

void BasicInfoController::refresh(const StoreState& state)
{
    const auto& s = stateAs<InfoWindowState>(state);
    const PathPtr path = s.displayedPath();
    if (!path) {
        stopSizeCalculation();
        return;
    }
    if (m_window)
        m_window->setWindowTitle(path->displayName());
    paintName(s, path);

    const auto finder = path->fileSystem()->finderAttributes(*path);
    const auto kind = finder ? finder->kind() : std::nullopt;
    m_ui.kindLabel->setText(kind ? *kind : localized(QStringLiteral("Unknown File Type")));

    const PathPtr parent = path->parent();
    const PathPtr folder = parent ? parent : path->fileSystem()->rootPath();
    m_ui.locationField->setFullText(path->fileSystem()->locationText(*folder).value_or(folder->description()));

    paintIcon(s, path, finder ? finder->icon() : QString(), path->fileSystem()->isDirectory(*path));
    paintDates(s, path);
    paintSize(path);
    if (finder) {
        const QString tokens = tagTokens(finder->tags());
        m_ui.tagTokenField->setText(tokens);
        m_ui.tagTokenField->setToolTip(tokens);
    }
    m_shownPath = path;
}

void BasicInfoController::paintName(const InfoWindowState& s, const PathPtr& path)
{
    QLineEdit* field = m_ui.nameField;
    const FieldValue* pending = s.change(EditableField::name);
    m_ui.nameModifiedMarker->setVisible(pending != nullptr);
    // Typing not yet committed stays while the same item is shown: a repaint for another field's
    // edit must not wipe it.
    if (field->isModified() && samePath(path, m_shownPath))
        return;
    const QString* pendingName = pending ? fieldAs<QString>(*pending) : nullptr;
    const QSignalBlocker quiet(field);
    field->setText(pendingName ? *pendingName : path->displayName());
    field->setModified(false);
}

void BasicInfoController::paintIcon(
    const InfoWindowState& s, const PathPtr& path, const QString& iconName, bool isFolder)
{
    const QSize size = m_ui.iconButton->minimumSize();
    QIcon icon = iconName.isEmpty() ? QIcon() : QIcon::fromTheme(iconName);
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    m_ui.iconButton->setPixmap(icon.pixmap(size, m_ui.iconButton->devicePixelRatioF()));
    m_ui.iconButton->setToolTip(path->displayName());
    m_ui.iconModifiedMarker->setVisible(s.change(EditableField::icon) != nullptr);
}

void BasicInfoController::paintDates(const InfoWindowState& s, const PathPtr& path)
{
    const auto onDisk = Files::dates(*path);
    m_ui.createdModifiedMarker->setVisible(s.change(EditableField::created) != nullptr);
    m_ui.modifiedModifiedMarker->setVisible(s.change(EditableField::modified) != nullptr);
    m_ui.accessedModifiedMarker->setVisible(s.change(EditableField::accessed) != nullptr);

    const auto created = effectiveDate(s, EditableField::created, onDisk ? onDisk->created : std::nullopt);
    const auto modified
        = effectiveDate(s, EditableField::modified, onDisk ? std::optional(onDisk->modified) : std::nullopt);
    const auto accessed
        = effectiveDate(s, EditableField::accessed, onDisk ? std::optional(onDisk->accessed) : std::nullopt);

    m_ui.createdField->setText(created ? dates::string(*created) : localized(QStringLiteral("No Created Date")));
    m_ui.createdField->setEnabled(created.has_value());
    // An item that cannot be read (removed while shown) has no dates to offer.
    const QString unknown = localized(QStringLiteral("Unknown Date"));
    if (modified)
        fillDatePopUp(m_ui.modifiedField, *modified, created, QT_TR_NOOP("Copy from Creation Date (%1)"));
    else
        showAbsentDate(m_ui.modifiedField, unknown);
    if (accessed)
        fillDatePopUp(m_ui.accessedField, *accessed, modified, QT_TR_NOOP("Copy from Modified Date (%1)"));
    else
        showAbsentDate(m_ui.accessedField, unknown);
}

void BasicInfoController::paintSize(const PathPtr& path)
{
    if (const auto known = knownSizes().value(path)) {
        m_sizeTicket.reset();
        m_sizePath = path;
        showSize(*known);
        return;
    }
    if (m_sizeTicket && samePath(m_sizePath, path))
        return; // still on its way; "Calculating…" is up already
    m_sizeTicket.reset(); // the walk for the item shown before stops unless another window waits
    m_sizePath = path;
    m_ui.totalSizeField->setText(localized(QStringLiteral("Calculating…")));
    m_sizeTicket = TotalSizeJobs::shared().request(path, [this, path](FileSize size) {
        if (!samePath(m_sizePath, path))
            return; // the window has moved on
        knownSizes().setValue(path, size);
        showSize(size);
        m_sizeTicket.reset();
    });
}

void BasicInfoController::showSize(const FileSize& size)
{
    m_ui.totalSizeField->setText(FileSizeFormatter().string(size));
}

void BasicInfoController::commitNameEdit()
{
    onNameEditingFinished();
}

void BasicInfoController::onNameEditingFinished()
{
    QLineEdit* field = m_ui.nameField;
    const auto edited = editableField(field->property("tag").toInt());
    if (!edited || !m_store || !field->isModified())
        return;
    field->setModified(false);
    m_store->fire(InfoWindowEvent { FieldUpdated { *edited, FieldContent { field->text() } } });
}

void BasicInfoController::onDateChosen(QComboBox* popUp, int index)
{
    if (index == currentItem) {
        APPLOG_DEBUG("skipping selection of current value");
        return;
    }
    const QVariant object = popUp->itemData(index);
    {
        // The pop-up goes back to showing the date; a repaint fills in the edit, if any.
        const QSignalBlocker quiet(popUp);
        popUp->setCurrentIndex(currentItem);
    }
    const auto field = editableField(popUp->property("tag").toInt());
    if (!field || !m_store)
        return;
    if (const auto date = objectDate(object)) {
        m_store->fire(InfoWindowEvent { FieldUpdated { *field, FieldContent { *date } } });
        return;
    }
    const QString text = object.toString();
    if (text == nowObject) {
        m_store->fire(InfoWindowEvent { FieldUpdated { *field, FieldContent { Date::now() } } });
    } else if (text == setObject || text == adjustObject) {
        m_store->perform(UpdateDate { *field, text == adjustObject });
    }
}

} // namespace quorvel
