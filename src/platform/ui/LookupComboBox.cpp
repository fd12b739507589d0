/*
 * Shows one field of a list data set and holds the value of another as its key. The key outlives
 * the entries: reloadItems() refills them when the list opens or closes and then looks the key up
 * again, so a key set early shows once the list is open. Entry numbers equal record rows, less the
 * 1 that recNo starts from.
 */
#include "platform/ui/LookupComboBox.h"

#include "platform/db/ClientDataSet.h"

#include <QTimer>

namespace r208::ui {

namespace {

bool sameKey(const db::Value& a, const db::Value& b) {
    // Null matches nothing, not even null, so a null key leaves the box without a selected entry.
    if (a.isNull() || b.isNull()) {
        return false;
    }
    const bool aNumber = a.kind() == db::Value::Kind::Integer || a.kind() == db::Value::Kind::Float;
    const bool bNumber = b.kind() == db::Value::Kind::Integer || b.kind() == db::Value::Kind::Float;
    // An integer 5 matches a float 5.0 this way, whatever their texts; other pairs are compared as
    // text.
    if (aNumber && bNumber) {
        return a.asFloat() == b.asFloat();
    }
    return a.asText() == b.asText();
}

} // namespace

LookupComboBox::LookupComboBox(QWidget* parent)
    : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(12);
    connect(this, qOverload<int>(&QComboBox::activated), this, &LookupComboBox::rowActivated);
}

void LookupComboBox::setListSource(db::ClientDataSet* list, const QString& keyField,
                                   const QString& listField) {
    if (list_) {
        disconnect(list_, nullptr, this, nullptr);
    }
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
    if (list_) {
        connect(list_, &db::ClientDataSet::opened, this, &LookupComboBox::reloadItems);
        connect(list_, &db::ClientDataSet::closed, this, &LookupComboBox::reloadItems);
    }
    reloadItems();
}

void LookupComboBox::reloadItems() {
    // Clearing and filling move the current index; listeners must not take that for a choice.
    const QSignalBlocker blocker(this);
    clear();
    if (list_ && list_->active()) {
        const int column = list_->fieldByName(listField_).index();
        for (int row = 0; row < list_->recordCount(); ++row) {
            addItem(list_->valueAt(row, column).asText());
        }
    }
    showKey();
}

// Searches from the top, so the first of several equal keys wins; -1 means no match or no open
// list.
int LookupComboBox::rowOfKey() const {
    if (!list_ || !list_->active()) {
        return -1;
    }
    const int column = list_->fieldByName(keyField_).index();
    for (int row = 0; row < list_->recordCount(); ++row) {
        if (sameKey(list_->valueAt(row, column), key_)) {
            return row;
        }
    }
    return -1;
}

void LookupComboBox::showKey() {
    const QSignalBlocker blocker(this);
    setCurrentIndex(rowOfKey());
}

void LookupComboBox::setKeyValue(const db::Value& key) {
    // Kept even when no row has it; the list then stays at its record, and the change is still
    // announced.
    key_ = key;
    const int row = rowOfKey();
    if (row >= 0) {
        list_->setRecNo(row + 1);
    }
    showKey();
    Q_EMIT keyValueChanged();
}

void LookupComboBox::rowActivated(int index) {
    if (!list_ || !list_->active() || index < 0 || index >= list_->recordCount()) {
        return;
    }
    list_->setRecNo(index + 1);
    // Read after the move, because the field gives the value of the current record.
    key_ = list_->fieldByName(keyField_).value();
    showKey();
    Q_EMIT keyValueChanged();
}

void LookupComboBox::showPopup() {
    popupOpen_ = true;
    QComboBox::showPopup();
}

void LookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Hiding can be asked for when no list is open, and that is no close-up to report.
    if (!popupOpen_) {
        return;
    }
    popupOpen_ = false;
    // The combo box applies a choice made in the list only after hiding it; close-up
    // listeners must see the chosen row, so they hear of it once that is done.
    QTimer::singleShot(0, this, [this] { Q_EMIT closeUp(); });
}

} // namespace r208::ui
