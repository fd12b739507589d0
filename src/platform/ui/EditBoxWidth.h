#pragma once

class QLineEdit;
class QString;

namespace r208::ui {

// How wide an edit box must be to show a text whole in its own font and style: its frame,
// its text margins, the buttons its actions put inside it, the two pixels the box keeps on
// each side of its text and one for the caret, and the text itself.
class EditBoxWidth {
public:
    static int toShow(const QLineEdit& edit, const QString& text);
};

} // namespace r208::ui
