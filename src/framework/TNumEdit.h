#pragma once

#include <QLineEdit>

namespace r208::framework {

// Single-line edit box for numbers. It keeps its text numeric while the user types,
// writes the number with a fixed count of decimals, shows it grouped and aligned while it
// does not have the focus, and can hold the focus back when the number leaves a range.
// The control keeps no number of its own: Value is always what the text denotes.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TNumEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    int Decimals() const noexcept { return FDecimals; }
    void SetDecimals(int decimals);
    bool ShowSeparator() const noexcept { return FShowSeparator; }
    void SetShowSeparator(bool show);
    double MaxValue() const noexcept { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double MinValue() const noexcept { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    double Value() const;
    void SetValue(double value);
    // Off (the default): the box takes no more characters than fit its width. On: it takes
    // as many as its maximum length allows and scrolls its text while focused.
    bool ScrollsText() const noexcept { return scrollsText_; }
    void SetScrollsText(bool scrolls) { scrollsText_ = scrolls; }

    // The text painted while the box does not have the focus.
    QString paintedText() const;
    // The width the box needs to show text whole in its font, focused or not.
    int widthToShow(const QString& text) const;

Q_SIGNALS:
    void OnEnter(QObject* Sender);
    // Fires only when the focus leaves with a number in range.
    void OnExit(QObject* Sender);
    // Every key that goes down; setting Key to 0 stops the box's own handling of a
    // non-character key.
    void OnKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // Every character key before the box filters it; the handler may change the key or
    // drop it (a null QChar).
    void OnKeyPress(QObject* Sender, QChar& Key);
    // The focus tried to leave with a number out of range. Without a handler, a beep.
    void OnOutOfRange(QObject* Sender);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString fixedText(double value) const;
    bool RangeAllows();
    void handleCharacterKey(QChar key);
    void passKeyToEditBox(QChar key);
    bool fitsWidth(const QString& text) const;
    QRect textArea() const;
    int EditTextMargins() const;
    void selectAllWhenFocused();

    TAlignment FAlignment = taRightJustify;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    // Between an entry and an exit: deactivating the window and coming back is neither.
    bool entered_ = false;
    bool focusedByMouse_ = false;
    bool scrollsText_ = false;
};

} // namespace r208::framework
