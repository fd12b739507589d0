// libFuzzer target: the company logo loader. Whatever the logo column holds (a bitmap with
// or without the 8-byte header, another image format, truncated or lying headers), the
// loader gives an image or nothing; it never crashes, hangs or trips a sanitizer, and what
// it gives is a real image.

#include "session/SharedDatabaseRoutines.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QImage> logo = r208::session::SharedDatabaseRoutines::bitmapFromLogoBytes(bytes);
    if (logo && (logo->isNull() || logo->width() <= 0 || logo->height() <= 0)) {
        std::abort();
    }
    if (logo) {
        // The screen scales the logo into its frame: the image must stand that too.
        (void)logo->scaled(40, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return 0;
}
