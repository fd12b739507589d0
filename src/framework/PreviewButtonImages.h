#pragma once

#include <QIcon>

namespace r208::framework {

// The preview window's button images, drawn here so that they scale with the screen and
// need no image files; the disabled look comes from the icon's own greyed mode.
class PreviewButtonImages {
public:
    static QIcon close();
    static QIcon print();
    static QIcon firstPage();
    static QIcon priorPage();
    static QIcon nextPage();
    static QIcon lastPage();
    static QIcon find();
};

} // namespace r208::framework
