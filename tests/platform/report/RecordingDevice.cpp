#include "RecordingDevice.h"

#include <QPainter>
#include <QTextItem>

class RecordingDevice::Engine : public QPaintEngine {
public:
    Engine()
        : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& changed) override {
        if (changed.state() & QPaintEngine::DirtyTransform) {
            transform_ = changed.transform();
        }
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        texts.push_back({item.text(), transform_.map(origin)});
    }
    void drawRects(const QRectF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<TextDrawn> texts;

private:
    QTransform transform_;
};

RecordingDevice::RecordingDevice(QSize pixels, int dpi)
    : pixels_(pixels)
    , dpi_(dpi)
    , engine_(new Engine) {}

RecordingDevice::~RecordingDevice() {
    delete engine_;
}

QPaintEngine* RecordingDevice::paintEngine() const {
    return engine_;
}

const std::vector<RecordingDevice::TextDrawn>& RecordingDevice::texts() const {
    return engine_->texts;
}

int RecordingDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return pixels_.width();
    case PdmHeight:
        return pixels_.height();
    case PdmWidthMM:
        return pixels_.width() * 254 / (dpi_ * 10);
    case PdmHeightMM:
        return pixels_.height() * 254 / (dpi_ * 10);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return 1 * int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
