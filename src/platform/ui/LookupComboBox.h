#pragma once

#include "platform/db/Value.h"

#include <QComboBox>
#include <QPointer>

namespace r208::db {
class ClientDataSet;
}

namespace r208::ui {

// A data-aware look-up selector. It holds a key value and shows the list row whose key
// column equals it (an empty box when none does; the key stays either way). Setting the key
// makes that row the list's current row; choosing a row makes it current and takes its key.
// closeUp() fires each time the drop-down closes, chosen or not (after the choice is
// applied); arrow keys while closed change the row without it.
class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void setListSource(db::ClientDataSet* list, const QString& keyField, const QString& listField);
    db::ClientDataSet* listSource() const { return list_; }

    const db::Value& keyValue() const { return key_; }
    void setKeyValue(const db::Value& key);

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    void closeUp();
    void keyValueChanged();

private:
    void reloadItems();
    void showKey();
    void rowActivated(int index);
    int rowOfKey() const;

    QPointer<db::ClientDataSet> list_;
    QString keyField_;
    QString listField_;
    db::Value key_;
    bool popupOpen_ = false;
};

} // namespace r208::ui
