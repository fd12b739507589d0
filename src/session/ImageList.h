#pragma once

#include <QImage>
#include <QList>

namespace r208::session {

// A list of equally sized pictures, drawn transparent.
class ImageList {
public:
    ImageList(int width, int height, QList<QImage> images);
    int width() const { return width_; }
    int height() const { return height_; }
    int count() const { return static_cast<int>(images_.size()); }
    const QImage& image(int index) const { return images_.at(index); }
    bool drawTransparent() const { return true; }

    // The module's two lists: tyres and vehicles, two pictures each, 48 x 70 pixels.
    static ImageList tyres();
    static ImageList vehicles();

private:
    int width_;
    int height_;
    QList<QImage> images_;
};

} // namespace r208::session
